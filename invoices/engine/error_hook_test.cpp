// The error hook of the guarded engine calls: the engine hears of a run-time
// error first, then the handler that was in force gets it; afterwards that
// handler is in force again, on every path and when calls nest.
#include <gtest/gtest.h>

#include <filesystem>

#include "invoices/engine/engine_fixture.h"
#include "invoices/engine/error_hook.h"
#include "runtime/errors.h"

namespace invoices::engine {
namespace {

using Lines = std::vector<std::string>;

class ErrorHook : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::install_error_handler([this](const rt::Error& e) {
      handled_.push_back(e.operation);
      if (on_error_) on_error_(e);
      return rt::Value("handled");
    });
  }

  // The result of a method whose engine call may be abandoned by an error.
  static rt::Value outcome(const std::shared_ptr<ReportManager>& m, const char* method, const rt::Args& args = {}) {
    try {
      return m->send(method, args);
    } catch (const rt::AbandonedCall& abandoned) {
      return abandoned.result;
    }
  }

  // True when the test's handler is the one in force (it counts the error).
  bool test_handler_in_force() {
    size_t before = handled_.size();
    rt::error_handler()(rt::Error{});
    return handled_.size() == before + 1;
  }

  testing::EngineFolder engine;
  std::vector<std::string> handled_;
  std::function<void(const rt::Error&)> on_error_;
};

TEST_F(ErrorHook, EachGuardedCallNotifiesTheEngineThenTheHandlerInForce) {
  struct Case {
    const char* method;
    const char* entry;  // the engine's log line
  };
  const Case cases[] = {
      {"ShowReport", "ShowReport(0)"},
      {"ShowPreparedReport", "ShowPreparedReport()"},
      {"PrepareReport", "PrepareReport(0)"},
      {"DesignReport", "DesignReport()"},
      {"Print", "Print(0)"},
  };
  auto manager = engine.start();
  for (const Case& c : cases) {
    ::setenv("KASA_REPORT_ERROR", (std::string(c.method) + "=pogrešno").c_str(), 1);
    handled_.clear();
    EXPECT_EQ(outcome(manager, c.method), rt::Value("handled")) << c.method;
    EXPECT_EQ(handled_, Lines{c.method}) << c.method;
    EXPECT_EQ(engine.take_log(), (Lines{c.entry, "FrNotifyError()"})) << c.method;
    EXPECT_TRUE(test_handler_in_force()) << c.method;
    EXPECT_TRUE(manager->member("bSaveError").is_object()) << c.method;
  }
  ::unsetenv("KASA_REPORT_ERROR");
  // Without an error: no notice, the handler in force again.
  EXPECT_EQ(outcome(manager, "PrepareReport"), rt::Value(false)) << "no template loaded";
  EXPECT_EQ(engine.take_log(), Lines{"PrepareReport(0)"});
  EXPECT_TRUE(test_handler_in_force());
  // Calls that are not guarded set no hook: the error goes straight on.
  ::setenv("KASA_REPORT_ERROR", "SetTitle=x", 1);
  handled_.clear();
  EXPECT_EQ(outcome(manager, "SetTitle", {rt::Value("KIVO")}), rt::Value("handled"));
  EXPECT_EQ(engine.take_log(), Lines{"SetTitle(\"KIVO\")"});
  EXPECT_EQ(handled_, Lines{"SetTitle"});
  manager->DestroyFR();
}

// An error in a guarded call of a second engine, raised while the first
// engine's guarded call is handling its own error: the second hook hands it
// to the first, which tells its engine and hands it on.
TEST_F(ErrorHook, NestedGuardedCallsHandTheirErrorsOutwards) {
  std::filesystem::copy_file(std::string(::getenv("KASA_LIB")) + "/report_engine.so",
                             engine.folder().file("DRUGI.DLL"));
  auto outer = engine.start();
  auto cls = std::static_pointer_cast<ReportManagerClass>(manager_class().as_object());
  auto inner = std::static_pointer_cast<ReportManager>(cls->New(rt::Args{rt::Value("DRUGI.DLL")}).as_object());
  engine.take_log();
  ::setenv("KASA_REPORT_ERROR", "ShowReport=prvi;PrepareReport=drugi", 1);
  on_error_ = [&](const rt::Error& e) {
    if (e.operation != "ShowReport") return;
    on_error_ = nullptr;
    EXPECT_EQ(outcome(inner, "PrepareReport"), rt::Value("handled"));
  };
  EXPECT_EQ(outcome(outer, "ShowReport"), rt::Value("handled"));
  EXPECT_EQ(handled_, (Lines{"ShowReport", "PrepareReport"}));
  EXPECT_EQ(engine.take_log(),
            (Lines{"ShowReport(0)", "FrNotifyError()", "PrepareReport(0)", "FrNotifyError()", "FrNotifyError()"}));
  EXPECT_TRUE(test_handler_in_force());
  inner->DestroyFR();
  outer->DestroyFR();
}

TEST_F(ErrorHook, FrNotifyErrorBeforeAnyGuardedCallUsesTheDefaultHandler) {
  auto manager = engine.start();
  std::vector<std::string> reported;
  rt::set_default_error_report([&](const rt::Error& e) { reported.push_back(e.operation); });
  rt::Error e;
  e.operation = "X";
  EXPECT_TRUE(manager->FrNotifyError(rt::Args{error_value(e)}).is_nil());
  EXPECT_EQ(reported, Lines{"X"});
  EXPECT_TRUE(handled_.empty());
  manager->DestroyFR();
}

}  // namespace
}  // namespace invoices::engine
