// The fiscal receipt commands against fpsim over a real pseudo-terminal.
#include "driver/receipts/fiscal_receipt.h"

#include <functional>
#include <iterator>

#include "driver/link/port.h"
#include "driver/receipts/receipts_fixture.h"
#include "runtime/cp1250.h"
#include "runtime/literal.h"
#include "testing/every_model.h"

namespace {

using namespace driver::receipts;
using driver::receipts::testing::Frame;

using FiscalReceipt = driver::receipts::testing::ReceiptsFixture;

// One frame the call must have sent: its command byte and its data text, matched in order against
// the frames fpsim logged after the mark.
struct Expected {
  int command;
  std::string data;
};

// One case: the device's answers (fpsim rules), the call on an open port,
// the frames it must send and its result as a literal.
struct Case {
  const char* name;
  // fpsim rules for this case; an empty string leaves the simulator's own answers in place.
  std::string rules;
  // Runs only after the port has been opened, so the command exchanges on the held port.
  std::function<rt::Value()> run;
  std::vector<Expected> sent;
  std::string result;
};

// Calls an export through rt::invoke. An empty argument list leaves every argument absent, so each
// default applies; for example, the sale defaults send "S1*1".
rt::Value on(rt::ExportFn fn, rt::Args args = {}) { return rt::invoke(fn, args); }

// Each case sets its rules and marks the log, then runs on an open port and closes it. The frames
// sent since the mark and the result's literal must match the case, and no case may show a box.
TEST_F(FiscalReceipt, EveryCommandSendsItsDataAndReadsItsAnswer) {
  const Case cases[] = {
      {"open with the default operator data",
       "30 data 0001",
       [] { return on(&FP550_OTVORI_FISKALNI); },
       {{0x30, "1;4826,1"}},
       "\"0001\""},
      {"open: a password the caller passes is sent as given",
       "30 data 0001",
       [] {
         // The three arguments are sent as first;second,third, so the password "1234" goes out
         // exactly as the caller gave it.
         return on(&FP550_OTVORI_FISKALNI, {"2", "1234", "3"});
       },
       {{0x30, "2;1234,3"}},
       "\"0001\""},
      {"open answered with an empty frame",
       "30 raw 06",
       [] { return on(&FP550_OTVORI_FISKALNI); },
       {{0x30, "1;4826,1"}},
       "\"*\""},
      {"sale without a price",
       "",
       [] {
         // The sign is not sent: the sale frame is S, then the code, "*" and the quantity, with
         // "#" and the price added only when a price is given.
         return on(&FP550_STAMPAJ_FISKALNI, {"+", "00101", "1"});
       },
       {{0x34, "S00101*1"}},
       ".T."},
      {"sale with a price; the sign is never sent",
       "",
       [] {
         return on(&FP550_STAMPAJ_FISKALNI, {"-", "00101", "1", "2.50"});
       },
       {{0x34, "S00101*1#2.50"}},
       ".T."},
      {"sale defaults", "", [] { return on(&FP550_STAMPAJ_FISKALNI); }, {{0x34, "S1*1"}}, ".T."},
      {"payment with an empty amount sends no data",
       "35 data R+0",
       [] {
         // An empty amount drops the whole payment text, including "P+", so the 0x35 frame carries
         // no data.
         return on(&FP550_NAPLATI_FISKALNI, {"P", "+", ""});
       },
       {{0x35, ""}},
       "0"},
      {"payment without arguments", "", [] { return on(&FP550_NAPLATI_FISKALNI); }, {{0x35, ""}}, "0"},
      {"D+1500: the rest is paid at once",
       "35 data D+1500",
       [] {
         // D+1500 leaves 1500 para to pay, so the result is -15 and an empty 0x35 frame pays the
         // rest. With R+250 below, the result is the 2.5 in change and no second frame is sent.
         return on(&FP550_NAPLATI_FISKALNI, {"P", "+", "5.00"});
       },
       {{0x35, "P+5.00"}, {0x35, ""}},
       "-15"},
      {"R+250: change, nothing more is sent",
       "35 data R+250",
       [] {
         return on(&FP550_NAPLATI_FISKALNI, {"P", "+", "5.00"});
       },
       {{0x35, "P+5.00"}},
       "2.5"},
      {"D+0: the rest is still paid",
       "35 data D+0",
       [] {
         return on(&FP550_NAPLATI_FISKALNI, {"D", "+", "1.00"});
       },
       {{0x35, "D+1.00"}, {0x35, ""}},
       "0"},
      {"F: a refusal is not paid in cash",
       "35 data F",
       [] {
         // An "F" answer counts neither as change nor as an amount due: the result is 0 and no
         // rest payment follows.
         return on(&FP550_NAPLATI_FISKALNI, {"C", "+", "1.00"});
       },
       {{0x35, "C+1.00"}},
       "0"},
      {"an empty answer pays nothing more",
       "35 data ",
       [] {
         return on(&FP550_NAPLATI_FISKALNI, {"P", "+", "1.00"});
       },
       {{0x35, "P+1.00"}},
       "0"},
      {"no answer at all pays nothing more",
       "35 silent",
       [] {
         return on(&FP550_NAPLATI_FISKALNI, {"P", "+", "1.00"});
       },
       {{0x35, "P+1.00"}},
       "0"},
      {"a NIL sign counts as +",
       "35 data R+0",
       [] {
         // A NIL sign is sent as "+", the same as the explicit sign in the other cases.
         return on(&FP550_NAPLATI_FISKALNI, {"P", rt::Value(), "7.50"});
       },
       {{0x35, "P+7.50"}},
       "0"},
      {"pay the rest", "", [] { return on(&FP550_DOPLATI_FISKALNI); }, {{0x35, ""}}, ".T."},
      {"close", "38 data 0000123", [] { return on(&FP550_ZATVORI_FISKALNI); }, {{0x38, ""}}, "\"0000123\""},
      {"status of an open receipt",
       "4C data 1,0003,0000001234,0000000500",
       [] { return on(&FP550_SABERI_FISKALNI); },
       {{0x4C, "T"}},
       "{12.34, 5}"},
      {"status without data", "4C data ", [] { return on(&FP550_SABERI_FISKALNI); }, {{0x4C, "T"}}, "{0, 0}"},
  };
  for (const Case& c : cases) {
    sim_->set_rules(c.rules);
    // Marking after the rules are set means frames_since_mark returns only this case's frames.
    mark();
    EXPECT_TRUE(driver::link::open_model_port(false));
    rt::Value result = c.run();
    EXPECT_TRUE(driver::link::close_model_port());
    std::vector<Frame> got = frames_since_mark();
    // ASSERT ends the test on a count mismatch, so the index loop below never reads past either
    // vector.
    ASSERT_EQ(got.size(), c.sent.size()) << c.name;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].command, c.sent[i].command) << c.name << " frame " << i;
      EXPECT_EQ(got[i].data, c.sent[i].data) << c.name << " frame " << i;
    }
    EXPECT_EQ(rt::to_literal(result), c.result) << c.name;
  }
  // This covers every case above, including the silent device and the empty answers: none of them
  // may raise a box.
  EXPECT_TRUE(boxes().empty());
}

