// Deleting one article, the outcome boxes and the three demos, against fpsim.
#include "driver/articles/single_article.h"

#include "driver/articles/articles_fixture.h"
#include "driver/link/port.h"
#include "driver/receipts/article_commands.h"
#include "runtime/cp1250.h"
#include "runtime/literal.h"

namespace {

using namespace driver::articles;
using driver::receipts::testing::Frame;
using SingleArticle = driver::articles::testing::ArticlesFixture;

// Each case sets the simulator's answer rules, supplies the answer for the one box a deletion
// shows, and deletes through its own opening of the port, so each case sees exactly one frame and
// one box.
TEST_F(SingleArticle, ADeletionIsDoneOnlyWhenTheDeviceConfirms) {
  test_mode_on();
  struct Case {
    const char* name;
    const char* rules;
    const char* plu;
    bool done;
  } cases[] = {
      {"P", "6B data P", "103", true},
      {"all articles", "6B data P", "A", true},
      {"F with blanks", "6B data  F ", "103", false},
      {"an empty data part", "6B data ", "103", false},
  };
  for (const auto& c : cases) {
    sim_->set_rules(c.rules);
    script({"1"});
    mark();
    ASSERT_TRUE(driver::link::open_model_port(false));
    // `logical_or(!c.done)` turns a result that is not a logical into the opposite of the expected
    // outcome, so only a logical equal to `done` passes. The data part " F " trims to "F" and
    // counts as a refusal, the same as an empty one.
    EXPECT_EQ(call(&FP550_ART_OBRISI, {c.plu}).logical_or(!c.done), c.done) << c.name;
    EXPECT_TRUE(driver::link::close_model_port());
    // The frame's data is "D" followed by the PLU as given, so the "all articles" case sends "DA".
    EXPECT_TRUE(sent_one_frame(0x6B, std::string("D") + c.plu)) << c.name;
    std::vector<ui::LogEntry> shown = boxes();
    ASSERT_EQ(shown.size(), 1u) << c.name;
    EXPECT_EQ(shown[0].title, "FISKALNI PRINTER FP550");
    if (c.done) {
      EXPECT_EQ(shown[0].lines[0], "IZVRŠENO JE BRISANJE ARTIKLA "_w + c.plu) << c.name;
    } else {
      // The refusal box has four lines: the refusal naming the PLU, then the conditions under
      // which a deletion can succeed.
      ASSERT_EQ(shown[0].lines.size(), 4u) << c.name;
      EXPECT_EQ(shown[0].lines[0], "NIJE IZVRŠENO BRISANJE ARTIKLA PLU = 103"_w);
    }
  }
  // Not sent: the port is not open.
  script({"1", "1"});
  // The port was closed at the end of the loop, so the frame never goes out. The result is .F. and
  // the test-mode "107-D" box follows.
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_OBRISI, {"103"})), ".F.");
  ASSERT_EQ(box_texts().size(), 2u);
  // `box_texts` joins a box's title to its text with "|"; the later checks cut the text at its
  // first ';'.
  EXPECT_EQ(box_texts()[1], "107-D|BRISANJE ARTIKLA IZ PRINTERA");
}

// There are four scripted answers, one for each box. The PLU appears exactly as passed (with
// leading zeros), after "PLU = " in the deletion box and with no such label in the programming
// box.
TEST_F(SingleArticle, TheOutcomeBoxesNameTheArticle) {
  script({"1", "1", "1", "1"});
  call(&GRESKA_BRISANJA, {true, "00101"});
  call(&GRESKA_BRISANJA, {false, "00101"});
  call(&GRESKA_UPISA, {true, "101"});
  call(&GRESKA_UPISA, {false, "101"});
  std::vector<ui::LogEntry> shown = boxes();
  ASSERT_EQ(shown.size(), 4u);
  for (const ui::LogEntry& e : shown) EXPECT_EQ(e.title, "FISKALNI PRINTER FP550");
  EXPECT_EQ(shown[0].lines, std::vector<std::string>{"IZVRŠENO JE BRISANJE ARTIKLA PLU = 00101"_w});
  ASSERT_EQ(shown[1].lines.size(), 4u);
  EXPECT_EQ(shown[1].lines[3], "ali samo pod uslovom da to nije jedina PLU šifra u FPrinteru."_w);
  EXPECT_EQ(shown[2].lines, std::vector<std::string>{"IZVRŠEN JE UPIS ARTIKLA 101"_w});
  // The programming refusal box has fourteen lines: the refusal, the rules on changing an existing
  // article, and the list of cases in which the device refuses.
  ASSERT_EQ(shown[3].lines.size(), 14u);
  EXPECT_EQ(shown[3].lines[0], "NIJE IZVRŠEN UPIS ARTIKLA 101"_w);
  EXPECT_EQ(shown[3].lines[4], "Izmena cene postojećeg artikla je moguća na novu cenu ili na nulu."_w);
  EXPECT_EQ(shown[3].lines[5], "ali, Naziv artikla, Jedinica mere i PDV stopa ne mogu se promeniti,");
  EXPECT_EQ(shown[3].lines[13], "  - kad je zadata cena artikla nula");
}

