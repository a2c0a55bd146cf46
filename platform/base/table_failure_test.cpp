/*
 * Drives the table engine into each of its refusals through its own calls. Every case gets a fresh
 * folder and a newly made one-row table, and the resulting status is shown with table_failure_box
 * on a scripted front end. Each case checks that the box's cause line contains the expected
 * Serbian text with the file's name and has no English words left in it.
 */
#include "platform/base/table_failure.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/scripted_front_end.h"
#include "runtime/cp1250.h"
#include "testing/english_words.h"

namespace base {
namespace {

// A table of two fields with one row, its bytes.
std::string small_table() {
  // Two fields, NAZIV_ as character 10 and CENA_ as numeric 6.2, holding one row; all tables are
  // closed before the file's bytes are read back.
  EXPECT_TRUE(tables::dbcreate("T", {{"NAZIV_", 'C', 10, 0}, {"CENA_", 'N', 6, 2}}).ok());
  EXPECT_TRUE(tables::use("T").ok());
  EXPECT_TRUE(tables::append_record({{"NAZIV_", "ABC"}, {"CENA_", 1.5}}).ok());
  EXPECT_TRUE(tables::close_all().ok());
  return tables::testing::slurp("T.DBF");
}

// What the engine refuses, met through its own calls (not written by hand),
// as the box that names a damaged or unreadable table shows it: the file's
// name stays, the cause is Serbian. A cause whose wording in the engine
// drifted from its row in the list shows here in English.
TEST(TableFailure, TheEnginesRefusalsAreToldInSerbian) {
  struct Case {
    const char* name;
    // Each case gets its own copy of the bytes, which it may edit and write back as T.DBF.
    std::function<tables::Status(std::string& table)> refuse;  // table: T.DBF's bytes
    std::string shown;                                         // a part of the cause's line
  };
  const Case cases[] = {
      {"not a table",
       [](std::string&) {
         // One hundred bytes of 'x' do not form a DBF header.
         tables::testing::spit("T.DBF", std::string(100, 'x'));
         return tables::use("T");
       },
       "T.DBF: nije DBF tabela"},
      {"a field of width 0",
       [](std::string& t) {
         // The first field descriptor starts at byte 32, and its width byte sits at offset 16, so
         // NAZIV_ becomes zero wide.
         t[32 + 16] = 0;
         tables::testing::spit("T.DBF", t);
         return tables::use("T");
       },
       "T.DBF: polje NAZIV_ ima širinu 0"_w},
      {"a count past the file",
       [](std::string& t) {
         // Byte 4 is the low byte of the header's record count, so the header claims 3 records
         // while the file holds 1.
         t[4] = 3;
         tables::testing::spit("T.DBF", t);
         return tables::use("T");
       },
       "T.DBF: datoteka je skraćena: zaglavlje broji 3 zapisa, a datoteka sadrži 1"_w},
      {"no table", [](std::string&) { return tables::use("NEMA"); }, "NEMA.DBF: tabela ne postoji"},
      {"a number the field cannot hold",
       [](std::string&) {
         EXPECT_TRUE(tables::use("T").ok());
         // 1e9 cannot fit N 6.2, whose largest value is 999.99.
         return tables::replace("CENA_", 1e9);
       },
       "T.DBF: polje CENA_ (N 6.2) ne može da primi broj 1,000,000,000.00"_w},
      {"a value of another type",
       [](std::string&) {
         EXPECT_TRUE(tables::use("T").ok());
         // A number is stored into a character field.
         return tables::replace("NAZIV_", 5);
       },
       "T.DBF: polje NAZIV_ (C) ne može primiti vrednost tipa N"_w},
      {"no such field",
       [](std::string&) {
         EXPECT_TRUE(tables::use("T").ok());
         return tables::replace("KOLI_", 5);
       },
       "T.DBF: nema polja KOLI_"},
      {"a key on a field the table lacks",
       [](std::string&) {
         EXPECT_TRUE(tables::use("T").ok());
         return tables::index_on("KOLI_", "T_K");
       },
       "T_K.NTX: izraz ključa \"KOLI_\": tabela nema polje KOLI_"_w},
      {"a key that joins a number",
       [](std::string&) {
         EXPECT_TRUE(tables::use("T").ok());
         return tables::index_on("NAZIV_+CENA_", "T_K");
       },
       "izraz ključa \"NAZIV_+CENA_\": polje CENA_ ne može se spojiti sa \"+\" (nije tekst)"_w},
      {"not an index",
       [](std::string&) {
         tables::testing::spit("T_K.NTX", std::string(4096, 'x'));
         return tables::use("T", {.indexes = {"T_K"}});
       },
       "T_K.NTX: nije NTX indeks (potpis"},
      {"a number field holding no number",
       [](std::string& t) {
         // The file's last byte is the end mark, so the six bytes before it are CENA_ of the only
         // record; they are replaced with "12.3E ".
         t.replace(t.size() - 7, 6, "12.3E ");
         tables::testing::spit("T.DBF", t);
         tables::Status st = tables::use("T", {.exclusive = false});
         // The bad field is met when go_to(1) reads the record. An open that already fails returns
         // its own status instead.
         return st.ok() ? tables::go_to(1) : st;
       },
       "T.DBF: zapis 1, polje CENA_: \"12.3E \" nije broj"},
      {"ZAP on a shared open",
       [](std::string&) {
         EXPECT_TRUE(tables::use("T", {.exclusive = false}).ok());
         // ZAP is refused on a shared open.
         return tables::zap();
       },
       "T.DBF: ZAP traži tabelu otvorenu isključivo"_w},
      {"SEEK without an order",
       [](std::string&) {
         EXPECT_TRUE(tables::use("T").ok());
         // T is opened with no index, so SEEK has no order to use.
         return tables::seek(rt::Value("ABC"));
       },
       "T.DBF: SEEK traži aktivni indeks"_w},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tables::testing::TestFolder folder;
    std::string table = small_table();
    const tables::Status st = c.refuse(table);
    ASSERT_FALSE(st.ok());
    // One scripted answer covers the single box each case expects.
    ui::ScriptedFrontEnd& fe = ui::install_script({"1"});
    table_failure_box(st);
    ASSERT_EQ(fe.log().size(), 1u);
    const std::string shown = fe.log()[0].lines.at(1);
    EXPECT_NE(shown.find(c.shown), std::string::npos) << rt::cp1250_to_utf8(shown);
    EXPECT_EQ(testkit::english_words(shown), std::vector<std::string>{}) << rt::cp1250_to_utf8(shown);
    // All tables are closed, so the next case starts with nothing open.
    EXPECT_TRUE(tables::close_all().ok());
  }
}

}  // namespace
}  // namespace base
