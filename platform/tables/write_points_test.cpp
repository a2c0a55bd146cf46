// Every change the table engine makes to a file, one at a time. For each
// operation below a writer is killed just before its N-th change (write,
// cut, rename into place), for every N the operation has; after each kill
// the table and its indexes agree record for record, or the open says why
// and the check of a data folder (index_agrees, which the register's start
// asks) finds the index wanting, and an exclusive writable open (or INDEX ON,
// for an index a rewrite left behind) makes them agree again.
//
// A writer stopped at each change of an append or a key change, alive, is
// never taken for an interrupted one.
//
// The seed of the records' values comes from KASA_WRITE_POINTS_SEED when set.
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tables/files/file_io.h"
#include "platform/tables/files/lock_holder_fixture.h"
#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "runtime/folders.h"
#include "testing/forked_child.h"
#include "testing/status_checks.h"
#include "testing/table_reader.h"
#include "testing/test_seed.h"

namespace tables {
namespace {

// Long keys: few entries per page, so a few records split and merge pages.
const std::vector<FieldInfo> kPageSplitFields = {{"ROBS_", 'C', 60, 0}, {"ROBN_", 'C', 60, 0}};
const std::vector<std::string> kIndexes = {"ROBA_S", "ROBA_N"};
constexpr int kRecords = 60;

unsigned seed() { return testkit::seed_from_env("KASA_WRITE_POINTS_SEED", 20261215u); }

std::string trimmed(const rt::Value& v) {
  std::string t = v.as_text();
  return t.erase(t.find_last_not_of(' ') + 1);
}

// The (key, record) entries a table gives for an order's expression, in
// index order, and the order's own walk.
using Entries = std::vector<std::pair<std::string, uint32_t>>;

Entries table_entries(int order) {
  WorkArea& a = area();
  const ntx::KeyExpr& expr = a.order_file(order)->expr();
  Entries out;
  std::string rec;
  for (uint32_t n = 1; n <= a.reccount(); ++n) {
    if (!a.table().read_record(n, rec).ok()) break;
    out.emplace_back(expr.eval(rec, n), n);
  }
  std::sort(out.begin(), out.end());
  if (a.order_file(order)->descending()) std::reverse(out.begin(), out.end());
  return out;
}

// "" when the walk holds the table's entries; else the first difference.
std::string difference(const Entries& walked, const Entries& expected) {
  size_t i = 0;
  while (i < walked.size() && i < expected.size() && walked[i] == expected[i]) ++i;
  if (i == walked.size() && i == expected.size()) return "";
  auto show = [](const Entries& e, size_t at) {
    return at < e.size() ? "(\"" + trimmed(rt::Value(e[at].first)) + "\", " + std::to_string(e[at].second) + ")"
                         : std::string("the end");
  };
  return "entry " + std::to_string(i + 1) + ": the index has " + show(walked, i) + ", the table " + show(expected, i);
}

Entries walk(int order) {
  ntx::NtxFile& f = *area().order_file(order);
  Entries out;
  for (bool on = f.first(); on && out.size() <= 10 * kRecords; on = f.next()) out.emplace_back(f.key(), f.recno());
  return out;
}

// The records' (code, name) pairs in file order.
std::vector<std::pair<std::string, std::string>> records() {
  std::vector<std::pair<std::string, std::string>> out;
  for (uint32_t n = 1; n <= reccount(); ++n) {
    if (!go_to(n).ok()) break;
    out.emplace_back(trimmed(field_get("ROBS_")), trimmed(field_get("ROBN_")));
  }
  return out;
}

bool says_why(const Status& st) {
  return st.kind() == Status::Kind::Corruption &&
         (st.message().find("interrupted") != std::string::npos ||
          st.message().find("not built for the table") != std::string::npos);
}

// The records the operations write: appended ones (codes at the front,
// the middle and the end of the order) and changed ones.
std::pair<std::string, std::string> appended(int i) {
  const char* codes[] = {"A", "S5", "Z", "S1", "S9", "B"};
  return {std::string(codes[i % 6]) + std::to_string(i), "NEW " + std::to_string(i)};
}
std::pair<std::string, std::string> changed(uint32_t n) {
  return {"X" + std::to_string(n), "CHANGED " + std::to_string(n)};
}

// One operation enumerated: what it does (in a child process), and what
// the table may hold after it was killed anywhere.
struct Operation {
  const char* name;
  std::function<void()> run;
  // The records after a kill, in file order: true when the operation could
  // have left them so.
  std::function<bool(const std::vector<std::pair<std::string, std::string>>&)> possible;
  bool live_check = false;  // also stopped alive at each change
};

class WritePoints : public ::testing::Test {
 protected:
  void SetUp() override {
    // A killed process, not a lost disk: nothing here needs to reach the
    // disk, and syncs would only make the many runs slow.
    rt::set_scratch_folder(dir_.path());
    std::mt19937 rng(seed());
    ASSERT_OK(dbcreate("ROBA", kPageSplitFields));
    ASSERT_OK(use("ROBA"));
    for (int i = 0; i < kRecords; ++i) {
      std::string code = "S" + std::to_string(1000 + rng() % 9000) + "-" + std::to_string(i);
      std::string name = "N" + std::to_string(rng() % 100000);
      ASSERT_OK(append_record({{"ROBS_", code}, {"ROBN_", name}}));
      if (i % 7 == 3) ASSERT_OK(delete_record());
      original_.emplace_back(code, name);
    }
    ASSERT_OK(index_on("ROBS_", "ROBA_S"));
    ASSERT_OK(index_on("ROBN_", "ROBA_N"));
    ASSERT_OK(close_all());
    for (const char* f : {"ROBA.DBF", "ROBA_S.NTX", "ROBA_N.NTX"}) saved_.emplace_back(f, testing::slurp(dir_.file(f)));
    void* mem = ::mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mem, MAP_FAILED);
    changes_ = static_cast<int*>(mem);
  }
  void TearDown() override {
    if (changes_) ::munmap(changes_, sizeof(int));
  }

