/*
 * Tests the handler chain through GUARDED, an export in a one-entry library table. Each case
 * stores its body in work(), calls GUARDED by name, and checks both the value the boundary returns
 * and the trail of handlers that heard the error. SetUp installs a "host" marking handler.
 * expect_host_handler then checks, after each case, that this handler is in force again.
 */
#include "runtime/errors.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/exports.h"
#include "testing/process_state.h"

namespace rt {
namespace {

Error an_error(std::string what) {
  Error e;
  e.operation = "PROBA";
  e.description = std::move(what);
  return e;
}

// Shared by every marking handler and the guard hook. SetUp and each case clear it.
std::vector<std::string>& trail() {
  static std::vector<std::string> t;
  return t;
}

// A handler that notes the error and gives its own mark.
ErrorHandler marking(std::string mark) {
  return [mark](const Error& e) {
    trail().push_back(mark + ":" + e.description);
    return Value(mark);
  };
}

// GUARDED receives only Args, so the case's body reaches it through this static.
std::function<Value()>& work() {
  static std::function<Value()> w;
  return w;
}

// A guarded call: its hook hears of an error first, then hands it to the
// handler that was in force before the call.
Value GUARDED(const Args&) {
  // The hook captures itself by reference to reach previous(). It can only run while the hook is
  // alive, inside GUARDED.
  ScopedErrorHandler hook([&hook](const Error& e) {
    trail().push_back("guard:" + e.description);
    return hook.previous()(e);
  });
  return work()();
}

const ExportEntry kEntries[] = {{"GUARDED", GUARDED, ""}};
const ExportTable kTable{"PROBNA", kEntries, std::size(kEntries)};

class Errors : public ::testing::Test {
 protected:
  void SetUp() override {
    register_library(&kTable);
    install_error_handler(marking("host"));
    trail().clear();
  }
  // The handler in force is the host's.
  void expect_host_handler() {
    trail().clear();
    // Calls the handler directly rather than raising, so no AbandonedCall is thrown here.
    EXPECT_EQ(error_handler()(an_error("posle")), Value("host"));
    EXPECT_EQ(trail(), std::vector<std::string>{"host:posle"});
  }
  testkit::ProcessStateGuard state_;
};

TEST_F(Errors, InstallingHandsBackTheHandlerItReplaces) {
  ErrorHandler previous = install_error_handler(marking("moj"));
  EXPECT_EQ(error_handler()(an_error("a")), Value("moj"));
  EXPECT_EQ(previous(an_error("b")), Value("host"));
  // Putting previous back returns the "moj" handler, and calling that handler marks "moj" while
  // the host is in force again.
  EXPECT_EQ(install_error_handler(previous)(an_error("c")), Value("moj"));
  expect_host_handler();
}

TEST_F(Errors, GuardedCallReachesItsHookAndPutsThePreviousHandlerBack) {
  struct Case {
    const char* name;
    std::function<Value()> work;
    Value result;
    std::vector<std::string> trail;
  };
  const Case cases[] = {
      {"normal return", [] { return Value(5); }, Value(5), {}},
      {"error", []() -> Value { raise_error(an_error("pukla")); }, Value("host"), {"guard:pukla", "host:pukla"}},
      // An exception becomes a run-time error at the boundary, after the
      // guard's scope has ended.
      {"exception out of the body",
       []() -> Value { throw std::runtime_error("boom"); },
       Value("host"),
       {"host:Neo\xe8"
        "ekivana gre\x9aka: boom"}},
      {"nested guard takes the error",
       []() -> Value {
         // Installed inside the hook's scope, so the error goes to inner alone and neither the
         // guard nor the host hears it.
         ScopedErrorHandler inner(marking("inner"));
         raise_error(an_error("duboko"));
       },
       Value("inner"),
       {"inner:duboko"}},
      {"nested guard ended before the error",
       []() -> Value {
         { ScopedErrorHandler inner(marking("inner")); }
         // Inner's scope has already ended, so the hook is back in force and chains to the host.
         raise_error(an_error("kasnije"));
       },
       Value("host"),
       {"guard:kasnije", "host:kasnije"}},
      {"recovered inside",
       [] {
         // recover's handler takes the error before the hook, so only on_error records it and done
         // is false, giving 9.
         bool done = recover([] { raise_error(an_error("pukla")); },
                             [](const Error& e) { trail().push_back("recover:" + e.description); });
         return Value(done ? 1 : 9);
       },
       Value(9),
       {"recover:pukla"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    trail().clear();
    work() = c.work;
    EXPECT_EQ(*call("GUARDED", Args{}), c.result);
    EXPECT_EQ(trail(), c.trail);
    expect_host_handler();
  }
}

TEST_F(Errors, AnAbandonedCallStopsAtTheFault) {
  int steps = 0;
  work() = [&steps]() -> Value {
    ++steps;
    // steps staying at 1 shows that nothing after raise_error ran and the body was not run again.
    raise_error(an_error("stop"));
  };
  EXPECT_EQ(*call("GUARDED", Args{}), Value("host"));
  EXPECT_EQ(steps, 1);
}

TEST_F(Errors, RecoverRunsTheBodyToItsEndWhenNothingIsRaised) {
  bool ran = false;
  // on_error must not run when body raises nothing.
  EXPECT_TRUE(recover([&] { ran = true; }, [](const Error&) { FAIL(); }));
  EXPECT_TRUE(ran);
  expect_host_handler();
}

TEST(ErrorLines, NameTheOperationWhatWasWrongAndTheSystemError) {
  Error e;
  e.operation = "LPT_POS_PRINTER";
  e.description = "Upis nije uspeo: x.bon";
  e.os_code = 13;
  std::vector<std::string> lines = error_lines(e);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Funkcija: LPT_POS_PRINTER");
  EXPECT_EQ(lines[1], "Upis nije uspeo: x.bon");
  // Checked as a prefix only, since the strerror text comes from the platform.
  EXPECT_EQ(lines[2].rfind("Gre\x9aka sistema 13: ", 0), 0u) << lines[2];
}

}  // namespace
}  // namespace rt
