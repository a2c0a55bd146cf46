#include "platform/base/index_notice.h"

#include <gtest/gtest.h>

#include "platform/tables/ntx/ntx_page.h"
#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/scripted_front_end.h"
#include "testing/status_checks.h"

namespace base {
namespace {

using Kind = ui::LogEntry::Kind;

// An ordinary exclusive open that finds an index whose update was cut short
// builds it again and says so as the register's start does: the same line
// on the wait notice while the build runs, no box.
TEST(IndexNotice, AnOpenThatBuildsAnIndexAgainSaysSo) {
  tables::testing::TestFolder folder;
  ui::ScriptedFrontEnd& fe = ui::install_script({});
  ASSERT_OK(tables::dbcreate("KUP", {{"KUDS_", 'C', 4, 0}}));
  ASSERT_OK(tables::use("KUP"));
  for (const char* k : {"0002", "0001"}) ASSERT_OK(tables::append_record({{"KUDS_", k}}));
  ASSERT_OK(tables::index_on("KUDS_", "KUP_S"));
  ASSERT_OK(tables::close_all());
  std::string index = tables::testing::slurp(folder.file("KUP_S.NTX"));
  index.replace(tables::ntx::format::kOffUpdateMark, 4, "UPDT");
  tables::testing::spit(folder.file("KUP_S.NTX"), index);

  ASSERT_OK(tables::use("KUP", {.indexes = {"KUP_S"}}));
  EXPECT_TRUE(tables::area().order_file(1)->rebuilt());
  EXPECT_EQ(tables::field_get("KUDS_").as_text(), "0001");
  ASSERT_OK(tables::close_all());
  ASSERT_EQ(fe.log().size(), 2u) << fe.transcript();
  EXPECT_EQ(fe.log()[0].kind, Kind::Wait);
  EXPECT_EQ(fe.log()[0].title, "Upis u indeks KUP_S.NTX je bio prekinut: indeks se formira ponovo");
  EXPECT_EQ(fe.log()[1].kind, Kind::WaitEnd);
  EXPECT_EQ(fe.log()[0].title, index_rebuild_text("KUP_S.NTX", "KUP.DBF", tables::IndexState::Interrupted));

  // An index that fits is opened without a word.
  ui::ScriptedFrontEnd& quiet = ui::install_script({});
  ASSERT_OK(tables::use("KUP", {.indexes = {"KUP_S"}}));
  EXPECT_FALSE(tables::area().order_file(1)->rebuilt());
  ASSERT_OK(tables::close_all());
  EXPECT_TRUE(quiet.log().empty()) << quiet.transcript();
}

}  // namespace
}  // namespace base
