// The own text window and its keys; direct printing goes to a file that
// stands in for the LPT1 printer.
#include "register/setup/text_window.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>

#include "platform/base/package_config.h"
#include "platform/ui/event_log.h"
#include "platform/ui/keys.h"
#include "register/register_fixture.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/named_vars.h"

namespace mostran::setup {
namespace {

using Kind = ui::LogEntry::Kind;
using Lines = std::vector<std::string>;

// Each test gets a register folder and an empty printer file, with KASA_LPT1 pointing at that
// file. blok.txt in the data folder holds two CR LF lines.
class TextWindow : public test::RegisterFolder {
 protected:
  void SetUp() override {
    RegisterFolder::SetUp();
    printer_ = root_ + "/lp0";
    // The printer file exists from the start, so printed() reads "" when nothing was printed.
    std::ofstream(printer_).flush();
    ::setenv("KASA_LPT1", printer_.c_str(), 1);
    std::ofstream(data_file("blok.txt"), std::ios::binary) << "RACUN 1\r\nUKUPNO 100.00\r\n";
  }
  std::string printed() const { return tables::ntx::testing::read_bytes(printer_); }
  // The package configuration's direct-printing parameter.
  void lpt_print(const std::string& value) const {
    // The LPTPRINT key in VALMERIX.CFG is the package setting read before printing.
    std::ofstream(program_ + "/VALMERIX.CFG", std::ios::binary) << "[CFG]\r\nLPTPRINT=" << value << "\r\n";
  }
  // Titles of the boxes and questions, in the order they were shown.
  Lines boxes() const {
    Lines out;
    for (const ui::LogEntry& e : ui_log())
      if (e.kind == Kind::Box || e.kind == Kind::Question) out.push_back(e.title);
    return out;
  }
  std::string printer_;
};

TEST_F(TextWindow, ShowsTheFileAndClosesOnEscOrOk) {
  for (const char* leave : {"key ESC", "press OK", "close"}) {
    SCOPED_TRACE(leave);
    answers({leave});
    // Width 800 and height 300 are given but change nothing.
    EXPECT_EQ(rt::invoke(XVIDIGA_TXT, {"blok.txt", rt::Value(), rt::Value(), 800, 300}), rt::Value(0));
    ASSERT_EQ(ui_log()[0].kind, Kind::Form);
    EXPECT_EQ(ui_log()[0].title, "KASA BLOK");
    // The file's two lines and the empty one after the last line end.
    EXPECT_EQ(ui_log()[0].lines[1], "textarea tekst 3 lines");
    EXPECT_EQ(ui_log().back().kind, Kind::Flush);
  }
}

TEST_F(TextWindow, F10PrintsTheStoredFileWhenPermitted) {
  lpt_print("LPTDA");
  // The text is edited before F10. "Y" answers the question and "1" acknowledges the result box,
  // yet the stored bytes are printed and blok.txt stays unchanged.
  answers({"set tekst izmenjeno", "key F10", "Y", "1", "key ESC"});
  rt::invoke(XVIDIGA_TXT, {"blok.txt", "RACUN"});
  EXPECT_EQ(printed(), "RACUN 1\r\nUKUPNO 100.00\r\n");
  EXPECT_EQ(boxes(), (Lines{"ŠTAMPA"_w, "Odštampano"_w}));
  EXPECT_EQ(tables::ntx::testing::read_bytes(data_file("blok.txt")), "RACUN 1\r\nUKUPNO 100.00\r\n");
}

TEST_F(TextWindow, F10RefusalsPrintNothing) {
  struct Case {
    const char* name;
    const char* setting;
    std::string file;
    Lines script;
    Lines boxes;
  };
  const Case cases[] = {
      {"answered No", "LPTDA", "blok.txt", {"N"}, {"ŠTAMPA"_w}},
      {"not permitted", "LPTNE", "blok.txt", {"Y", "1"}, {"ŠTAMPA"_w, "Konfiguracija programa"}},
      {"file missing", "LPTDA", "nema.txt", {"Y", "1"}, {"ŠTAMPA"_w, "Nema dokumenta"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lpt_print(c.setting);
    answers(c.script);
    EXPECT_EQ(text_window_key(c.file, ui::kKeyF10), 0);
    EXPECT_EQ(boxes(), c.boxes);
    EXPECT_EQ(printed(), "");
  }
}

TEST_F(TextWindow, PrinterFailureIsReported) {
  ::setenv("KASA_LPT1", (root_ + "/no-such-printer").c_str(), 1);
  lpt_print("LPTDA");
  answers({"Y", "1"});
  text_window_key("blok.txt", ui::kKeyF10);
  // Entry 0 is the F10 question; the failure box follows it.
  ASSERT_EQ(ui_log()[1].kind, Kind::Box);
  EXPECT_EQ(ui_log()[1].title, "ŠTAMPA"_w);
  EXPECT_EQ(ui_log()[1].lines.front(), "Nije odštampano na LPT1 printeru:"_w);
}

TEST_F(TextWindow, F11ShowsTheKeyHelpAndOtherKeysNothing) {
  // f_i is trimmed in the last help line. F1 adds no box, so only the UPUTSTVO box is logged.
  rt::vars::set_public("f_i", "  MARKET DOO  ");
  answers({"1"});
  text_window_key("blok.txt", ui::kKeyF11);
  text_window_key("blok.txt", ui::kKeyF1);
  EXPECT_EQ(boxes(), Lines{"UPUTSTVO"});
  const Lines& help = ui_log()[0].lines;
  ASSERT_EQ(help.size(), 23u);
  EXPECT_EQ(help[9], " Return\t\t= Pređi u novi red"_w);
  EXPECT_EQ(help[21], std::string(54, '_'));
  EXPECT_EQ(help[22], "MARKET DOO, verzija: " + base::GDEVER());
  EXPECT_NE(base::GDEVER(), "");
}

}  // namespace
}  // namespace mostran::setup
