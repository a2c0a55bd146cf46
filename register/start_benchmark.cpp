// A register start on a data folder of a working shop: 10,000 articles and
// 50,000 item rows. One iteration is the host's start-up steps 1-3
// (KASA_INIT_INI, KASA, KASA_INIT) and the opening of the sales screen's two
// tables (the articles shared under ARTIKLI with their four indexes, the
// current receipt exclusively). It fails when a step leaves a box or a table
// does not open with its records.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/tables/work_areas.h"
#include "platform/ui/front_end.h"
#include "platform/ui/scripted_front_end.h"
#include "register/database_check.h"
#include "register/database_forming.h"
#include "register/table_names.h"
#include "runtime/date.h"
#include "runtime/exports.h"
#include "runtime/folder_fixture.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/program_end.h"
#include "settings/store/kasa_dbf.h"
#include "settings/store/kasa_ini_startup.h"
#include "testing/status_checks.h"

namespace {

constexpr int kArticles = 10000;
constexpr int kItemRows = 50000;

void fill(const char* table, int rows, void (*row)(int)) {
  testkit::must(tables::use(table, {.exclusive = true, .new_area = true}));
  for (int i = 0; i < rows; ++i) {
    testkit::must(tables::append_blank());
    row(i);
  }
  testkit::must(tables::close_area());
}

void article(int i) {
  char code[16], name[32];
  std::snprintf(code, sizeof code, "%05d", i + 1);
  std::snprintf(name, sizeof name, "ARTIKAL %05d", (i * 7919) % kArticles);
  testkit::must(tables::replace("ROBS_", code));
  testkit::must(tables::replace("ROBN_", name));
  testkit::must(tables::replace("ROBK_", std::string("860") + code));
  testkit::must(tables::replace("CENA_MPR_", 10.0 + i % 500));
  testkit::must(tables::replace("PPUP_", 20.0));
}

void item(int i) {
  char number[16], code[16];
  std::snprintf(number, sizeof number, "%08d", i / 5 + 1);
  std::snprintf(code, sizeof code, "%05d", i % kArticles + 1);
  testkit::must(tables::replace("BRJ0_", number));
  testkit::must(tables::replace("DAT0_", rt::Date::from_ymd(2024, 1 + i % 12, 1 + i % 28)));
  testkit::must(tables::replace("ROBS_", code));
  testkit::must(tables::replace("KOLI_", 1.0 + i % 3));
}

// A data folder with the default database, filled and indexed.
class ShopFolder {
 public:
  ShopFolder() {
    std::filesystem::create_directories(root_ + "/data");
    std::filesystem::create_directories(root_ + "/program");
    testkit::must(rt::set_data_dir(root_ + "/data"), "the data folder");
    rt::set_program_dir(root_ + "/program");
    ui::set_front_end(std::make_unique<ui::ScriptedFrontEnd>(std::vector<std::string>{"1"}));
    rt::use_throwing_program_end();
    rt::invoke(&settings::store::KASA_INIT_INI, {});
    try {
      rt::invoke(&mostran::KASA, {});
    } catch (const rt::ProgramEnd&) {
    }
    fill("KROBA_11.DBF", kArticles, &article);
    fill("KASA_11.DBF", kItemRows, &item);
    rt::invoke(&mostran::KASA_NTX, {});
    // From here on every box is a fault: the front end has no answer left.
    ui::set_front_end(std::make_unique<ui::ScriptedFrontEnd>());
  }
  ~ShopFolder() {
    testkit::must(tables::close_all());
  }

 private:
  rt::testing::TestFolder folder_{"register-bench"};
  std::string root_ = folder_.path();
};

void BM_RegisterStart(benchmark::State& state) {
  ShopFolder shop;
  for (auto _ : state) {
    rt::invoke(&settings::store::KASA_INIT_INI, {});
    rt::invoke(&mostran::KASA, {});
    rt::invoke(&settings::store::KASA_INIT, {});
    tables::Status articles = tables::use(
        rt::vars::get("SPISAK_ROBE").text_or(""),
        {.alias = "ARTIKLI",
         .exclusive = false,
         .new_area = true,
         .indexes = {rt::vars::get("SPISAK_ROBE_NAZIV").text_or(""), rt::vars::get("SPISAK_ROBE_SIFRA").text_or(""),
                     rt::vars::get("SPISAK_ROBE_BARCOD").text_or(""), rt::vars::get("SPISAK_ROBE_KATBR").text_or("")}});
    tables::Status receipt =
        tables::use(rt::vars::get("KASA_BON").text_or(""), {.alias = "RACUN", .exclusive = true, .new_area = true});
    if (!articles.ok() || !receipt.ok()) {
      state.SkipWithError((articles.message() + " " + receipt.message()).c_str());
      break;
    }
    tables::select_alias("ARTIKLI");
    if (tables::reccount() != kArticles) {
      state.SkipWithError("the articles are not all there");
      break;
    }
    testkit::must(tables::close_all());
  }
}
BENCHMARK(BM_RegisterStart)->Unit(benchmark::kMillisecond);

}  // namespace
