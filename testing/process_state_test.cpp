#include "testing/process_state.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ui/scripted_front_end.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/program_end.h"
#include "runtime/folder_fixture.h"

namespace testkit {
namespace {

rt::Value NOTHING(const rt::Args&) { return {}; }
const rt::ExportEntry kEntries[] = {{"NOTHING", &NOTHING, ""}};
const rt::ExportTable kTable{"PROBE", kEntries, 1};

// Whatever a test changes inside the guard is as it was once the guard goes;
// inside it, the test starts clean with the throwing program end.
TEST(ProcessStateGuard, StartsCleanAndPutsEverythingBack) {
  ui::ScriptedFrontEnd& before = ui::install_script({});
  rt::vars::set_public("cBefore", rt::Value("x"));
  const std::filesystem::path cwd = std::filesystem::current_path();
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
    ASSERT_TRUE(rt::set_data_dir(folder.path()));
  }
  EXPECT_EQ(&ui::front_end(), &before);
  EXPECT_FALSE(rt::vars::exists("cInside"));
  EXPECT_EQ(rt::find_export("NOTHING"), nullptr);
  EXPECT_NE(rt::program_dir(), folder.path());
  EXPECT_EQ(std::filesystem::current_path(), cwd);
  ui::set_front_end(nullptr);
}

}  // namespace
}  // namespace testkit
