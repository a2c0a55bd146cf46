#include "runtime/kept_copy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <set>

#include "runtime/folder_fixture.h"
#include "runtime/leftovers.h"
#include "testing/shared_file.h"
#include "testing/process_state.h"
#include "testing/status_checks.h"

namespace rt {
namespace {

// The names keep their length, so an 8.3 name stays one, and never repeat.
TEST(KeptCopy, NamesKeepTheirLengthAndNeverRepeat) {
  struct Case {
    std::string first;
    std::vector<std::pair<size_t, std::string>> at;
  } cases[] = {
      {"/d/KBLOK_02.BAK",
       {{0, "/d/KBLOK_02.BAK"}, {1, "/d/KBLOK_02.BA1"}, {9, "/d/KBLOK_02.BA9"}, {10, "/d/KBLOK_02.B10"},
        {99, "/d/KBLOK_02.B99"}, {100, "/d/KBLOK_02.100"}, {999, "/d/KBLOK_02.999"}}},
      {"/d/KASA.INI.bak", {{0, "/d/KASA.INI.bak"}, {1, "/d/KASA.INI.ba1"}, {42, "/d/KASA.INI.b42"}}},
      // A name without an extension has no other name.
      {"/d.x/KOPIJA", {{0, "/d.x/KOPIJA"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    const std::vector<std::string> names = copy_names(c.first);
    for (const auto& [i, name] : c.at) {
      ASSERT_LT(i, names.size());
      EXPECT_EQ(names[i], name);
    }
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    for (const std::string& name : names) EXPECT_EQ(name.size(), c.first.size()) << name;
  }
  EXPECT_EQ(copy_names("/d/KBLOK_02.BAK").size(), 1000u);
}

class KeptCopies : public ::testing::Test {
 protected:
  void SetUp() override { folder_.write("ORIGINAL.DBF", "the table"); }
  std::string at(const std::string& name) const { return folder_.file(name); }
  std::string original() const { return at("ORIGINAL.DBF"); }
  testkit::ProcessStateGuard state_;
  testing::TestFolder folder_{"kasa-copies"};
};

// Whatever stands under a name (an older copy in any case of its letters, a
// folder, a link to nothing) is kept as it is and passed over.
TEST_F(KeptCopies, WhatStandsUnderANameIsKeptAndPassedOver) {
  std::string made;
  ASSERT_OK(keep_copy(at("KBLOK_02.BAK"), original(), "first", made));
  EXPECT_EQ(made, at("KBLOK_02.BAK"));

  folder_.write("kblok_02.ba1", "an operator's copy");
  ASSERT_EQ(::mkdir(at("KBLOK_02.BA2").c_str(), 0755), 0);
  ASSERT_EQ(::symlink(at("elsewhere").c_str(), at("KBLOK_02.BA3").c_str()), 0);
  ASSERT_OK(keep_copy(at("KBLOK_02.BAK"), original(), "second", made));
  EXPECT_EQ(made, at("KBLOK_02.BA4"));

  EXPECT_EQ(folder_.read("KBLOK_02.BAK"), "first");
  EXPECT_EQ(folder_.read("kblok_02.ba1"), "an operator's copy");
  EXPECT_EQ(folder_.read("KBLOK_02.BA4"), "second");
  EXPECT_EQ(folder_.read("elsewhere"), "<missing>");
  EXPECT_EQ(folder_.listing(), "KBLOK_02.BA2 KBLOK_02.BA3 KBLOK_02.BA4 KBLOK_02.BAK ORIGINAL.DBF kblok_02.ba1");
}

// A copy is never more open than its original: its mode is the original's
// less what the umask takes away, and its group the original's. The mode
// is its own from the moment it exists, so nobody the original keeps out
// opens the copy before it is written (a code file of the owner's alone).
TEST_F(KeptCopies, ACopyIsNoMoreOpenThanItsOriginal) {
  struct Case {
    mode_t original;
    mode_t umask;
    mode_t copy;
  } cases[] = {
      {0600, 022, 0600}, {0600, 0, 0600}, {0640, 022, 0640}, {0640, 007, 0640},
      {0640, 077, 0600}, {0660, 007, 0660}, {0644, 0, 0644}, {0755, 0, 0644},
  };
  const std::optional<gid_t> group = testkit::other_group();
  for (const Case& c : cases) {
    SCOPED_TRACE("original " + std::to_string(c.original) + " umask " + std::to_string(c.umask));
    ASSERT_EQ(::chmod(original().c_str(), c.original), 0);
    if (group) {
      ASSERT_EQ(::chown(original().c_str(), static_cast<uid_t>(-1), *group), 0);
    }
    const mode_t umask_before = ::umask(c.umask);
    mode_t mode_when_made = 07777;
    set_made_file_hook([&](const std::string& name) {
      struct stat st {};
      if (::stat(name.c_str(), &st) == 0) mode_when_made = st.st_mode & 07777;
    });
    std::string made;
    const Status kept = keep_copy(at("K.BAK"), original(), "bytes", made);
    set_made_file_hook(nullptr);
    ::umask(umask_before);
    ASSERT_OK(kept);
    const testkit::Owner copy = testkit::owner_of(made);
    EXPECT_EQ(copy.mode, c.copy);
    EXPECT_EQ(copy.group, testkit::owner_of(original()).group);
    EXPECT_EQ(mode_when_made & ~c.copy, 0u) << "made wider than the copy is";
    ASSERT_EQ(::unlink(made.c_str()), 0);
  }
}

TEST_F(KeptCopies, EveryNameTakenWritesNothing) {
  for (const std::string& name : copy_names(at("K.BAK"))) folder_.write(name.substr(name.rfind('/') + 1), "old");
  std::string made = "x";
  const Status s = keep_copy(at("K.BAK"), original(), "new", made);
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(errno, EEXIST);
  EXPECT_NE(s.message().find(at("K.999")), std::string::npos) << s.message();
  EXPECT_EQ(made, "");
  for (const std::string& name : copy_names(at("K.BAK"))) ASSERT_EQ(folder_.read(name.substr(name.rfind('/') + 1)), "old");
}

}  // namespace
}  // namespace rt
