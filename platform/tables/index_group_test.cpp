// A table's indexes as one group: what a read learns through one of them
// (a record that does not hold its entry's key) marks all of them, the next
// exclusive open builds them together and says so, and a mark an
// interrupted update left is never taken for a misfit.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/tables/ntx/ntx_page.h"
#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "testing/forked_child.h"
#include "testing/outside_writers.h"
#include "testing/status_checks.h"

namespace tables {
namespace {

using testing::slurp;
using testing::spit;

// The customers: codes in one order, names in another, so that a record's
// entries stand in different places in the two indexes.
const std::vector<std::string> kCodes = {"0001", "0043", "1207", "2210", "3001", "5000", "7777"};
std::string name_of(const std::string& code) { return "Kupac " + std::string(code.rbegin(), code.rend()); }

// The indexes told to the rebuild listener while it lives: base name and
// why, once each, as told before the build (the after-telling checked too).
class Told {
 public:
  Told() {
    kept_ = set_index_rebuild_listener([this](const IndexRebuild& r) { seen_.push_back(r); });
  }
  ~Told() { set_index_rebuild_listener(std::move(kept_)); }
  Told(const Told&) = delete;
  Told& operator=(const Told&) = delete;
  void clear() { seen_.clear(); }
  std::vector<std::string> built() const {
    std::vector<std::string> out;
    for (const IndexRebuild& r : seen_) {
      if (!r.done) continue;
      EXPECT_TRUE(r.ok) << r.index;
      out.push_back(dbf::base_name(r.index) + " " + why(r.why));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::string why(IndexState s) {
    switch (s) {
      case IndexState::Misfit:
        return "misfit";
      case IndexState::Interrupted:
        return "interrupted";
      case IndexState::Rewritten:
        return "rewritten";
      default:
        return "other";
    }
  }

 private:
  IndexRebuildListener kept_;
  std::vector<IndexRebuild> seen_;
};

class IndexGroup : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* missing = testkit::missing_writers()) GTEST_SKIP() << missing;
    if (const char* missing = testing::missing_readers()) GTEST_SKIP() << missing;
    ASSERT_OK(dbcreate("KUP", {{"KUDS_", 'C', 4, 0}, {"KUDN_", 'C', 20, 0}}));
    ASSERT_OK(use("KUP"));
    for (const std::string& c : kCodes) ASSERT_OK(append_record({{"KUDS_", c}, {"KUDN_", name_of(c)}}));
    // Two indexes named after the table, one of it named otherwise (as the
    // register's item table has them), and one another program made (it
    // records no generation: not this engine's).
    ASSERT_OK(index_on_all({{.file = "KUP_S", .key = "KUDS_"},
                            {.file = "KUP_N", .key = "KUDN_"},
                            {.file = "KUPX", .key = "KUDN_+KUDS_"},
                            {.file = "KUP_ELSE", .key = "KUDS_"}}));
    ASSERT_OK(close_all());
    std::string elsewhere = slurp(dir_.file("KUP_ELSE.NTX"));
    elsewhere.replace(ntx::format::kOffGenerationTag, 12, 12, '\0');
    spit(dir_.file("KUP_ELSE.NTX"), elsewhere);
    // A neighbour whose name begins with the table's.
    ASSERT_OK(dbcreate("KUPCI", {{"KUDS_", 'C', 4, 0}}));
    ASSERT_OK(use("KUPCI"));
    ASSERT_OK(append_record({{"KUDS_", "0043"}}));
    ASSERT_OK(index_on("KUDS_", "KUPCI_S"));
    ASSERT_OK(close_all());
  }

  // Seeks every code through `index`, the table open as `options` says:
  // how many look-ups were refused. None may give another customer.
  int look_up_all(const std::string& index, const UseOptions& options) {
    int refused = 0;
    for (const std::string& c : kCodes) {
      UseOptions o = options;
      o.indexes = {index};
      if (!use("KUP", o).ok()) {
        ++refused;
        set_neterr(false);
        continue;
      }
      const std::string key = index == "KUP_S" ? c : name_of(c);
      if (Status st = seek(rt::Value(key)); !st.ok()) {
        ++refused;
      } else if (found()) {
        EXPECT_EQ(field_text_as_stored("KUDS_"), c) << index << ": the look-up of " << key << " gave another customer";
      }
      EXPECT_OK(close_all());
    }
    return refused;
  }