// FiskalniNefiskalni becomes OTVOREN only when the first field is "1". A first field of "0" and an
// empty answer both give ZATVOREN, and c_PODACI holds the answer's data as sent.
TEST_F(FiscalReceipt, TheStatusSaysWhetherAReceiptIsOpenAndTheAnswerIsKeptForTheCaller) {
  struct Case {
    const char* data;
    const char* state;
  } cases[] = {
      {"1,0003,0000001234,0000000500", "OTVOREN"},
      {"0,0000,0000000000,0000000000", "ZATVOREN"},
      {"", "ZATVOREN"},
  };
  // One port opening serves all three reads; the rules change between reads while the port stays
  // held.
  EXPECT_TRUE(driver::link::open_model_port(false));
  for (const auto& c : cases) {
    sim_->set_rules(std::string("4C data ") + c.data);
    // The host's variables receive what the command assigns.
    for (const char* name : {"FiskalniNefiskalni", "c_PODACI", "c_STATUS", "lRet"})
      rt::vars::set_public(name, rt::Value());
    on(&FP550_SABERI_FISKALNI);
    EXPECT_EQ(text_var("FiskalniNefiskalni"), c.state) << c.data;
    EXPECT_EQ(text_var("c_PODACI"), c.data);
    EXPECT_EQ(text_var("c_STATUS"), std::string("\x80\x80\x80\x88\x80\xBA", 6)) << "the device's status bytes";
    // logical_or(false) makes an absent or non-logical lRet fail the check.
    EXPECT_EQ(rt::vars::get("lRet").logical_or(false), true);
  }
  EXPECT_TRUE(driver::link::close_model_port());
}

