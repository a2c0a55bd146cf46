/*
 * Opens two tables in areas 1 and 2. It checks that the field lookup follows whichever area is
 * selected, ignores case and surrounding blanks, and answers false for an empty name or an area
 * with nothing open.
 */
#include "platform/base/field_exists.h"

#include <gtest/gtest.h>

#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "testing/status_checks.h"

namespace base {
namespace {

TEST(FieldExists, AsksTheSelectedArea) {
  tables::testing::TestFolder folder;
  ASSERT_TRUE(tables::dbcreate("CROBA", {{"ROBS_", 'C', 13, 0}, {"VEZA1_", 'C', 10, 0}}).ok());
  ASSERT_TRUE(tables::dbcreate("ROBA", {{"ROBS_", 'C', 13, 0}}).ok());
  tables::select_area(1);
  ASSERT_TRUE(tables::use("CROBA").ok());
  tables::select_area(2);
  ASSERT_TRUE(tables::use("ROBA").ok());

  EXPECT_TRUE(POSTOJI_POLJE("ROBS_"));
  EXPECT_FALSE(POSTOJI_POLJE("VEZA1_"));
  tables::select_area(1);
  EXPECT_TRUE(POSTOJI_POLJE("VEZA1_"));
  EXPECT_TRUE(POSTOJI_POLJE(" veza1_ "));
  EXPECT_FALSE(POSTOJI_POLJE("VEZA2_"));
  EXPECT_FALSE(POSTOJI_POLJE(""));
  // Area 3 was never given a table.
  tables::select_area(3);  // empty area
  EXPECT_FALSE(POSTOJI_POLJE("ROBS_"));
  EXPECT_OK(tables::close_all());
}

}  // namespace
}  // namespace base
