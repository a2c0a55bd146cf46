// Deleting device articles in bulk, against fpsim.
#include "driver/articles/bulk_deletion.h"

#include <algorithm>
#include <functional>
#include <regex>

#include "driver/articles/articles_fixture.h"
#include "driver/link/port.h"
#include "driver/link/protocol.h"
#include "driver/receipts/article_commands.h"
#include "driver/service/article_counters.h"
#include "platform/ini/typed_ini.h"
#include "runtime/cp1250.h"
#include "runtime/literal.h"
#include "runtime/xbase_date.h"

namespace {

using namespace driver::articles;
using driver::receipts::testing::Frame;

// Adds to the articles fixture a way to run each delete-all form, to program articles into fpsim,
// and to read the data of frames sent since a mark.
class BulkDeletion : public driver::articles::testing::ArticlesFixture {
 protected:
  // The raw deletion as the host calls it (in a frame of its own), its wait
  // recorded instead of waited.
  rt::Value delete_raw() {
    // The frame lasts until the deletion returns, so the pause can still read the cFP_Odgovor the
    // deletion assigned.
    rt::vars::PrivateFrame frame;
    return delete_all_by_raw_packet([this](int hundredths) {
      // Records instead of sleeping, so the 30-second wait costs no test time, and keeps the reply
      // as it stood at the pause.
      pauses_.push_back(hundredths);
      answer_at_pause_ = rt::vars::get("cFP_Odgovor").text_or("<none>");
    });
  }
  // The three delete-all forms: walking, one command, the raw packet.
  std::vector<std::function<rt::Value()>> delete_all_forms() {
    return {[] { return call(&FP550_ART_DELETE_ALL); }, [] { return call(&FP550_ART_DELETE_ALL_A); },
            [this] { return delete_raw(); }};
  }
  void program(std::initializer_list<rt::Args> articles) {
    ASSERT_TRUE(driver::link::open_model_port(false));
    // Each article goes in through the receipts' write command; the mark afterwards makes later
    // frame checks start after the programming.
    for (const rt::Args& a : articles) ASSERT_TRUE(call(&driver::receipts::FP550_ART_UPISI, a).logical_or(false));
    EXPECT_TRUE(driver::link::close_model_port());
    mark();
  }
  void program_three() {
    program({{"", "00101", "0.11", "VINO TAMJANIKA", 20},
             {"", "00102", "0.22", "VINO KABERNET", 10},
             {"", "00103", "0.33", "VINO BURGUNDAC", 20}});
  }
  std::string data_since_mark() const {
    std::string out;
    // Frame data joined with spaces, as in "I F D00101 N": the count read, the first read, a
    // deletion, a next read.
    for (const Frame& f : frames_since_mark()) out += (out.empty() ? "" : " ") + f.data;
    return out;
  }
  std::vector<int> pauses_;
  std::string answer_at_pause_;
};

// The device keeps its last article (it refuses to delete the only one it
// holds): the walk deletes the others and lists that one.
TEST_F(BulkDeletion, TheWalkDeletesEveryArticleButTheOneTheDeviceKeeps) {
  program_three();
  // A yes to the question, then 1 for each of the two boxes that follow: the summary and the
  // failure viewer.
  script({"Y", "1", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_DELETE_ALL)), "NIL") << "no value after a failure list";
  EXPECT_EQ(data_since_mark(), "I F D00101 N D00102 N D00103 N") << "after the day's totals";
  std::vector<std::string> asked = logged(ui::LogEntry::Kind::Question);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0],
            "BRISANJE ARTIKALA IZ PRINTERA FP550|Iz Spiska artikla Fiskalnog printera;"
            "koji sadrži ukupno PLU artikala: 3;biće izvršeno brisanje svih artikala;=yes"_w);
  std::vector<ui::LogEntry> shown = boxes();
  ASSERT_EQ(shown.size(), 2u) << "the summary, the viewer";
  EXPECT_EQ(shown[0].lines[2], "- uspešno je obrisano artikala     : 2"_w);
  EXPECT_EQ(shown[0].lines[3], "- nije uspešno obrisano artikala   : 1"_w);
  // Two progress steps, because the first deletion happens before the progress starts.
  EXPECT_EQ(logged(ui::LogEntry::Kind::ProgressStep).size(), 2u);
  // The list gives a running number, the code and the name; here the last article, 00103, is the
  // one refused.
  EXPECT_EQ(printout(), (std::vector<std::string>{"LISTA ARTIKALA", "KOJI NISU USPEŠNO OBRISANI IZ PRINTERA-FP550"_w,
                                                  std::string(45, '-'), "1     00103 VINO BURGUNDAC"}));
}

