// Tests only: a data folder of the test's own, current while it lives, with
// the process state of testing/process_state.h, and small DBF fixtures made
// through the table engine.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/tables/work_areas.h"
#include "runtime/folder_fixture.h"
#include "testing/process_state.h"
#include "testing/status_checks.h"

namespace package::testing {

class DataFolder : public rt::testing::TestFolder {
 public:
  explicit DataFolder(std::string_view prefix = "package") : rt::testing::TestFolder(prefix) {}

 private:
  rt::testing::CurrentFolder cwd_{path()};
  testkit::ProcessStateGuard state_;
};

using Row = std::vector<std::pair<std::string, rt::Value>>;

// A new table `file` with `fields` and `rows` (each a list of field, value).
inline void make_table(const std::string& file, const std::vector<tables::FieldInfo>& fields,
                       const std::vector<Row>& rows) {
  tables::KeepSelection keep;
  EXPECT_OK(tables::dbcreate(file, fields));
  EXPECT_OK(tables::use(file, {.alias = "FIXTURE", .new_area = true}));
  for (const Row& row : rows) {
    EXPECT_OK(tables::append_blank());
    for (const auto& [name, value] : row) testkit::must(tables::replace(name, value));
  }
  EXPECT_OK(tables::close_area());
}

}  // namespace package::testing
