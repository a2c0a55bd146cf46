// Reading the device's articles, against fpsim.
#include "driver/articles/article_reading.h"

#include "driver/articles/articles_fixture.h"
#include "driver/link/port.h"
#include "driver/receipts/article_commands.h"
#include "runtime/cp1250.h"
#include "runtime/literal.h"

namespace {

using namespace driver::articles;
using driver::receipts::testing::Frame;

// Reads and writes here open and close the model port themselves, as FP550_ART_OCITAJ needs an
// open port.
class ArticleReading : public driver::articles::testing::ArticlesFixture {
 protected:
  // Programs articles into the device on one port opening.
  void program(std::initializer_list<rt::Args> articles) {
    ASSERT_TRUE(driver::link::open_model_port(false));
    // An ASSERT inside this void helper returns from the helper only; the calling test goes on
    // after it.
    for (const rt::Args& a : articles) ASSERT_TRUE(call(&driver::receipts::FP550_ART_UPISI, a).logical_or(false));
    EXPECT_TRUE(driver::link::close_model_port());
  }
  rt::Value read(const char* plu) {
    EXPECT_TRUE(driver::link::open_model_port(false));
    rt::Value r = call(&FP550_ART_OCITAJ, {plu});
    EXPECT_TRUE(driver::link::close_model_port());
    return r;
  }
};

TEST_F(ArticleReading, TheParsersDeriveGroupRateValueAndVat) {
  rt::Value fp = call(&FP550_ART_PODACI, {"P,00007,\x80,120.00,3,MLEKO"});
  // 120.00 x 3 = 360, and at rate 20 its VAT is 360 x 20 / 120 = 60.
  EXPECT_EQ(texts(fp), "00007|03|20|120.00|3|MLEKO|360|60");
  rt::vars::set_public("xTot", rt::Value());
  rt::Value dp = call(&DP35_ART_PODACI, {"P00007,\xC5,2.50,3,999.99,SOK"});
  EXPECT_EQ(texts(dp), "00007|04|10|2.50|3|SOK|7.50|0.68") << "7.50 x 10/110 = 0.6818";
  // xTot takes the DP answer's fifth field, the device total, which the record leaves out.
  EXPECT_EQ(text_var("xTot"), "999.99");
  struct Case {
    const char* name;
    const char* answer;
    std::string record;
  } cases[] = {
      {"missing fields are empty, a letter outside the table is group 3", "P,5", "5|03|20||||0|0"},
      {"group 0 has no VAT", "P,1,\xC0,1.10,3,HLEB", "1|00|0|1.10|3|HLEB|3.30|0"},
      {"halves away from zero", "P,1,\x80,0.25,0.5,X", "1|03|20|0.25|0.5|X|0.13|0.02"},
  };
  // In the third case 0.25 x 0.5 = 0.125 rounds to 0.13, whose VAT 0.0217 rounds to 0.02.
  for (const auto& c : cases) EXPECT_EQ(texts(call(&FP550_ART_PODACI, {c.answer})), c.record) << c.name;
  EXPECT_EQ(rt::to_literal(call(&ART_PODACI, {"P,1"})), "NIL");
}

TEST_F(ArticleReading, AReadGivesTheRecordOrAMarker) {
  program({{"", "103", "0.33", "VINO BURGUNDAC", 20}});
  // frames_since_mark below counts only frames sent after this, leaving out the programming.
  mark();
  rt::vars::set_public("a_PODACI", rt::Value());
  // Sold 0.000 makes value and VAT 0.
  EXPECT_EQ(texts(read("00103")), "00103|03|20|0.33|0.000|VINO BURGUNDAC|0|0");
  EXPECT_EQ(texts(rt::vars::get("a_PODACI")), "00103|03|20|0.33|0.000|VINO BURGUNDAC|0|0");
  ASSERT_TRUE(driver::link::open_model_port(false));
  call(&FP550_ART_OCITAJ);
  EXPECT_TRUE(driver::link::close_model_port());
  std::vector<Frame> got = frames_since_mark();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].data, "R00103");
  EXPECT_EQ(got[1].data, "R00001") << "the default article";

  EXPECT_EQ(texts(read("00104")), "A") << "the device refuses an unknown article";
  // Empty article data lacks the leading "P", so the read gives {"A"}.
  sim_->set_rules("6B data ");
  EXPECT_EQ(texts(read("00103")), "A") << "no data";
  sim_->set_rules("6B data P00007,\x80,1.00,2,2.00,DP");
  // DP55 reads through the DP35 parser: 1.00 x 2 = 2, with VAT 2 x 20 / 120 = 0.33, while the
  // answer's 2.00 goes to xTot.
  use_model("DP55");
  EXPECT_EQ(texts(read("7")), "00007|03|20|1.00|2|DP|2|0.33");
  use_model("POST");
  EXPECT_EQ(texts(read("7")), "A") << "a model outside both families reads nothing";
  script({"1"});
  // Without an open port the held send does not go out, leaving {"P"}.
  EXPECT_EQ(texts(call(&FP550_ART_OCITAJ, {"7"})), "P") << "the port is not open: nothing sent";
  ASSERT_EQ(box_texts().size(), 1u) << "the serial layer's box; the command's own only in test mode";
}