  void restore() {
    for (const auto& [f, bytes] : saved_) testing::spit(dir_.file(f), bytes);
  }

  // Starts op in a child that counts its changes; at change stop_at (when
  // > 0) the child is killed, or, given `stopped`, tells it and waits there
  // alive until the caller kills it.
  testkit::ForkedChild start(const Operation& op, int stop_at, testkit::ChildWord* stopped = nullptr) {
    *changes_ = 0;
    return testkit::ForkedChild([&] {
      set_write_hook([&](std::string_view) {
        if (++*changes_ == stop_at) {
          if (stopped == nullptr) ::raise(SIGKILL);
          stopped->tell();
          ::pause();
        }
        return WriteFate::Proceed;
      });
      op.run();
      return close_all().ok() ? 0 : 1;
    });
  }
  // Runs op in a child to its end or its kill at change stop_at: how the
  // child ended.
  int run(const Operation& op, int stop_at) { return start(op, stop_at).wait(); }

  // After a writer ended at change n: records and keys agree, or the open
  // says why and the data folder's check sees it; then an exclusive open
  // (or INDEX ON) makes them agree.
  void expect_agree_or_told(const Operation& op, int n) {
    SCOPED_TRACE(std::string(op.name) + ", killed before change " + std::to_string(n));
    std::vector<bool> agrees;
    for (const std::string& idx : kIndexes) agrees.push_back(index_agrees("ROBA", idx));
    const bool all_agree = agrees[0] && agrees[1];

    Status shared = use("ROBA", {.exclusive = false, .indexes = kIndexes});
    if (shared.ok()) {
      EXPECT_TRUE(all_agree);
      for (int order = 1; order <= 2; ++order)
        EXPECT_EQ(difference(walk(order), table_entries(order)), "") << kIndexes[order - 1];
      EXPECT_TRUE(op.possible(records()));
    } else {
      EXPECT_TRUE(says_why(shared)) << shared.message();
      EXPECT_TRUE(neterr());
      EXPECT_FALSE(all_agree) << "the shared open refused what the folder's check passes: " << shared.message();
    }
    ASSERT_OK(close_all());

    Status exclusive = use("ROBA", {.indexes = kIndexes});
    if (!exclusive.ok()) {
      // Only an index left behind by a rewrite of the table: built anew.
      EXPECT_NE(exclusive.message().find("not built for the table"), std::string::npos) << exclusive.message();
      ASSERT_OK(close_all());
      ASSERT_OK(use("ROBA"));
      ASSERT_OK(index_on("ROBS_", "ROBA_S"));
      ASSERT_OK(index_on("ROBN_", "ROBA_N"));
      ASSERT_OK(close_all());
      ASSERT_OK(use("ROBA", {.indexes = kIndexes}));
    }
    for (int order = 1; order <= 2; ++order)
      EXPECT_EQ(difference(walk(order), table_entries(order)), "") << kIndexes[order - 1];
    EXPECT_TRUE(op.possible(records()));
    ASSERT_OK(close_all());
    for (const std::string& idx : kIndexes) EXPECT_TRUE(index_agrees("ROBA", idx)) << idx;
  }

