#include "invoices/documents/store_tables.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "invoices/documents/documents_fixture.h"
#include "invoices/documents/work_tables.h"
#include "platform/base/temp_names.h"
#include "platform/package/document_records.h"
#include "platform/tables/files/lock_holder_fixture.h"
#include "platform/tables/table_check.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/lock_limit.h"
#include "runtime/xbase_date.h"
#include "testing/forked_child.h"
#include "testing/run_program.h"
#include "testing/status_checks.h"

namespace invoices::documents {
namespace {

class StoreTablesTest : public testing::ShopFolders {
 protected:
  void SetUp() override {
    stores();
    rt::vars::set_public("MAG", "05");
    tables::select_area(4);
  }
  bool exists(const char* f) { return rt::file_exists(f); }
};

TEST_F(StoreTablesTest, AsksOnlyWhenToldAndTheListIsMissing) {
  struct Case {
    const char* name;
    rt::Args args;
    bool list_before, items_before;
    const char* answer;  // nullptr: no question
    bool result, made;
  };
  const Case cases[] = {
      {"asked, yes", {rt::Value(true)}, false, false, "Y", true, true},
      {"asked, no", {rt::Value(true)}, false, false, "N", false, false},
      {"no argument", {}, false, false, nullptr, true, true},
      {".F.", {rt::Value(false)}, false, false, nullptr, true, true},
      {"a text is not .T.", {rt::Value("T")}, false, false, nullptr, true, true},
      {"both there", {rt::Value(true)}, true, true, nullptr, true, true},
      {"only the items missing", {rt::Value(true)}, true, false, nullptr, true, true},
      {"only the list missing", {rt::Value(true)}, false, true, "Y", true, true},
  };
  for (const Case& c : cases) {
    for (const char* f : {"FS_05.DBF", "FT_05.DBF", "FS_05_B.NTX", "FS_05_D.NTX", "FT_05_B.NTX"})
      std::filesystem::remove(data.file(f));
    if (c.list_before) testkit::must(tables::dbcreate("FS_05.DBF", package::document_list_record()));
    if (c.items_before) testkit::must(tables::dbcreate("FT_05.DBF", package::invoice_item_record()));
    // What asks or tells (an index built for a table that was there is
    // said on the wait notice, which asks nothing).
    auto asked = [&] {
      return std::count_if(engine.script().log().begin(), engine.script().log().end(), [](const ui::LogEntry& e) {
        return e.kind != ui::LogEntry::Kind::Wait && e.kind != ui::LogEntry::Kind::WaitEnd;
      });
    };
    const long boxes = asked();
    if (c.answer) engine.script().add(c.answer);
    EXPECT_EQ(FAKTURA_DATABASE(c.args), rt::Value(c.result)) << c.name;
    EXPECT_EQ(asked(), boxes + (c.answer ? 1 : 0)) << c.name;
    for (const char* f : {"FS_05.DBF", "FT_05.DBF", "FS_05_B.NTX", "FS_05_D.NTX", "FT_05_B.NTX"})
      EXPECT_EQ(exists(f), c.made) << c.name << ": " << f;
    EXPECT_EQ(tables::current_area(), 4) << c.name;
  }
  const ui::LogEntry& question = engine.script().log()[0];
  EXPECT_EQ(question.title, "SPISAK FAKTURA NE POSTOJI");
  EXPECT_EQ(question.lines,
            (std::vector<std::string>{"Formiranje Spiska Faktura za objekat:", "05 Prodavnica 05", ""}));
}

// Two registers make a new store's tables at once: both succeed only with
// both tables and all three indexes in place, each index agreeing with its
// table.
TEST_F(StoreTablesTest, TwoRegistersMakeANewStoreAtOnce) {
  const char* files[] = {"FS_05.DBF", "FT_05.DBF", "FS_05_B.NTX", "FS_05_D.NTX", "FT_05_B.NTX"};
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE(round);
    for (const char* f : files) std::filesystem::remove(data.file(f));
    auto one_register = [&] {
      engine.script().add("Y");
      try {
        const rt::Value made = FAKTURA_DATABASE({rt::Value(true)});
        return made == rt::Value(true) ? 0 : 1;
      } catch (...) {
        return 2;  // a box nobody expected
      }
    };
    testkit::ForkedChild first(one_register), second(one_register);
    const int first_ended = first.wait(), second_ended = second.wait();
    const bool both_true = first_ended == 0 && second_ended == 0;
    for (const char* f : files) EXPECT_TRUE(exists(f)) << f;
    EXPECT_TRUE(tables::index_agrees("FS_05.DBF", "FS_05_B.NTX"));
    EXPECT_TRUE(tables::index_agrees("FS_05.DBF", "FS_05_D.NTX"));
    EXPECT_TRUE(tables::index_agrees("FT_05.DBF", "FT_05_B.NTX"));
    EXPECT_TRUE(both_true);
    if (::testing::Test::HasFailure()) break;
  }
}

TEST_F(StoreTablesTest, StoreIdentityAndTableNames) {
  rt::vars::declare_private("Sta_dok", "old");  // a caller's variable is written
  EXPECT_EQ(rt::invoke(FAKTURA_DATABASE, {}), rt::Value(true));
  EXPECT_EQ(rt::vars::get("xMAG"), rt::Value("05"));
  EXPECT_EQ(rt::vars::get("xNAM").text_or(""), "Prodavnica 05" + std::string(17, ' '));
  EXPECT_EQ(rt::vars::get("xTIP"), rt::Value("R0"));
  EXPECT_EQ(rt::vars::get("Spi_dok"), rt::Value("FS_05.DBF"));
  EXPECT_EQ(rt::vars::get("Sta_dok"), rt::Value("FT_05.DBF"));
  EXPECT_EQ(rt::vars::get("REFERAT"), rt::Value("FAKTURA"));
  EXPECT_FALSE(rt::vars::exists("Spi_dokB"));  // assigned in the call, gone with it
}

TEST_F(StoreTablesTest, AStoreCodeThatCannotNameAFileMakesNothing) {
  rt::vars::set_public("DB_objekt", "../");
  engine.script().add("1");
  EXPECT_EQ(FAKTURA_DATABASE({}), rt::Value(false));
  EXPECT_EQ(engine.script().log().back().title, "STOP");
  EXPECT_EQ(data.listing(), "SP_OB.DBF");
}

TEST_F(StoreTablesTest, HeaderRow) {
  if (const char* why = tables::testing::missing_readers()) GTEST_SKIP() << why;
  buyer_selected();
  EXPECT_OK(tables::replace("PREZIME_", rt::Value(std::string(30, 'P'))));
  EXPECT_OK(tables::replace("IME_", rt::Value("Ime")));
  EXPECT_OK(tables::replace("KUDS_", rt::Value("42")));
  rt::vars::set_public("broj_fakture", "F05-42  ");
  rt::vars::set_public("datum_fakture", rt::Value(rt::Date::from_ymd(2024, 3, 15)));
  rt::vars::set_public("xMAG", "05");
  rt::vars::set_public("xNAM", "Prodavnica");
  rt::vars::set_public("ZBIR", 360.5);
  const std::pair<const char*, const char*> marks[] = {{"R0", "M"}, {"P6", "M"}, {"K1", "M"},  {"U1", "M"},
                                                       {"R1", "V"}, {"r0", "V"}, {"R0 ", "V"}, {"K3", "V"}};
  const std::string list = base::GDE_TMP("f1");
  NAPRAVI_SPISAK_FAKTURA(rt::Args{rt::Value(list)});
  for (const auto& [kind, mark] : marks) {
    rt::vars::set_public("xTIP", kind);
    EXPECT_EQ(NAPUNI_SPISAK_FAKTURA(rt::Args{rt::Value(list)}), rt::Value(true));
  }
  EXPECT_EQ(tables::current_area(), 3);
  auto rows = read_table(tables::table_path(list));
  ASSERT_EQ(rows.size(), std::size(marks));
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].at("ZNAK_"), marks[i].second) << marks[i].first;
  const testing::Record& r = rows[0];
  EXPECT_EQ(r.at("BRJ0_"), "F05-42");
  EXPECT_EQ(r.at("DAT1_"), "20240315");
  EXPECT_EQ(r.at("VAL1_"), "20240315");
  EXPECT_EQ(r.at("DOBS_"), "42");
  EXPECT_EQ(r.at("DOBO_"), "K");
  EXPECT_EQ(r.at("DOBN_"), std::string(30, 'P') + " Ime");
  EXPECT_EQ(r.at("DOBN_").size(), 34u);
  EXPECT_EQ(r.at("MAGN_"), "Prodavnica");
  EXPECT_EQ(r.at("ZBIR_"), "360.50");
  EXPECT_EQ(r.at("DKUR_"), "0.00");

  // A table that cannot be opened gets no row and false, after a box that
  // names it.
  engine.script().add("1");
  EXPECT_EQ(NAPUNI_SPISAK_FAKTURA(rt::Args{rt::Value(list + "-missing")}), rt::Value(false));
  EXPECT_EQ(tables::current_area(), 3);
  EXPECT_EQ(engine.script().log().back().title, "TABELA");
  EXPECT_NE(engine.script().log().back().lines.back().find("-missing"), std::string::npos)
      << engine.script().transcript();

  // Another program holding the list a moment (an index build, a pack) is
  // waited for; holding it past the lock limit, it is named in the network
  // box, which offers to try again; given up there, no row and false.
  const size_t rows_before = read_table(tables::table_path(list)).size();
  {
    tables::testing::LockHolder moment(tables::table_path(list), tables::kShareLockOffset, 200);
    ASSERT_TRUE(moment.held());
    EXPECT_EQ(NAPUNI_SPISAK_FAKTURA(rt::Args{rt::Value(list)}), rt::Value(true));
  }
  rt::set_lock_limit_ms(50);
  tables::testing::LockHolder held(tables::table_path(list), tables::kShareLockOffset);
  ASSERT_TRUE(held.held());
  const size_t seen_before = engine.script().log().size();
  engine.script().add("1");
  engine.script().add("2");
  EXPECT_EQ(NAPUNI_SPISAK_FAKTURA(rt::Args{rt::Value(list)}), rt::Value(false));
  held.release();
  const std::vector<ui::LogEntry> log(engine.script().log().begin() + static_cast<long>(seen_before),
                                      engine.script().log().end());
  ASSERT_EQ(log.size(), 2u) << engine.script().transcript();
  for (const ui::LogEntry& e : log) {
    EXPECT_EQ(e.detail.substr(0, 7), "network");
    EXPECT_EQ(e.lines.at(2), list);
  }
  EXPECT_EQ(read_table(tables::table_path(list)).size(), rows_before + 1);
}

