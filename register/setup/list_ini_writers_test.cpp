// The register's LIST.INI writers and the outside-viewer course.
#include "register/setup/list_ini_writers.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "register/register_fixture.h"
#include "runtime/exports.h"
#include "runtime/named_vars.h"

namespace mostran::setup {
namespace {

// Builds the 21 expected lines with CR LF before each, so the text begins with an empty line and
// its last line has no line end.
std::string expected(const std::string& res, long long x, long long y, long long w, long long h,
                     const std::string& font) {
  std::string t;
  for (const std::string& line : {std::string("[Notepad2]"),
                                  std::string("[Window]"),
                                  res + " PosX=" + std::to_string(x),
                                  res + " PosY=" + std::to_string(y),
                                  res + " SizeX=" + std::to_string(w),
                                  res + " SizeY=" + std::to_string(h),
                                  res + " Maximized=0",
                                  std::string("[Settings]"),
                                  std::string("SaveSettings=0"),
                                  std::string("WordWrap=0"),
                                  std::string("WordWrapIndent=0"),
                                  std::string("HighlightCurrentLine=0"),
                                  std::string("ShowLineNumbers=0"),
                                  std::string("ViewWhiteSpace=0"),
                                  std::string("EscFunction=2"),
                                  std::string("AlwaysOnTop=1"),
                                  std::string("ShowToolbar=0"),
                                  std::string("ShowStatusbar=0"),
                                  std::string("[Default Text]"),
                                  std::string("FileNameExtensions=txt; log; doc; ini; cfg"),
                                  font})
    t += "\r\n" + line;
  return t;
}

const std::string kFixedsys = "Default Style=font:Fixedsys; charset:238; size:10";

TEST(ListIni, WindowsAreCentredOnTheDesktop) {
  // list_ini_text declares its five privates in the current frame, so the test opens one.
  rt::vars::PrivateFrame frame;
  // 320 x 650 on 1920 x 1080: x = (1920 - 320) / 2 = 800 and y = (1080 - 650) / 2 = 215.
  EXPECT_EQ(list_ini_text({320, 650, kFixedsys.c_str()}, 1920, 1080),
            expected("1920x1080", 800, 215, 320, 650, kFixedsys));
  EXPECT_EQ(list_ini_text({944, 608, kFixedsys.c_str()}, 1024, 768), expected("1024x768", 40, 80, 944, 608, kFixedsys));
  // 650 is taller than 600, so PosY comes out negative, -25, and is written as it is.
  EXPECT_EQ(list_ini_text({320, 650, kFixedsys.c_str()}, 800, 600), expected("800x600", 240, -25, 320, 650, kFixedsys));
}

class ListIniFiles : public test::RegisterFolder {
 protected:
  // Reads the file's raw bytes, so the CR LF line ends are compared too.
  std::string list_ini() const { return tables::ntx::testing::read_bytes(program_ + "/LIST.INI"); }
};

// The scripted front end's desktop is 1280 x 1024.
TEST_F(ListIniFiles, EachWriterHasItsSizeAndFont) {
  struct Case {
    const char* name;
    rt::ExportFn writer;
    long long w, h;
    std::string font;
  };
  // FUL is the 1280 x 1024 desktop less 80 x 160, which is 1200 x 864.
  const Case cases[] = {
      {"BON", LIST_BON, 320, 650, kFixedsys},
      {"NALOG", LIST_NALOG, 340, 340, kFixedsys},
      {"RACUN", LIST_RACUN, 840, 660, "Default Style=font:Lucida Console; charset:238; size:8"},
      {"RESTORAN", LIST_RESTORAN, 600, 500, kFixedsys},
      {"FUL", LIST_FUL, 1200, 864, kFixedsys},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(rt::invoke(c.writer, {}), rt::Value());
    // The margins are halved with integer division: RACUN's 840 x 660 window sits at 220, 182.
    EXPECT_EQ(list_ini(), expected("1280x1024", (1280 - c.w) / 2, (1024 - c.h) / 2, c.w, c.h, c.font));
    // The writer's privates must not outlive its call.
    EXPECT_FALSE(rt::vars::exists("rezolucija"));
  }
}

TEST_F(ListIniFiles, ViewerCourseEndsOnFullScreenSettings) {
  const std::string full = expected("1280x1024", 40, 80, 1200, 864, kFixedsys);
  // No arguments, a lower-case kind, an unknown kind and two exact kinds all leave the full-screen
  // settings behind.
  for (const rt::Args& args : {rt::Args{}, rt::Args{"racun.txt", "bon"}, rt::Args{"racun.txt", "FULL"},
                               rt::Args{"racun.txt", "BON"}, rt::Args{"racun.txt", "RACUN"}}) {
    answers({"1", "1", "1"});
    rt::invoke(VIDIGA_TXT, args);
    EXPECT_EQ(list_ini(), full);
  }
}

// The viewer starts on the kind's settings: a stand-in viewer keeps the
// LIST.INI it finds when it starts.
TEST_F(ListIniFiles, TheViewerStartsOnTheKindsSettings) {
  const std::string seen = root_ + "/seen.ini";
  const std::string viewer = root_ + "/viewer.sh";
  // When run, the script copies LIST.INI into seen.ini, which captures the file as the viewer
  // found it when it started.
  tables::ntx::testing::write_bytes(viewer, "#!/bin/sh\ncp '" + program_ + "/LIST.INI' '" + seen + "'\n");
  // The script must be executable to be run.
  std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
  ::setenv("KASA_VIEWER", viewer.c_str(), 1);
  struct Case {
    rt::Args args;
    long long w, h;
  };
  const Case cases[] = {
      {{"racun.txt", "BON"}, 320, 650},   {{"racun.txt", "NALOG"}, 340, 340},
      {{"racun.txt", "RACUN"}, 840, 660}, {{"racun.txt", "RESTORAN"}, 600, 500},
      {{"racun.txt", "bon"}, 1200, 864},  {{"racun.txt", "FULL"}, 1200, 864},
      {{"racun.txt"}, 1200, 864},
  };
  for (const Case& c : cases) {
    // A case without a kind is traced as "(none)".
    SCOPED_TRACE(c.args[1].text_or("(none)"));
    // Removed first, so a copy left by the previous case cannot pass for this one.
    std::filesystem::remove(seen);
    answers({});
    rt::invoke(VIDIGA_TXT, c.args);
    const std::string ini = tables::ntx::testing::read_bytes(seen);
    // Requiring the CR LF after the number stops 320 from matching a longer value that starts with
    // it.
    EXPECT_NE(ini.find("1280x1024 SizeX=" + std::to_string(c.w) + "\r\n"), std::string::npos) << ini;
    EXPECT_NE(ini.find("1280x1024 SizeY=" + std::to_string(c.h) + "\r\n"), std::string::npos) << ini;
  }
}

}  // namespace
}  // namespace mostran::setup
