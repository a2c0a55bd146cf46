/*
 * Checks that ProcessStateGuard starts a test clean and puts back, on leaving, what was in force
 * before it. The first test sets up a known state outside the guard, changes every part of it
 * inside, and checks each part after the guard goes. The second nests guards to show that only the
 * outermost acts, and that restart() both puts back and starts clean.
 */
#include "testing/process_state.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "platform/tables/work_area.h"
#include "platform/ui/scripted_front_end.h"
#include "runtime/errors.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/program_end.h"
#include "runtime/folder_fixture.h"
#include "runtime/xbase_date.h"

namespace testkit {
namespace {

// A one-entry export table, registered inside the guard so its removal can be seen afterwards.
rt::Value NOTHING(const rt::Args&) { return {}; }
const rt::ExportEntry kEntries[] = {{"NOTHING", &NOTHING, ""}};
const rt::ExportTable kTable{"PROBE", kEntries, 1};

// Whatever a test changes inside the guard is as it was once the guard goes;
// inside it, the test starts clean with the throwing program end.
TEST(ProcessStateGuard, StartsCleanAndPutsEverythingBack) {
  // The front end in force before the guard, compared by address inside and after.
  ui::ScriptedFrontEnd& before = ui::install_script({});
  rt::vars::set_public("cBefore", rt::Value("x"));
  ::setenv("KASA_GUARD_KEPT", "before", 1);
  ::unsetenv("KASA_GUARD_ADDED");
  const std::filesystem::path cwd = std::filesystem::current_path();
  const rt::DateSettings dates = rt::date_settings();
  // Keeps the handler from before the test so the test can put it back at its end.
  const rt::ErrorHandler handler = rt::install_error_handler([](const rt::Error&) { return rt::Value("before"); });
  const rt::ErrorReport report = rt::default_error_report();
  std::vector<std::string> reported;
  // Records each report, so its reappearance after the guard can be seen.
  rt::set_default_error_report([&](const rt::Error& e) { reported.push_back("before " + e.operation); });
  // Made before the guard, so the folder outlives it and can be compared after.
  rt::testing::TestFolder folder("kasa-guard");
  {
    ProcessStateGuard guard;
    EXPECT_FALSE(rt::vars::exists("cBefore"));
    EXPECT_NE(&ui::front_end(), &before);
    EXPECT_THROW(rt::end_program(), rt::ProgramEnd);

    ui::install_script({});
    rt::vars::set_public("cInside", rt::Value(1));
    rt::register_library(&kTable);
    rt::set_program_dir(folder.path());
    // Moves the current folder; the guard must move it back.
    ASSERT_TRUE(rt::set_data_dir(folder.path()));
    rt::set_scratch_folder(folder.path());
    ::setenv("KASA_GUARD_KEPT", "inside", 1);
    ::setenv("KASA_GUARD_ADDED", "inside", 1);
    rt::set_date_settings({.format = "yyyy-mm-dd", .epoch = 1950});
    rt::set_clock([] { return rt::ClockReading{rt::Date::from_ymd(2001, 2, 3)}; });
    rt::install_error_handler([](const rt::Error&) { return rt::Value("inside"); });
    rt::set_default_error_report(nullptr);
    tables::set_deleted(false);
  }
  EXPECT_EQ(&ui::front_end(), &before);
  EXPECT_FALSE(rt::vars::exists("cInside"));
  EXPECT_EQ(rt::find_export("NOTHING"), nullptr);
  EXPECT_NE(rt::program_dir(), folder.path());
  EXPECT_EQ(std::filesystem::current_path(), cwd);
  EXPECT_TRUE(rt::syncs_to_disk(folder.file("T.DBF")));
  EXPECT_STREQ(::getenv("KASA_GUARD_KEPT"), "before");
  EXPECT_EQ(::getenv("KASA_GUARD_ADDED"), nullptr);
  EXPECT_EQ(rt::date_settings().format, dates.format);
  EXPECT_EQ(rt::date_settings().epoch, dates.epoch);
  EXPECT_NE(rt::today(), rt::Date::from_ymd(2001, 2, 3));
  EXPECT_EQ(rt::error_handler()(rt::Error{}), rt::Value("before"));
  rt::Error e;
  e.operation = "X";
  rt::default_error_handler(e);
  EXPECT_EQ(reported, std::vector<std::string>{"before X"}) << "the default error report is put back";
  // The guard's clearing turns SET DELETED back on, undoing the false set inside.
  EXPECT_TRUE(tables::deleted_hidden());
  // The test undoes its own changes from before the guard, so later tests start from the state it
  // found.
  rt::install_error_handler(handler);
  rt::set_default_error_report(report);
  ::unsetenv("KASA_GUARD_KEPT");
  ui::set_front_end(nullptr);
}

// A guard inside another (a folder fixture inside a test's fixture) leaves
// the state alone both ways; restart() puts everything back and starts
// clean, as for the next test.
TEST(ProcessStateGuard, OnlyTheOutermostActsAndRestartStartsAgain) {
  const std::filesystem::path cwd = std::filesystem::current_path();
  rt::testing::TestFolder folder("kasa-guard");
  // Lives until the test ends, so it is the outermost guard throughout.
  ProcessStateGuard outer;
  rt::vars::set_public("cOuter", rt::Value(1));
  {
    ProcessStateGuard inner;
    EXPECT_TRUE(rt::vars::exists("cOuter")) << "an inner guard starts nothing";
    rt::vars::set_public("cInner", rt::Value(2));
  }
  // Leaving the inner guard changes nothing: the variable it set is still there.
  EXPECT_TRUE(rt::vars::exists("cInner")) << "an inner guard puts nothing back";

  ASSERT_TRUE(rt::set_data_dir(folder.path()));
  ::setenv("KASA_GUARD_ADDED", "inside", 1);
  // Ends and begins again: variables gone, folder and environment as they were, the throwing
  // program end back in force.
  outer.restart();
  EXPECT_FALSE(rt::vars::exists("cOuter"));
  EXPECT_FALSE(rt::vars::exists("cInner"));
  EXPECT_EQ(std::filesystem::current_path(), cwd);
  EXPECT_EQ(::getenv("KASA_GUARD_ADDED"), nullptr);
  EXPECT_THROW(rt::end_program(), rt::ProgramEnd);
}

}  // namespace
}  // namespace testkit
