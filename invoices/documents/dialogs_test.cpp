// The numbering dialog, the entry prompt, the menu placeholder and the start
// of the accounting program, under the scripted front end.
#include <stdlib.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "invoices/documents/accounting_start.h"
#include "invoices/documents/documents_fixture.h"
#include "invoices/documents/entry_prompt.h"
#include "invoices/documents/numbering_mode.h"
#include "platform/base/program_services.h"
#include "platform/ini/typed_ini.h"
#include "runtime/cp1250.h"

namespace invoices::documents {
namespace {

using Lines = std::vector<std::string>;

// script installs a fresh scripted front end for each case, and stored reads the data folder's
// VALMERIX.INI as raw text.
class DialogsTest : public testing::ShopFolders {
 protected:
  ui::ScriptedFrontEnd& script(Lines lines) { return ui::install_script(std::move(lines)); }
  std::string stored() { return data.read("VALMERIX.INI"); }
};

// Each case starts with no VALMERIX.INI, or with the given text. ESC and the close box both store
// a value. A press on the blank button with nothing selected keeps the earlier 2.
TEST_F(DialogsTest, NumberingModeIsStoredHoweverTheDialogCloses) {
  struct Case {
    const char* before;  // nullptr: no VALMERIX.INI
    Lines script;
    const char* value;  // broj_fakture_ON afterwards
  };
  const Case cases[] = {
      {nullptr, {"key ESC"}, "0"},
      {nullptr, {"set qq 1", "close"}, "1"},
      {"[FAKTURA]\r\nbroj_fakture_ON=1\r\n", {"press Auto-upis rednog broja fakture", "key ESC"}, "0"},
      {"[FAKTURA]\r\nbroj_fakture_ON=2\r\n", {"press blank", "close"}, "2"},  // nothing selected, the blank button
  };
  for (const Case& c : cases) {
    std::filesystem::remove(data.file("VALMERIX.INI"));
    if (c.before) ini(c.before);
    ui::ScriptedFrontEnd& fe = script(c.script);
    BROJ_FAKTURE_ON({});
    // The "C" read compares the stored key as text, so "0", "1" and "2" are checked exactly as
    // written.
    EXPECT_EQ(::ini::INI_READ("C", "FAKTURA", "broj_fakture_ON", data.file("VALMERIX.INI")), rt::Value(c.value))
        << fe.transcript();
    // The dialog itself is always the first entry logged, whatever the script does afterwards.
    EXPECT_EQ(fe.log()[0].title, "Broj dokumenta fakture");
  }
}

TEST_F(DialogsTest, NumberingHelpLeavesTheDialogOpen) {
  // "1" answers the help box and ESC then closes the dialog. The qq value set before F1 must
  // survive, as the "N" read of 1 below checks.
  ui::ScriptedFrontEnd& fe = script({"set qq 1", "key F1", "1", "key ESC"});
  BROJ_FAKTURE_ON({});
  const ui::LogEntry* help = nullptr;
  for (const ui::LogEntry& e : fe.log())
    if (e.title == "Uputstvo") help = &e;
  ASSERT_NE(help, nullptr);
  // The help box has 19 lines, spot-checked at the first, a blank one, the example number and the
  // last.
  ASSERT_EQ(help->lines.size(), 19u);
  EXPECT_EQ(help->lines[0], "Uključi ili isključi zadavanje REDNOG BROJA DOKUMENTA"_w);
  EXPECT_EQ(help->lines[1], "");
  EXPECT_EQ(help->lines[7], "što daje sledeći BROJ DOKUMENTA: \"F20-1234\""_w);
  EXPECT_EQ(help->lines[15], "");
  EXPECT_EQ(help->lines[18], "dokumenta, pa se ta opcija ovde može isključiti."_w);
  // The file begins with a line end and ends without one.
  std::string file = engine.folder().read("IZVESTAJ.TXT");
  // The rfind at position 0 tests that the file starts with a CR LF before the first help line.
  EXPECT_EQ(file.rfind("\r\nUklju", 0), 0u);
  EXPECT_EQ(file.size(), numbering_help_file_text().size());
  // The size matches numbering_help_file_text, and the last two bytes are not CR LF.
  EXPECT_NE(file.substr(file.size() - 2), "\r\n");
  EXPECT_EQ(::ini::INI_READ("N", "FAKTURA", "broj_fakture_ON", data.file("VALMERIX.INI")), rt::Value(1));
}

// Each case checks the returned text and the last logged tone. The close box confirms and keeps
// the proposal, while ESC returns empty text at 300 Hz even after typing.
TEST_F(DialogsTest, EntryPrompt) {
  struct Case {
    const char* name;
    rt::Args args;
    Lines script;
    std::string want;
    double tone;
  };
  const Case cases[] = {
      {"no arguments, Enter", {}, {"key ENTER"}, "", 700},
      {"proposed kept", {rt::Value("0051")}, {"key ENTER"}, "0051", 700},
      {"typed", {rt::Value("0051")}, {"set cName 7", "press Potvrda [Enter]"}, "7", 700},
      {"trimmed", {rt::Value(" 12 ")}, {"key ENTER"}, "12", 700},
      {"exit", {rt::Value("0051")}, {"set cName 9", "key ESC"}, "", 300},
      {"close box confirms", {rt::Value("0051")}, {"close"}, "0051", 700},
  };
  for (const Case& c : cases) {
    ui::ScriptedFrontEnd& fe = script(c.script);
    EXPECT_EQ(EZADAJ(c.args), rt::Value(c.want)) << c.name;
    // The tone is logged as "<Hz> Hz 1", e.g. 700 gives "700 Hz 1".
    EXPECT_EQ(fe.log().back().detail, std::to_string(static_cast<int>(c.tone)) + " Hz 1") << c.name << fe.transcript();
  }
}

// The form carries the given title. The help box is titled title|label ("ŠIFRA ŠKOLE|0051-0099")
// and shows the help text as its one line.
TEST_F(DialogsTest, EntryPromptFieldAndHelp) {
  ui::ScriptedFrontEnd& fe = script({"set cName 77", "key F1", "1", "key ENTER"});
  EXPECT_EQ(EZADAJ(rt::Args{rt::Value("0051"), rt::Value("ŠIFRA ŠKOLE"_w), rt::Value("0051-0099"), rt::Value(0),
                            rt::Value("Pomoć"_w)}),
            rt::Value("77"));
  EXPECT_EQ(fe.log()[0].title, "ŠIFRA ŠKOLE"_w);
  bool help = false;
  for (const ui::LogEntry& e : fe.log())
    if (e.title == "ŠIFRA ŠKOLE|0051-0099"_w && e.lines == Lines{"Pomoć"_w}) help = true;
  EXPECT_TRUE(help) << fe.transcript();
}

// Zero arguments and four arguments give the same single STOP box, which the scripted "1" answers.
TEST_F(DialogsTest, MenuPlaceholder) {
  for (const rt::Args& args : {rt::Args{}, rt::Args{rt::Value(1), rt::Value(2), rt::Value(3), rt::Value(4)}}) {
    ui::ScriptedFrontEnd& fe = script({"1"});
    EXPECT_TRUE(PELTIRA_MENI(args).is_nil());
    ASSERT_EQ(fe.log().size(), 1u);
    EXPECT_EQ(fe.log()[0].title, "STOP");
    EXPECT_EQ(fe.log()[0].lines, Lines{"OVO NE RADI"});
  }
}

TEST_F(DialogsTest, AccountingProgramStartsFromTheProgramFolder) {
  // Work area 7 has nothing open, so any change of selection by FAKTURE would show in
  // current_area.
  tables::select_area(7);  // nothing open there
  ui::ScriptedFrontEnd& fe = script({"1"});
  EXPECT_TRUE(FAKTURE({}).is_nil());
  // Without NORVAK.EXE in the program folder, the box names the full path it looked for.
  EXPECT_EQ(fe.log()[0].title, "Nema programa:");
  EXPECT_EQ(fe.log()[0].lines, Lines{engine.folder().file("NORVAK.EXE")});
  EXPECT_EQ(tables::current_area(), 7);

  // The script writes each argument it receives on its own line into args.txt.
  engine.folder().write("NORVAK.EXE", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                                           engine.folder().file("args.txt") + "'\n");
  ::chmod(engine.folder().file("NORVAK.EXE").c_str(), 0755);
  buyer_selected();
  // An empty script: with the program present, no box is expected.
  script({});
  FAKTURE({});
  // Only "F" and "Faktura" reach the program as command-line arguments, in that order.
  EXPECT_EQ(engine.folder().read("args.txt"), "F\nFaktura\n");
  // buyer_selected left area 3 selected, and FAKTURE keeps it.
  EXPECT_EQ(tables::current_area(), 3);
}

// KASA_NORVAK places the accounting program where only an administrator
// writes (the README's shared set-up); a program the group could have put
// in the program folder is refused with a box naming it.
TEST_F(DialogsTest, TheAccountingProgramsPlaceIsASetting) {
  // The program lives outside the program folder and is named by full path through KASA_NORVAK.
  // Its echo joins the arguments with a blank, giving "F Faktura".
  rt::testing::TestFolder admin("norvak");
  const std::string norvak = admin.file("NORVAK");
  admin.write("NORVAK", "#!/bin/sh\necho \"$@\" > '" + admin.file("args.txt") + "'\n");
  ::chmod(norvak.c_str(), 0755);
  ::setenv("KASA_NORVAK", norvak.c_str(), 1);
  script({});
  FAKTURE({});
  EXPECT_EQ(admin.read("args.txt"), "F Faktura\n");

  ::unsetenv("KASA_NORVAK");
  // The planted program writes into the admin folder, so planted.txt there would prove that it
  // ran.
  engine.folder().write("NORVAK.EXE", "#!/bin/sh\necho ran > '" + admin.file("planted.txt") + "'\n");
  ::chmod(engine.folder().file("NORVAK.EXE").c_str(), 0755);
  ::chmod(engine.folder().path().c_str(), 0770);  // a program folder the group shares
  // "1" answers the refusal box.
  ui::ScriptedFrontEnd& fe = script({"1"});
  FAKTURE({});
  ::chmod(engine.folder().path().c_str(), 0700);
  // planted.txt is absent, so the planted program never ran. The folder mode was put back first,
  // before an ASSERT could end the test early.
  EXPECT_EQ(admin.read("planted.txt"), "<missing>");
  ASSERT_EQ(fe.log().size(), 1u);
  EXPECT_EQ(fe.log()[0].title, "Program nije pokrenut:");
  // The refusal's transcript must name the refused program's path.
  EXPECT_NE(fe.transcript().find(engine.folder().file("NORVAK.EXE")), std::string::npos) << fe.transcript();
}

}  // namespace
}  // namespace invoices::documents