// A header row that could not be written whole is never left behind, in
// the work table or the store's own invoice list (with its indexes): every
// value is tried against the table's fields before the row is appended.
// Each refusal is told in a box naming the table; the table keeps the rows
// it had, as another program counts them, and its indexes still fit.
TEST_F(StoreTablesTest, AHeaderRowThatCannotBeWrittenWholeLeavesNoRow) {
  if (const char* why = tables::testing::missing_readers()) GTEST_SKIP() << why;
  EXPECT_EQ(FAKTURA_DATABASE({}), rt::Value(true));
  const std::string work = base::GDE_TMP("f1");
  NAPRAVI_SPISAK_FAKTURA(rt::Args{rt::Value(work)});
  // A table of another layout handed in by mistake: no ZBIR_.
  std::vector<tables::FieldInfo> without_total = package::document_list_record();
  std::erase_if(without_total, [](const tables::FieldInfo& f) { return f.name == "ZBIR_"; });
  testkit::must(tables::dbcreate("BEZ_ZBIRA.DBF", without_total));
  buyer_selected();
  struct Case {
    const char* name;
    const char* variable;
    rt::Value value;
  };
  const Case cases[] = {
      {"a total too wide for its field", "ZBIR", rt::Value(1e15)},
      {"a number where the number of the invoice is text", "broj_fakture", rt::Value(42)},
      {"a text where the date is a date", "datum_fakture", rt::Value("15.03.2024")},
      {"a table without the total's field", "ZBIR", rt::Value(10)},
  };
  for (const std::string& table : {work, std::string("FS_05.DBF"), std::string("BEZ_ZBIRA.DBF")}) {
    for (const Case& c : cases) {
      if ((table == "BEZ_ZBIRA.DBF") != (std::string(c.name) == "a table without the total's field")) continue;
      SCOPED_TRACE(table + ": " + c.name);
      rt::vars::set_public("broj_fakture", "F05-42");
      rt::vars::set_public("datum_fakture", rt::Value(rt::Date::from_ymd(2024, 3, 15)));
      for (const char* kind : {"xMAG", "xNAM", "xTIP"}) rt::vars::set_public(kind, "05");
      rt::vars::set_public("ZBIR", 360.5);
      rt::vars::set_public(c.variable, c.value);
      const std::string before = data.read(table).substr(0, 8);
      engine.script().add("1");
      const size_t seen = engine.script().log().size();
      EXPECT_EQ(NAPUNI_SPISAK_FAKTURA(rt::Args{rt::Value(table)}), rt::Value(false));
      ASSERT_EQ(engine.script().log().size(), seen + 1) << engine.script().transcript();
      EXPECT_NE(engine.script().log().back().lines.front().find(table), std::string::npos)
          << engine.script().transcript();
      EXPECT_EQ(data.read(table).substr(0, 8), before) << "the count as it was";
      EXPECT_TRUE(testkit::read_table(tables::table_path(table)).records.empty());
    }
  }
  for (const char* index : {"FS_05_B.NTX", "FS_05_D.NTX"})
    EXPECT_EQ(tables::index_condition("FS_05.DBF", index), tables::IndexState::Fits) << index;
}

