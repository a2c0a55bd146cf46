// An invoice of 200 items: one iteration is the host's invoice command from
// the buyer's record and the article list (200 articles for the buyer among
// 2,000) to the report engine's preview, with the date confirmed at once.
// The engine renders the invoice to a PDF (the build's program folder, beside
// the libraries of KASA_LIB, lends its engine and templates). Every invoice
// must end in the preview's box naming its PDF, and the last PDF must list
// all 200 items, or the benchmark fails. The data folder holds no other files
// or 100,000 of other programs (other_files:100000), and the PDF folder
// none or 100,000 invoices kept from earlier days (kept_pdfs:100000);
// neither should cost anything. The anchor: the first invoice's pages drawn
// again straight onto cairo (testing/bare_drawing.h), in turn with the
// invoices; "ratio" is the invoice's median over the anchor's.
//
// BM_InvoiceInItsOwnProcess times the same invoice as a shop makes one from
// the command line: the host kasa started for it alone (loading the
// libraries, the report engine, the fonts and the template before its first
// page), in turn with bare_drawing, a program that loads cairo and pango
// alone and draws the same pages. What the first case does once for all its
// invoices, this one pays in every round, on both sides. With one item
// (items:1) nearly all of a run is that cost of a process.
//
// BM_HostDoingNothing times that cost alone: `kasa run` of an empty script
// (the three libraries loaded, no call made) beside bare_drawing given no
// page (cairo and pango loaded, a context made, nothing drawn).
//
//   build/bin/invoice_benchmark                     every case
//   build/bin/invoice_benchmark --benchmark_filter='Process|Nothing'
//                                                   the cost of a process
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "invoices/documents/invoice_pipeline.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/scripted_front_end.h"
#include "runtime/exports.h"
#include "runtime/folder_fixture.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "testing/bare_drawing.h"
#include "testing/pdf_pages.h"
#include "testing/run_program.h"
#include "testing/status_checks.h"

