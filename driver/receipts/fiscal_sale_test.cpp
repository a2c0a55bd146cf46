// Whole roads against fpsim's own receipt side (no scripted answers): the
// fiscal sale of examples/ through the host, the demos, and a stuck receipt
// cleared again.
#include <cstdlib>

#include "driver/link/port.h"
#include "driver/receipts/article_commands.h"
#include "driver/receipts/demo_receipts.h"
#include "driver/receipts/fiscal_receipt.h"
#include "driver/receipts/receipts_fixture.h"
#include "driver/receipts/status_demos.h"
#include "driver/receipts/stuck_receipt.h"
#include "runtime/cp1250.h"
#include "runtime/literal.h"
#include "testing/run_program.h"
#include "testing/files.h"

namespace {

using namespace driver::receipts;
using driver::receipts::testing::command_list;

using DeviceRoad = driver::receipts::testing::ReceiptsFixture;

std::string program(const char* name) {
  const char* bin = std::getenv("KASA_BIN");
  return std::string(bin != nullptr ? bin : ".") + "/" + name;
}

TEST_F(DeviceRoad, TheFiscalSaleOfTheExamplesRunsThroughTheHost) {
  std::filesystem::remove(file("ComPort.INI"));
  testkit::RunResult r = testkit::run(
      {program("kasa"), "--ui", "script:/dev/null", "run", testkit::source_file("examples/fiscal_sale.kasa")},
      {.env = {"KASA_PROGRAM_DIR=" + dir_, "KASA_COM1=" + sim_->pty_path()}, .working_dir = dir_});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // One result per call: the displays, the port, the articles, the receipt.
  EXPECT_EQ(r.out,
            "NIL\nNIL\n"       // UCITAJPORT, UPISIPORT (PUBLIC prints nothing)
            "NIL\nNIL\nNIL\n"  // three item displays
            ".T.\n"            // OTVORIPORT
            ".T.\n.T.\n.T.\n"  // three articles
            "\"0000001\"\n"    // the receipt opened
            ".T.\n.T.\n.T.\n"  // three lines
            "{373.99, 0}\n"    // total and paid
            "126.01\n"         // the change
            "\"0000001\"\n"    // closed
            ".T.\n"            // ZATVORIPORT
            "\"0000001\"\n")   // the last document number
      << r.out;
  EXPECT_EQ(command_list(frames()), "21 64 21 64 21 64 6B 6B 6B 30 34 34 34 4C 35 38 71");
  std::string paper = sim_->paper();
  for (const char* line : {"HLEB BELI 500G               Е\n", "  2 x 89.50             179.00\n",
                           "UKUPNO                  373.99\n", "GOTOVINA                500.00\n",
                           "KUSUR                   126.01\n", "ФИСКАЛНИ ИСЕЧАК\n"})
    EXPECT_NE(paper.find(line), std::string::npos) << line << "\n" << paper;
  EXPECT_EQ(sim_->display(),
            "+--------------------+\n|JOGURT 180G         |\n|kom 2       89.50   |\n+--------------------+\n");
}

TEST_F(DeviceRoad, AStuckReceiptIsClearedAndMarkedOnPaper) {
  use_model("DP55");
  rt::vars::set_public("FiskalniNefiskalni", rt::Value());
  EXPECT_EQ(rt::to_literal(call(&FP550_FISKALNI_BON_ZAGLAVI)), ".T.");
  ASSERT_TRUE(driver::link::open_model_port(false));
  call(&FP550_SABERI_FISKALNI);
  EXPECT_TRUE(driver::link::close_model_port());
  EXPECT_EQ(text_var("FiskalniNefiskalni"), "OTVOREN");

  script({"1"});
  call(&FP550_OTKLONI_ZAGLAVU);
  EXPECT_EQ(box_texts(), std::vector<std::string>{"DP55|" + "ZAGLAVA JE OTKLONJENA;FISKALNI ISEČAK ZATVOREN"_w});
  ASSERT_TRUE(driver::link::open_model_port(false));
  call(&FP550_SABERI_FISKALNI);
  EXPECT_TRUE(driver::link::close_model_port());
  EXPECT_EQ(text_var("FiskalniNefiskalni"), "ZATVOREN");
  std::string paper = sim_->paper();
  EXPECT_NE(paper.find("*** ZAGLAVA JE OTKLONJENA ***\n"), std::string::npos) << paper;
  EXPECT_NE(paper.find("REZ"), std::string::npos) << paper;
}

// The clearing counts as done only when the device answered its close; its
// refused open (a receipt is open already) is part of a normal clearing.
// The box is held to the receipt's state the device reports afterwards.
TEST_F(DeviceRoad, AStuckReceiptCountsAsClearedOnlyWhenTheDeviceAnsweredItsClose) {
  use_model("DP55");
  set_read_time_out(25);
  struct Case {
    const char* rules;
    std::string box;     // its first line
    const char* after;   // the receipt, as the device reports it afterwards
  } cases[] = {
      {"", "ZAGLAVA JE OTKLONJENA", "ZATVOREN"},
      {"38 silent", "FISKALNI PRINTER NIJE ODGOVORIO", "OTVOREN"},
      {"38 data F", "FISKALNI PRINTER JE ODBIO ZATVARANJE ISEČKA"_w, "OTVOREN"},
      {"* silent", "FISKALNI PRINTER NIJE ODGOVORIO", "OTVOREN"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rules);
    restart_device({"--model", "DP55"});
    rt::vars::set_public("FiskalniNefiskalni", rt::Value());
    EXPECT_EQ(rt::to_literal(call(&FP550_FISKALNI_BON_ZAGLAVI)), ".T.");
    sim_->set_rules(c.rules);
    script({"1"});
    EXPECT_EQ(rt::to_literal(call(&FP550_OTKLONI_ZAGLAVU)), "NIL");
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].lines[0], c.box);
    EXPECT_EQ(boxes()[0].title, "DP55");
    sim_->set_rules("");
    ASSERT_TRUE(driver::link::open_model_port(false));
    call(&FP550_SABERI_FISKALNI);
    EXPECT_TRUE(driver::link::close_model_port());
    EXPECT_EQ(text_var("FiskalniNefiskalni"), c.after);
    const bool marked = sim_->paper().find("*** ZAGLAVA JE OTKLONJENA ***") != std::string::npos;
    EXPECT_EQ(marked, c.box == "ZAGLAVA JE OTKLONJENA") << "the mark is on paper only after a clearing";
  }
}

