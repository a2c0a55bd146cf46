// The service commands and the on-line checks, against fpsim.
#include "driver/service/service_family.h"

#include <set>

#include "driver/link/link_exports.h"
#include "driver/receipts/customer_display.h"
#include "driver/receipts/receipts_exports.h"
#include "driver/service/device_clock.h"
#include "driver/service/service_exports.h"
#include "settings/settings_exports.h"
#include "driver/service/service_fixture.h"
#include "runtime/cp1250.h"
#include "runtime/literal.h"
#include "testing/every_model.h"

namespace {

using namespace driver::service;
using ServiceFamily = driver::service::testing::ServiceFixture;
using driver::receipts::testing::command_list;

// One row per service command: the export and its arguments, the command byte and data its frame
// must carry, and the literal results expected when the frame goes out and when it does not.
struct Member {
  const char* name;
  rt::ExportFn fn;
  rt::Args args;
  // Its decimal form is the test-mode code in `label`; for example, 0x5A is 90 for the memory
  // number and 0x59 is 89 for both memory tests.
  int command;
  std::string data;
  std::string title;   // the test-mode box's text when the frame was not sent
  std::string label;   // its title
  std::string sent;    // the result when the frame went out (a literal)
  std::string failed;  // the result when it did not
};

// The two memory-test rows share one export and differ only in their argument, which the frame
// carries as its data ("T" or ""). The clock-read row has an empty `sent`, so only its frame is
// checked.
std::vector<Member> family() {
  return {
      {"beep", &FP550_BEEP, {}, 0x50, "", "BIPER ZVUČNI SIGNAL"_w, "80", ".T.", ".F."},
      {"diagnostics", &FP550_DIAGNOSTIKA, {}, 0x47, "", "DIAGNOSTIKA PRINTERA", "71", ".T.", ".F."},
      {"drawer", &FP550_FIOKA, {}, 0x6A, "", "OTVORI FIOKU ZA NOVAC", "106", ".T.", ".F."},
      {"memory number",
       &FP550_IBFM,
       {},
       0x5A,
       "",
       "Identifikacioni Broj Fiskalne Memorije",
       "90",
       "\"JB123456\"",
       "\"\""},
      {"memory write test", &FP550_TESTMEM, {"T"}, 0x59, "T", "TEST FISKALNE MEMORIJE", "89", ".T.", ".F."},
      {"memory read test", &FP550_TESTMEM, {}, 0x59, "", "TEST FISKALNE MEMORIJE", "89", ".T.", ".F."},
      {"clock read", &FP550_PROCITAJ_DATUM, {}, 0x3E, "", "PROCITAJ DATUM I SAT", "62", "", "{}"},
      {"clock on display",
       &driver::receipts::FP550_DISPLAY_DATUM,
       {},
       0x3F,
       "",
       "DISPLEJ DATUM I SAT",
       "63",
       ".T.",
       ".F."},
  };
}

// Against the working simulator, every member must send exactly one frame with its command and
// data. The scripted "1" answers the outcome box that only the memory tests raise.
TEST_F(ServiceFamily, EachMemberSendsItsCommandAndData) {
  for (const Member& m : family()) {
    script({"1"});  // the memory tests' outcome box
    mark();
    rt::Value result = call(m.fn, m.args);
    // Rows with an empty `sent` skip the result check.
    if (!m.sent.empty()) {
      EXPECT_EQ(rt::to_literal(result), m.sent) << m.name;
    }
    EXPECT_TRUE(sent_one_frame(m.command, m.data)) << m.name;
  }
}

// With the line broken, no frame goes out. Each member is run twice, first without and then with
// test mode, and both passes must give the `failed` literal.
TEST_F(ServiceFamily, AFrameNotSentGivesTheCodeInTestModeOnly) {
  break_line_settings();
  for (bool test_mode : {false, true}) {
    if (test_mode) test_mode_on();
    for (const Member& m : family()) {
      // Two scripted answers cover the serial layer's box and, in test mode, the member's own box.
      script({"1", "1"});
      EXPECT_EQ(rt::to_literal(call(m.fn, m.args)), m.failed) << m.name;
      std::vector<std::string> shown = box_texts();
      // The serial layer's own box, then the member's in test mode.
      ASSERT_EQ(shown.size(), test_mode ? 2u : 1u) << m.name;
      if (test_mode) {
        // The code comes first as the box title, then the member's text, for example "80|BIPER
        // ZVUČNI SIGNAL".
        EXPECT_EQ(shown[1], m.label + "|" + m.title) << m.name;
      }
    }
  }
  // Neither pass may have put a frame on the line.
  EXPECT_TRUE(frames().empty());
}

// Each case traces the rule "field 5, its first two characters in Latin, then characters 3 to 8".
TEST_F(ServiceFamily, TheMemoryNumberTakesFieldFiveInLatin) {
  struct Case {
    const char* name;
    std::string data;
    std::string number;
  } cases[] = {
      {"two Cyrillic letters and nine digits",
       "a,b,c,d,\xA3\xC1"
       "123456789",
       "JB123456"},
      {"short number",
       "a,b,c,d,\xA3\xC1"
       "12",
       "JB12"},
      {"empty fields count",
       "a,,,,\xA3\xC1"
       "1",
       "JB1"},
      {"four fields", "a,b,c,d", ""},
      {"no data", "", ""},
  };
  // The nine-digit case keeps only six digits. The short case keeps the two it has. With "a,,,,"
  // the empty fields still count, so field 5 exists. With fewer than five fields the result is "".
  for (const Case& c : cases) EXPECT_EQ(fiscal_memory_number(c.data), c.number) << c.name;
}

// For both POS models, every mode returns false without a frame or a box, yet still resets nBrojac
// from 77 to 32 and stores the marker in broj_fiskalne_memorije.
TEST_F(ServiceFamily, OnLineCheckSkipsPosPrintersAndSendsNothing) {
  for (const char* model : {"POSM", "POST"}) {
    for (int mode : {0, 1, 2}) {
      rt::vars::set_public("fp", model);
      rt::vars::set_public("nBrojac", 77);
      EXPECT_EQ(rt::to_literal(call(&PRINTER_NA_LINIJI, {mode})), ".F.");
      EXPECT_EQ(text_var("broj_fiskalne_memorije"), " \x95 ");
      EXPECT_EQ(rt::vars::get("nBrojac").number_or(0), 32);
    }
  }
  EXPECT_TRUE(frames().empty());
  EXPECT_TRUE(boxes().empty());
}

// nBrojac starts at 90. The check sets it to 32 before sending, so the one frame carries sequence
// 33.
TEST_F(ServiceFamily, OnLineCheckFillsTheNumberAndResetsTheCounter) {
  rt::vars::set_public("nBrojac", 90);
  EXPECT_EQ(rt::to_literal(call(&PRINTER_NA_LINIJI)), ".T.");
  EXPECT_EQ(text_var("broj_fiskalne_memorije"), "JB123456");
  ASSERT_EQ(frames().size(), 1u);
  EXPECT_EQ(frames()[0].sequence, 33);  // the counter was reset to 32 first
  EXPECT_TRUE(boxes().empty());         // mode 1: no box when on line
  ASSERT_EQ(entries(ui::LogEntry::Kind::Wait).size(), 1u);
  EXPECT_EQ(entries(ui::LogEntry::Kind::Wait)[0].title, "FISKALNI PRINTER DP35");

  script({"1"});
  // FP_JAVISE with mode 2 shows a box even when the device is on line.
  EXPECT_EQ(rt::to_literal(call(&FP_JAVISE, {2})), ".T.");
  ASSERT_EQ(box_texts().size(), 1u);
  EXPECT_EQ(box_texts()[0], "OK::FISKALNI PRINTER|PRINTER DP35;JE NA LINIJI");
}

// A silent device is off line: FP_JAVISE in its default mode shows the STOP box and stores the
// 33-byte off-line marker.
TEST_F(ServiceFamily, ASilentDeviceIsNotOnLine) {
  silent_device();
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&FP_JAVISE)), ".F.");
  EXPECT_EQ(text_var("broj_fiskalne_memorije"), "\x95\x95\x95 N I J E  N A  L I N I J I \x95\x95\x95");
  EXPECT_EQ(text_var("broj_fiskalne_memorije").size(), 33u);
  ASSERT_EQ(box_texts().size(), 1u);
  EXPECT_EQ(box_texts()[0], "STOP::FISKALNI PRINTER |PRINTER DP35;NIJE NA LINIJI");
  EXPECT_EQ(boxes()[0].detail, "error style=CB");

  script({});
  // Mode 0 stays quiet even when off line.
  EXPECT_EQ(rt::to_literal(call(&PRINTER_NA_LINIJI, {0})), ".F.");
  EXPECT_TRUE(boxes().empty());
}