// Programming the three demo articles gives six frames: a "P" frame for each article, in the order
// 103, 102, 101, each followed by a read-back frame. The read-back frame carries the PLU padded to
// five digits ("R00103").
TEST_F(SingleArticle, TheDemosProgramRepriceAndDelete) {
  script(std::vector<std::string>(6, "1"));
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_UPISI_TEST)), ".T.");
  std::vector<Frame> got = frames();
  ASSERT_EQ(got.size(), 6u);
  EXPECT_EQ(got[0].data,
            "P\x80"
            "103,0.33,VINO BURGUNDAC");
  EXPECT_EQ(got[1].data, "R00103");
  EXPECT_EQ(got[2].data,
            "P\xC5"
            "102,0.22,VINO KABERNET");
  EXPECT_EQ(got[4].data,
            "P\x80"
            "101,0.11,VINO TAMJANIKA");
  std::vector<std::string> shown = box_texts();
  ASSERT_EQ(shown.size(), 6u);
  EXPECT_EQ(shown[0], "FISKALNI PRINTER FP550|IZVRŠEN JE UPIS ARTIKLA 103"_w);
  // The read-back box lists the article's fields; its second line is the name the device holds.
  EXPECT_EQ(boxes()[1].lines[1], "PLU NAZIV ARTIKLA = VINO BURGUNDAC");

  // 0.33 goes to 0.55, and back to 0.33 the next time.
  for (const char* change : {"sa 0.33 na 0.55", "sa 0.55 na 0.33"}) {
    script({"1", "1", "1"});
    mark();
    EXPECT_EQ(rt::to_literal(call(&FP550_ART_CENA_TEST)), ".T.");
    got = frames_since_mark();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[1].data.substr(0, 5), "C103,");
    shown = box_texts();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[2], std::string("FISKALNI PRINTER FP550|Promenjena je cena artikla 103 ") + change);
  }

  // The device keeps its last article: one more, so that the demo's three go.
  ASSERT_TRUE(driver::link::open_model_port(false));
  ASSERT_TRUE(call(&driver::receipts::FP550_ART_UPISI, {"", "00104", "1.00", "VODA", 20}).logical_or(false));
  driver::link::release_model_port();
  script(std::vector<std::string>(6, "1"));
  mark();
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_OBRISI_TEST)), ".T.");
  got = frames_since_mark();
  ASSERT_EQ(got.size(), 6u);
  // The demo deletes 101, 102 and 103 in that order, each followed by a read-back. Frames 0, 2 and
  // 4 are the deletions, and each one carries sequence 33 because the port is opened again before
  // it.
  for (size_t i : {0u, 2u, 4u}) EXPECT_EQ(got[i].sequence, 33) << "the sequence restarts before each deletion";
  EXPECT_EQ(got[4].data, "D103");
  shown = box_texts();
  ASSERT_EQ(shown.size(), 6u);
  EXPECT_EQ(shown[0], "FISKALNI PRINTER FP550|IZVRŠENO JE BRISANJE ARTIKLA PLU = 101"_w);
  // After the deletion, the read-back of 101 is refused, and its box says the PLU was not found.
  EXPECT_EQ(shown[1].substr(0, shown[1].find(';')), "ARTIKAL U PRINTERU FP550|FISKALNI PRINTER JE ODBIO OČITAVANJE ARTIKLA"_w);
  EXPECT_NE(shown[1].find("PLU ŠIFRA ARTIKLA 101;NIJE NAĐENA U FPRINTERU"_w), std::string::npos) << shown[1];
}

// A port that does not initialise: each demo stops at its first opening with
// the serial layer's box, sends nothing and shows no outcome of a command
// that never went out.
TEST_F(SingleArticle, TheDemosStopWhenThePortDoesNotOpen) {
  // After `break_line_settings`, no port opening initialises, so each demo must stop at its first
  // attempt.
  break_line_settings("FP550");
  const struct {
    const char* name;
    rt::ExportFn demo;
    size_t boxes;  // the price demo reads the price first, through its own opening
  } cases[] = {{"programming", &FP550_ART_UPISI_TEST, 1},
               {"deletion", &FP550_ART_OBRISI_TEST, 1},
               {"price", &FP550_ART_CENA_TEST, 2}};
  for (const auto& c : cases) {
    script(std::vector<std::string>(12, "1"));
    // There are twelve answers, more than any demo can use; the box count, not the script, decides
    // the outcome.
    EXPECT_EQ(rt::to_literal(call(c.demo)), ".F.") << c.name;
    EXPECT_EQ(box_texts().size(), c.boxes) << c.name << "\n" << ui_->transcript();
    for (const ui::LogEntry& e : boxes()) EXPECT_EQ(e.title, "STOP") << c.name;
  }
  EXPECT_TRUE(frames().empty());
}

// On a fresh device, article 103 is missing, so the price read finds nothing. The demo still sends
// its default price, 0.55, and returns false; both boxes are read-back boxes.
TEST_F(SingleArticle, ThePriceDemoWithoutTheArticleSendsTheDefaultAndComparesNothing) {
  script({"1", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_CENA_TEST)), ".F.");
  std::vector<Frame> got = frames();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[1].data, "C103,0.55");
  std::vector<ui::LogEntry> shown = boxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].title, "ARTIKAL U PRINTERU FP550");
  EXPECT_EQ(shown[1].title, "ARTIKAL U PRINTERU FP550");
}

}  // namespace
