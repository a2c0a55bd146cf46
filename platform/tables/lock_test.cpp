// Share modes between two processes: a child process holds a table open (or
// appends to it) while this process tries its own opens.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "testing/forked_child.h"
#include "testing/status_checks.h"

namespace tables {
namespace {

// A child process that runs work, says so, and then waits for the word to
// end (or ends at once with finish_at_once). The parent must hold no table
// open when it starts one: the child would share its open file descriptions
// and with them its locks.
class Child {
 public:
  explicit Child(const std::function<bool()>& work, bool finish_at_once = false)
      : waits_(!finish_at_once), process_([this, &work, finish_at_once] {
          const bool ok = work();
          done_.tell(ok ? 'y' : 'n');
          if (!finish_at_once && !end_.heard()) return 2;
          EXPECT_OK(close_all());
          return ok ? 0 : 1;
        }) {}
  ~Child() { finish(); }

  // Waits until the child's work is done; true when it succeeded.
  bool ready() {
    char c = 0;
    return done_.heard(&c) && c == 'y';
  }
  // Lets the child end and waits for it: how it ended.
  int finish() {
    if (waits_) end_.tell();
    waits_ = false;
    return process_.wait();
  }

 private:
  bool waits_;
  testkit::ChildWord done_, end_;
  testkit::ForkedChild process_;
};

class TwoProcesses : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dbcreate("ROBA", {{"ROBS_", 'C', 5, 0}, {"CENA_", 'N', 10, 2}}).ok()); }
  testing::TestFolder dir_;
};

TEST_F(TwoProcesses, ExclusiveAgainstShared) {
  struct Case {
    const char* name;
    bool child_exclusive;
    bool parent_exclusive;
    bool parent_gets_in;
  } cases[] = {
      {"exclusive holder, shared open", true, false, false},
      {"exclusive holder, exclusive open", true, true, false},
      {"shared holder, exclusive open", false, true, false},
      {"shared holder, shared open", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Child child([&] { return use("ROBA", {.exclusive = c.child_exclusive}).ok(); });
    ASSERT_TRUE(child.ready());
    select_area(3);
    Status st = use("ROBA", {.exclusive = c.parent_exclusive, .new_area = true});
    EXPECT_EQ(st.ok(), c.parent_gets_in) << st.message();
    EXPECT_EQ(neterr(), !c.parent_gets_in);
    EXPECT_EQ(current_area(), 1);  // the new area, left selected
    EXPECT_EQ(used(), c.parent_gets_in);
    if (!c.parent_gets_in) {
      EXPECT_EQ(st.kind(), Status::Kind::Locked);
      // Replacing the table is refused too, and leaves it as it was.
      std::string before = testing::slurp(dir_.file("ROBA.DBF"));
      EXPECT_EQ(dbcreate("ROBA", {{"X", 'C', 1, 0}}).kind(), Status::Kind::Locked);
      EXPECT_EQ(testing::slurp(dir_.file("ROBA.DBF")), before);
    }
    EXPECT_OK(close_all());
    EXPECT_EQ(child.finish(), 0);
  }
  // With the child gone the table opens exclusively.
  EXPECT_TRUE(use("ROBA", {.exclusive = true}).ok());
}

// Both processes append to one table through shared opens, with an index
// open in each: every record arrives once, and the index holds them all.
TEST_F(TwoProcesses, SharedAppendsAndIndexUpdates) {
  ASSERT_TRUE(use("ROBA").ok());
  ASSERT_TRUE(index_on("ROBS_", "ROBA_S").ok());
  EXPECT_OK(close_all());
  auto append = [](const char* prefix) {
    if (!use("ROBA", {.exclusive = false, .indexes = {"ROBA_S"}}).ok()) return false;
    for (int i = 0; i < 300; ++i) {
      if (!append_blank().ok()) return false;
      if (!replace("ROBS_", std::string(prefix) + std::to_string(i)).ok()) return false;
      if (!replace("CENA_", static_cast<double>(i)).ok()) return false;
      if (!skip(0).ok()) return false;
    }
    return commit().ok();
  };
  Child child([&] { return append("C"); }, true);
  ASSERT_TRUE(append("P"));
  ASSERT_TRUE(child.ready());
  EXPECT_EQ(child.finish(), 0);
  EXPECT_OK(close_all());

  ASSERT_TRUE(use("ROBA", {.indexes = {"ROBA_S"}}).ok());
  EXPECT_EQ(reccount(), 600u);
  std::vector<std::pair<std::string, uint32_t>> kept;
  for (testkit::must(go_top()); !eof(); testkit::must(skip())) kept.emplace_back(field_get("ROBS_").as_text(), recno());
  ASSERT_TRUE(index_on("ROBS_", "FRESH").ok());
  std::vector<std::pair<std::string, uint32_t>> fresh;
  for (testkit::must(go_top()); !eof(); testkit::must(skip()))
    fresh.emplace_back(field_get("ROBS_").as_text(), recno());
  EXPECT_EQ(kept.size(), 600u);
  EXPECT_TRUE(kept == fresh);
}

}  // namespace
}  // namespace tables
