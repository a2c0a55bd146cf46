// Speed of a laser print: a stored document of 300 items in the "DUGACKA"
// layout, from STAMPA_LASER to the PDF file in the output folder (extraction
// into the work tables, seven pages drawn, the file written and renamed into
// place). The package's services are the fixture ones of the tests.
//
//   build/bin/laser_benchmark
#include <benchmark/benchmark.h>

#include <filesystem>

#include "invoices/laser/laser_fixture.h"

namespace {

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
    if (!f.print_layout("DUGACKA").as_logical()) state.SkipWithError("the print failed");
  }
  rt::set_program_dir("");
}
BENCHMARK(BM_DugackaOf300ItemsToPdf)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
