// Deleting a period of receipts: which rows of the item table and the
// receipt headers go (read back by python3-dbfread), the indexes rebuilt
// after it (the NTX oracle), and that a table in use, a missing table or a
// bad argument changes nothing.
#include <string>
#include <vector>

#include "platform/tables/work_areas.h"
#include "register/register_fixture.h"
#include "register/tables/article_table.h"
#include "register/tables/customer_tables.h"
#include "register/tables/item_tables.h"
#include "register/tables/period_deletion.h"
#include "register/tables/receipt_headers.h"
#include "runtime/date.h"
#include "testing/status_checks.h"

namespace mostran::db {
namespace {

using test::RegisterFolder;
using test::Row;

rt::Date day(int y, int m, int d) { return rt::Date::from_ymd(y, m, d); }
const rt::Date kEmpty;

class PeriodDeletion : public RegisterFolder {
 protected:
  void SetUp() override {
    RegisterFolder::SetUp();
    name_tables();
  }

  // Both tables anew with the same rows: id in BRJ0_, date, sign; "g" was
  // deleted earlier by another program.
  void fill() {
    KASASTAV({});
    KASABLOK({});
    std::vector<Row> rows = {
        {{"BRJ0_", "a"}, {"DAT0_", day(2024, 1, 10)}, {"ZNAK_", " "}},
        {{"BRJ0_", "b"}, {"DAT0_", day(2024, 1, 15)}, {"ZNAK_", "F"}},
        {{"BRJ0_", "c"}, {"DAT0_", day(2024, 1, 20)}, {"ZNAK_", "X"}},
        {{"BRJ0_", "d"}, {"DAT0_", kEmpty}, {"ZNAK_", " "}},
        {{"BRJ0_", "e"}, {"DAT0_", kEmpty}, {"ZNAK_", "F"}},
        {{"BRJ0_", "f"}, {"DAT0_", day(2024, 2, 1)}, {"ZNAK_", "f"}},
        {{"BRJ0_", "g"}, {"DAT0_", day(2023, 12, 31)}, {"ZNAK_", " "}, {"*", true}},
    };
    add_rows("KASA_11.DBF", rows);
    add_rows("KBLOK_11.DBF", rows);
  }