TEST_F(FiscalReceipt, TheOperatorPasswordComesFromTheSettings) {
  // The lozinka_operatera key in the [PRINTER_CFG] section replaces the default password. It is
  // used both when the argument is absent and when it is NIL.
  write("KASA.INI", "[PRINTER_CFG]\r\nlozinka_operatera=7391\r\n");
  EXPECT_TRUE(driver::link::open_model_port(false));
  on(&FP550_OTVORI_FISKALNI);
  on(&FP550_OTVORI_FISKALNI, {"1", rt::Value(), "1"});
  EXPECT_TRUE(driver::link::close_model_port());
  std::vector<Frame> got = frames();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].data, "1;7391,1");
  EXPECT_EQ(got[1].data, "1;7391,1");
  // The password must not appear in any line the UI logged.
  for (const ui::LogEntry& e : ui_->log())
    for (const std::string& line : e.lines) EXPECT_EQ(line.find("7391"), std::string::npos);
}

// Only a text value of test_mod_rada_programa counts as test mode, including the empty text. A
// number or an absent variable leaves only the serial layer's box.
TEST_F(FiscalReceipt, AFrameThatWasNotSentShowsTheCommandsBoxOnlyInTestMode) {
  struct Case {
    const char* name;
    rt::Value mode;  // NIL: the variable is absent
    bool box;
  } cases[] = {
      {"test mode on with the empty text", rt::Value(""), true},
      {"test mode on with any text", rt::Value("DA"), true},
      {"a number is not test mode", rt::Value(1), false},
      {"no variable", rt::Value(), false},
  };
  for (const Case& c : cases) {
    // Released first, so the "no variable" case really runs without the variable.
    rt::vars::release("test_mod_rada_programa");
    if (!c.mode.is_nil()) rt::vars::set_public("test_mod_rada_programa", c.mode);
    // The port is not open: the serial layer's box, then the command's own.
    script({"1", "1"});
    // Set to true beforehand, so the check below proves the command itself set lRet to .F.
    rt::vars::set_public("lRet", true);
    EXPECT_EQ(rt::to_literal(on(&FP550_OTVORI_FISKALNI)), "\"\"") << c.name;
    EXPECT_FALSE(rt::vars::get("lRet").logical_or(true)) << c.name;
    std::vector<std::string> shown = box_texts();
    // In test mode, the box at index 1 is the command's own box, shown after the serial layer's
    // box at index 0.
    ASSERT_EQ(shown.size(), c.box ? 2u : 1u) << c.name;
    if (c.box) {
      EXPECT_EQ(shown[1], "FI-01|OTVORI FISKALNI") << c.name;
    }
  }
  // No frame reached fpsim, because the port was never opened in any case.
  EXPECT_TRUE(frames().empty());
}

TEST_F(FiscalReceipt, EachCommandsFailureValueWhenItsFrameWasNotSent) {
  // With test mode on, each command adds its own box after the serial layer's, which makes the
  // count of two below hold.
  test_mode_on();
  struct Case {
    rt::ExportFn fn;
    rt::Args args;
    const char* result;
    std::string box;
  } cases[] = {
      {&FP550_STAMPAJ_FISKALNI, {}, ".F.", "FI-02|" + "ŠTAMPAJ FISKALNI"_w},
      {&FP550_NAPLATI_FISKALNI, {"P", "+", "1.00"}, "0", "FI-03|NAPLATI FISKALNI"},
      {&FP550_DOPLATI_FISKALNI, {}, ".F.", "FI-04|DOPLATI FISKALNI"},
      {&FP550_ZATVORI_FISKALNI, {}, "\"\"", "FI-05|ZATVORI FISKALNI"},
      {&FP550_SABERI_FISKALNI, {}, "{}", "76|" + "STATUS FISKALNOG ISEČKA"_w},
  };
  for (const Case& c : cases) {
    script({"1", "1"});
    EXPECT_EQ(rt::to_literal(on(c.fn, c.args), true), c.result) << c.box;
    std::vector<std::string> shown = box_texts();
    ASSERT_EQ(shown.size(), 2u) << c.box;
    EXPECT_EQ(shown[1], c.box);
  }
}

