// The table's update journal: where it is not a file the register may
// write through, no write is made; where it does not hold the killed
// writer's update whole, the index is built again instead of put back; an
// open that may not write leaves the putting back to others; the journal is
// made for whoever may write the table.
#include "platform/tables/update_journal.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tables/ntx/ntx_file.h"
#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "testing/forked_child.h"
#include "testing/status_checks.h"

namespace tables {
namespace {

const std::vector<std::string> kOrders = {"KUP_S", "KUP_N"};

class Journal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_OK(dbcreate("KUP", {{"KUDS_", 'C', 40, 0}, {"KUDN_", 'C', 40, 0}}));
    ASSERT_OK(use("KUP"));
    for (int i = 0; i < 40; ++i)
      ASSERT_OK(append_record({{"KUDS_", "S" + std::to_string(i * 37 % 101)}, {"KUDN_", "N" + std::to_string(i)}}));
    ASSERT_OK(index_on("KUDS_", "KUP_S"));
    ASSERT_OK(index_on("KUDN_", "KUP_N"));
    ASSERT_OK(close_all());
  }

  std::string journal() const { return journal_path(dir_.file("KUP.DBF")); }

  // The files as they stand, the journal aside.
  std::vector<std::string> files() const {
    return {testing::slurp(dir_.file("KUP.DBF")), testing::slurp(dir_.file("KUP_S.NTX")),
            testing::slurp(dir_.file("KUP_N.NTX"))};
  }

  // A register changes record 5's keys through a shared open and is killed
  // at `stage` of that write.
  void killed_changing(const char* stage) {
    testkit::ForkedChild writer([&] {
      ntx::set_update_crash_hook([&](std::string_view reached) {
        if (reached == stage) ::raise(SIGKILL);
      });
      if (!use("KUP", {.exclusive = false, .indexes = kOrders}).ok() || !go_to(5).ok()) return 1;
      if (!replace_all({{"KUDS_", "CHANGED"}, {"KUDN_", "CHANGED"}}).ok()) return 1;
      (void)go_to(1);
      return 0;
    });
    ASSERT_EQ(writer.wait(), -SIGKILL);
  }

  // A register changes record 5's keys through a shared open and is killed
  // while it writes the second of the two indexes, the first done already
  // (the last step between two pages of an index falls there).
  void killed_in_second_index() {
    auto change = [&](const std::function<void(std::string_view)>& at_stage) {
      ntx::set_update_crash_hook(at_stage);
      if (!use("KUP", {.exclusive = false, .indexes = kOrders}).ok() || !go_to(5).ok()) return false;
      return replace_all({{"KUDS_", "CHANGED"}, {"KUDN_", "CHANGED"}}).ok() && go_to(1).ok();
    };
    int between = 0;
    {
      testkit::ForkedChild counting([&] {
        int seen = 0;
        return change([&](std::string_view stage) { seen += stage == "between pages"; }) ? seen : 100;
      });
      between = counting.wait();
    }
    ASSERT_GE(between, 2) << "each index writes two pages";
    ASSERT_LT(between, 100);
    SetUp();  // the table as made, again
    std::filesystem::remove(journal());
    testkit::ForkedChild writer([&] {
      int seen = 0;
      (void)change([&](std::string_view stage) {
        if (stage == "between pages" && ++seen == between) ::raise(SIGKILL);
      });
      return 0;
    });
    ASSERT_EQ(writer.wait(), -SIGKILL);
  }

  // Both orders hold the table's keys, as the independent readers see them.
  void expect_orders_fit() {
    for (const std::string& order : kOrders) EXPECT_EQ(index_state("KUP", order), IndexState::Fits) << order;
    if (testing::missing_readers()) return;
    for (const std::string& order : kOrders) {
      testkit::RunResult r = testkit::ntx_oracle(dir_.file("KUP.DBF"), dir_.file(order + ".NTX"));
      EXPECT_EQ(r.status, 0) << order << ":\n" << r.out << r.err;
    }
  }

  testing::TestFolder dir_;
};

// A link (to a file, to nothing), a FIFO or a folder at the journal's name:
// a shared write with keys is refused naming the journal, and not a byte of
// the table, its indexes or what the link leads to changes. An open that
// meets it is never kept waiting (a FIFO has no writer).
TEST_F(Journal, AJournalThatIsNoPlainFileIsNeverWrittenThrough) {
  const std::string target = dir_.file("elsewhere.txt");
  const struct {
    const char* name;
    std::function<void()> make;
  } cases[] = {
      {"a link to a file", [&] { ASSERT_EQ(::symlink(target.c_str(), journal().c_str()), 0); }},
      {"a link to nothing", [&] { ASSERT_EQ(::symlink(dir_.file("none").c_str(), journal().c_str()), 0); }},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(journal().c_str(), 0600), 0); }},
      {"a folder", [&] { ASSERT_TRUE(std::filesystem::create_directory(journal())); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::spit(target, "not a journal");
    std::filesystem::remove_all(journal());
    c.make();
    const std::vector<std::string> before = files();
    ASSERT_OK(use("KUP", {.exclusive = false, .indexes = kOrders}));
    Status st = append_record({{"KUDS_", "NEW"}, {"KUDN_", "NEW"}});
    if (st.ok()) st = commit();
    EXPECT_EQ(st.kind(), Status::Kind::IOError) << st.message();
    EXPECT_NE(st.message().find(".KUP.DBF.journal"), std::string::npos) << st.message();
    EXPECT_EQ(reccount(), 40u);
    ASSERT_OK(go_to(5));
    ASSERT_OK(replace("KUDS_", "CHANGED"));
    st = go_to(1);
    EXPECT_EQ(st.kind(), Status::Kind::IOError) << st.message();
    ASSERT_OK(close_all());
    std::vector<std::string> after = files();
    // Only the update date of the table's header may differ.
    after[0].replace(1, 3, before[0].substr(1, 3));
    EXPECT_EQ(after, before);
    EXPECT_EQ(testing::slurp(target), "not a journal");
    std::filesystem::remove_all(journal());
  }
}