TEST_F(BulkDeletion, TheWalkListsTheArticleTheDeviceKept) {
  program_three();
  // With this rule the deletion of 00102 is the one refused, and once the rules are cleared the
  // count shows one article left.
  sim_->set_rules("6B/D00102 data F");
  script({"Y", "1", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_DELETE_ALL)), "NIL") << "no value after a failure list";
  EXPECT_EQ(data_since_mark(), "I F D00101 N D00102 N D00103 N");
  std::vector<ui::LogEntry> shown = boxes();
  ASSERT_EQ(shown.size(), 2u) << "the summary, the viewer";
  EXPECT_EQ(shown[0].lines[1], "koji je sadržavao ukupno artikala  : 3"_w);
  EXPECT_EQ(shown[0].lines[2], "- uspešno je obrisano artikala     : 2"_w);
  EXPECT_EQ(shown[0].lines[3], "- nije uspešno obrisano artikala   : 1"_w);
  EXPECT_EQ(printout(), (std::vector<std::string>{"LISTA ARTIKALA", "KOJI NISU USPEŠNO OBRISANI IZ PRINTERA-FP550"_w,
                                                  std::string(45, '-'), "1     00102 VINO KABERNET"}));
  sim_->set_rules("");
  EXPECT_EQ(rt::to_literal(call(&driver::service::FP550_ART_IZBROJI)), "{\"32\", \"03000\", \"00001\"}");
}

TEST_F(BulkDeletion, TheDeleteAllFormsNeedTheZReportAndArticles) {
  // With no articles programmed, each form stops at the count with one error box, after only the
  // check (41) and count (6B) commands.
  for (const auto& delete_all : delete_all_forms()) {
    script({"1"});
    mark();
    EXPECT_EQ(rt::to_literal(delete_all()), ".F.");
    EXPECT_EQ(box_texts(), std::vector<std::string>{"ARTIKLI U PRINTERU FP550|NEMA ARTIKALA U FISKALNOM PRINTERU"});
    EXPECT_EQ(command_list(frames_since_mark()), "41 6B");
  }
  program_three();
  // After these protocol commands the day's check fails, so each form stops after command 41 with
  // the check's STOP box.
  for (auto [command, data] : {std::pair{"\x30", "1;4826,1"}, {"\x34", "S00101*2"}, {"\x35", ""}, {"\x38", ""}})
    ASSERT_TRUE(rt::invoke(&driver::link::FP550_PROTOCOL, {command, data, "", true}).logical_or(false));
  for (const auto& delete_all : delete_all_forms()) {
    script({"1"});
    mark();
    EXPECT_EQ(rt::to_literal(delete_all()), ".F.");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].lines[0], "STOP:NIJE ODŠTAMPAN DNEVNI IZVEŠTAJ"_w);
    EXPECT_EQ(command_list(frames_since_mark()), "41");
  }
  // The deletion by work list asks nothing of the day; what the device
  // refuses (codes it does not have, an article sold since the Z report) is
  // listed.
  make_list({{"00102", "VINO KABERNET", 10, 0.22}, {"00101", "VINO TAMJANIKA", 20, 0.11}, {"00999", "NEMA GA", 20, 1}});
  script({"Y", "1", "1"});
  mark();
  // True despite two refusals: the list form returns the batch's result rather than judging the
  // refusals.
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_DELETE_LISTA)), ".T.");
  // Deletions go in list order, 00102 first, with no check or count frames before them.
  EXPECT_EQ(data_since_mark(), "D00102 D00101 D00999");
  std::vector<ui::LogEntry> shown = boxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].title, "BRISANJE ARTIKALA IZ FISKALNOG PRINTERA FP550");
  EXPECT_EQ(shown[0].lines[2], "- obrisano je iz Fiskalnog printera : 1");
  EXPECT_EQ(shown[0].lines[3], "- neuspelo brisanje iz printera     : 2");
  // 00101 is refused after the sale and 00999 is unknown to the device; the names come padded to
  // 25 characters as stored.
  EXPECT_EQ(printout(), (std::vector<std::string>{"LISTA ARTIKALA", "KOJI NISU USPEŠNO OBRISANI IZ PRINTERA-FP550"_w,
                                                  std::string(45, '-'), "1     00101 VINO TAMJANIKA           ",
                                                  "2     00999 NEMA GA" + std::string(18, ' ')}));
}

