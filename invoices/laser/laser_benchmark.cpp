// Speed of a laser print: a stored document of 300 items in the "DUGACKA"
// layout, from STAMPA_LASER to the PDF file in the output folder (extraction
// into the work tables, the pages drawn, the file written and renamed into
// place). The package's services are the fixture ones of the tests. The
// benchmark fails unless every print succeeds and the last PDF shows all 300
// items on as many pages as its footer counts.
//
//   build/bin/laser_benchmark
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "invoices/laser/laser_fixture.h"
#include "testing/pdf_pages.h"

namespace {

constexpr int kItems = 300;

// The PDF files of a folder.
std::vector<std::string> pdfs_in(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().extension() == ".pdf") out.push_back(e.path().string());
  return out;
}

// Why the printed PDF is not the whole document; empty when it is.
std::string unsound(const std::string& pdf) {
  std::string text = testkit::run({"/usr/bin/pdftotext", "-raw", pdf, "-"}).out;
  std::set<std::string> items;
  for (size_t at = text.find("Knjiga "); at != std::string::npos; at = text.find("Knjiga ", at + 1))
    items.insert(text.substr(at, text.find_first_not_of("0123456789", at + 7) - at));
  if (items.size() != kItems) return pdf + " shows " + std::to_string(items.size()) + " of the 300 items";
  size_t total = text.rfind("Ukupno strana ");
  int counted = total == std::string::npos ? -1 : std::atoi(text.c_str() + total + 14);
  int pages = testkit::pdf_pages(pdf);
  if (pages != counted)
    return pdf + " has " + std::to_string(pages) + " pages, its footer counts " + std::to_string(counted);
  return {};
}

using invoices::laser::testing::LaserFixture;

void BM_DugackaOf300ItemsToPdf(benchmark::State& state) {
  LaserFixture f;
  std::filesystem::create_directory(f.file("program"));
  tables::testing::spit(f.file("program/KASA.INI"), "[STAMPA_A4]\r\nodrediste=PDF\r\nfolder=" + f.file("pdf") + "\r\n");
  rt::set_program_dir(f.file("program"));
  invoices::laser::set_printer_opener({});
  f.add_items(300);
  f.package().print_switches.descriptions = 1;
  for (auto _ : state) {
    if (!f.print_layout("DUGACKA").as_logical()) {
      state.SkipWithError("the print failed");
      break;
    }
  }
  std::vector<std::string> made = pdfs_in(f.file("pdf"));
  if (made.empty()) {
    state.SkipWithError("no PDF was written");
  } else if (std::string why = unsound(made.back()); !why.empty()) {
    state.SkipWithError(why.c_str());
  }
  rt::set_program_dir("");
}
BENCHMARK(BM_DugackaOf300ItemsToPdf)->Unit(benchmark::kMillisecond);

}  // namespace
