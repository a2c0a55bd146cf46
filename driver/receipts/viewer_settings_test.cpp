// LIST.INI byte for byte, and the order of write, view and rewrite.
#include "driver/receipts/viewer_settings.h"

#include <stdlib.h>
#include <sys/stat.h>

#include "testing/link_fixture.h"
#include "runtime/exports.h"
#include "runtime/literal.h"

namespace {

using namespace driver::receipts;

// Tests run in a program folder of their own, with the scripted front end's 1280 x 1024 desktop.
class ViewerSettings : public driver::link::testing::ProgramFolderFixture {
 protected:
  // A viewer that keeps a copy of LIST.INI as it finds it: FILE.seen.
  void install_viewer() {
    // The script copies LIST.INI beside the viewed file as FILE.seen, recording the settings in
    // force while the view ran.
    write("viewer", "#!/bin/sh\ncp \"$(dirname \"$1\")/LIST.INI\" \"$1.seen\"\n");
    ::chmod(file("viewer").c_str(), 0700);
    // Points the viewer at the script, so NOTEPAD2's view runs it.
    setenv("KASA_VIEWER", file("viewer").c_str(), 1);
  }
};

// The 21 lines, each behind CR LF, for a window on the 1280 x 1024 desktop
// of the scripted front end.
std::string golden(const char* pos_x, const char* pos_y, const char* size_x, const char* size_y, const char* font) {
  // Each window line is prefixed with the desktop resolution and a space.
  std::string r = "1280x1024 ";
  return "\r\n[Notepad2]\r\n[Window]\r\n" + r + "PosX=" + pos_x + "\r\n" + r + "PosY=" + pos_y + "\r\n" + r +
         "SizeX=" + size_x + "\r\n" + r + "SizeY=" + size_y + "\r\n" + r +
         "Maximized=0\r\n[Settings]\r\nSaveSettings=0\r\nWordWrap=0\r\nWordWrapIndent=0\r\n"
         "HighlightCurrentLine=0\r\nShowLineNumbers=0\r\nViewWhiteSpace=0\r\nEscFunction=2\r\n"
         "AlwaysOnTop=1\r\nShowToolbar=0\r\nShowStatusbar=0\r\n[Default Text]\r\n"
         "FileNameExtensions=txt; log; doc; ini; cfg\r\n" +
         font;
}

const char kHelpFont[] = "Default Style=font:Fixedsys; charset:238; size:8";
const char kReceiptFont[] = "Default Style=font:Courier New; charset:238; size:10  // 24-03-2020  // Fixedsys";
const char kFullFont[] = "Default Style=font:Courier New; charset:238; size:10  // 24-03-2020 Fixedsys";

// The centring is traced from the sizes. 50 characters give 350 pixels, so PosX = (1280 - 350) / 2
// = 465 and PosY = (1024 - 500) / 2 = 262. For 61 characters the 853 spare pixels give PosX 426.
// Receipt: (1280 - 320) / 2 = 480 and (1024 - 650) / 2 = 187.
TEST_F(ViewerSettings, EachKindIsWrittenByteForByte) {
  struct Case {
    const char* name;
    rt::ExportFn fn;
    rt::Args args;
    std::string bytes;
  } cases[] = {
      {"help, 50 characters", &LIST_HELP, {50}, golden("465", "262", "350", "500", kHelpFont)},
      {"help, 61 characters (427 pixels)", &LIST_HELP, {61}, golden("426", "262", "427", "500", kHelpFont)},
      {"receipt, whatever the width", &LIST_BON, {80}, golden("480", "187", "320", "650", kReceiptFont)},
      {"full", &LIST_FUL, {}, golden("40", "80", "1200", "864", kFullFont)},
  };
  for (const auto& c : cases) {
    rt::invoke(c.fn, c.args);
    EXPECT_EQ(read("LIST.INI"), c.bytes) << c.name;
  }
}

// With no mode, help is 100 characters, 700 pixels wide, at PosX 290. A width of 50 gives 420
// pixels at PosX 430. After each view, LIST.INI must hold the full kind.
TEST_F(ViewerSettings, AViewSeesItsKindAndLeavesTheFullKindBehind) {
  install_viewer();
  write("izvestaj.txt", "tekst");
  struct Case {
    const char* name;
    rt::Args args;
    std::string seen;
  } cases[] = {
      {"help without a width: 100 characters", {file("izvestaj.txt")}, golden("290", "262", "700", "500", kHelpFont)},
      {"help of 50 characters: 1.2 x 50 x 7",
       {file("izvestaj.txt"), "HELP", 50},
       golden("430", "262", "420", "500", kHelpFont)},
      {"receipt", {file("izvestaj.txt"), "BON", 80}, golden("480", "187", "320", "650", kReceiptFont)},
      {"full", {file("izvestaj.txt"), "FULL"}, golden("40", "80", "1200", "864", kFullFont)},
  };
  for (const auto& c : cases) {
    ::unlink(file("izvestaj.txt.seen").c_str());
    EXPECT_EQ(rt::to_literal(rt::invoke(&NOTEPAD2, c.args)), "NIL");
    EXPECT_EQ(read("izvestaj.txt.seen"), c.seen) << c.name;
    EXPECT_EQ(read("LIST.INI"), golden("40", "80", "1200", "864", kFullFont)) << c.name;
  }
  // No box means every write succeeded.
  EXPECT_TRUE(boxes().empty());
}

TEST_F(ViewerSettings, AnUnknownModeWritesAndShowsNothing) {
  install_viewer();
  write("izvestaj.txt", "tekst");
  // Lower case, an unknown word and the empty string are all refused. Neither LIST.INI nor the
  // viewer's copy may appear.
  for (const char* mode : {"help", "NALOG", ""}) {
    rt::invoke(&NOTEPAD2, {file("izvestaj.txt"), mode});
    EXPECT_EQ(read("LIST.INI"), "<missing>") << mode;
    EXPECT_EQ(read("izvestaj.txt.seen"), "<missing>") << mode;
  }
}

}  // namespace