  // Every change of op in turn; returns how many there were.
  int enumerate(const Operation& op) {
    restore();
    EXPECT_EQ(run(op, 0), 0) << op.name << " does not run through";
    if (const char* keep = std::getenv("KASA_WRITE_POINTS_KEEP")) {
      for (const char* f : {"ROBA.DBF", "ROBA_S.NTX", "ROBA_N.NTX"})
        testing::spit(std::string(keep) + "/" + op.name + "." + f, testing::slurp(dir_.file(f)));
    }
    const int total = *changes_;
    EXPECT_GT(total, 0);
    ::testing::Test::RecordProperty(op.name, total);
    for (int n = 1; n <= total; ++n) {
      restore();
      const int st = run(op, n);
      EXPECT_EQ(st, -SIGKILL) << op.name << ": change " << n << " of " << total << " not reached";
      expect_agree_or_told(op, n);
      if (::testing::Test::HasFailure()) break;  // the first point that fails tells enough
    }
    if (op.live_check && !::testing::Test::HasFailure()) {
      for (int n = 1; n <= total; ++n) {
        restore();
        testkit::ChildWord stopped;
        testkit::ForkedChild live = start(op, n, &stopped);
        if (!stopped.heard()) break;
        for (const std::string& idx : kIndexes)
          EXPECT_TRUE(index_agrees("ROBA", idx)) << op.name << ": a writer alive at change " << n << " taken for an interrupted one";
        live.kill();
      }
    }
    return total;
  }

