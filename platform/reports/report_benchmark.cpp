// A 100-item retail invoice of four pages rendered to a PDF file through the
// retail template (the goal: under 100 ms). The benchmark fails unless the
// PDF has those four pages. The anchor: the same pages drawn again straight
// onto cairo (testing/bare_drawing.h), in turn with the renders; "ratio" is
// the render's median over the anchor's.
//
//   build/bin/report_benchmark
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "platform/printing/pdf_device.h"
#include "platform/reports/report_render.h"
#include "platform/tables/work_areas.h"
#include "runtime/named_vars.h"
#include "runtime/folder_fixture.h"
#include "testing/bare_drawing.h"
#include "testing/pdf_pages.h"
#include "testing/status_checks.h"
#include "testing/files.h"

namespace {

constexpr int kPages = 4;

// Quantities cycle from 1 to 7 (i % 7 + 1), and every third item has rate 20 while the others have
// 10. DKUR_ is quantity times price: for i = 3 that is 4 * 102.9 = 411.6, at rate 20. RABP_ and
// PPOD_ stay blank.
void make_items(int count) {
  testkit::must(tables::dbcreate("STAVKE", {{"DISPLAY_", 'C', 35, 0},
                              {"ROBN_", 'C', 25, 0},
                              {"MERA_", 'C', 3, 0},
                              {"KOLI_", 'N', 13, 3},
                              {"CENA_DEV_", 'N', 13, 2},
                              {"RABP_", 'N', 5, 1},
                              {"PPUP_", 'N', 5, 1},
                              {"DKUR_", 'N', 13, 2},
                              {"PPOD_", 'N', 15, 2}}));
  testkit::must(tables::use("STAVKE", {.alias = "TABELA", .new_area = true}));
  for (int i = 1; i <= count; ++i) {
    testkit::must(tables::append_blank());
    testkit::must(tables::replace("DISPLAY_", rt::Value("(" + std::to_string(i) + ") " + std::to_string(1000 + i))));
    testkit::must(tables::replace("ROBN_", rt::Value("Knjiga broj " + std::to_string(i))));
    testkit::must(tables::replace("MERA_", rt::Value("KOM")));
    testkit::must(tables::replace("KOLI_", rt::Value(i % 7 + 1)));
    testkit::must(tables::replace("CENA_DEV_", rt::Value(99.9 + i)));
    testkit::must(tables::replace("PPUP_", rt::Value(i % 3 == 0 ? 20 : 10)));
    testkit::must(tables::replace("DKUR_", rt::Value((i % 7 + 1) * (99.9 + i))));
  }
  // The items are indexed on PPUP_ before total_on writes PDV_SUM from DKUR_ and PPOD_. PDV_SUM is
  // then opened under the alias PDV in its own area.
  testkit::must(tables::index_on("PPUP_", "STAVKE_P"));
  testkit::must(tables::total_on("PPUP_", "PDV_SUM", {"DKUR_", "PPOD_"}));
  testkit::must(tables::use("PDV_SUM", {.alias = "PDV", .new_area = true}));
}

void BM_InvoiceToPdf(benchmark::State& state) {
  rt::testing::TestFolder folder("report-benchmark");
  rt::testing::CurrentFolder in_folder(folder.path());
  make_items(100);
  // The template reads these public variables; each holds "Vrednost " followed by its own name.
  for (const char* name : {"naziv_mag", "naziv_fakture", "broj_fakture", "naziv_kupca", "adresa_kupca"}) {
    rt::vars::set_public(name, rt::Value(std::string("Vrednost ") + name));
  }
  reports::ReportTemplate report;
  const std::string file = testkit::source_file("platform/reports/REPORT/FAKTURA_KNJIGE1.FR3");
  if (rt::Status st = reports::load_template(file, report); !st.ok()) state.SkipWithError(st.message().c_str());
  // The data set names must match the aliases the template uses for its data, TABELA and PDV.
  std::vector<reports::DataSet> sets = {{"TABELA", tables::area_of("TABELA")}, {"PDV", tables::area_of("PDV")}};
  int pages = 0;
  // Each call opens a new printer on RACUN.pdf, so every iteration rewrites the same file. The
  // lambda answers an empty text on success, and otherwise the close error or the wrong page
  // count.
  auto render = [&] {
    printing::PagePrinter printer(reports::page_setup(report, "RACUN"),
                                  std::make_unique<printing::PdfDevice>(folder.file("RACUN.pdf")));
    pages = reports::render_report(report, sets, printer);
    if (rt::Status st = printer.close(); !st.ok()) return st.message();
    return pages == kPages ? std::string() : "the report rendered " + std::to_string(pages) + " pages, not 4";
  };
  testkit::pages::DrawList drawn;
  {
    // The tap records the drawing calls of this one render. Its scope ends before timing starts,
    // and the recorded list is what the anchor draws straight onto cairo.
    testkit::pages::DrawListTap tap;
    if (std::string why = render(); !why.empty()) state.SkipWithError(why.c_str());
    drawn = tap.list();
  }
  // Renders and anchor drawings into bare.pdf are timed in turn, and the counters, including
  // ratio, are set there.
  testkit::pages::time_against_bare_drawing(state, drawn, folder.file("bare.pdf"), render);
  // This check runs only when the render counted four pages, and then the written PDF must also
  // hold four.
  if (pages == kPages && testkit::pdf_pages(folder.file("RACUN.pdf")) != kPages)
    state.SkipWithError("the PDF file does not hold the four pages");
  state.counters["pages"] = pages;
  testkit::must(tables::close_all());
}
// UseManualTime is needed because iteration times are set by time_against_bare_drawing rather than
// measured around the loop.
BENCHMARK(BM_InvoiceToPdf)->UseManualTime()->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace
