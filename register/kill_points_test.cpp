// A register killed at any moment of a long rewrite (period deletion and its
// packs, the index builds, the receipt-header upgrade, the first start):
// the next start leaves every table and its indexes agreeing (the NTX
// oracle against python3-dbfread) and no row lost.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/tables/work_areas.h"
#include "register/database_check.h"
#include "register/register_fixture.h"
#include "register/tables/period_deletion.h"
#include "runtime/date.h"
#include "runtime/exports.h"
#include "settings/store/kasa_ini_startup.h"
#include "testing/forked_child.h"
#include "testing/status_checks.h"

namespace mostran {
namespace {

using test::Row;

// Every index of the default database with its table.
const std::pair<const char*, const char*> kIndexes[] = {
    {"KASA_11.DBF", "KASAB_11.NTX"},    {"KASA_11.DBF", "KASAD_11.NTX"},    {"KASO_11.DBF", "KASOB_11.NTX"},
    {"KASO_11.DBF", "KASOD_11.NTX"},    {"KBLOK_11.DBF", "KBLOK_11.NTX"},   {"KROBA_11.DBF", "KROBA_11_S.NTX"},
    {"KROBA_11.DBF", "KROBA_11_N.NTX"}, {"KROBA_11.DBF", "KROBA_11_B.NTX"}, {"KROBA_11.DBF", "KROBA_11_K.NTX"},
    {"KUP.DBF", "KUP_S.NTX"},           {"KUP.DBF", "KUP_N.NTX"},           {"KUPCI.DBF", "KUPCI_S.NTX"},
    {"KUPCI_OS.DBF", "KUPCI_OS.NTX"},
};

class KillPoints : public test::RegisterFolder {
 protected:
  // The start as the host runs it; true when it ended the program.
  bool start() {
    try {
      rt::invoke(&settings::store::KASA_INIT_INI, {});
      rt::invoke(&KASA, {});
    } catch (const rt::ProgramEnd&) {
      return true;
    }
    return false;
  }

  void form_default_database() {
    answers({"1"});
    ASSERT_TRUE(start());
  }

  // Receipt items and headers over two months, with every index built
  // again, so the folder starts as a register leaves it.
  void add_receipts(int n) {
    std::vector<Row> rows;
    for (int i = 0; i < n; ++i)
      rows.push_back({{"BRJ0_", "R" + std::to_string(1000000 + i)},
                      {"DAT0_", rt::Date::from_ymd(2024, 1 + i % 2, 1 + i % 28)},
                      {"ZNAK_", i % 3 ? " " : "F"}});
    add_rows("KASA_11.DBF", rows);
    add_rows("KBLOK_11.DBF", rows);
    rt::invoke(&KASA_NTX, {});
    EXPECT_OK(::tables::close_all());
  }

  // Runs work in a child process killed after `after` (never when zero);
  // the time it ran.
  static std::chrono::microseconds run_child(const std::function<void()>& work, std::chrono::microseconds after) {
    auto started = std::chrono::steady_clock::now();
    testkit::ForkedChild child([&] {
      try {
        work();
      } catch (...) {
      }
      return 0;
    });
    if (after.count() > 0)
      child.kill_after(after);
    else
      child.wait();
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
  }

  // The next start (and the one after a first start that formed the
  // database); then every index of the tables the work rewrites agrees with
  // its table.
  void expect_recovered(const std::string& when) {
    SCOPED_TRACE(when);
    EXPECT_OK(::tables::close_all());
    answers(std::vector<std::string>(8, "1"));
    if (start()) {
      answers(std::vector<std::string>(8, "1"));
      start();
    }
    EXPECT_OK(::tables::close_all());
    for (const auto& [table, index] : kIndexes) {
      if (watched_.empty() || watched_.find(table) != std::string::npos) {
        EXPECT_EQ(oracle_differences(table, index), "") << index;
      }
    }
  }

  // Kills work at a spread of moments over the time a whole run takes,
  // each time on the folder as prepared, and checks the next start.
  void kill_spread(const std::function<void()>& prepare, const std::function<void()>& work,
                   const std::function<void(const std::string&)>& check = nullptr) {
    prepare();
    auto whole = run_child(work, {});
    for (int third = 1; third <= 2; ++third) {
      prepare();
      run_child(work, whole * third / 3);
      std::string when = "killed after " + std::to_string(third) + "/3 of a run";
      expect_recovered(when);
      if (check) check(when);
    }
  }

  // The folder's files as they are now, to restore before each run.
  void keep_folder() {
    kept_.clear();
    for (const auto& e : std::filesystem::directory_iterator(data_))
      kept_.emplace_back(e.path().filename().string(), bytes_of(e.path().filename().string()));
  }
  void restore_folder() {
    EXPECT_OK(::tables::close_all());
    for (const auto& e : std::filesystem::directory_iterator(data_)) std::filesystem::remove(e.path());
    for (const auto& [name, bytes] : kept_) tables::ntx::testing::write_bytes(data_file(name), bytes);
  }

  std::vector<std::pair<std::string, std::string>> kept_;
  std::string watched_;  // the tables to check, by name; empty: all
};

TEST_F(KillPoints, PeriodDeletion) {
  form_default_database();
  name_tables();
  add_receipts(800);
  keep_folder();
  watched_ = "KASA_11.DBF KBLOK_11.DBF";
  kill_spread([&] { restore_folder(); },
              [] {
                name_tables();
                db::KASA_BRISANJE_PERIODA({rt::Date::from_ymd(2024, 1, 1), rt::Date::from_ymd(2024, 1, 31)});
              });
}

TEST_F(KillPoints, AllIndexBuilds) {
  form_default_database();
  name_tables();
  add_receipts(800);
  keep_folder();
  watched_ = "KASA_11.DBF KBLOK_11.DBF KROBA_11.DBF KUP.DBF";
  kill_spread([&] { restore_folder(); },
              [] {
                name_tables();
                rt::invoke(&KASA_NTX, {});
              });
}

TEST_F(KillPoints, ReceiptHeaderUpgrade) {
  form_default_database();
  ASSERT_TRUE(
      ::tables::dbcreate("KBLOK_11.DBF", {{"BRJ0_", 'C', 12, 0}, {"DAT0_", 'D', 8, 0}, {"ZBIR_", 'N', 15, 2}}).ok());
  std::vector<Row> rows;
  for (int i = 0; i < 800; ++i) rows.push_back({{"BRJ0_", std::to_string(100000 + i)}, {"ZBIR_", i * 0.5}});
  add_rows("KBLOK_11.DBF", rows);
  keep_folder();
  watched_ = "KBLOK_11.DBF";
  kill_spread([&] { restore_folder(); },
              [&] {
                answers(std::vector<std::string>(8, "1"));
                start();
              },
              [&](const std::string& when) {
                EXPECT_EQ(rows_of("KBLOK_11.DBF", "BRJ0_").size(), rows.size()) << when;
                EXPECT_NE(layout_of("KBLOK_11.DBF").find("DOBE_"), std::string::npos) << when;
              });
}

TEST_F(KillPoints, FirstStart) {
  kill_spread([&] { restore_folder(); },
              [&] {
                answers({"1"});
                start();
              });
}

}  // namespace
}  // namespace mostran