// FP550_OK sends 0x50 and DP35_OK sends 0x2D. With mode 1, each shows the on-line box.
TEST_F(ServiceFamily, SendChecksNeedAnAnswer) {
  script({"1", "1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_OK, {1})), ".T.");
  EXPECT_EQ(rt::to_literal(call(&DP35_OK, {1})), ".T.");
  EXPECT_EQ(command_list(frames()), "50 2D");
  std::vector<std::string> shown = box_texts();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "DP35|PRINTER JE NA LINIJI");

  // A frame that went out to a silent line is no device on line.
  silent_device();
  script({"1"});
  EXPECT_EQ(rt::to_literal(call(&FP550_OK, {1})), ".F.");
  ASSERT_EQ(box_texts().size(), 1u);
  EXPECT_EQ(box_texts()[0], "DP35|PRINTER NIJE NA LINIJI");
  script({});
  EXPECT_EQ(rt::to_literal(call(&DP35_OK)), ".F.");
  // Only mode 1 shows a box; DP35_OK without arguments and FP550_OK with 2 show none.
  EXPECT_EQ(rt::to_literal(call(&FP550_OK, {2})), ".F.");
  EXPECT_TRUE(boxes().empty());
}

// Each answer letter is run through the write test and then the read test. Both return true
// because only an unsent frame gives false. The letter starts the box text, and an unknown or
// missing letter asks for a repeat.
TEST_F(ServiceFamily, MemoryTestOutcomes) {
  struct Case {
    const char* answer;
    std::string box;
    const char* kind;
  } cases[] = {
      {"P", "P: NEMA GREŠKE"_w, "info"},
      {"F", "F: POSTOJI GREŠKA"_w, "error"},
      {"X", "X: TREBA PONOVITI TEST", "error"},
      {"", ": TREBA PONOVITI TEST", "error"},  // no answer is no result
  };
  for (const Case& c : cases) {
    // An empty answer becomes the rule "59 silent", so the device sends nothing back and the box
    // text starts with an empty letter.
    sim_->set_rules(std::string("59 ") + (*c.answer ? std::string("data ") + c.answer : "silent"));
    script({"1", "1"});
    EXPECT_EQ(rt::to_literal(call(&FP550_TESTMEM, {"T"})), ".T.");
    EXPECT_EQ(rt::to_literal(call(&FP550_TESTMEM)), ".T.");
    std::vector<std::string> shown = box_texts();
    ASSERT_EQ(shown.size(), 2u) << c.answer;
    EXPECT_EQ(shown[0], "TEST UPISA FISKALNE MEMORIJE|" + c.box);
    EXPECT_EQ(shown[1], "TEST ČITANJA FISKALNE MEMORIJE|"_w + c.box);
    // Only the write test's box kind is checked: "info" for "P", "error" otherwise.
    EXPECT_EQ(boxes()[0].detail, c.kind);
  }
}

// A POS printer has no fiscal memory: it refuses the memory test as it
// refuses the memory number, and the test says there is a fault.
TEST_F(ServiceFamily, APosPrinterFailsTheMemoryTest) {
  const std::string sound = "P: NEMA GREŠKE"_w, fault = "F: POSTOJI GREŠKA"_w;
  const struct {
    const char* model;
    const std::string& shown;
  } expectations[] = {
      {"POSM", fault},  {"POST", fault},  {"FP550", sound}, {"BINGO", sound}, {"FP600", sound},
      {"DP35", sound},  {"DP55", sound},  {"GP550", sound}, {"GP350", sound}, {"GP100", sound},
  };
  // The simulator is restarted as each model and the driver is switched to it. The POS models
  // answer the write test with the fault text, the others with the sound text.
  testkit::for_every_model(expectations, [&](const settings::store::DeviceModel& row, const auto& e) {
    restart_device({"--model", row.code});
    use_model(row.code);
    script({"1"});
    EXPECT_EQ(rt::to_literal(call(&FP550_TESTMEM, {"T"})), ".T.");
    EXPECT_EQ(box_texts(), std::vector<std::string>{"TEST UPISA FISKALNE MEMORIJE|" + e.shown});
  });
}

// The number is read first from a live device and then from a silent one. Only the second call
// logs a choice entry, which says the number is unavailable.
TEST_F(ServiceFamily, MemoryNumberBoxSaysWhenItIsMissing) {
  script({"1"});
  call(&FP550_IBFM_BROJ);
  silent_device();
  script({"1"});
  call(&FP550_IBFM_BROJ);
  std::vector<ui::LogEntry> chosen = entries(ui::LogEntry::Kind::Choice);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_EQ(chosen[0].title, "IBFM BROJ FISKALNE MEMORIJE");
  EXPECT_EQ(chosen[0].lines, (std::vector<std::string>{"IBFM broj", "NEDOSTUPAN"}));
  EXPECT_EQ(chosen[0].buttons, (std::vector<std::string>{"   OK   "}));
}

// The names of the other export lists are gathered first. Each service export must then add a new
// name and have a function.
TEST_F(ServiceFamily, ExportNamesAreUniqueInDravek) {
  std::set<std::string> names;
  for (const rt::ExportEntry& e : driver::link::link_exports()) names.insert(e.name);
  for (const rt::ExportEntry& e : driver::receipts::receipts_exports()) names.insert(e.name);
  for (const rt::ExportEntry& e : settings::settings_exports()) names.insert(e.name);
  size_t before = names.size();
  for (const rt::ExportEntry& e : service_exports()) {
    EXPECT_TRUE(names.insert(e.name).second) << e.name;
    EXPECT_NE(e.fn, nullptr) << e.name;
  }
  // Since every insert above must succeed, 37 is the number of entries in service_exports.
  EXPECT_EQ(names.size() - before, 37u);
}

}  // namespace
