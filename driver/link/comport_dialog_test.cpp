// The serial settings dialog under the scripted front end.
#include "driver/link/comport_dialog.h"

#include "driver/link/comport_settings.h"
#include "driver/link/device_models.h"
#include "testing/link_fixture.h"
#include "platform/ini/typed_ini.h"
#include "platform/ui/form_session.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/xbase_text.h"

namespace {

using driver::link::testing::ProgramFolderFixture;
using namespace driver::link;

// A scripted front end that also copies ComPort.INI and KASA.INI at every
// refresh, to see what the files held while the dialog was still open.
class FileWatchingFrontEnd : public ui::ScriptedFrontEnd {
 public:
  FileWatchingFrontEnd(std::vector<std::string> lines, std::function<void()> on_refresh)
      : ui::ScriptedFrontEnd(std::move(lines)), on_refresh_(std::move(on_refresh)) {}
  // Reads the files before passing the refresh on, so the hook sees them while the dialog is still
  // open.
  void refreshed(const ui::FormSession& session, const std::vector<size_t>& controls) override {
    on_refresh_();
    ui::ScriptedFrontEnd::refreshed(session, controls);
  }

 private:
  std::function<void()> on_refresh_;
};

class ComPortDialog : public ProgramFolderFixture {
 protected:
  // UCITAJPORT writes the default ComPort.INI when there is none, so every test starts from model
  // POST.
  void SetUp() override {
    ProgramFolderFixture::SetUp();
    rt::invoke(&UCITAJPORT, {});  // the default file, model POST
  }
  std::string ini(const char* type, const char* section, const char* key, const char* file = "ComPort.INI") {
    return rt::to_text(ini::INI_READ(type, section, key, dir_ + "/" + file));
  }
  // A script fully used and never over-read means the dialog asked for exactly the scripted steps.
  void run(std::vector<std::string> lines, rt::Args args = {}) {
    script(std::move(lines));
    rt::invoke(&COMPORT_INI, args);
    EXPECT_EQ(ui_->remaining(), 0u);
    EXPECT_FALSE(ui_->exhausted());
  }
  std::vector<std::string> actions() const {
    std::vector<std::string> out;
    for (const ui::LogEntry& e : ui_->log())
      if (e.kind == ui::LogEntry::Kind::Action) out.push_back(e.answer);
    return out;
  }
};

TEST_F(ComPortDialog, ValuesAreCheckedWhenTheDialogCloses) {
  struct Case {
    const char* name;
    std::string field;
    std::string typed;
    const char* key;
    std::string saved;
  } cases[] = {
      {"port 0", "g1", "0", "nComPort", "1"},
      {"port 5", "g1", "5", "nComPort", "5"},
      {"baud 4800", "g2", "4800", "nBaudRate", "57600"},
      {"baud 960 is no rate", "g2", "960", "nBaudRate", "57600"},
      {"baud 19200", "g2", "19200", "nBaudRate", "19200"},
      {"baud 28800", "g2", "28800", "nBaudRate", "28800"},
      {"tajming 0", "g7", "0", "tajming", "25"},
      {"tajming 250", "g7", "250", "tajming", "25"},
      {"tajming 1", "g7", "1", "tajming", "1"},
      {"tajming 200", "g7", "200", "tajming", "200"},
      {"tajmine 0", "g8", "0", "tajmine", "5"},
      {"tajmine 999", "g8", "999", "tajmine", "5"},
      {"tajmine 200", "g8", "200", "tajmine", "200"},
  };
  // Each run saves, so earlier cases leave their values in the file; each case checks only its own
  // key, in the file and in the reloaded variable.
  for (const Case& c : cases) {
    run({"set " + c.field + " " + c.typed, "key ESC"});
    EXPECT_EQ(ini("C", "POST", c.key), c.saved) << c.name;
    EXPECT_EQ(rt::to_text(rt::vars::get(c.key)), c.saved) << c.name;
  }
}

// 12 is whole but outside 1..9, so closing the dialog writes 1.
TEST_F(ComPortDialog, ATwoDigitPortFromTheFileIsReplaced) {
  ASSERT_TRUE(ini::INI_WRITE("N", "POST", "nComPort", rt::Value(12), dir_ + "/ComPort.INI"));
  run({"key ESC"});
  EXPECT_EQ(ini("N", "POST", "nComPort"), "1");
}

TEST_F(ComPortDialog, EveryWayOutSavesLikeIzlaz) {
  for (const char* ending : {"press Izlaz", "key ESC", "close"}) {
    run({"set g7 77", ending});
    EXPECT_EQ(ini("N", "POST", "tajming"), "77") << ending;
    // tajming is reset to 25 between endings, so each ending must write 77 on its own.
    ASSERT_TRUE(ini::INI_WRITE("N", "POST", "tajming", rt::Value(25), dir_ + "/ComPort.INI"));
  }
}

TEST_F(ComPortDialog, PickingAModelRecordsItBeforeTheDialogCloses) {
  std::string cfp_seen, kasa_seen;
  // Row 7 of the pick list is DP35; the files are read at each refresh, before ESC closes the
  // dialog.
  auto fe = std::make_unique<FileWatchingFrontEnd>(std::vector<std::string>{"pick fp 7", "key ESC"}, [&] {
    cfp_seen = ini("C", "FP", "cfp");
    kasa_seen =
        ini("C", "PRINTER_CFG", "cFP", "KASA.INI") + " / " + ini("C", "PRINTER_CFG", "cFiskalni_Printer", "KASA.INI");
  });
  ui_ = fe.get();
  ui::set_front_end(std::move(fe));
  rt::invoke(&COMPORT_INI, {});
  EXPECT_EQ(cfp_seen, "DP35");
  EXPECT_EQ(kasa_seen, "DP35 / DP35 fiskalna kasa");
  // The fields were refreshed from [DP35]: heading first, then g1..g8.
  std::vector<std::string> refreshed;
  for (const ui::LogEntry& e : ui_->log())
    if (e.kind == ui::LogEntry::Kind::Refresh) refreshed.insert(refreshed.end(), e.lines.begin(), e.lines.end());
  // Nine refreshes: the heading, then g1..g8; index 2 is the baud field and index 7 is tajming.
  ASSERT_EQ(refreshed.size(), 9u);
  EXPECT_NE(refreshed[0].find("DP35"), std::string::npos) << refreshed[0];
  EXPECT_NE(refreshed[2].find("38400"), std::string::npos) << refreshed[2];
  EXPECT_NE(refreshed[7].find("100"), std::string::npos) << refreshed[7];
  EXPECT_EQ(rt::to_text(rt::vars::get("fp")), "DP35");
  EXPECT_EQ(ini("N", "DP35", "tajming"), "100");
}

TEST_F(ComPortDialog, ProtectedFieldsTakeNothing) {
  // With .F., the model entry, the pick and the four protected fields refuse all six edits; only
  // the seventh action, ESC, is taken.
  run({"set fp DP35", "pick fp 2", "set g3 E", "set g4 7", "set g5 2", "set g6 DA", "key ESC"}, {rt::Value(false)});
  std::vector<std::string> done = actions();
  ASSERT_EQ(done.size(), 7u);
  for (size_t i = 0; i < 6; ++i) EXPECT_NE(done[i].find("refused"), std::string::npos) << done[i];
  EXPECT_EQ(ini("C", "FP", "cfp"), "POST");
  EXPECT_EQ(ini("C", "POST", "cParity"), "N");
  EXPECT_EQ(ini("N", "POST", "nDataBits"), "8");
  // With the model free to change, a typed code is the model in use.
  run({"set fp XYZ", "key ESC"});
  EXPECT_EQ(ini("C", "FP", "cfp"), "XYZ");
  EXPECT_EQ(ini("C", "PRINTER_CFG", "cFP", "KASA.INI"), "XYZ");
  EXPECT_EQ(ini("N", "XYZ", "nBaudRate"), "19200");
  EXPECT_EQ(rt::to_text(rt::vars::get("fp")), "XYZ");
}

TEST(ComPortPickList, NineModelsInTheDialogsOrderAndNoBingo) {
  const std::vector<std::string> want = {"FP550", "GP550", "GP350", "GP100", "FP600", "DP55", "DP35", "POSM", "POST"};
  EXPECT_EQ(std::vector<std::string>(kPickList.begin(), kPickList.end()), want);
}

TEST_F(ComPortDialog, AModelWithoutASectionGetsOneWithTheInitialValues) {
  // BINGO has no section, so loading gives all eight initial values, and closing writes them in
  // setting_keys order.
  rt::invoke(&UPISIFP, {rt::Value("BINGO")});
  run({"key ESC"});
  std::string com = read("ComPort.INI");
  EXPECT_NE(com.find("[BINGO]\r\nnComPort=1\r\nnBaudRate=19200\r\ncParity=N\r\nnDataBits=8\r\nnStopBits=1\r\n"
                     "lUseCrc=0\r\ntajming=25\r\ntajmine=5\r\n"),
            std::string::npos);
}

TEST_F(ComPortDialog, HelpShowsItsBoxAndTheDialogGoesOn) {
  // The "1" answers the help box's single button; ESC then closes the dialog.
  run({"press Help", "1", "key ESC"});
  const ui::LogEntry* help = nullptr;
  for (const ui::LogEntry& e : ui_->log())
    if (e.kind == ui::LogEntry::Kind::Choice) help = &e;
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->title, "KONFIGURACIJA COM PORTA ZA FISKALNI PRINTER: POST      ");
  ASSERT_EQ(help->lines.size(), 20u);
  EXPECT_EQ(help->lines[0], "Odavde se može promeniti Fiskalni Printer sa kojim registar kasa radi,"_w);
  EXPECT_EQ(help->lines[4], "  ");
  EXPECT_EQ(help->lines[18], "fiskalnog printera.");
  EXPECT_EQ(help->buttons, std::vector<std::string>{"  OK  "});
  bool flushed = false;
  for (const ui::LogEntry& e : ui_->log())
    if (e.kind == ui::LogEntry::Kind::Flush) flushed = true;
  EXPECT_TRUE(flushed);
}

TEST_F(ComPortDialog, CombOutsideTheDialog) {
  // With no session running, COMB only records the trimmed code and reloads; the baud and the
  // printer name come from the FP600 section and its device entry.
  rt::Value codes = rt::Value::array({rt::Value(" FP600 "), rt::Value("DP55")});
  EXPECT_EQ(rt::invoke(&COMB, {rt::Value(1), codes}).as_text(), "FP600     ");
  EXPECT_EQ(rt::to_text(rt::vars::get("nBaudRate")), "57600");
  EXPECT_EQ(ini("C", "PRINTER_CFG", "cFiskalni_Printer", "KASA.INI"), "FP600 fiskalni printer");
}

}  // namespace
