/*
 * Tests the splitting rules and each box call against a scripted front end, which answers boxes
 * from a list of lines and logs what each box showed. Each test installs its script, makes the
 * calls, then checks the log entries in call order. One test opens a table with a missing index to
 * see the engine's cause reach the failure box.
 */
#include "platform/base/boxes.h"

#include <gtest/gtest.h>

#include "platform/base/box_text.h"
#include "platform/base/table_failure.h"
#include "platform/tables/dbf/table.h"
#include "platform/tables/work_areas.h"
#include "runtime/folder_fixture.h"
#include "platform/ui/scripted_front_end.h"
#include "runtime/cp1250.h"
#include "testing/process_state.h"

namespace base {
namespace {

using Lines = std::vector<std::string>;

TEST(BoxText, SplitRules) {
  struct Case {
    const char* name;
    std::string text;
    Lines semicolons;  // C__ boxes and ALERTBOX
    Lines line_ends;   // C_ boxes
  };
  // Each case gives the expected result for both splitters. For example, "a\r\n\r\nb" has two CR
  // LF pairs, so it yields a, one empty line, then b, not two empty lines.
  const Case cases[] = {
      {"semicolons", "a;b;c", {"a", "b", "c"}, {"a;b;c"}},
      {"CR LF", "a\r\nb", {"a", "b"}, {"a", "b"}},
      {"lone CR", "a\rb", {"a", "b"}, {"a", "b"}},
      {"lone LF", "a\nb", {"a", "b"}, {"a", "b"}},
      {"CR then LF is one break", "a\r\n\r\nb", {"a", "", "b"}, {"a", "", "b"}},
      {"trailing separator gives an empty line", "a;", {"a", ""}, {"a;"}},
      {"blank line kept", "A; ;B", {"A", " ", "B"}, {"A; ;B"}},
      {"empty text", "", {""}, {""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(split_at_semicolons(c.text), c.semicolons) << c.name;
    EXPECT_EQ(split_at_line_ends(c.text), c.line_ends) << c.name;
  }
}

class BoxesTest : public ::testing::Test {
 protected:
  // Each box call takes the next answer line from the script; when none is left, the call throws
  // ScriptExhausted.
  ui::ScriptedFrontEnd& script(std::vector<std::string> lines) { return ui::install_script(std::move(lines)); }
  testkit::ProcessStateGuard state_;
};

TEST_F(BoxesTest, DoubleUnderscoreBoxesSplitAtSemicolons) {
  // One answer per box: three boxes, three lines.
  ui::ScriptedFrontEnd& fe = script({"1", "1", "1"});
  C__GRESKA("GREŠKA;PORT NIJE OTVOREN"_w, "COM1", rt::Value(), "CB", "R");
  C__PORUKA("UPISAN ARTIKAL 101");
  C__PROCITAJ("MOD RADA; ;kraj", "POMOC", rt::Value(), "H", "B");
  // The count is asserted first so the indexing below cannot run past the log.
  ASSERT_EQ(fe.log().size(), 3u);
  EXPECT_EQ(fe.log()[0].lines, (Lines{"GREŠKA"_w, "PORT NIJE OTVOREN"}));
  EXPECT_EQ(fe.log()[0].title, "COM1");
  // Style and colour reach the front end unchanged and are logged after the box kind.
  EXPECT_EQ(fe.log()[0].detail, "error style=CB colour=R");
  EXPECT_EQ(fe.log()[1].lines, (Lines{"UPISAN ARTIKAL 101"}));
  EXPECT_EQ(fe.log()[1].title, "");
  EXPECT_EQ(fe.log()[2].lines, (Lines{"MOD RADA", " ", "kraj"}));
  EXPECT_EQ(fe.log()[2].detail, "read style=H colour=B");
}

TEST_F(BoxesTest, SingleUnderscoreBoxesSplitAtLineEnds) {
  ui::ScriptedFrontEnd& fe = script({"1", "1", "1"});
  C_GRESKA("INI fajl\r\n/opt/kasa/KASA.INI\r\nNE POSTOJI.", "KASA.INI");
  // A lone CR breaks the line, while ';' stays inside it for C_ boxes.
  C_PORUKA("prvi\rdrugi;isti", "INFO");
  C_PORUKA("a\nb", "INFO");
  EXPECT_EQ(fe.log()[0].lines, (Lines{"INI fajl", "/opt/kasa/KASA.INI", "NE POSTOJI."}));
  EXPECT_EQ(fe.log()[0].detail, "error");
  EXPECT_EQ(fe.log()[1].lines, (Lines{"prvi", "drugi;isti"}));
  EXPECT_EQ(fe.log()[2].lines, (Lines{"a", "b"}));
}

TEST_F(BoxesTest, QuestionAndButtonRow) {
  // Answers in call order: N and Y for the two questions, 2 and 0 for the three-button and
  // two-button boxes, and x for the one-button box.
  ui::ScriptedFrontEnd& fe = script({"N", "Y", "2", "0", "x"});
  EXPECT_FALSE(C__NEDA("Nastaviti?", "PITANJE", rt::Value(), "C"));
  EXPECT_TRUE(C__NEDA("Nastaviti?", "PITANJE"));
  EXPECT_EQ(ALERTBOX("Izaberite;akciju", {"Isprazni", "Ažuriraj"_w, "Prekini"}, "ARTIKLI"), 2);
  // 0 is the answer for a box closed without a choice.
  EXPECT_EQ(ALERTBOX("Izaberite", {"  DA  ", "  NE  "}, "PITANJE"), 0);
  // One button takes any line.
  EXPECT_EQ(ALERTBOX("Help", {"  OK  "}, "KONFIGURACIJA", "H", "R"), 1);
  EXPECT_EQ(fe.log()[2].lines, (Lines{"Izaberite", "akciju"}));
  EXPECT_EQ(fe.log()[2].buttons.size(), 3u);
}

TEST_F(BoxesTest, NetworkBoxAndWaitNotice) {
  // EC_P and EC_K are logged too, yet the single answer is enough, so only S_NET takes one.
  ui::ScriptedFrontEnd& fe = script({"1"});
  EC_P("Brisanje");
  S_NET("KASA_11.DBF");
  EC_K();
  ASSERT_EQ(fe.log().size(), 3u);
  EXPECT_EQ(fe.log()[0].kind, ui::LogEntry::Kind::Wait);
  EXPECT_EQ(fe.log()[1].detail, "network");
  // The table name comes last, after the two fixed network lines.
  EXPECT_EQ(fe.log()[1].lines.back(), "KASA_11.DBF");
  EXPECT_EQ(fe.log()[2].kind, ui::LogEntry::Kind::WaitEnd);
}

// The cause the table engine gives reaches the box in Serbian; the status
// keeps the engine's text.
TEST_F(BoxesTest, TableBoxTellsTheEnginesCauseInSerbian) {
  rt::testing::TestFolder folder("kasa-causes");
  const std::string table = folder.path() + "/SP_OB.DBF";
  ASSERT_TRUE(tables::dbf::Table::create(table, {{.name = "SIFRA", .type = 'C', .width = 6}}).ok());
  ui::ScriptedFrontEnd& fe = script({"1"});
  // The index file was never created, so opening the table with it fails as NotFound.
  tables::Status st = tables::use(table, {.indexes = {folder.path() + "/SP_OB_S.NTX"}});
  ASSERT_EQ(st.kind(), tables::Status::Kind::NotFound);
  EXPECT_EQ(st.message(), "SP_OB_S.NTX: no such file");
  table_failure_box(st);
  ASSERT_EQ(fe.log().size(), 1u);
  // The second line carries the same cause as the status message, reworded for the box.
  EXPECT_EQ(fe.log()[0].lines, (Lines{"Tabela se ne može pročitati:"_w, "SP_OB_S.NTX: datoteka ne postoji"}));
}

TEST_F(BoxesTest, MissingAnswerThrows) {
  script({});
  EXPECT_THROW(C__PORUKA("x"), ui::ScriptExhausted);
}

}  // namespace
}  // namespace base