TEST_F(BulkDeletion, OneCommandIsJudgedByTheCountAfterIt) {
  sim_->set_rules("mode service");  // FP550 deletes all at once in service mode only
  program_three();
  script({"Y", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_DELETE_ALL_A)), "NIL");
  // The count, the deletion with code "A", and the count again.
  EXPECT_EQ(data_since_mark(), "I DA I");
  std::vector<ui::LogEntry> shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "USPELO::BRISANJE ARTIKALA IZ PRINTERA FP550");
  EXPECT_EQ(shown[0].lines[0], "RESET BRISANJE: samo u servisnom modu");
  EXPECT_EQ(shown[0].lines[3], "koji je sadržao artikala 3"_w);
  EXPECT_EQ(logged(ui::LogEntry::Kind::Wait).back(), "BRZO BRISANJE SVIH ARTIKALA A FP550|=");

  // GP550's first line is the bare prefix, and the rule makes the counts read 5, so the outcome is
  // a failure.
  use_model("GP550");
  sim_->set_rules("6B data 32,03000,00005");
  script({"Y", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_DELETE_ALL_A)), "NIL");
  shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "NEUSPELO::BRISANJE ARTIKALA IZ PRINTERA GP550");
  EXPECT_EQ(shown[0].lines[0], "RESET BRISANJE:");
  EXPECT_EQ(shown[0].lines[3], "sadrži ukupno artikala 5"_w);
}

// In sales mode FP550 refuses to delete all at once; the count after the
// command tells the host that nothing went.
TEST_F(BulkDeletion, OneCommandOnFP550InSalesModeDeletesNothing) {
  program_three();
  script({"Y", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_DELETE_ALL_A)), "NIL");
  // The same three frames as in service mode; only the count afterwards differs.
  EXPECT_EQ(data_since_mark(), "I DA I");
  std::vector<ui::LogEntry> shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "NEUSPELO::BRISANJE ARTIKALA IZ PRINTERA FP550");
  EXPECT_EQ(shown[0].lines[0], "RESET BRISANJE: samo u servisnom modu");
  // The failure box shows the 3 articles still in the device.
  EXPECT_EQ(shown[0].lines[3], "sadrži ukupno artikala 3"_w);
}

// The one-command forms learn their outcome only from the count after them:
// a device that gives none leaves the outcome unknown, and the box says so.
TEST_F(BulkDeletion, NoCountAfterTheDeletionSaysTheOutcomeIsUnknown) {
  struct Case {
    const char* name;
    std::function<rt::Value()> run;
    const char* count_rule;
  } cases[] = {
      {"one command, silent", [] { return call(&FP550_ART_DELETE_ALL_A); }, "6B/I silent"},
      {"raw packet, silent", [this] { return delete_raw(); }, "6B/I silent"},
      {"one command, refused", [] { return call(&FP550_ART_DELETE_ALL_A); }, "6B/I data F"},
  };
  sim_->set_rules("mode service");  // and it stays while the rules below name no mode
  for (const auto& c : cases) {
    // Clearing the rules each round keeps the previous case's count rule from affecting the
    // programming.
    sim_->set_rules("");
    program_three();
    // The head has counted before its question; the count after meets the rule.
    script_after_the_answer({"Y", "1"}, [this, &c] { sim_->set_rules(c.count_rule); });
    // Each case ends false after the unknown-outcome box.
    EXPECT_EQ(rt::to_literal(c.run()), ".F.") << c.name;
    std::vector<ui::LogEntry> shown = boxes();
    ASSERT_EQ(shown.size(), 1u) << c.name << ui_->transcript();
    EXPECT_EQ(shown[0].title, "BRISANJE ARTIKALA IZ PRINTERA FP550") << c.name;
    EXPECT_EQ(shown[0].lines[1], "BROJ ARTIKALA POSLE BRISANJA NIJE PROČITAN"_w) << c.name;
    EXPECT_EQ(shown[0].lines[2], "ISHOD BRISANJA NIJE POZNAT") << c.name;
    // Paired Wait and WaitEnd entries show the wait box was closed on this path too.
    EXPECT_EQ(logged(ui::LogEntry::Kind::Wait).size(), logged(ui::LogEntry::Kind::WaitEnd).size()) << c.name;
  }
}

TEST_F(BulkDeletion, TheTimeTakenIsShownInHundredths) {
  sim_->set_rules("mode service");
  program_three();
  // 12:34:56.78, then 12:34:56.95: 0.17 s, which as a difference of doubles
  // is 0.16999999999825377.
  int reads = 0;
  rt::set_clock([&reads] {
    // The first clock read is the start and every later read the end: hundredths 78, then 95.
    rt::ClockReading r{rt::Date::from_ymd(2026, 12, 14), 12, 34, 56, reads++ == 0 ? 78 : 95};
    return r;
  });
  script({"Y", "1"});
  call(&FP550_ART_DELETE_ALL_A);
  ASSERT_EQ(boxes().size(), 1u);
  // Rounding half away to two places turns the raw difference into 0.17 before it is printed.
  EXPECT_EQ(boxes()[0].lines[5], "vreme: 0.17 s");
}

