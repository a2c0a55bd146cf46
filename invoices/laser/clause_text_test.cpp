/*
 * Checks the clause texts byte for byte for each buyer kind, the publisher's reservation lines
 * with their columns, rounding and sum, the reading of the documents' reservation list, and the
 * width of the signature caption line. Each ClauseLine is rendered as its font in angle brackets
 * followed by its text, so a font carried over shows as "<>".
 */
#include "invoices/laser/clause_text.h"

#include <gtest/gtest.h>

#include "runtime/cp1250.h"

namespace invoices::laser {
namespace {

// The contract and guarantor fields carry stray blanks, so the expected lines also show that they
// are trimmed: " U-17 " prints as "U-17", and "0051 " with " OS Vuk Karadzic " as "0051 OS Vuk
// Karadzic".
ClauseSource source(const std::string& kind) {
  return {.buyer_kind = kind,
          .contract = " U-17 ",
          .guarantor_code = "0051 ",
          .guarantor_name = " OS Vuk Karadzic ",
          .document_date = rt::Date::from_ymd(2024, 9, 1),
          .reservations = {}};
}

std::string texts(const std::vector<ClauseLine>& lines) {
  std::string out;
  for (const ClauseLine& l : lines) out += "<" + l.font + ">" + l.text + "\n";
  return out;
}

TEST(ClauseTextTest, LinesPerBuyerKindByteForByte) {
  EXPECT_EQ(texts(clause_lines(source("UCENIK"))),
            "<8.Arial Bold>Po ugovoru za kupovinu školskih udžbenika na pretplatu Knjižara-Učenik: Broj ugovora U-17\n"
            "<>Po dogovoru za kupovinu školskih udžbenika na pretplatu Knjižara-Škola: Škola 0051 OS Vuk Karadzic\n"_w);
  EXPECT_EQ(texts(clause_lines(source("SKOLA"))),
            "<8.Arial Bold>Po ugovoru za kupovinu školskih udžbenika na pretplatu za 2024 god. između Knjižare i "
            "Učenika škole, a na osnovu toga:\n"
            "<>Po dogovoru za kupovinu školskih udžbenika na pretplatu između Knjižare i Škole: 0051 OS Vuk Karadzic\n"
            "<>dostavljamo Školi ovaj dokument kao Specifikaciju knjiga koje su naručene od strane učenika, radi "
            "vašeg uvida u narudžbinu i vaše evidencije.\n"_w);
  // The kind is matched exactly: lowercase or empty gives no lines.
  EXPECT_EQ(texts(clause_lines(source("ucenik"))), "");
  EXPECT_EQ(texts(clause_lines(source(""))), "");
}

TEST(ClauseTextTest, PublisherListWithSumAndFontCarryOver) {
  ClauseSource s = source("IZDAVAC");
  const std::string head =
      "<8.Arial Bold>Po ugovoru za kupovinu školskih udžbenika na pretplatu za 2024 god. između Knjižare i "
      "Učenika škole, a na osnovu toga:\n"
      "<>Po dogovoru za kupovinu školskih udžbenika na pretplatu imeđu Knjižare i Škola:\n"_w;
  const std::string tail = "<>dostavljamo vam ovu porudžbenicu sa specifikacijom knjiga koje od vas naručujemo.\n"_w;
  // An empty list still has its sum line, in the clause font.
  EXPECT_EQ(texts(clause_lines(s)), head + "<>" + std::string(70, ' ') + "    ZBIR:               0.00 din.\n" + tail);

  // The first name has 44 characters and is cut to 40; 12.5 rounds up to 13 and 12.4 down to 12;
  // the amounts add up to 1,001,234.504, printed as 1,001,234.50.
  s.reservations = {{"0051", "Osnovna skola Vuk Karadzic iz Novog Beograda", 12.5, 1234.5},
                    {"0052", "OS Sveti Sava", 12.4, 1000000},
                    {"0053", "OS Njegos", 0, 0.004}};
  const auto lines = clause_lines(s);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[2].font, "8.Consolas Bold");
  EXPECT_EQ(lines[4].font, "8.Consolas Bold");
  EXPECT_EQ(lines[5].font, "");  // the sum line keeps the reservation font
  EXPECT_EQ(lines[2].text,
            "0051      Osnovna skola Vuk Karadzic iz Novog Beog Količina: 13      "
            "  = Iznos:           1,234.50"_w);
  // The quantity field starts at column 51: the code in 9 columns, a blank, the name in 40, a
  // blank.
  EXPECT_EQ(lines[3].text.substr(51, 18), "Količina: 12      "_w);
  // The sum line is 70 blanks and four more before ZBIR:, so its first character is at 74.
  EXPECT_EQ(lines[5].text.find_first_not_of(' '), 74u);
  EXPECT_EQ(lines[5].text.substr(70), "    ZBIR:       1,001,234.50 din.");
}

TEST(ClauseTextTest, ReservationsFromTheDocumentsList) {
  // The non-array entry is skipped, while the short array is kept with its missing fields empty; a
  // quantity of 12.6 prints as 13.
  const rt::Value list = rt::Value::array({rt::Value::array({1, "0051", "OS Vuk", 12.6, 100.0}),
                                           rt::Value("not a reservation"), rt::Value::array({2, "0052"})});
  const auto r = reservations_from(list);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(reservation_line(r[0]).substr(0, 70),
            "0051      OS Vuk                                   Količina: 13       "_w);
  EXPECT_EQ(r[1].school_name, "");
  EXPECT_TRUE(reservations_from(rt::Value()).empty());
}

TEST(ClauseTextTest, SignatureCaptions) {
  const std::string line = signature_captions();
  // The caption line is 11 + 50 + 8 + 150 + 7 = 226 characters, with OVERAVA: at 61 and PRIMIO: at
  // 219.
  EXPECT_EQ(line.size(), 11u + 50 + 8 + 150 + 7);
  EXPECT_EQ(line.substr(61, 8), "OVERAVA:");
  EXPECT_EQ(line.substr(219), "PRIMIO:");
}

}  // namespace
}  // namespace invoices::laser