// FP600 answers COUNT,NUMBER and shows the number; for the other models
// such an answer is no number: no reading.
TEST_F(FiscalReceipt, TheLastDocumentNumberOpensAndClosesThePortItself) {
  // The command without the TEST suffix returns the device's whole answer text and then closes the
  // port itself.
  sim_->set_rules("71 data 0000123,0000456");
  EXPECT_EQ(rt::to_literal(on(&FP550_POSLEDNJI_BROJ_ISECKA)), "\"0000123,0000456\"");
  EXPECT_FALSE(serial::is_open(1));
  const std::string no_number =
      "Dokument: FISKALNI ISEČAK|FISKALNI PRINTER NIJE ODGOVORIO;BROJ POSLEDNJEG ISEČKA NIJE PROČITAN"_w;
  struct Case {
    const char* model;
    const char* shown;  // nullptr: no number
  } cases[] = {{"POSM", nullptr},  {"POST", nullptr},  {"FP550", nullptr}, {"BINGO", nullptr},
               {"FP600", "0000456"}, {"DP35", nullptr},  {"DP55", nullptr},  {"GP550", nullptr},
               {"GP350", nullptr}, {"GP100", nullptr}};
  testkit::for_every_model(cases, [&](const settings::store::DeviceModel&, const Case& c) {
    use_model(c.model);
    script({"1"});
    on(&FP550_POSLEDNJI_BROJ_ISECKA_TEST);
    // Each model shows exactly one box, with either the number or the no-answer text.
    ASSERT_EQ(box_texts().size(), 1u);
    EXPECT_EQ(box_texts()[0], c.shown == nullptr ? no_number
                                                 : "Dokument: FISKALNI ISEČAK|Broj poslednjeg izdatog Isečka;          "_w +
                                                       c.shown + "; ");
  });
  std::vector<Frame> got = frames();
  // The first call sent one 0x71 frame, and each model row sent one more.
  ASSERT_EQ(got.size(), 1u + std::size(settings::store::kDeviceModels));
  EXPECT_EQ(got[0].command, 0x71);
  EXPECT_EQ(got[0].data, "");
}

// A number the device did not give is not shown as an empty one: a silent
// device, and FP600's answer without its second field, show the no-answer
// box.
TEST_F(FiscalReceipt, ALastDocumentNumberNotReadShowsTheNoAnswerBox) {
  const std::string box = "Dokument: FISKALNI ISEČAK|FISKALNI PRINTER NIJE ODGOVORIO;BROJ POSLEDNJEG ISEČKA NIJE PROČITAN"_w;
  sim_->set_rules("71 silent");
  // A short read timeout lets the silent device's read end quickly.
  set_read_time_out(100);
  // A prior value is set so the check below shows that an unanswered read clears cbroj to "".
  rt::vars::set_public("cbroj", rt::Value("0000001"));  // as the host declares it
  script({"1"});
  on(&FP550_POSLEDNJI_BROJ_ISECKA_TEST);
  EXPECT_EQ(box_texts(), std::vector<std::string>{box});
  EXPECT_EQ(text_var("cbroj"), "");
  // FP600 expects two fields, so this single-field answer brings no number and shows the same
  // no-answer box.
  use_model("FP600");
  sim_->set_rules("71 data 0000456");
  script({"1"});
  on(&FP550_POSLEDNJI_BROJ_ISECKA_TEST);
  EXPECT_EQ(box_texts(), std::vector<std::string>{box});
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].detail, "error style=C colour=R");
}

// Each model's device answers the last document number in its own layout,
// and the driver shows the number alone for every one of them.
TEST_F(FiscalReceipt, TheLastDocumentNumberIsShownAloneWhateverTheModelAnswers) {
  for (const settings::store::DeviceModel& row : settings::store::kDeviceModels) {
    SCOPED_TRACE(row.code);
    // Restarting fpsim with the model makes the device answer in that model's own layout.
    restart_device({"--model", row.code});
    use_model(row.code);
    script({"1"});
    on(&FP550_POSLEDNJI_BROJ_ISECKA_TEST);
    ASSERT_EQ(box_texts().size(), 1u);
    EXPECT_EQ(box_texts()[0], "Dokument: FISKALNI ISEČAK|Broj poslednjeg izdatog Isečka;          0000000; "_w);
  }
}

}  // namespace
