/*
 * Tests the engine callbacks against real tables and the loaded table drivers. Process state and a
 * temporary folder are restored and removed around each test.
 */
#include "invoices/engine/report_callbacks.h"

#include <gtest/gtest.h>

#include "platform/tables/work_areas.h"
#include "runtime/folder_fixture.h"
#include "testing/process_state.h"
#include "testing/status_checks.h"

namespace invoices::engine {
namespace {

class ReportCallbacksTest : public ::testing::Test {
 protected:
  // Each call creates and opens a new file, T1.DBF then T2.DBF, so the later table takes over the
  // selected work area.
  std::string table(const std::vector<tables::FieldInfo>& fields) {
    std::string path = folder.file("T" + std::to_string(++count) + ".DBF");
    EXPECT_TRUE(tables::dbcreate(path, fields).ok());
    EXPECT_TRUE(tables::use(path).ok());
    return path;
  }
  testkit::ProcessStateGuard state;
  rt::testing::TestFolder folder{"report-callbacks"};
  int count = 0;
};

TEST_F(ReportCallbacksTest, StructureOfTheSelectedTable) {
  table({{"DATUM", 'D', 8, 0}});
  EXPECT_EQ(FNDBSTRUCT({}), rt::Value("DATUM,D,8,0;"));
  table({{"A", 'C', 40, 0}, {"B", 'N', 12, 2}});
  EXPECT_EQ(FNDBSTRUCT({rt::Value("ignored")}), rt::Value("A,C,40,0;B,N,12,2;"));
  EXPECT_OK(tables::close_area());
  // With the work area closed, no fields give the empty text.
  EXPECT_EQ(FNDBSTRUCT({}), rt::Value(""));
}

TEST_F(ReportCallbacksTest, DriverNameMustMatchExactly) {
  std::vector<std::string> drivers = tables::driver_names();
  ASSERT_FALSE(drivers.empty());
  const std::string& name = drivers.front();
  EXPECT_EQ(CHECKDBELOADED({rt::Value(name)}), rt::Value(true));
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The lower-case name matches only when the driver name is already lower-case.
  EXPECT_EQ(CHECKDBELOADED({rt::Value(lower)}), rt::Value(lower == name));
  // A name one character short, or with a trailing space, does not match.
  EXPECT_EQ(CHECKDBELOADED({rt::Value(name.substr(0, name.size() - 1))}), rt::Value(false));
  EXPECT_EQ(CHECKDBELOADED({rt::Value(name + " ")}), rt::Value(false));
  // No argument at all gives false, not an error.
  EXPECT_EQ(CHECKDBELOADED({}), rt::Value(false));
}

TEST_F(ReportCallbacksTest, DoNothingGivesNoValue) { EXPECT_TRUE(DONOTHING({rt::Value(1), rt::Value("x")}).is_nil()); }

}  // namespace
}  // namespace invoices::engine