// The killed writer's journal does not hold its update whole, or holds
// another update: the marks stay, every open refuses the index (a shared
// one, the folder's check), and the exclusive open builds it again.
TEST_F(Journal, ABlockNotWholeOrOfAnotherUpdateLeavesTheIndexToBeBuilt) {
  const struct {
    const char* name;
    // The journal's bytes, given those after an earlier, finished update.
    std::function<void(std::string&, const std::string&)> spoil;
  } cases[] = {
      {"cut short", [](std::string& j, const std::string&) { j.resize(j.size() - 100); }},
      {"a byte of a page changed", [](std::string& j, const std::string&) { j[j.size() - 10] ^= 0x20; }},
      {"the tag cleared", [](std::string& j, const std::string&) { j.replace(4096, 4, 4, '\0'); }},
      {"the block of an earlier update", [](std::string& j, const std::string& earlier) { j = earlier; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    std::filesystem::remove(journal());
    ASSERT_OK(use("KUP", {.exclusive = false, .indexes = kOrders}));
    ASSERT_OK(go_to(6));
    ASSERT_OK(replace("KUDS_", "EARLIER"));
    ASSERT_OK(close_all());
    const std::string earlier = testing::slurp(journal());
    killed_changing("keys added");
    std::string bytes = testing::slurp(journal());
    ASSERT_GT(bytes.size(), 4096u);
    c.spoil(bytes, earlier);
    testing::spit(journal(), bytes);
    Status st = use("KUP", {.exclusive = false, .indexes = kOrders});
    EXPECT_EQ(st.kind(), Status::Kind::Corruption) << st.message();
    EXPECT_NE(st.message().find("interrupted"), std::string::npos) << st.message();
    ASSERT_OK(close_all());
    EXPECT_EQ(index_state("KUP", "KUP_S"), IndexState::Interrupted);
    std::vector<IndexRebuild> told;
    IndexRebuildListener kept = set_index_rebuild_listener([&](const IndexRebuild& r) { told.push_back(r); });
    st = use("KUP", {.indexes = kOrders});
    set_index_rebuild_listener(std::move(kept));
    ASSERT_OK(st);
    EXPECT_EQ(told.size(), 4u) << "both orders built again, each told before and after";
    ASSERT_OK(close_all());
    expect_orders_fit();
  }
}

// A read-only open meets the killed writer's marks: it refuses the index
// and changes nothing. The exclusive writable open after it puts the update
// back (the record as it was, nothing built), as a shared one would.
TEST_F(Journal, AReadOnlyOpenLeavesItAnExclusiveOnePutsItBack) {
  const std::vector<std::string> before = files();
  killed_changing("between pages");
  const std::vector<std::string> left = files();
  ASSERT_NE(left, before);
  Status st = use("KUP", {.exclusive = false, .read_only = true, .indexes = kOrders});
  EXPECT_EQ(st.kind(), Status::Kind::Corruption) << st.message();
  ASSERT_OK(close_all());
  EXPECT_EQ(files(), left);
  std::vector<IndexRebuild> told;
  IndexRebuildListener kept = set_index_rebuild_listener([&](const IndexRebuild& r) { told.push_back(r); });
  st = use("KUP", {.indexes = kOrders});
  set_index_rebuild_listener(std::move(kept));
  ASSERT_OK(st);
  EXPECT_TRUE(told.empty());
  ASSERT_OK(go_to(5));
  EXPECT_EQ(field_text_trimmed("KUDN_"), "N4");
  ASSERT_OK(close_all());
  expect_orders_fit();
}

// A second register has the table open when the writer dies inside a change
// of record 5 (its new bytes written, its keys not yet), and then changes
// the same record, reached by its number: it changes the record as it was
// before the killed change, not the half-written one, and the orders hold
// the record's keys once each.
TEST_F(Journal, AChangeAfterTheDeathStartsFromTheRecordAsItWas) {
  ASSERT_OK(use("KUP", {.exclusive = false, .indexes = kOrders}));
  killed_changing("record written");
  ASSERT_OK(go_to(5));
  ASSERT_OK(replace("KUDS_", "SECOND"));
  ASSERT_OK(go_to(1));
  ASSERT_OK(go_to(5));
  EXPECT_EQ(field_text_trimmed("KUDS_"), "SECOND");
  EXPECT_EQ(field_text_trimmed("KUDN_"), "N4");
  ASSERT_OK(close_all());
  expect_orders_fit();
}

// The writer dies while it writes the second of its two indexes, the first
// done already; a read-only register (which leaves the putting back to
// others) walks the done one meanwhile and keeps its pages. Another
// register puts the update back and changes another record's keys. The
// read-only register's next walk sees that change and nothing of the dead
// one's: the index's version moved on past the dead writer's, so no open
// takes the pages it read from the update put back for current.
TEST_F(Journal, APutBackIndexIsNeverTakenForTheStateItWasIn) {
  killed_in_second_index();
  int done = 0;  // the order the writer finished
  for (int order = 1; order <= 2; ++order) {
    const std::string header = testing::slurp(dir_.file(kOrders[order - 1] + ".NTX")).substr(0, 1024);
    if (!ntx::format::update_marked(header.data())) done = order;
  }
  ASSERT_NE(done, 0);
  // The read-only register walks it, keeping its pages.
  const std::string field = done == 1 ? "KUDS_" : "KUDN_";
  select_area(2);
  ASSERT_OK(use("KUP", {.alias = "ONLYREADS", .exclusive = false, .read_only = true}));
  ASSERT_OK(order_list_add(kOrders[done - 1]));
  ASSERT_OK(set_order(1));
  auto walk = [&] {
    std::vector<std::pair<std::string, uint32_t>> keys;
    Status st = go_top();
    for (; st.ok() && !eof() && keys.size() < 100; st = skip()) keys.emplace_back(field_text_trimmed(field), recno());
    EXPECT_OK(st);
    return keys;
  };
  (void)walk();
  // Another register puts the update back and changes record 7's keys.
  select_area(1);
  ASSERT_OK(use("KUP", {.exclusive = false, .indexes = kOrders}));
  ASSERT_OK(go_to(7));
  ASSERT_OK(replace_all({{"KUDS_", "SEVENTH"}, {"KUDN_", "SEVENTH"}}));
  ASSERT_OK(go_to(1));
  // The read-only register sees the table as it is.
  select_area(2);
  const std::vector<std::pair<std::string, uint32_t>> seen = walk();
  std::vector<std::pair<std::string, uint32_t>> expected;
  for (uint32_t n = 1; n <= reccount(); ++n) {
    ASSERT_OK(go_to(n));
    expected.emplace_back(field_text_trimmed(field), n);
  }
  std::sort(expected.begin(), expected.end());
  ASSERT_OK(close_all());
  EXPECT_EQ(seen, expected);
  expect_orders_fit();
}

// The writer dies while it writes the second of its two indexes. The next
// writer has only the first one open (done already, so it meets no mark):
// it puts the update back before it keeps its own over it, and the second
// index then opens, fitting the table.
TEST_F(Journal, AWriterOfAnotherIndexPutsTheUpdateBackFirst) {
  killed_in_second_index();
  std::string done;
  for (const std::string& order : kOrders)
    if (!ntx::format::update_marked(testing::slurp(dir_.file(order + ".NTX")).data())) done = order;
  ASSERT_FALSE(done.empty());
  ASSERT_OK(use("KUP", {.exclusive = false, .indexes = {done}}));
  ASSERT_OK(go_to(9));
  ASSERT_OK(replace(done == "KUP_S" ? "KUDS_" : "KUDN_", rt::Value(std::string("NINTH"))));
  ASSERT_OK(go_to(1));
  ASSERT_OK(close_all());
  ASSERT_OK(use("KUP", {.exclusive = false, .indexes = kOrders}));
  ASSERT_OK(go_to(5));
  EXPECT_EQ(field_text_trimmed("KUDN_"), "N4");
  ASSERT_OK(close_all());
  expect_orders_fit();
}

// The journal gets the table's mode (its write bits for whoever may write
// the table) and its group.
TEST_F(Journal, TheJournalIsMadeForWhoeverMayWriteTheTable) {
  ASSERT_EQ(::chmod(dir_.file("KUP.DBF").c_str(), 0664), 0);
  const mode_t mask = ::umask(077);
  ASSERT_OK(use("KUP", {.exclusive = false, .indexes = kOrders}));
  ASSERT_OK(append_record({{"KUDS_", "NEW"}, {"KUDN_", "NEW"}}));
  ASSERT_OK(close_all());
  ::umask(mask);
  struct stat table {}, made {};
  ASSERT_EQ(::stat(dir_.file("KUP.DBF").c_str(), &table), 0);
  ASSERT_EQ(::lstat(journal().c_str(), &made), 0);
  EXPECT_TRUE(S_ISREG(made.st_mode));
  EXPECT_EQ(made.st_mode & 07777, 0664u);
  EXPECT_EQ(made.st_gid, table.st_gid);
}

}  // namespace
}  // namespace tables
