// The article refusal texts, line by line, in both wordings.
#include "driver/receipts/article_refusals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/cp1250.h"

namespace {

using namespace driver::receipts;

// Splits at each ';', the reverse of the joining. "a;b" gives {"a", "b"}, text with no ';' gives
// one line, and a trailing ';' gives an empty last line.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find(';', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  // The piece after the last ';' is added after the loop, so the last line is never lost.
  lines.push_back(text.substr(start));
  return lines;
}

// Each wording is checked against all fourteen lines, so changing any shared line fails both
// cases.
TEST(ArticleRefusals, TheProgrammingRefusalInBothWordings) {
  // The wordings part only at lines 5 and 6.
  struct Case {
    RefusalWording wording;
    const char* name;
    std::string line5, line6;
  } cases[] = {
      {RefusalWording::Command, "the command's box",
       "Izmena cene postojećeg artikla je moguća na novu cenu ili na nulu,"_w,
       "ali Naziv artikla, Jedinica mere i PDV stopa ne mogu se promeniti."},
      {RefusalWording::OutcomeBox, "the outcome box",
       "Izmena cene postojećeg artikla je moguća na novu cenu ili na nulu."_w,
       "ali, Naziv artikla, Jedinica mere i PDV stopa ne mogu se promeniti,"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> expected = {
        "NIJE IZVRŠEN UPIS ARTIKLA 00101"_w,
        " ",
        "U toku prodaje a Pre štampe Dnevnog izveštaja:"_w,
        "Upis novog artikla je moguć ako PLU šifre artikla nema u FPrinteru,"_w,
        c.line5,
        c.line6,
        " ",
        "Posle štampe Dnevnog izveštaja a dok još nije bilo prodaje:"_w,
        "Upis novog artikla je moguć, a moguća je i izmena svih podataka"_w,
        "kod postojećeg artikla (osim PLU šifre artikla)."_w,
        "Upis artikla nije moguć samo u slučajevima:"_w,
        "  - kad zadati naziv artikla već postoji u FPrinteru"_w,
        "  - kad zadata PDV stopa nije dozvoljena/fiskalizovana u FPrinteru",
        "  - kad je zadata cena artikla nula",
    };
    // The PLU "00101" must appear unchanged in the first line, leading zeros included.
    EXPECT_EQ(lines_of(programming_refusal("00101", c.wording)), expected) << c.name;
  }
}

// The deletion refusal has one wording and four lines.
TEST(ArticleRefusals, TheDeletionRefusal) {
  std::vector<std::string> expected = {
      "NIJE IZVRŠENO BRISANJE ARTIKLA PLU = 00101"_w,
      "Brisanje artikla je moguće samo posle štampe Dnevnog izveštaja"_w,
      "Biće izvršeno ako zadata PLU šifra artikla postoji u FPrinteru,"_w,
      "ali samo pod uslovom da to nije jedina PLU šifra u FPrinteru."_w,
  };
  // The same splitting checks that the deletion lines carry no stray ';'.
  EXPECT_EQ(lines_of(deletion_refusal("00101")), expected);
}

}  // namespace
