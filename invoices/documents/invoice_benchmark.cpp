// An invoice of 200 items: one iteration is the host's invoice command from
// the buyer's record and the article list (200 articles for the buyer among
// 2,000) to the report engine's preview, with the date confirmed at once.
// The engine renders the invoice to a PDF (the build's program folder, beside
// the libraries of KASA_LIB, lends its engine and templates).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "invoices/documents/invoice_pipeline.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/scripted_front_end.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "testing/status_checks.h"

namespace {

constexpr int kBuyerArticles = 200;
constexpr int kArticles = 2000;

void table(const std::string& file, const std::vector<tables::FieldInfo>& fields) {
  testkit::must(tables::dbcreate(file, fields));
  testkit::must(tables::use(file, {.exclusive = true, .new_area = true}));
}

void make_shop(const std::string& root) {
  std::filesystem::create_directories(root + "/data");
  const std::string built =
      std::string(std::getenv("KASA_LIB") ? std::getenv("KASA_LIB") : "build/lib") + "/../program";
  std::filesystem::copy(built, root + "/program", std::filesystem::copy_options::recursive);
  rt::set_program_dir(root + "/program");
  rt::set_data_dir(root + "/data");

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
    testkit::must(tables::replace("VEZA1_", rt::Value(i % (kArticles / kBuyerArticles) == 0 ? "0042" : "0001")));
  }
  testkit::must(tables::close_area());
  table("OSOBE.DBF", {{"KUDS_", 'C', 4, 0}, {"KUDO_", 'C', 1, 0}, {"IME_", 'C', 20, 0}, {"PREZIME_", 'C', 30, 0}});
  testkit::must(tables::append_blank());
  testkit::must(tables::replace("KUDS_", rt::Value("0042")));
  testkit::must(tables::replace("IME_", rt::Value("Marko")));
  testkit::must(tables::replace("PREZIME_", rt::Value("Petrovic")));
  rt::vars::set_public("MAG", "05");
}

void BM_InvoiceOf200Items(benchmark::State& state) {
  char tmpl[] = "/tmp/invoice-bench-XXXXXX";
  const std::string root = ::mkdtemp(tmpl);
  const std::string before = rt::data_dir();
  make_shop(root);
  ui::ScriptedFrontEnd& fe = ui::install_script({"Y", "key ENTER", "1"});
  rt::invoke(invoices::documents::FAKTURA, {});  // the store's tables are made once
  for (auto _ : state) {
    fe.add("key ENTER");
    fe.add("1");  // the box naming the PDF
    rt::invoke(invoices::documents::FAKTURA, {});
  }
  testkit::must(tables::close_all());
  rt::set_data_dir(before);
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_InvoiceOf200Items)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