  // Records 1..kRecords as made; after them, the appended ones in order
  // (blank while only APPEND BLANK went in).
  bool appended_only(const std::vector<std::pair<std::string, std::string>>& recs, int appends) {
    if (recs.size() < static_cast<size_t>(kRecords) || recs.size() > static_cast<size_t>(kRecords + appends))
      return false;
    for (size_t i = 0; i < recs.size(); ++i) {
      if (i < static_cast<size_t>(kRecords)) {
        if (recs[i] != original_[i]) return false;
      } else if (recs[i] != appended(static_cast<int>(i) - kRecords) && recs[i] != std::pair<std::string, std::string>()) {
        return false;
      }
    }
    return true;
  }
  testing::TestFolder dir_;
  std::vector<std::pair<std::string, std::string>> original_;
  std::vector<std::pair<std::string, std::string>> saved_;
  int* changes_ = nullptr;
};

constexpr int kAppends = 4;
// The records whose keys change: the first ones in code order, which move
// to its end, so that the first pages empty (one goes to the free list) and
// the last ones split (taking it again).
constexpr int kChanges = 7;

std::vector<uint32_t> first_in_code_order(const std::vector<std::pair<std::string, std::string>>& recs) {
  std::vector<uint32_t> n(recs.size());
  for (size_t i = 0; i < n.size(); ++i) n[i] = static_cast<uint32_t>(i + 1);
  std::sort(n.begin(), n.end(), [&](uint32_t a, uint32_t b) { return recs[a - 1].first < recs[b - 1].first; });
  n.resize(kChanges);
  return n;
}

void append_all() {
  for (int i = 0; i < kAppends; ++i) {
    const auto [code, name] = appended(i);
    testkit::must(append_record({{"ROBS_", code}, {"ROBN_", name}}));
    testkit::must(go_to(1));
  }
}

void change_all(const std::vector<uint32_t>& which) {
  for (uint32_t n : which) {
    const auto [code, name] = changed(n);
    testkit::must(go_to(n));
    testkit::must(replace_all({{"ROBS_", code}, {"ROBN_", name}}));
    testkit::must(go_to(1));
  }
}

TEST_F(WritePoints, AppendsKilledAtEveryChange) {
  for (bool exclusive : {false, true}) {
    Operation op{exclusive ? "exclusive append" : "shared append",
                 [exclusive] {
                   testkit::must(use("ROBA", {.exclusive = exclusive, .indexes = kIndexes}));
                   append_all();
                 },
                 [this](const auto& recs) { return appended_only(recs, kAppends); }, !exclusive};
    EXPECT_GT(enumerate(op), kAppends);
    if (HasFailure()) return;
  }
}

TEST_F(WritePoints, KeyChangesKilledAtEveryChange) {
  const std::vector<uint32_t> which = first_in_code_order(original_);
  for (bool exclusive : {false, true}) {
    Operation op{exclusive ? "exclusive key change" : "shared key change",
                 [exclusive, which] {
                   testkit::must(use("ROBA", {.exclusive = exclusive, .indexes = kIndexes}));
                   change_all(which);
                 },
                 [this, which](const auto& recs) {
                   if (recs.size() != original_.size()) return false;
                   for (size_t i = 0; i < recs.size(); ++i) {
                     const uint32_t n = static_cast<uint32_t>(i + 1);
                     bool may_change = std::find(which.begin(), which.end(), n) != which.end();
                     if (recs[i] != original_[i] && !(may_change && recs[i] == changed(n))) return false;
                   }
                   return true;
                 },
                 !exclusive};
    EXPECT_GT(enumerate(op), kChanges);
    if (HasFailure()) return;
  }
}

TEST_F(WritePoints, PackIndexOnAndZapKilledAtEveryChange) {
  auto unchanged = [this](const auto& recs) { return recs == original_; };
  auto packed_or_not = [this](const auto& recs) {
    std::vector<std::pair<std::string, std::string>> packed;
    for (size_t i = 0; i < original_.size(); ++i)
      if (i % 7 != 3) packed.push_back(original_[i]);
    return recs == original_ || recs == packed;
  };
  const Operation ops[] = {
      {"PACK",
       [] {
         testkit::must(use("ROBA", {.indexes = kIndexes}));
         testkit::must(pack());
       },
       packed_or_not},
      {"exclusive INDEX ON",
       [] {
         testkit::must(use("ROBA"));
         testkit::must(index_on("ROBN_", "ROBA_N"));
         testkit::must(index_on("ROBS_", "ROBA_S"));
       },
       unchanged},
      {"shared INDEX ON",
       [] {
         testkit::must(use("ROBA", {.exclusive = false}));
         testkit::must(index_on("ROBS_", "ROBA_S"));
       },
       unchanged},
      {"ZAP",
       [] {
         testkit::must(use("ROBA", {.indexes = kIndexes}));
         testkit::must(zap());
       },
       [this](const auto& recs) { return recs == original_ || recs.empty(); }},
  };
  for (const Operation& op : ops) {
    EXPECT_GT(enumerate(op), 0);
    if (HasFailure()) return;
  }
}

// The table file's count, and what follows the counted records: nothing,
// or the end mark first.
struct TableEnd {
  uint32_t count = 0;
  bool row_past_count = false;  // bytes past the counted records, not the end mark
};

TableEnd table_end(const std::string& bytes) {
  auto u = [&](size_t at, int n) {
    uint32_t v = 0;
    for (int i = n; i-- > 0;) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
    return v;
  };
  TableEnd e;
  e.count = u(4, 4);
  const size_t end = u(8, 2) + static_cast<size_t>(e.count) * u(10, 2);
  e.row_past_count = bytes.size() > end && bytes[end] != '\x1A';
  return e;
}

// A shared append killed at each of its changes may leave its record past
// the header's count, over the end mark. A shared open while another
// register holds the header lock (in its own append section) changes
// nothing of the table; the next open that holds the table alone, or a
// shared one that gets the header lock, leaves count, rows and end mark
// agreeing for the engine and for python3-dbfread, which reads up to the
// end mark.
TEST_F(WritePoints, AKilledSharedAppendLeavesNoRowPastTheCount) {
  if (const char* missing = testkit::missing_readers()) GTEST_SKIP() << missing;
  const Operation op{"shared append", [] {
                       testkit::must(use("ROBA", {.exclusive = false, .indexes = kIndexes}));
                       append_all();
                     },
                     [](const auto&) { return true; }};
  restore();
  ASSERT_EQ(run(op, 0), 0);
  const int total = *changes_;
  const std::string dbf = dir_.file("ROBA.DBF");
  int rows_left = 0;
  for (int n = 1; n <= total; ++n) {
    for (bool exclusive : {false, true}) {
      SCOPED_TRACE("killed before change " + std::to_string(n) + (exclusive ? ", exclusive open" : ", shared open"));
      restore();
      ASSERT_EQ(run(op, n), -SIGKILL);
      const std::string left = testing::slurp(dbf);
      if (!table_end(left).row_past_count) continue;
      rows_left += !exclusive;
      if (!exclusive) {
        tables::testing::LockHolder appending(dbf, kLockBase);
        ASSERT_TRUE(appending.held());
        (void)use("ROBA", {.exclusive = false});
        ASSERT_OK(close_all());
        EXPECT_EQ(testing::slurp(dbf), left) << "an open without the header lock changed the table";
      }
      ASSERT_OK(use("ROBA", {.exclusive = exclusive}));
      const uint32_t engine_count = reccount();
      ASSERT_OK(close_all());
      const TableEnd e = table_end(testing::slurp(dbf));
      EXPECT_FALSE(e.row_past_count);
      EXPECT_EQ(e.count, engine_count);
      EXPECT_EQ(testkit::read_table(dbf).records.size(), e.count);
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(rows_left, 0) << "no kill point left a row past the count: the test shows nothing";
}

}  // namespace
}  // namespace tables