// The header row appended to a table that has indexes (the store's own
// invoice list, here) goes into them too: they keep every row, as the
// check of a data folder and the NTX oracle find. An index of another table
// named like it (its copy's), and one made elsewhere, are left alone.
TEST_F(StoreTablesTest, TheHeaderRowGoesIntoTheIndexesOfItsTable) {
  if (const char* why = tables::testing::missing_readers()) GTEST_SKIP() << why;
  EXPECT_EQ(FAKTURA_DATABASE({}), rt::Value(true));
  std::filesystem::copy_file(data.file("FS_05.DBF"), data.file("FS_05_KOPIJA.DBF"));
  std::filesystem::copy_file(data.file("FS_05_B.NTX"), data.file("FS_05_KOPIJA.NTX"));
  EXPECT_EQ(tables::indexes_of("FS_05.DBF"),
            (std::vector<std::string>{data.file("FS_05_B.NTX"), data.file("FS_05_D.NTX")}));
  buyer_selected();
  rt::vars::set_public("datum_fakture", rt::Value(rt::Date::from_ymd(2024, 3, 15)));
  for (const char* kind : {"xMAG", "xNAM", "xTIP"}) rt::vars::set_public(kind, "05");
  for (int i = 0; i < 40; ++i) {
    rt::vars::set_public("broj_fakture", "F05-" + std::to_string(100 - i));
    EXPECT_EQ(NAPUNI_SPISAK_FAKTURA(rt::Args{rt::Value("FS_05.DBF")}), rt::Value(true));
  }
  EXPECT_EQ(read_table(data.file("FS_05.DBF")).size(), 40u);
  for (const char* index : {"FS_05_B.NTX", "FS_05_D.NTX"}) {
    EXPECT_EQ(tables::index_condition("FS_05.DBF", index), tables::IndexState::Fits) << index;
    const testkit::RunResult oracle = testkit::ntx_oracle(data.file("FS_05.DBF"), data.file(index));
    EXPECT_EQ(oracle.status, 0) << index << ": " << oracle.out << oracle.err;
  }
  EXPECT_EQ(testkit::ntx_oracle(data.file("FS_05_KOPIJA.DBF"), data.file("FS_05_KOPIJA.NTX")).status, 0)
      << "the copy's index was written";
}

