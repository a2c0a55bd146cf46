// The work-list printouts and demo lists: the text files they write.
#include "driver/articles/work_list_printouts.h"

#include "driver/articles/articles_fixture.h"
#include "driver/articles/work_list.h"
#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "runtime/cp1250.h"
#include "runtime/literal.h"
#include "runtime/xbase_date.h"
#include "runtime/xbase_text.h"

namespace {

using namespace driver::articles;

// Each test scripts the answers to the boxes it expects, then reads the printout file the last
// call wrote, split into lines.
class Printouts : public driver::articles::testing::ArticlesFixture {};

// The single "1" answers the viewer's box. Area 4 is selected first so the test can check that the
// caller's area is selected again afterwards.
TEST_F(Printouts, TheFramedTableOfAMissingListIsEmpty) {
  script({"1"});
  tables::select_area(4);
  EXPECT_EQ(rt::to_literal(call(&RADNU_LISTU_STAMPAJ)), ".T.");
  EXPECT_EQ(tables::current_area(), 4);
  std::vector<std::string> lines = printout();
  // An empty table is still a full printout of 11 lines, and its count line reads 0.
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[1], rt::dtoc(rt::today()));
  EXPECT_EQ(lines[1].size(), 10u) << "dd.mm.yyyy";
  EXPECT_EQ(lines[3], "RADNA LISTA: ARTIKLI IZ REGISTAR KASE (KASA)");
  EXPECT_EQ(lines[6], "|R.BR|GR|SIFRA|BAR COD      |NAZIV ARTIKLA            |JMR|  CENA SA PP|T|PP %|");
  EXPECT_EQ(lines[9], "Ukupno artikala na Listi   0");
  EXPECT_TRUE(rt::file_exists(work_list_file()));
  // The list file now exists, so the missing list was created before it was printed.
  ASSERT_EQ(boxes().size(), 1u) << "the viewer (none configured: its box)";
}

// ZITO comes first by code, but ACETO comes first by name, so ACETO's "(FP550)" source picks the
// fiscal printer heading. The 17-digit bar code is cut to the 13-character column.
TEST_F(Printouts, TheFramedTableIsInNameOrderWithTheFirstNamesSource) {
  make_list({{"00002", "ZITO", 10, 3.5, "", "12345678901234567"}, {"00001", "ACETO", 20, 12.25, "(FP550)"}});
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&RADNU_LISTU_STAMPAJ)), ".T.");
  std::vector<std::string> lines = printout();
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[3], "RADNA LISTA: ARTIKLI IZ FISKALNOG PRINTERA (FP550)        ");
  EXPECT_EQ(lines[8], "|   1|  |00001|             |ACETO                    |   |       12.25| |20.0|");
  EXPECT_EQ(lines[10], "|   2|  |00002|1234567890123|ZITO                     |   |        3.50| |10.0|");
  EXPECT_EQ(lines[8].size(), 79u);
  EXPECT_EQ(lines[13], "Ukupno artikala na Listi   2");
}

// Layout 1 adds quantity, value and VAT. The totals add the rows: 360 + 5 = 365.00 and 60 + 0.45 =
// 60.45.
TEST_F(Printouts, ThePlainListInBothLayouts) {
  make_list(
      {{"00007", "MLEKO", 20, 120, "(FP550)", "", 3, 360, 60}, {"00008", "HLEB", 10, 2.5, "(FP550)", "", 2, 5, 0.45}});
  // The third call has go false and shows nothing, so only the first two "1" answers are used.
  script({"1", "1", "1"});
  EXPECT_EQ(rt::to_literal(call(&ARTIKLI_PRINT, {"NASLOV", 1})), "NIL");
  std::vector<std::string> lines = printout();
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], "RADNA LISTA ARTIKALA: ");
  EXPECT_EQ(lines[1], "NASLOV");
  EXPECT_EQ(lines[2], "14.12.2026 09:30:00      ");
  EXPECT_EQ(lines[3], std::string(104, '-'));
  EXPECT_EQ(
      lines[4],
      "ŠIFRA NAZIV ARTIKLA                      PDV %          CENA        KOLIČINA      VREDNOST     PDV IZNOS"_w);
  EXPECT_EQ(lines[6], "00007 " + rt::padr("MLEKO", 32) +
                          "    20.0        120.00           3.000        360.00         60.00 (FP550)");
  EXPECT_EQ(lines[9], "         2" + std::string(50, ' ') + " SVEGA:          " + "       365.00         60.45");
  EXPECT_EQ(lines[9].find("SVEGA:"), 61u) << "in the quantity column";
  EXPECT_EQ(lines[10], std::string(104, '-'));
  EXPECT_EQ(rt::dtoc(rt::today()).size(), 10u) << "four-digit years from now on";

  // The layout is given as the text "1", which is not the number 1, so the 60-wide short layout is
  // used.
  EXPECT_EQ(rt::to_literal(call(&ARTIKLI_PRINT, {"", "1"})), "NIL");
  lines = printout();
  ASSERT_EQ(lines.size(), 10u) << "\"1\" as a text is the short layout";
  EXPECT_EQ(lines[3], std::string(60, '-'));
  EXPECT_EQ(lines[4].size(), 60u);
  EXPECT_EQ(lines[9], "         2     ");

  EXPECT_EQ(rt::to_literal(call(&ARTIKLI_PRINT, {"", 1, false})), ".F.");
  EXPECT_EQ(boxes().size(), 2u) << "go false shows nothing";
}

