// Deleting a period of receipts: which rows of the item table and the
// receipt headers go (read back by python3-dbfread), the indexes rebuilt
// after it (the NTX oracle), and that a table in use, a missing table or a
// bad argument changes nothing.
#include <functional>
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

// The bytes of `table` with record `recno`'s field `field` (its header
// descriptor) given `bytes`, or its type letter set to `type` when bytes is
// empty.
std::string spoiled(std::string t, uint32_t recno, const std::string& field, const std::string& bytes, char type = 0) {
  const size_t header = static_cast<unsigned char>(t[8]) | static_cast<unsigned char>(t[9]) << 8;
  const size_t length = static_cast<unsigned char>(t[10]) | static_cast<unsigned char>(t[11]) << 8;
  size_t offset = 1;
  for (size_t at = 32; t[at] != '\x0D'; at += 32) {
    if (t.compare(at, field.size() + 1, field + '\0') == 0) {
      if (type) t[at + 11] = type;
      if (!bytes.empty()) t.replace(header + (recno - 1) * length + offset, bytes.size(), bytes);
      return t;
    }
    offset += static_cast<unsigned char>(t[at + 16]);
  }
  ADD_FAILURE() << "no field " << field;
  return t;
}

// Both tables are read through before either is changed: a header table
// or an item table with a damaged record, or with a date declared as text
// (a writer without a date type), is named with the cause, the result is .F.
// and neither table changes.
TEST_F(PeriodDeletion, ATableItCannotReadChangesNeitherTable) {
  struct Case {
    const char* name;
    const char* table;
    std::function<std::string(const std::string&)> spoil;
    const char* cause;
  } cases[] = {
      {"letters in a header's total", "KBLOK_11.DBF",
       [](const std::string& t) { return spoiled(t, 6, "ZBIR_", "        12x.50"); }, "ZBIR_"},
      {"letters in an item's quantity", "KASA_11.DBF",
       [](const std::string& t) { return spoiled(t, 1, "KOLI_", "      1,5    "); }, "KOLI_"},
      {"a header's date declared as text", "KBLOK_11.DBF",
       [](const std::string& t) { return spoiled(t, 1, "DAT0_", "", 'C'); }, "DAT0_"},
      {"an item's date declared as text", "KASA_11.DBF",
       [](const std::string& t) { return spoiled(t, 1, "DAT0_", "", 'C'); }, "DAT0_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill();
    tables::ntx::testing::write_bytes(data_file(c.table), c.spoil(bytes_of(c.table)));
    const std::string items = bytes_of("KASA_11.DBF"), headers = bytes_of("KBLOK_11.DBF");
    ::tables::select_area(3);
    answers({"1"});
    EXPECT_FALSE(KASA_BRISANJE_PERIODA({day(2024, 1, 1), day(2024, 12, 31)}).as_logical());
    EXPECT_EQ(::tables::current_area(), 3);
    ASSERT_EQ(ui_log().size(), 1u) << transcript();
    std::string text;
    for (const std::string& line : ui_log()[0].lines) text += line + "|";
    EXPECT_NE(text.find(std::string(c.table) + ": "), std::string::npos) << text;
    EXPECT_NE(text.find(c.cause), std::string::npos) << text;
    EXPECT_EQ(bytes_of("KASA_11.DBF"), items);
    EXPECT_EQ(bytes_of("KBLOK_11.DBF"), headers);
    for (int area = 1; area <= 20; ++area) EXPECT_EQ(::tables::alias(area), "") << area;
  }
}

// Asterisks for a header's total (another program's empty number) are no
// damage to a step that does not use the total: the period goes, and the
// rows that stay keep their bytes, as python3-dbfread reads them.
TEST_F(PeriodDeletion, AsterisksInAFieldItDoesNotUseAreKept) {
  fill();
  std::string headers = bytes_of("KBLOK_11.DBF");
  for (uint32_t recno = 1; recno <= 7; ++recno) headers = spoiled(headers, recno, "ZBIR_", std::string(15, '*'));
  tables::ntx::testing::write_bytes(data_file("KBLOK_11.DBF"), headers);
  EXPECT_TRUE(KASA_BRISANJE_PERIODA({day(2024, 1, 10), day(2024, 1, 20)}).as_logical());
  EXPECT_TRUE(ui_log().empty()) << transcript();
  EXPECT_EQ(ids("KASA_11.DBF"), "def");
  EXPECT_EQ(ids("KBLOK_11.DBF"), "def");
  EXPECT_EQ(rows_of("KBLOK_11.DBF", "ZBIR_"), std::vector<std::string>(3, std::string(15, '*')));
  EXPECT_EQ(oracle_differences("KBLOK_11.DBF", "KBLOK_11.NTX"), "");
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
