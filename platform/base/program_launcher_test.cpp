#include "platform/base/program_launcher.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/ui/scripted_front_end.h"
#include "runtime/folders.h"
#include "runtime/folder_fixture.h"
#include "testing/process_state.h"

namespace base {
namespace {

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::set_program_dir(program.path()); }
  // A program of the program folder that writes its arguments, one a line.
  void install(const std::string& name) {
    program.write(name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + program.file("args.txt") + "'\n");
    ::chmod(program.file(name).c_str(), 0755);
  }
  testkit::ProcessStateGuard state_;
  rt::testing::TestFolder program{"launcher"};
};

TEST_F(LauncherTest, StartsTheProgramFolderProgramWithItsArgumentsAsGiven) {
  install("norvak");
  ui::ScriptedFrontEnd& fe = ui::install_script({});
  // The ".EXE" name finds the program without it; NIL and the logical are
  // not passed on; no byte of an argument is interpreted.
  EXPECT_TRUE(START_EXE_PROGRAMA(rt::Args{rt::Value("NORVAK.EXE"), rt::Value("F"), rt::Value("Faktura; rm -rf $HOME"),
                                          rt::Value(), rt::Value(false)}));
  EXPECT_EQ(program.read("args.txt"), "F\nFaktura; rm -rf $HOME\n");
  EXPECT_TRUE(fe.log().empty());
}

TEST_F(LauncherTest, MissingOrUnstartableProgramIsShownInABox) {
  ui::ScriptedFrontEnd& fe = ui::install_script({"1", "1"});
  EXPECT_FALSE(START_EXE_PROGRAMA(rt::Args{rt::Value("NORVAK.EXE"), rt::Value("F")}));
  ASSERT_EQ(fe.log().size(), 1u);
  EXPECT_EQ(fe.log()[0].title, "Nema programa:");
  EXPECT_EQ(fe.log()[0].lines, std::vector<std::string>{program.file("NORVAK.EXE")});

  program.write("NORVAK.EXE", "not a program");  // not executable
  EXPECT_FALSE(START_EXE_PROGRAMA(rt::Args{rt::Value("NORVAK.EXE")}));
  EXPECT_EQ(fe.log().back().title, "Program nije pokrenut:");
}

TEST_F(LauncherTest, ANameWithAFolderIsNeverLookedFor) {
  EXPECT_EQ(program_in_program_folder("../bin/sh"), "");
  EXPECT_EQ(program_in_program_folder("/bin/sh"), "");
  EXPECT_EQ(program_in_program_folder("sh"), "");  // not on the search path
}

}  // namespace
}  // namespace base