TEST_F(DeviceRoad, TheDemosProgramSellAndReportTheStatus) {
  // TEST3 programs the three wines and prints a receipt of them.
  script(std::vector<std::string>(8, "1"));
  call(&FP550_FISKALNI_BON_TEST3);
  std::string paper = sim_->paper();
  EXPECT_NE(paper.find("VINO BURGUNDAC"), std::string::npos) << paper;
  EXPECT_NE(paper.find("UKUPNO                    0.66\n"), std::string::npos) << paper;

  // The status demo sells them by their five-digit codes and pays 5.00.
  script({"1", "1", "1"});
  call(&FP550_STATUS_FISKALNE_TRANSAKCIJE_TEST2);
  std::vector<ui::LogEntry> shown = boxes();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].lines[3], "Razlika               =         -0.66");
  EXPECT_EQ(shown[1].lines[3], "Razlika               =          4.34");
  EXPECT_EQ(shown[2].lines[1], "Zbir fiskalnog isečka =          0.66"_w);

  // And the last receipt's status, read twice.
  script({"1"});
  call(&FP550_STATUS_FISKALNE_TRANSAKCIJE_TEST1);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].lines[4], "Razlika               =          4.34");

  // TEST2 sends its own prices, so the device sells at 0.19 + 0.29 + 0.39.
  script({"1", "1", "1"});
  call(&FP550_FISKALNI_BON_TEST2);
  EXPECT_NE(sim_->paper().find("UKUPNO                    0.87\n"), std::string::npos) << sim_->paper();
}

// What the device takes and refuses on a sale, as the host learns it: the
// sale says only that its frame went out (.T.); a refusal is "F" in
// c_PODACI with the refusal mark in that answer's status alone, and the
// receipt's total stays what the device took, to the para (2.675 × 473.80
// holds half a para, which goes up).
TEST_F(DeviceRoad, TheDeviceComputesInParaAndItsRefusalsReachTheHost) {
  rt::vars::set_public("c_PODACI", rt::Value(""));  // the commands' copies of the answer land here
  rt::vars::set_public("c_STATUS", rt::Value(""));
  script({"1", "1", "1", "1", "1"});  // the driver's boxes for numbers the device cannot read
  ASSERT_TRUE(driver::link::open_model_port(false));
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_UPISI, {"", "00001", "473.80", "SIR", 10})), ".T.");
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_UPISI, {"", "00002", "99999999.99", "ZLATO", 20})), ".T.");
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_UPISI, {"", "00003", "1e2", "EKSPONENT", 20})), ".F.");
  EXPECT_EQ(rt::to_literal(call(&FP550_OTVORI_FISKALNI)), "\"0000001\"");
  enum class Outcome { Taken, RefusedByTheDevice, NeverSent };
  struct Sale {
    const char* code;
    const char* quantity;
    Outcome outcome;
  } sales[] = {{"00001", "2.675", Outcome::Taken},
               {"00001", "0", Outcome::RefusedByTheDevice},
               {"00002", "1", Outcome::RefusedByTheDevice},  // past what the receipt's total carries
               {"00003", "1", Outcome::RefusedByTheDevice},  // never programmed
               {"00001", "1e1", Outcome::NeverSent},
               {"00001", "inf", Outcome::NeverSent},
               {"00001", "0x10", Outcome::NeverSent},
               {"00001", "0.0001", Outcome::NeverSent}};
  for (const Sale& sale : sales) {
    const size_t frames = sim_->received().size();
    rt::Value sold = call(&FP550_STAMPAJ_FISKALNI, {"+", sale.code, sale.quantity});
    if (sale.outcome == Outcome::NeverSent) {
      EXPECT_EQ(rt::to_literal(sold), ".F.") << sale.quantity;
      EXPECT_EQ(sim_->received().size(), frames) << sale.quantity;
      continue;
    }
    EXPECT_EQ(rt::to_literal(sold), ".T.") << sale.quantity;
    bool taken = sale.outcome == Outcome::Taken;
    EXPECT_EQ(text_var("c_PODACI"), taken ? "P" : "F") << sale.code << " " << sale.quantity;
    EXPECT_EQ(text_var("c_STATUS")[0] & 0x02, taken ? 0 : 0x02) << sale.code << " " << sale.quantity;
  }
  EXPECT_EQ(boxes().size(), 5u);
  EXPECT_EQ(rt::to_literal(call(&FP550_SABERI_FISKALNI)), "{1267.42, 0}");
  EXPECT_EQ(text_var("c_STATUS")[0] & 0x02, 0) << "the mark went with the refused answer";
  // The card pays the exact total and the receipt closes.
  EXPECT_EQ(rt::to_literal(call(&FP550_NAPLATI_FISKALNI, {"D", "+", "1267.42"})), "0");
  EXPECT_EQ(text_var("c_PODACI"), "R+0");
  EXPECT_EQ(rt::to_literal(call(&FP550_ZATVORI_FISKALNI)), "\"0000001\"");
  EXPECT_TRUE(driver::link::close_model_port());
}

