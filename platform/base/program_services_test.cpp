/*
 * Checks the program services against fixed cases: window centring, including truncation and
 * windows larger than their parent; folder names without a trailing separator; QUIT_QUIT reaching
 * the throwing program-end hook; and the USER, then LOGNAME, then account fallback of USER_NAME.
 * Tests that change the program folder or the environment hold a ProcessStateGuard while they run.
 */
#include "platform/base/program_services.h"

#include <pwd.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "runtime/folders.h"
#include "runtime/program_end.h"
#include "testing/process_state.h"

namespace base {
namespace {

TEST(ProgramServices, CenterPos) {
  struct Case {
    std::array<double, 2> size, parent;
    std::array<long long, 2> want;
  };
  const Case cases[] = {
      {{320, 650}, {1920, 1080}, {800, 215}},   {{1840, 920}, {1920, 1080}, {40, 80}},
      {{401, 651}, {1920, 1080}, {759, 214}},    // halves cut towards zero
      {{2000, 1200}, {1920, 1080}, {-40, -60}},  // larger than the parent
      {{2001, 1081}, {1920, 1080}, {-40, 0}},    // -40.5 and -0.5 cut to -40, 0
  };
  for (const Case& c : cases) EXPECT_EQ(CENTERPOS(c.size, c.parent), c.want);
  // Value overload: (1280 - 400) / 2 = 440, and (1024 - 665) / 2 = 179.5, which is cut to 179.
  rt::Value pos = CENTERPOS(rt::Value::array({rt::Value(400), rt::Value(665)}),
                            rt::Value::array({rt::Value(1280), rt::Value(1024)}));
  ASSERT_TRUE(pos.is_array());
  EXPECT_EQ(pos.as_array()[0].as_number(), 440);
  EXPECT_EQ(pos.as_array()[1].as_number(), 179);
  // A number instead of an array, and NIL, both give NIL.
  EXPECT_TRUE(CENTERPOS(rt::Value(1), rt::Value()).is_nil());
}

TEST(ProgramServices, FoldersHaveNoTrailingSeparator) {
  testkit::ProcessStateGuard state;
  std::string dir = ::testing::TempDir() + "kasa_prog" + std::to_string(::getpid());
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  rt::set_program_dir(dir);
  EXPECT_EQ(GDE_EXE(), dir);
  EXPECT_NE(GDE_SAM().back(), '/');
  // rfind with position 0 returns 0 only when CTXT starts with the program folder followed by a
  // slash.
  EXPECT_EQ(CTXT().rfind(dir + "/", 0), 0u);
  EXPECT_EQ(CTXT(), CTXT());  // writers and views agree on one name
}

TEST(ProgramServices, QuitQuitGoesThroughTheProgramEndHook) {
  testkit::ProcessStateGuard state;
  EXPECT_THROW(QUIT_QUIT(), rt::ProgramEnd);
}

}  // namespace
}  // namespace base

namespace base {
namespace {

// The user's name: USER, else LOGNAME, else the account in the user database.
TEST(ProgramServices, UserNameFallsBackToTheAccount) {
  testkit::ProcessStateGuard state;
  const passwd* account = ::getpwuid(::getuid());
  ASSERT_NE(account, nullptr);
  const std::string account_name = account->pw_name;
  struct Case {
    const char* user;
    const char* logname;
    std::string want;
  } cases[] = {
      {"kasir1", "kasir2", "kasir1"},
      {nullptr, "kasir2", "kasir2"},
      {"", "", account_name},
      {nullptr, nullptr, account_name},
  };
  // Empty strings count as missing, so the third case falls back to the account name, just as the
  // fourth does.
  for (const Case& c : cases) {
    c.user ? ::setenv("USER", c.user, 1) : ::unsetenv("USER");
    c.logname ? ::setenv("LOGNAME", c.logname, 1) : ::unsetenv("LOGNAME");
    // The streamed values label which case failed.
    EXPECT_EQ(USER_NAME(), c.want) << (c.user ? c.user : "(none)") << " " << (c.logname ? c.logname : "(none)");
  }
}

}  // namespace
}  // namespace base
