#include "platform/base/temp_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "runtime/folders.h"
#include "runtime/leftovers.h"
#include "runtime/folder_fixture.h"
#include "testing/forked_child.h"
#include "testing/process_state.h"

namespace base {
namespace {

TEST(TempNames, EveryCallGivesANewWritableNameInAPrivateFolder) {
  std::set<std::string> names;
  for (const char* prefix : {"f1", "f2", "fb", "1", "2", "RD", "f1", "f1"}) {
    std::string name = GDE_TMP(prefix);
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(names.insert(name).second) << name;
    EXPECT_EQ(name.rfind(temp_folder() + "/" + prefix, 0), 0u) << name;
    std::ofstream(name + ".DBF") << "x";
    EXPECT_TRUE(rt::file_exists(name + ".DBF")) << name;
  }
  struct stat st {};
  ASSERT_EQ(::stat(temp_folder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// The work folder of a killed run goes when the next run makes its own; a
// live run's folder and folders that are no work folders stay.
TEST(TempNames, WorkFoldersOfKilledRunsAreSwept) {
  rt::testing::TestFolder root("sweep");
  auto make = [&](const std::string& name, bool marked) {
    std::filesystem::create_directory(root.file(name));
    std::ofstream(root.file(name + "/f1000001.DBF")) << std::string(4096, 'x');
    if (marked) std::ofstream(root.file(name + "/" + std::string(rt::kHeldMark)));
  };
  make("kasa-Killed", true);
  make("kasa-Living", true);
  make("kasa-NoMark", false);
  make("kasa-store-Abc123", true);
  const int held = ::open(root.file("kasa-Living/" + std::string(rt::kHeldMark)).c_str(), O_RDWR);
  ASSERT_TRUE(rt::hold(held));
  testkit::ForkedChild other([] {  // the living run is another process
    ::pause();
    return 0;
  });
  ::close(held);  // the child's copy still holds it

  sweep_work_folders(root.path());
  other.kill();
  EXPECT_EQ(root.listing(), "kasa-Living kasa-NoMark kasa-store-Abc123");
}

// Runs start side by side, each sweeping the folders of killed runs as it
// makes its own: a folder another run is making is never taken for one.
TEST(TempNames, AFolderBeingMadeIsNeverSweptByAnotherRun) {
  rt::testing::TestFolder root("sweep-race");
  testkit::ForkedChild sweeper([&] {
    for (;;) sweep_work_folders(root.path());
    return 0;
  });
  ::setenv("TMPDIR", root.path().c_str(), 1);
  int lost = 0;
  for (int run = 0; run < 300; ++run) {
    testkit::ForkedChild starting([] {
      const std::string folder = temp_folder();
      return !folder.empty() && rt::file_exists(folder + "/" + std::string(rt::kHeldMark)) ? 0 : 1;
    });
    lost += starting.wait() != 0;
  }
  ::unsetenv("TMPDIR");
  sweeper.kill();
  EXPECT_EQ(lost, 0);
}

TEST(TempNames, TmpIsOneFixedNameInTheProgramFolder) {
  testkit::ProcessStateGuard state;
  rt::testing::TestFolder program("tmp-names");
  rt::set_program_dir(program.path());
  EXPECT_EQ(TMP("ARTIKLI", "DBF"), program.file("ARTIKLI.DBF"));
  EXPECT_EQ(TMP("ARTIKLI", "DBF"), TMP("ARTIKLI", "DBF"));
}

}  // namespace
}  // namespace base