namespace {

constexpr int kBuyerArticles = 200;
constexpr int kArticles = 2000;

void table(const std::string& file, const std::vector<tables::FieldInfo>& fields) {
  testkit::must(tables::dbcreate(file, fields));
  testkit::must(tables::use(file, {.exclusive = true, .new_area = true}));
}

// `count` empty files in `folder` named after `pattern` (with one %d).
void fill(const std::string& folder, const char* pattern, int count) {
  std::filesystem::create_directories(folder);
  char name[32];
  for (int i = 0; i < count; ++i) {
    std::snprintf(name, sizeof name, pattern, i);
    std::ofstream(folder + "/" + name);
  }
}

// False when the build's program folder cannot be copied. `buyer_articles`
// of the 2,000 articles are listed for the buyer, spread over the list.
bool make_shop(const std::string& root, int other_files, int kept_pdfs, int buyer_articles = kBuyerArticles) {
  fill(root + "/data", "R%07d.TXT", other_files);
  fill(root + "/data/PDF", "F%07d.pdf", kept_pdfs);
  const std::string built = std::string(std::getenv("KASA_LIB")) + "/../program";
  std::error_code ec;
  std::filesystem::copy(built, root + "/program", std::filesystem::copy_options::recursive, ec);
  if (ec) return false;
  rt::set_program_dir(root + "/program");
  testkit::must(rt::set_data_dir(root + "/data"), "the data folder");

  table("SP_OB.DBF", {{"SIFRA_", 'C', 2, 0}, {"NAZIV1_", 'C', 30, 0}, {"OZNAK_", 'C', 2, 0}});
  testkit::must(tables::append_blank());
  testkit::must(tables::replace("SIFRA_", rt::Value("05")));
  testkit::must(tables::replace("OZNAK_", rt::Value("R0")));
  testkit::must(tables::close_area());
  table("CROBA.DBF", {{"ROBS_", 'C', 5, 0},
                      {"ROBN_", 'C', 25, 0},
                      {"MERA_", 'C', 3, 0},
                      {"PPUP_", 'N', 5, 1},
                      {"CENA_MPR_", 'N', 13, 2},
                      {"CENA_VPR_", 'N', 13, 2},
                      {"ZALI_", 'N', 15, 3},
                      {"FLAG_", 'C', 1, 0},
                      {"VEZA1_", 'C', 4, 0}});
  const double rates[] = {0, 10, 20};
  for (int i = 0; i < kArticles; ++i) {
    testkit::must(tables::append_blank());
    testkit::must(tables::replace("ROBS_", rt::Value(std::to_string(10000 + i))));
    testkit::must(tables::replace("ROBN_", rt::Value("Artikal " + std::to_string(i))));
    testkit::must(tables::replace("PPUP_", rt::Value(rates[i % 3])));
    testkit::must(tables::replace("CENA_MPR_", rt::Value(10.0 + i % 97)));
    testkit::must(tables::replace("ZALI_", rt::Value(1.0 + i % 5)));
    testkit::must(tables::replace("VEZA1_", rt::Value(i % (kArticles / buyer_articles) == 0 ? "0042" : "0001")));
  }
  testkit::must(tables::close_area());
  table("OSOBE.DBF", {{"KUDS_", 'C', 4, 0}, {"KUDO_", 'C', 1, 0}, {"IME_", 'C', 20, 0}, {"PREZIME_", 'C', 30, 0}});
  testkit::must(tables::append_blank());
  testkit::must(tables::replace("KUDS_", rt::Value("0042")));
  testkit::must(tables::replace("IME_", rt::Value("Marko")));
  testkit::must(tables::replace("PREZIME_", rt::Value("Petrovic")));
  rt::vars::set_public("MAG", "05");
  return true;
}

// The PDF the invoice just made, as the preview's box names it; empty when
// the invoice did not reach the preview.
std::string previewed_pdf(const ui::ScriptedFrontEnd& fe) {
  if (fe.exhausted() || fe.log().empty()) return {};
  const ui::LogEntry& last = fe.log().back();
  if (last.kind != ui::LogEntry::Kind::Box || last.title != "PREGLED" || last.lines.size() < 2) return {};
  return std::filesystem::exists(last.lines[1]) ? last.lines[1] : std::string();
}

// The distinct items ("Artikal N") the PDF's text shows.
size_t items_shown(const std::string& pdf) {
  std::string text = testkit::run({"/usr/bin/pdftotext", "-raw", pdf, "-"}).out;
  std::set<std::string> items;
  for (size_t at = text.find("Artikal "); at != std::string::npos; at = text.find("Artikal ", at + 1))
    items.insert(text.substr(at, text.find_first_not_of("0123456789", at + 8) - at));
  return items.size();
}

void BM_InvoiceOf200Items(benchmark::State& state) {
  rt::testing::TestFolder folder("invoice-bench");
  const std::string root = folder.path();
  rt::testing::CurrentFolder kept;
  if (!make_shop(root, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)))) {
    state.SkipWithError("no program folder beside KASA_LIB's libraries (the engine and its templates)");
    return;
  }
  ui::ScriptedFrontEnd& fe = ui::install_script({"Y", "key ENTER", "1"});
  testkit::pages::DrawList drawn;
  {
    testkit::pages::DrawListTap tap;
    rt::invoke(invoices::documents::FAKTURA, {});  // the store's tables are made once
    drawn = tap.list();
  }
  std::string pdf = previewed_pdf(fe);
  if (pdf.empty()) state.SkipWithError(("no invoice reached the preview:\n" + fe.transcript()).c_str());
  testkit::pages::time_against_bare_drawing(state, drawn, root + "/bare.pdf", [&] {
    fe.add("key ENTER");
    fe.add("1");  // the box naming the PDF
    rt::invoke(invoices::documents::FAKTURA, {});
    pdf = previewed_pdf(fe);
    return pdf.empty() ? "an invoice did not reach the preview:\n" + fe.transcript() : std::string();
  });
  if (!pdf.empty()) {
    if (size_t shown = items_shown(pdf); shown != kBuyerArticles)
      state.SkipWithError(("the PDF shows " + std::to_string(shown) + " of the 200 items").c_str());
    state.counters["pages"] = testkit::pdf_pages(pdf);
    if (testkit::pages::pages_of(drawn) != testkit::pdf_pages(pdf))
      state.SkipWithError("the draw list replayed is not the invoice's pages");
  }
  testkit::must(tables::close_all());
}