// The box names the list's file as the system spells its path.
TEST_F(Printouts, APlainListOfAMissingListIsRefused) {
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&ARTIKLI_PRINT)), ".F.");
  EXPECT_EQ(box_texts(),
            std::vector<std::string>{"RADNA LISTA ARTIKALA|NIJE FORMIRANA RADNA LISTA:;" + dir_ + "/ARTIKLI.DBF"});
  EXPECT_EQ(read("IZVESTAJ.TXT"), "<missing>");
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&RADNU_LISTU_ARTIKALA_VIDI)), "NIL");
  ASSERT_EQ(box_texts().size(), 1u);
  // The file's path in the box uses forward slashes only.
  EXPECT_EQ(box_texts()[0].find('\\'), std::string::npos) << box_texts()[0];
  EXPECT_NE(box_texts()[0].find(dir_ + "/ARTIKLI.DBF"), std::string::npos) << box_texts()[0];
}

TEST_F(Printouts, TheDemoListAndItsPriceChanges) {
  // "Y" confirms the demo list. One "1" answers the box that says it was made, and the other
  // answers the viewer's box.
  script({"Y", "1", "1"});
  EXPECT_EQ(rt::to_literal(call(&TEST_SPISAK_ARTIKALA_NAPRAVI)), "NIL");
  std::vector<std::string> lines = printout();
  // Ten articles give 18 lines, and the last line holds the count, 10.
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[1], "POSTOJEĆI SPISAK ARTIKALA"_w);
  EXPECT_EQ(lines[9], "00104 " + rt::padr("RAKIJA ŠLJIVOVICA 0.5"_w, 32) + "    20.0          0.14 ");
  EXPECT_EQ(lines[17], "        10     ");
  EXPECT_EQ(box_texts()[0], "RADNA LISTA ARTIKALA|Napravljen je Test spisak artikala;" + dir_ + "/ARTIKLI.DBF");

  // The first demo price is 0.11, which rounds to 0, so every price goes up by 1 to 1.11. Then
  // 1.11 rounds to 1, so every price goes down by 1 back to 0.11.
  for (const char* price : {"1.11", "0.11"}) {
    script({"Y", "1", "1"});
    EXPECT_EQ(rt::to_literal(call(&TEST_SPISAK_ARTIKALA_PROMENI_CENE)), "NIL");
    EXPECT_EQ(box_texts()[0], "RADNA LISTA ARTIKALA|CENE SU PROMENJENE");
    call(&RADNU_LISTU_ARTIKALA_VIDI);
    EXPECT_EQ(printout()[6].substr(47, 13), rt::padl(price, 13));
  }
  // A "N" answer leaves the prices as they are and shows no box.
  script({"N"});
  EXPECT_EQ(rt::to_literal(call(&TEST_SPISAK_ARTIKALA_PROMENI_CENE)), "NIL");
  EXPECT_TRUE(boxes().empty());
}

// 0.5 rounds to 1, not 0, so every price goes down: A becomes 0.5 - 1 = -0.50 and B becomes 3 - 1
// = 2.00.
TEST_F(Printouts, APriceChangeFromHalfGoesDown) {
  make_list({{"00001", "A", 20, 0.5}, {"00002", "B", 20, 3}});
  script({"Y", "1", "1"});
  call(&TEST_SPISAK_ARTIKALA_PROMENI_CENE);
  call(&RADNU_LISTU_ARTIKALA_VIDI);
  std::vector<std::string> lines = printout();
  EXPECT_EQ(lines[6].substr(47, 13), rt::padl("-0.50", 13));
  EXPECT_EQ(lines[7].substr(47, 13), rt::padl("2.00", 13));
}

}  // namespace