// A port that no longer initialises when the deletion opens it: the serial
// layer's box and false; nothing is sent, waited for or judged.
TEST_F(BulkDeletion, APortThatDoesNotOpenForTheDeletionStopsIt) {
  program_three();
  for (const auto& delete_all : delete_all_forms()) {
    // Each round writes the baud rate into ComPort.INI again before the answer breaks the line
    // settings once more.
    ASSERT_TRUE(ini::INI_WRITE("N", "FP550", "nBaudRate", rt::Value(19200), dir_ + "/ComPort.INI"));
    // Spare answers for any box; only the serial layer's STOP box is expected.
    script_breaking_the_port_on_the_answer({"Y", "1", "1", "1", "1", "1"});
    mark();
    EXPECT_EQ(rt::to_literal(delete_all()), ".F.");
    EXPECT_EQ(command_list(frames_since_mark()), "41 6B") << "the day's check and the count only";
    ASSERT_EQ(boxes().size(), 1u) << ui_->transcript();
    EXPECT_EQ(boxes()[0].title, "STOP");
    EXPECT_EQ(logged(ui::LogEntry::Kind::Wait).size(), logged(ui::LogEntry::Kind::WaitEnd).size());
  }
  // No form got as far as the pause or the raw packet.
  EXPECT_TRUE(pauses_.empty());
  EXPECT_TRUE(sim_->logged("RAW").empty());
}

TEST_F(BulkDeletion, TheRawPacketGoesPastTheFrameThenThePauseAndTheAcknowledgement) {
  program_three();
  for (auto [command, data] :
       {std::pair{"\x30", "1;4826,1"}, {"\x34", "S00101*2"}, {"\x35", ""}, {"\x38", ""}, {"\x45", "0"}})
    ASSERT_TRUE(rt::invoke(&driver::link::FP550_PROTOCOL, {command, data, "", true}).logical_or(false));
  // A known start for the frame counter, checked after the deletion.
  rt::vars::set_public("nBrojac", 40);
  mark();
  script({"Y", "1"});
  EXPECT_EQ(rt::to_literal(delete_raw()), "NIL");
  // One pause of 3000 hundredths, as kRawPauseHundredths sets it.
  EXPECT_EQ(pauses_, std::vector<int>{3000});
  EXPECT_EQ(answer_at_pause_, "\x06") << "the device's reply, read before the pause";
  EXPECT_EQ(command_list(frames_since_mark()), "41 6B 6B") << "no frame for the packet";
  // fpsim logs the unframed bytes under RAW, all five of them, the zero byte included.
  EXPECT_EQ(sim_->logged("RAW"), std::vector<std::string>{std::string("\x02\x01\x0E\x00\x0F", 5)});
  EXPECT_TRUE(sim_->logged("BAD").empty()) << sim_->log_text();
  std::vector<std::string> sent = sim_->logged("TX");
  // Among the simulator's transmissions is the single byte that cFP_Odgovor held at the pause.
  EXPECT_NE(std::find(sent.begin(), sent.end(), "\x06"), sent.end()) << "the device acknowledged the packet";
  EXPECT_EQ(rt::vars::get("nBrojac").number_or(0), 43) << "the check and two counts, no frame for the packet";
  EXPECT_EQ(logged(ui::LogEntry::Kind::Wait).back(), "BRZO BRISANJE SVIH ARTIKALA-FP550|=");
  std::vector<ui::LogEntry> shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "USPELO::BRISANJE ARTIKALA IZ PRINTERA FP550");
  EXPECT_EQ(shown[0].lines[0], "RESET BRISANJE:");
  EXPECT_EQ(shown[0].lines[3], "koji je sadržao artikala 3"_w);
  EXPECT_TRUE(std::regex_match(shown[0].lines[5], std::regex("vreme: [0-9]+\\.[0-9]{2} s"))) << shown[0].lines[5];
  // The last frame is the count read after the deletion, and a fresh count shows no articles.
  EXPECT_EQ(frames().back().data, "I");
  EXPECT_EQ(rt::to_literal(call(&driver::service::FP550_ART_IZBROJI)), "{\"32\", \"03000\", \"00000\"}")
      << "the device is empty";
}

}  // namespace