// The PDF that the preview's box names in what the host wrote (its script
// front end writes each box as `ui: box ... "PREGLED"`, then each of the
// box's lines as `ui:   | LINE`, the path last); empty when there is none.
std::string previewed_pdf(const std::string& host_output) {
  const size_t box = host_output.rfind("\"PREGLED\"\n");
  if (box == std::string::npos) return {};
  std::istringstream lines(host_output.substr(box));
  const std::string mark = "ui:   | ";
  std::string line, path;
  std::getline(lines, line);
  while (std::getline(lines, line) && line.rfind(mark, 0) == 0) path = line.substr(mark.size());
  return !path.empty() && std::filesystem::exists(path) ? path : std::string();
}

void BM_InvoiceInItsOwnProcess(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  rt::testing::TestFolder folder("invoice-process-bench");
  const std::string root = folder.path();
  rt::testing::CurrentFolder kept;
  if (!make_shop(root, 0, 0, items)) {
    state.SkipWithError("no program folder beside KASA_LIB's libraries (the engine and its templates)");
    return;
  }
  // The pages, from an invoice made here first (which also makes the
  // store's tables).
  ui::ScriptedFrontEnd& fe = ui::install_script({"Y", "key ENTER", "1"});
  testkit::pages::DrawList drawn;
  {
    testkit::pages::DrawListTap tap;
    rt::invoke(invoices::documents::FAKTURA, {});
    drawn = tap.list();
  }
  const bool previewed = !previewed_pdf(fe).empty();
  testkit::must(tables::close_all());
  if (!previewed) {
    state.SkipWithError(("no invoice reached the preview:\n" + fe.transcript()).c_str());
    return;
  }
  folder.write("faktura.kasa", "PUBLIC MAG := \"05\"\nUSE \"OSOBE.DBF\"\nFAKTURA()\n");
  folder.write("answers.txt", "key ENTER\n1\n");
  const std::vector<std::string> host = {std::string(std::getenv("KASA_BIN")) + "/kasa", "--ui",
                                         "script:" + folder.file("answers.txt"), "run", folder.file("faktura.kasa")};
  const testkit::RunOptions options = {
      .env = {"KASA_PROGRAM_DIR=" + root + "/program"}, .working_dir = root + "/data", .merge_err = true};
  std::string pdf;
  testkit::pages::time_process_against_bare_drawing(state, drawn, root, [&] {
    std::string output;
    testkit::pages::ProcessRun run = testkit::pages::run_timed(host, options, &output);
    pdf = previewed_pdf(output);
    if (run.failed.empty() && pdf.empty()) run.failed = "the host's invoice did not reach the preview:\n" + output;
    return run;
  });
  if (!pdf.empty()) {
    if (size_t shown = items_shown(pdf); shown != static_cast<size_t>(items))
      state.SkipWithError(
          ("the PDF shows " + std::to_string(shown) + " of the " + std::to_string(items) + " items").c_str());
    state.counters["pages"] = testkit::pdf_pages(pdf);
    if (testkit::pages::pages_of(drawn) != testkit::pdf_pages(pdf))
      state.SkipWithError("the draw list drawn is not the invoice's pages");
    // The anchor drew the same: its pages and every item.
    const std::string bare = root + "/bare.pdf";
    if (testkit::pdf_pages(bare) != testkit::pdf_pages(pdf) || items_shown(bare) != static_cast<size_t>(items))
      state.SkipWithError("bare_drawing did not draw the invoice's pages");
  }
}

void BM_HostDoingNothing(benchmark::State& state) {
  rt::testing::TestFolder folder("host-nothing-bench");
  folder.write("nothing.kasa", "");
  const std::vector<std::string> host = {std::string(std::getenv("KASA_BIN")) + "/kasa", "--ui", "none", "run",
                                         folder.file("nothing.kasa")};
  const testkit::RunOptions options = {.env = {"KASA_PROGRAM_DIR=" + folder.path()}, .working_dir = folder.path()};
  testkit::pages::time_process_against_bare_drawing(state, {}, folder.path(),
                                                    [&] { return testkit::pages::run_timed(host, options); });
}

BENCHMARK(BM_InvoiceOf200Items)
    ->ArgNames({"other_files", "kept_pdfs"})
    ->Args({0, 0})
    ->Args({100000, 0})
    ->Args({0, 100000})
    ->UseManualTime()
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_InvoiceInItsOwnProcess)
    ->ArgName("items")
    ->Arg(kBuyerArticles)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_HostDoingNothing)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace
