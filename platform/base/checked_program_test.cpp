#include "platform/base/checked_program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "runtime/folder_fixture.h"
#include "runtime/folders.h"
#include "testing/files.h"
#include "testing/process_state.h"

namespace base {
namespace {

// A folder holding a program that leaves "NAME ARGS" in a file of the test
// when it runs (its path written into it: a script started by descriptor
// does not know its own path).
class CheckedPrograms : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(bin()); }
  void TearDown() override {
    set_checked_program_hook(nullptr);
    std::filesystem::permissions(bin(), std::filesystem::perms::owner_all);
  }

 public:  // the cases below make their programs through these
  std::string bin() const { return folder_.file("bin"); }
  std::string ran() const { return folder_.file("ran.txt"); }
  std::string program(const std::string& name, const std::string& says) const {
    const std::string path = bin() + "/" + name;
    testkit::spit(path, "#!/bin/sh\necho " + says + " \"$@\" > '" + ran() + "'\n");
    ::chmod(path.c_str(), 0755);
    return path;
  }
  // Starts it and waits: its exit status, or why it was not started.
  std::string run(const std::string& path) {
    const StartedProgram started = start_checked({path, "a b", "$(c)"});
    if (!started.started()) return started.error;
    return "exit " + std::to_string(wait_for(started.pid));
  }

 protected:
  std::string what_ran() const {
    return std::filesystem::exists(ran()) ? testkit::slurp(ran()) : "<nothing>";
  }

  testkit::ProcessStateGuard state_;
  rt::testing::TestFolder folder_{"checked-program"};
};

// A program and its folder that only the running user or root can change
// run; anything another user could have put there or changed is refused,
// naming what is wrong, and nothing runs.
TEST_F(CheckedPrograms, OnlyAProgramNoOtherUserCouldPutThereRuns) {
  struct Case {
    const char* name;
    std::function<std::string(CheckedPrograms&)> make;  // the program's path
    std::string outcome;                                  // "exit 0" or why it was refused
  };
  const auto other = [] { return ::geteuid() + 4242; };
  const Case cases[] = {
      {"a private folder", [](CheckedPrograms& t) { return t.program("view", "view"); }, "exit 0"},
      {"a sticky folder others write",
       [](CheckedPrograms& t) {
         ::chmod(t.bin().c_str(), 01777);
         return t.program("view", "view");
       },
       "exit 0"},
      {"a binary", [](CheckedPrograms& t) {
         std::filesystem::copy_file("/bin/true", t.bin() + "/true");
         return t.bin() + "/true";
       },
       "exit 0"},
      {"a folder the group writes",
       [](CheckedPrograms& t) {
         ::chmod(t.bin().c_str(), 0770);
         return t.program("view", "view");
       },
       "/bin: a folder others may write"},
      {"a folder others write",
       [](CheckedPrograms& t) {
         ::chmod(t.bin().c_str(), 0757);
         return t.program("view", "view");
       },
       "/bin: a folder others may write"},
      {"a program the group writes",
       [](CheckedPrograms& t) {
         const std::string path = t.program("view", "view");
         ::chmod(path.c_str(), 0775);
         return path;
       },
       "a program others may write"},
      {"a link to a program",
       [](CheckedPrograms& t) {
         t.program("view", "view");
         std::filesystem::create_symlink(t.bin() + "/view", t.bin() + "/link");
         return t.bin() + "/link";
       },
       "a link, not a regular file"},
      {"a program of another user",
       [other](CheckedPrograms& t) {
         const std::string path = t.program("view", "view");
         if (::geteuid() == 0)
           EXPECT_EQ(::chown(path.c_str(), other(), static_cast<gid_t>(-1)), 0);
         else
           rt::set_running_user(other());  // then the folder is another's too: told first
         return path;
       },
       ::geteuid() == 0 ? "a program of another user" : "/bin: a folder of another user"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(bin());
    std::filesystem::create_directories(bin());
    std::filesystem::remove(ran());
    const std::string path = c.make(*this);
    const std::string outcome = run(path);
    rt::set_running_user(std::nullopt);
    if (c.outcome.starts_with("/bin"))
      EXPECT_EQ(outcome, folder_.path() + c.outcome);
    else
      EXPECT_EQ(outcome, c.outcome);
    if (c.outcome != "exit 0") {
      EXPECT_EQ(what_ran(), "<nothing>");
    } else if (!path.ends_with("true")) {
      EXPECT_EQ(what_ran(), "view a b $(c)\n") << "the arguments as given, no shell";
    }
  }
}

// What runs is the file that was checked: a program put at the name once
// the check is done (a link, or another file renamed there) does not run.
TEST_F(CheckedPrograms, TheFileCheckedIsTheFileStarted) {
  const std::string path = program("view", "checked");
  const std::string other = folder_.file("elsewhere");
  testkit::spit(other, "#!/bin/sh\necho planted > '" + ran() + "'\n");
  ::chmod(other.c_str(), 0755);
  for (const bool as_link : {false, true}) {
    SCOPED_TRACE(as_link ? "a link" : "another file");
    program("view", "checked");
    std::filesystem::remove(ran());
    set_checked_program_hook([&](const std::string& checked) {
      std::filesystem::remove(checked);
      if (as_link)
        std::filesystem::create_symlink(other, checked);
      else
        std::filesystem::copy_file(other, checked);
    });
    EXPECT_EQ(run(path), "exit 0");
    EXPECT_EQ(what_ran(), "checked a b $(c)\n");
  }
}

TEST_F(CheckedPrograms, AMissingProgramOrFolderIsNamed) {
  EXPECT_EQ(run(bin() + "/none"), "No such file or directory");
  EXPECT_EQ(run(folder_.file("none/view")), folder_.file("none") + ": No such file or directory");
  testkit::spit(bin() + "/plain", "not a program");
  ::chmod((bin() + "/plain").c_str(), 0644);
  EXPECT_EQ(run(bin() + "/plain"), "Permission denied");
}

}  // namespace
}  // namespace base