  void expect_oracle_agrees(const std::vector<std::string>& indexes) {
    for (const std::string& idx : indexes) {
      const testkit::RunResult r = testkit::ntx_oracle(table_path("KUP"), index_path(idx));
      EXPECT_EQ(r.status, 0) << idx << ":\n" << r.out << r.err;
    }
  }

  testing::TestFolder dir_;
};

// Another program packs the customers where they lie and appends one: the
// first look-up by code that meets a shifted record marks every index this
// engine built for the table, the one by name too, which no read of it
// could have told; the neighbour's index and the one made elsewhere are
// left alone. Every open refuses the group until the next exclusive open,
// opening only one of them, builds all of them again and says so.
TEST_F(IndexGroup, AMisfitMetThroughOneIndexMarksTheWholeGroup) {
  const std::string neighbour = slurp(dir_.file("KUPCI_S.NTX"));
  const std::string elsewhere = slurp(dir_.file("KUP_ELSE.NTX"));
  testkit::mark_deleted_elsewhere(dir_.file("KUP.DBF"), {2}, true);  // 0043
  testkit::append_elsewhere(dir_.file("KUP.DBF"), {{"KUDS_", "9999"}, {"KUDN_", name_of("9999")}});
  for (const char* idx : {"KUP_S", "KUP_N", "KUPX"}) ASSERT_EQ(index_state("KUP", idx), IndexState::Fits) << idx;

  EXPECT_GT(look_up_all("KUP_S", {.exclusive = false, .read_only = true}), 0);
  for (const char* idx : {"KUP_S", "KUP_N", "KUPX"}) EXPECT_EQ(index_state("KUP", idx), IndexState::Misfit) << idx;
  EXPECT_EQ(slurp(dir_.file("KUPCI_S.NTX")), neighbour);
  EXPECT_EQ(slurp(dir_.file("KUP_ELSE.NTX")), elsewhere);
  EXPECT_EQ(look_up_all("KUP_N", {.exclusive = false}), static_cast<int>(kCodes.size()))
      << "an index of the group that no read met is refused all the same";

  Told told;
  ASSERT_OK(use("KUP", {.indexes = {"KUP_S"}}));
  EXPECT_OK(close_all());
  EXPECT_EQ(told.built(), (std::vector<std::string>{"KUPX.NTX misfit", "KUP_N.NTX misfit", "KUP_S.NTX misfit"}));
  for (const char* idx : {"KUP_S", "KUP_N", "KUPX"}) EXPECT_EQ(index_state("KUP", idx), IndexState::Fits) << idx;
  expect_oracle_agrees({"KUP_S", "KUP_N", "KUPX"});
  EXPECT_EQ(look_up_all("KUP_N", {.exclusive = false}), 0);
}

// A misfit met through one index while another index of the group carries
// the mark of a writer that died inside its update, with no journal to put
// that update back: the group is marked, but the interrupted one keeps its
// mark, and what is said of it is that its update was interrupted.
TEST_F(IndexGroup, ASiblingADeadWriterLeftMarkedKeepsItsMark) {
  {
    std::string n = slurp(dir_.file("KUP_N.NTX"));
    n.replace(ntx::format::kOffUpdateMark, sizeof ntx::format::kUpdateMark, ntx::format::kUpdateMark, sizeof ntx::format::kUpdateMark);
    spit(dir_.file("KUP_N.NTX"), n);
  }
  testkit::mark_deleted_elsewhere(dir_.file("KUP.DBF"), {2}, true);
  testkit::append_elsewhere(dir_.file("KUP.DBF"), {{"KUDS_", "9999"}, {"KUDN_", name_of("9999")}});

  EXPECT_GT(look_up_all("KUP_S", {.exclusive = false, .read_only = true}), 0);
  EXPECT_EQ(slurp(dir_.file("KUP_N.NTX")).substr(ntx::format::kOffUpdateMark, 4), "UPDT");
  EXPECT_EQ(index_state("KUP", "KUP_N"), IndexState::Interrupted);
  for (const char* idx : {"KUP_S", "KUPX"}) EXPECT_EQ(index_state("KUP", idx), IndexState::Misfit) << idx;

  Told told;
  ASSERT_OK(use("KUP", {.indexes = {"KUP_S"}}));
  EXPECT_OK(close_all());
  EXPECT_EQ(told.built(), (std::vector<std::string>{"KUPX.NTX misfit", "KUP_N.NTX interrupted", "KUP_S.NTX misfit"}));
}

// An exclusive open whose first record, through its controlling order, does
// not hold its key (the table packed where it lies since) builds the group
// again there and then, says so, and is open: nothing blamed on another
// user, no record for another's key. An open that may not build (shared)
// fails, and the group stays marked for one that may.
TEST_F(IndexGroup, AnExclusiveOpenThatMeetsAMisfitBuildsTheGroupAndGoesOn) {
  testkit::mark_deleted_elsewhere(dir_.file("KUP.DBF"), {1}, true);  // 0001, the first by code
  ASSERT_EQ(index_state("KUP", "KUP_S"), IndexState::Fits) << "nothing in the headers tells of it";
  {
    Told told;
    ASSERT_OK(use("KUP", {.indexes = {"KUP_S", "KUP_N"}}));
    EXPECT_EQ(told.built(), (std::vector<std::string>{"KUPX.NTX misfit", "KUP_N.NTX misfit", "KUP_S.NTX misfit"}));
  }
  EXPECT_EQ(field_text_as_stored("KUDS_"), "0043") << "at the top of its order";
  ASSERT_OK(set_order(2));
  ASSERT_OK(seek(rt::Value(name_of("7777"))));
  EXPECT_TRUE(found());
  EXPECT_EQ(field_text_as_stored("KUDS_"), "7777");
  EXPECT_OK(close_all());
  expect_oracle_agrees({"KUP_S", "KUP_N", "KUPX"});

  // Packed again: a shared open meets it the same way, may not build, and
  // fails; the group stays marked for one that may.
  testkit::mark_deleted_elsewhere(dir_.file("KUP.DBF"), {1}, true);  // 0043
  const Status st = use("KUP", {.exclusive = false, .indexes = {"KUP_S", "KUP_N"}});
  EXPECT_EQ(st.kind(), Status::Kind::Corruption) << st.message();
  EXPECT_EQ(index_state("KUP", "KUP_N"), IndexState::Misfit);
}

// The group built again from inside a running exclusive open (the work
// list's transfer meets a misfit half way): the area is given back with its
// orders, its controlling order and its record. A table saved whole by
// another program (its generation gone) has its indexes built for it anew,
// and one asked for that is missing is made.
TEST_F(IndexGroup, ARebuildGivesTheAreaBackAtItsRecordAndOrder) {
  testkit::resave_elsewhere(dir_.file("KUP.DBF"));
  ASSERT_EQ(index_state("KUP", "KUP_S"), IndexState::Rewritten);
  ASSERT_OK(use("KUP"));
  ASSERT_OK(go_to(4));
  Told told;
  ASSERT_OK(rebuild_index_group({{.file = "KUP_S", .key = "KUDS_"}, {.file = "KUP_NEW", .key = "KUDN_"}}));
  // KUPX.NTX, named otherwise, cannot be told from another table's index
  // once the table's generation is gone: the register's start builds it by
  // its builder's list.
  EXPECT_EQ(told.built(),
            (std::vector<std::string>{"KUP_N.NTX rewritten", "KUP_NEW.NTX other", "KUP_S.NTX rewritten"}));
  EXPECT_EQ(recno(), 4u);
  EXPECT_EQ(index_ord(), 0) << "no order was open";
  ASSERT_OK(set_index({"KUP_S", "KUP_N"}));
  ASSERT_OK(set_order(2));
  ASSERT_OK(seek(rt::Value(name_of("2210"))));
  ASSERT_TRUE(found());

  // Marked from within, and built again with the orders open.
  ASSERT_OK(go_top());
  ASSERT_OK(skip(2));
  const uint32_t at = recno();
  std::vector<bool> interrupted;
  ASSERT_OK(ntx::NtxFile::mark_group_misfit({{area().order_file(1), area().order_file(1)->path()}}, interrupted));
  EXPECT_TRUE(area().orders_unusable());
  told.clear();
  ASSERT_OK(rebuild_index_group());
  EXPECT_EQ(told.built(), std::vector<std::string>{"KUP_S.NTX misfit"});
  EXPECT_EQ(recno(), at);
  EXPECT_EQ(index_ord(), 2);
  EXPECT_FALSE(area().orders_unusable());
  ASSERT_OK(skip(1));
  EXPECT_EQ(field_text_as_stored("KUDS_"), "3001") << "the walk by name goes on";
  EXPECT_OK(close_all());
  expect_oracle_agrees({"KUP_S", "KUP_N", "KUP_NEW"});

  ASSERT_OK(use("KUP", {.exclusive = false}));
  EXPECT_EQ(rebuild_index_group().kind(), Status::Kind::InvalidArgument) << "a shared open may not build";
  EXPECT_OK(close_all());
}

// A register killed inside a key change, after the record's write, leaves
// the orders it held marked "update in progress". Where no whole journal
// of the update stands to put it back (here its block is cut off), a
// second register that stands on cached pages of the index meets the
// changed record through the entry of its old key: the mark stays, and what
// it is told, like what every later open is told, is that the update was
// interrupted, not that another program changed the table.
TEST(InterruptedGroup, AKeyChangeKilledMidwayIsNeverTakenForAMisfit) {
  for (const char* stage : {"record written", "keys added", "between pages"}) {
    SCOPED_TRACE(stage);
    testing::TestFolder dir;
    const std::vector<std::string> indexes = {"ROBA_S", "ROBA_N"};
    auto code = [](int i) { return "S" + std::to_string(100000 + i * 7919 % 9973); };
    auto name = [](int i) { return "N" + std::to_string(100000 + i * 104729 % 9967); };
    ASSERT_OK(dbcreate("ROBA", {{"ROBS_", 'C', 60, 0}, {"ROBN_", 'C', 60, 0}}));
    ASSERT_OK(use("ROBA"));
    for (int i = 0; i < 200; ++i) ASSERT_OK(append_record({{"ROBS_", code(i)}, {"ROBN_", name(i)}}));
    ASSERT_OK(index_on_all({{.file = "ROBA_S", .key = "ROBS_"}, {.file = "ROBA_N", .key = "ROBN_"}}));
    ASSERT_OK(close_all());

    // The second register: every page of the code index read into its cache.
    ASSERT_OK(use("ROBA", {.alias = "SECOND", .exclusive = false, .indexes = indexes}));
    for (Status st = go_top(); !eof(); st = skip()) ASSERT_OK(st);

    testkit::ChildWord changing;
    testkit::ForkedChild writer([&] {
      ntx::set_update_crash_hook([&](std::string_view reached) {
        if (reached == stage) {
          changing.tell(static_cast<char>(recno()));
          ::raise(SIGKILL);
        }
      });
      if (!use("ROBA", {.alias = "FIRST", .exclusive = false, .new_area = true, .indexes = indexes}).ok()) return 1;
      for (int i = 0; i < 1000; ++i) {
        Status st = go_to(static_cast<uint32_t>(1 + i % 200));
        if (st.ok()) st = replace_all({{"ROBS_", "X" + code(i)}, {"ROBN_", "X" + name(i)}});
        if (st.ok()) st = go_to(1);
        if (!st.ok()) return 2;
      }
      return 3;
    });
    char word = 0;
    ASSERT_TRUE(changing.heard(&word)) << "the writer ended with " << writer.wait();
    ASSERT_EQ(writer.wait(), -SIGKILL);
    const uint32_t changed = static_cast<unsigned char>(word);
    ASSERT_GE(changed, 1u);
    // The journal's first page (the writers' line) stays; the update's block goes.
    ASSERT_EQ(::truncate(dir.file(".ROBA.DBF.journal").c_str(), 4096), 0);
    ASSERT_EQ(index_state("ROBA", "ROBA_S"), IndexState::Interrupted);

    // The old code, as the second register looks it up.
    const Status st = seek(rt::Value(code(static_cast<int>(changed) - 1)));
    EXPECT_EQ(st.kind(), Status::Kind::Corruption) << st.message();
    EXPECT_NE(st.message().find("interrupted"), std::string::npos) << st.message();
    EXPECT_EQ(index_state("ROBA", "ROBA_S"), IndexState::Interrupted);
    EXPECT_EQ(index_state("ROBA", "ROBA_N"), IndexState::Interrupted);
    EXPECT_OK(close_all());
    const Status later = use("ROBA", {.exclusive = false, .read_only = true, .indexes = indexes});
    EXPECT_NE(later.message().find("interrupted"), std::string::npos) << later.message();

    Told told;
    ASSERT_OK(use("ROBA", {.indexes = indexes}));
    EXPECT_EQ(told.built(), (std::vector<std::string>{"ROBA_N.NTX interrupted", "ROBA_S.NTX interrupted"}));
    EXPECT_OK(close_all());
  }
}

}  // namespace
}  // namespace tables