  // The ids of the live rows of a table, in file order.
  std::string ids(const std::string& table) const {
    std::string out;
    for (const std::string& row : rows_of(table, "BRJ0_")) out += row.substr(0, 1);
    return out;
  }
};

TEST_F(PeriodDeletion, RemovesThePeriodsRowsFromBothTables) {
  struct Case {
    const char* name;
    bool fiscal_kept;
    rt::Date first, last;
    const char* remaining;  // ids in file order
  };
  const Case cases[] = {
      {"all of a period", false, day(2024, 1, 10), day(2024, 1, 20), "def"},
      {"non-fiscal rows of a period", true, day(2024, 1, 10), day(2024, 1, 20), "bdef"},
      {"from the very beginning", false, kEmpty, day(2024, 1, 15), "cf"},
      {"non-fiscal from the very beginning", true, kEmpty, day(2024, 1, 15), "bcef"},
      {"first date after the last", false, day(2024, 1, 20), day(2024, 1, 10), "abcdef"},
      {"one day", false, day(2024, 1, 15), day(2024, 1, 15), "acdef"},
      {"both dates empty", false, kEmpty, kEmpty, "abcf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill();
    ::tables::select_area(3);
    auto fn = c.fiscal_kept ? &KASA_BRISANJE_PERIODA_NEFISKALNI : &KASA_BRISANJE_PERIODA;
    EXPECT_TRUE(fn({c.first, c.last}).as_logical());
    EXPECT_EQ(::tables::current_area(), 3);
    EXPECT_EQ(ids("KASA_11.DBF"), c.remaining);
    EXPECT_EQ(ids("KBLOK_11.DBF"), c.remaining);
  }
  EXPECT_TRUE(ui_log().empty()) << transcript();
}

TEST_F(PeriodDeletion, RebuildsTheIndexesAfterwards) {
  fill();
  ASSERT_TRUE(KASA_BRISANJE_PERIODA({day(2024, 1, 10), day(2024, 1, 15)}).as_logical());
  EXPECT_EQ(oracle_differences("KASA_11.DBF", "KASAB_11.NTX"), "");
  EXPECT_EQ(oracle_differences("KASA_11.DBF", "KASAD_11.NTX"), "");
  EXPECT_EQ(oracle_differences("KBLOK_11.DBF", "KBLOK_11.NTX"), "");
}

TEST_F(PeriodDeletion, ATableInUseChangesNothing) {
  for (const char* busy : {"KASA_11.DBF", "KBLOK_11.DBF"}) {
    SCOPED_TRACE(busy);
    fill();
    std::string items = bytes_of("KASA_11.DBF"), headers = bytes_of("KBLOK_11.DBF");
    ::tables::select_area(9);
    ASSERT_TRUE(::tables::use(busy, {.exclusive = false}).ok());
    ::tables::select_area(3);
    answers({"1"});
    EXPECT_FALSE(KASA_BRISANJE_PERIODA({day(2024, 1, 1), day(2024, 12, 31)}).as_logical());
    EXPECT_EQ(::tables::current_area(), 3);
    ASSERT_EQ(ui_log().size(), 1u) << transcript();
    EXPECT_EQ(ui_log()[0].detail.substr(0, 7), "network");
    EXPECT_EQ(bytes_of("KASA_11.DBF"), items);
    EXPECT_EQ(bytes_of("KBLOK_11.DBF"), headers);
    // Nothing is left open but the other user's table.
    for (int area = 1; area <= 20; ++area) {
      if (area != 9) {
        EXPECT_EQ(::tables::alias(area), "") << area;
      }
    }
    ::tables::select_area(9);
    EXPECT_OK(::tables::close_area());
  }
}

TEST_F(PeriodDeletion, AMissingTableIsReported) {
  fill();
  std::filesystem::remove(data_file("KBLOK_11.DBF"));
  std::string items = bytes_of("KASA_11.DBF");
  answers({"1"});
  EXPECT_FALSE(KASA_BRISANJE_PERIODA_NEFISKALNI({day(2024, 1, 1), day(2024, 12, 31)}).as_logical());
  ASSERT_EQ(ui_log().size(), 1u) << transcript();
  EXPECT_EQ(ui_log()[0].detail.substr(0, 5), "error");
  // In the system's words, naming the table.
  ASSERT_EQ(ui_log()[0].lines.size(), 2u) << transcript();
  EXPECT_EQ(ui_log()[0].lines[0], "NE POSTOJI TABELA:");
  EXPECT_NE(ui_log()[0].lines[1].find("KBLOK_11"), std::string::npos) << transcript();
  EXPECT_EQ(bytes_of("KASA_11.DBF"), items);
}

TEST_F(PeriodDeletion, ArgumentsThatAreNotDatesOpenNothing) {
  fill();
  std::string items = bytes_of("KASA_11.DBF");
  const rt::Args bad[] = {{}, {day(2024, 1, 1)}, {"20240101", day(2024, 1, 2)}, {day(2024, 1, 1), rt::Value()}};
  for (const rt::Args& args : bad) {
    EXPECT_FALSE(KASA_BRISANJE_PERIODA(args).as_logical());
    EXPECT_FALSE(KASA_BRISANJE_PERIODA_NEFISKALNI(args).as_logical());
  }
  EXPECT_EQ(bytes_of("KASA_11.DBF"), items);
  EXPECT_FALSE(has_file("KASAB_11.NTX"));
  EXPECT_TRUE(ui_log().empty()) << transcript();
}

}  // namespace
}  // namespace mostran::db