TEST_F(ArticleReading, TheFirstFreeNumberLosesTheAnswersFirstTwoCharacters) {
  // An empty device gives 00001.
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_SLOBODAN)), "\"00001\"");
  program({{"", "1", "1.00", "A", 20}, {"", "2", "1.00", "B", 20}, {"", "4", "1.00", "D", 20}});
  // With 1, 2 and 4 programmed the first gap, 3, is free.
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_SLOBODAN)), "\"00003\"");
  EXPECT_EQ(frames().back().data, "X");
  // The padded " F " trims to F, a refusal.
  sim_->set_rules("6B data  F ");
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_SLOBODAN)), "\"\"");
  // Seven digits lose the first two; the other five are passed on as they are.
  sim_->set_rules("6B data 1234567");
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_SLOBODAN)), "\"34567\"");

  use_model("DP35");
  break_line_settings();
  test_mode_on();
  script({"1", "1"});
  // The broken line sends nothing; test mode adds the command's own box, with its code and title,
  // after the serial layer's.
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_SLOBODAN)), "\"\"");
  ASSERT_EQ(box_texts().size(), 2u);
  EXPECT_EQ(box_texts()[1], "107-X|PRVI SLOBODAN PLU BROJ U PRINTERU");
}

TEST_F(ArticleReading, TheDisplayShowsTheArticleOrSaysItIsNotThere) {
  program({{"", "101", "0.11", "VINO TAMJANIKA", 20}});
  script({"1", "1"});
  EXPECT_EQ(texts(call(&FP550_ART_OCITAJ_MSG, {"00101"})), "00101|03|20|0.11|0.000|VINO TAMJANIKA|0|0");
  // 00109 was never programmed, so the device refuses it and {} comes back.
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_OCITAJ_MSG, {"00109"})), "{}");
  std::vector<std::string> shown = box_texts();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0],
            "* ARTIKAL U FISKALNOM PRINTERU  FP550|PLU ŠIFRA ARTIKLA = 00101;PLU NAZIV ARTIKLA = VINO TAMJANIKA;"
            "PDV GRUPA         = 03;PDV STOPA         = 20;CENA ARTIKLA      = 0.11;PRODATA KOLIČINA  = 0.000;"
            "VREDNOST (PAZAR)  = 0;PDV IZNOS         = 0; "_w);
  EXPECT_EQ(shown[1],
            "ARTIKAL U PRINTERU FP550|FISKALNI PRINTER JE ODBIO OČITAVANJE ARTIKLA;ODGOVOR PRINTERA: F;"
            "STATUS PRINTERA: 82 80 80 88 80 BA;PLU ŠIFRA ARTIKLA 00109;NIJE NAĐENA U FPRINTERU"_w)
      << "the device refuses an article it does not have";
  // The refused read still pairs its Wait with a WaitEnd.
  EXPECT_EQ(logged(ui::LogEntry::Kind::Wait).size(), 2u);
  EXPECT_EQ(logged(ui::LogEntry::Kind::WaitEnd).size(), 2u);

  // A port that does not initialise: the serial layer's box only.
  use_model("DP35");
  break_line_settings();
  script({"1"});
  // Under DP35 with broken line settings the port does not open, so one box shows, beginning STOP.
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_OCITAJ_MSG, {"00101"})), "{}");
  ASSERT_EQ(box_texts().size(), 1u);
  EXPECT_EQ(box_texts()[0].substr(0, 5), "STOP|");
}

TEST_F(ArticleReading, TheChecksShowCountersFreeNumberAndThreeArticles) {
  program({{"", "101", "0.11", "VINO TAMJANIKA", 20}, {"", "103", "0.33", "VINO BURGUNDAC", 20}});
  script({"1", "1", "1", "1", "1", "1"});
  // Name length 32, room for 3000 PLUs, 2 programmed.
  EXPECT_EQ(texts(call(&FP550_ART_IZBROJI_TEST)), "32|03000|00002");
  // Only 101 and 103 are programmed, so 00001 is still free.
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_SLOBODAN_TEST)), "\"00001\"");
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_OCITAJ_TEST)), "NIL");
  std::vector<ui::LogEntry> shown = boxes();
  // Six boxes: counters, free number, the three articles, then the end.
  ASSERT_EQ(shown.size(), 6u);
  EXPECT_EQ(shown[0].title, "BROJANJE ARTIKALA U FP FP550");
  EXPECT_EQ(shown[0].lines[0], "Dužina Naziva artikla     : 32"_w);
  EXPECT_EQ(shown[0].lines[2], "Upisani broj PLU artikala : 00002");
  EXPECT_EQ(box_texts()[1], "BROJANJE ARTIKALA U FP FP550|PRVI SLOBODAN PLU BROJ: 00001");
  EXPECT_EQ(shown[2].title, "* ARTIKAL U FISKALNOM PRINTERU  FP550");
  EXPECT_EQ(shown[3].title, "ARTIKAL U PRINTERU FP550") << "00102 is not there";
  EXPECT_EQ(shown[4].title, "* ARTIKAL U FISKALNOM PRINTERU  FP550");
  EXPECT_EQ(box_texts()[5], "KRAJ|KRAJ ČITANJA PLU ARTIKALA"_w);

  // Refused: no counters, no number, and the boxes say that the device
  // refused.
  sim_->set_rules("6B data F");
  script({"1", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_IZBROJI_TEST)), "{}");
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_SLOBODAN_TEST)), "\"\"");
  shown = boxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].lines[0], "FISKALNI PRINTER JE ODBIO BROJANJE ARTIKALA");
  EXPECT_EQ(shown[1].lines[0], "FISKALNI PRINTER JE ODBIO TRAŽENJE PRVOG SLOBODNOG PLU BROJA"_w);
}

}  // namespace