// Header rows written into the register's own receipt headers (KBLOK_01,
// made and indexed by the register's library): its index KBLOK_01.NTX keeps
// every row, as the start's check finds. The same index as another program
// leaves it (no mark of the table it was built for) is not opened by the
// export; the start's check then finds it lacking the new rows, so that the
// start builds it again.
TEST_F(StoreTablesTest, HeaderRowsKeepTheRegistersHeaderIndexInStep) {
  if (const char* why = tables::testing::missing_readers()) GTEST_SKIP() << why;
  EXPECT_OK(tables::close_all());
  data.write("kblok.kasa",
             "PUBLIC KASA_BLOK := \"KBLOK_01.DBF\"\nPUBLIC KASA_BLOK_BROJ := \"KBLOK_01.NTX\"\n"
             "KASABLOK()\nKASABLOK_NTX()\n");
  const std::string formed_table = data.file("KBLOK_01.DBF"), formed_index = data.file("KBLOK_01.NTX");
  auto form = [&] {
    std::filesystem::remove(formed_table);
    std::filesystem::remove(formed_index);
    const testkit::RunResult r = testkit::run({std::string(::getenv("KASA_BIN")) + "/kasa", "run", "kblok.kasa"},
                                              {.env = {"KASA_PROGRAM_DIR=" + engine.folder().path()},
                                               .working_dir = data.path()});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    ASSERT_EQ(tables::index_condition("KBLOK_01.DBF", "KBLOK_01.NTX"), tables::IndexState::Fits);
  };
  auto append_rows = [&](int rows) {
    buyer_selected();
    rt::vars::set_public("datum_fakture", rt::Value(rt::Date::from_ymd(2024, 3, 15)));
    for (const char* kind : {"xMAG", "xNAM", "xTIP"}) rt::vars::set_public(kind, "07");
    rt::vars::set_public("ZBIR", 100.0);
    for (int i = 0; i < rows; ++i) {
      rt::vars::set_public("broj_fakture", "B01-" + std::to_string(900 - i * 7 % 50));
      EXPECT_EQ(NAPUNI_SPISAK_FAKTURA(rt::Args{rt::Value("KBLOK_01.DBF")}), rt::Value(true));
    }
    EXPECT_OK(tables::close_all());
    EXPECT_EQ(read_table(formed_table).size(), static_cast<size_t>(rows));
  };

  form();
  append_rows(42);
  EXPECT_EQ(tables::index_condition("KBLOK_01.DBF", "KBLOK_01.NTX"), tables::IndexState::Fits);
  const testkit::RunResult oracle = testkit::ntx_oracle(formed_table, formed_index);
  EXPECT_EQ(oracle.status, 0) << oracle.out << oracle.err;

  form();
  std::string index = data.read("KBLOK_01.NTX");
  std::fill(index.begin() + 1012, index.begin() + 1024, '\0');  // the generation's tag and value
  data.write("KBLOK_01.NTX", index);
  append_rows(5);
  EXPECT_EQ(tables::index_condition("KBLOK_01.DBF", "KBLOK_01.NTX"), tables::IndexState::Incomplete);
}

}  // namespace
}  // namespace invoices::documents
