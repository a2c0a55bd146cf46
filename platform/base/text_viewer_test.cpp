/*
 * Tests LISTAJ against a shell-script viewer placed in a fresh program folder, with a scripted
 * front end whose log records each box shown. One test passes a path full of shell characters and
 * expects it as one argument. Others cover a viewer given as a full path with a backslashed,
 * differently cased file name, the info box when no viewer is set, and the error box for a viewer
 * that cannot start.
 */
#include "platform/base/text_viewer.h"

#include <unistd.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/ui/scripted_front_end.h"
#include "runtime/folders.h"
#include "runtime/folder_fixture.h"
#include "testing/process_state.h"

namespace base {
namespace {

class TextViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::set_program_dir(dir_);
    // A viewer that records how it was started.
    std::string viewer = dir_ + "/viewer.sh";
    // The script writes its argument count and its first argument on separate lines, so a single
    // argument reads back as "1\n<path>\n".
    std::ofstream(viewer) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + dir_ + "/args.txt'\n";
    ::chmod(viewer.c_str(), 0755);
  }
  ui::ScriptedFrontEnd& script(std::vector<std::string> lines) { return ui::install_script(std::move(lines)); }
  std::string args() {
    std::ifstream in(dir_ + "/args.txt");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // It is declared before folder_, so it is built first and destroyed last.
  testkit::ProcessStateGuard state_;
  rt::testing::TestFolder folder_{"kasa-viewer"};
  std::string dir_ = folder_.path();
};

TEST_F(TextViewerTest, StartsViewerWithFileAsOneArgument) {
  ui::ScriptedFrontEnd& fe = script({});
  // Taken in the program folder, by name.
  ::setenv("KASA_VIEWER", "viewer.sh", 1);
  // The path holds a blank, ";", "$(...)" and backquotes. No file x afterwards shows that no shell
  // ever read the name.
  std::string odd = dir_ + "/a b;$(touch x) `y`.txt";
  LISTAJ(odd);
  EXPECT_EQ(args(), "1\n" + odd + "\n");
  EXPECT_TRUE(fe.log().empty());
  EXPECT_FALSE(rt::file_exists(dir_ + "/x"));
}

TEST_F(TextViewerTest, FullPathAndBackslashes) {
  script({});
  ::setenv("KASA_VIEWER", (dir_ + "/viewer.sh").c_str(), 1);
  std::ofstream(dir_ + "/IZVESTAJ.TXT") << "x";
  // The file exists as IZVESTAJ.TXT. The viewer must get that spelling with "/" separators, so
  // resolve_path has to map both the separators and the case.
  LISTAJ(dir_ + "\\izvestaj.txt");  // "\" separates, the case does not matter
  EXPECT_EQ(args(), "1\n" + dir_ + "/IZVESTAJ.TXT\n");
}

TEST_F(TextViewerTest, NoViewerShowsThePath) {
  ui::ScriptedFrontEnd& fe = script({"1"});
  // This test sets no viewer, so the single box is informational and its last line is the path
  // itself.
  LISTAJ(dir_ + "/lpt1_kasa.bon");
  ASSERT_EQ(fe.log().size(), 1u);
  EXPECT_EQ(fe.log()[0].detail, "info");
  EXPECT_EQ(fe.log()[0].lines.back(), dir_ + "/lpt1_kasa.bon");
}

TEST_F(TextViewerTest, ViewerThatCannotStartGivesErrorBox) {
  ui::ScriptedFrontEnd& fe = script({"1"});
  ::setenv("KASA_VIEWER", "nema_ga", 1);
  // "nema_ga" holds no "/", so it is taken in the program folder; there is no such file there, so
  // starting it fails.
  LISTAJ(dir_ + "/a.txt");
  ASSERT_EQ(fe.log().size(), 1u);
  EXPECT_EQ(fe.log()[0].detail, "error");
  EXPECT_EQ(fe.log()[0].lines[1], dir_ + "/nema_ga");  // never searched on PATH
}

}  // namespace
}  // namespace base