// An answer damaged on the way, carrying the frame's own sequence, is no
// answer: no figure of it reaches the host, and the link logs it.
TEST_F(DeviceRoad, AnAnswerDamagedOnTheWayIsNeverTheDevicesWord) {
  setenv("KASA_LINK_LOG", file("link.log").c_str(), 1);
  rt::vars::set_public("c_PODACI", rt::Value(""));
  ASSERT_TRUE(driver::link::open_model_port(false));
  EXPECT_EQ(rt::to_literal(call(&FP550_ART_UPISI, {"", "00001", "30.00", "KAFA", 0})), ".T.");
  EXPECT_EQ(rt::to_literal(call(&FP550_OTVORI_FISKALNI)), "\"0000001\"");
  EXPECT_EQ(rt::to_literal(call(&FP550_STAMPAJ_FISKALNI, {"+", "00001", "1"})), ".T.");

  // The total's digit changed after the check bytes were made: 30.00 would
  // read 90.00.
  sim_->set_rules("4C flip 18 0A");
  EXPECT_EQ(rt::to_literal(call(&FP550_SABERI_FISKALNI)), "{0, 0}");
  sim_->set_rules("");
  EXPECT_EQ(rt::to_literal(call(&FP550_SABERI_FISKALNI)), "{30, 0}");

  // The change R+2000 would read R+9000. The device took the payment; the
  // driver tells no change and sends nothing more.
  sim_->set_rules("35 flip 7 0B");
  mark();
  EXPECT_EQ(rt::to_literal(call(&FP550_NAPLATI_FISKALNI, {"P", "+", "50.00"})), "0");
  EXPECT_EQ(command_list(frames_since_mark()), "35");
  EXPECT_EQ(text_var("c_PODACI"), "");
  sim_->set_rules("");
  EXPECT_EQ(rt::to_literal(call(&FP550_SABERI_FISKALNI)), "{30, 50}") << "the host learns it from the status";
  EXPECT_EQ(rt::to_literal(call(&FP550_ZATVORI_FISKALNI)), "\"0000001\"");

  // A frame in the payment's sequence that names the status command.
  EXPECT_EQ(rt::to_literal(call(&FP550_OTVORI_FISKALNI)), "\"0000002\"");
  EXPECT_EQ(rt::to_literal(call(&FP550_STAMPAJ_FISKALNI, {"+", "00001", "1"})), ".T.");
  sim_->set_rules("35 othercmd 4C");
  mark();
  EXPECT_EQ(rt::to_literal(call(&FP550_NAPLATI_FISKALNI, {"P", "+", "50.00"})), "0");
  EXPECT_EQ(command_list(frames_since_mark()), "35");
  EXPECT_TRUE(driver::link::close_model_port());

  std::string log = read("link.log");
  EXPECT_NE(log.find("(check bytes): sent 01 25 "), std::string::npos) << log;
  EXPECT_NE(log.find(" 30 30 30 30 30 30 39 30 30 30 2C "), std::string::npos) << "0000009000 passed over\n" << log;
  EXPECT_NE(log.find(" 52 2B 39 30 30 30 04 "), std::string::npos) << "R+9000 passed over\n" << log;
  EXPECT_NE(log.find("(another command): sent 01 2B "), std::string::npos) << log;
}

}  // namespace
