// Every change the table engine makes to a file, one at a time. For each
// operation below a writer is killed just before its N-th change (write,
// cut, rename into place), for every N the operation has.
//
// A shared write (an APPEND BLANK and the REPLACE that follows it, a key
// change, a DELETE, a RECALL), while a second register reads beside it:
// after each kill the reader's reads and the next shared open go on without
// a refusal (the update left midway is put back from the table's journal),
// the table and its indexes agree record for record, and each state they
// are left in is held to the independent readers (tools/ntx_oracle.py,
// python3-dbfread). Another program's change between the death and the
// next open leaves the index refused until it is built again.
//
// Any other write (an exclusive open's, PACK, INDEX ON, ZAP): after each
// kill the table and its indexes agree, or the open says why and the check
// of a data folder (index_agrees, which the register's start asks) finds the
// index wanting, and an exclusive writable open (or INDEX ON, for an index a
// rewrite left behind) makes them agree again.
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
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tables/dbf/header.h"
#include "platform/tables/files/file_io.h"
#include "platform/tables/files/lock_holder_fixture.h"
#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "runtime/folders.h"
#include "platform/tables/update_journal.h"
#include "testing/forked_child.h"
#include "testing/outside_writers.h"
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
  bool shared = false;      // a shared write: put back after a kill, a reader beside it
};

// What the processes of a run tell the test, in memory shared with them.
struct RunBoard {
  int changes;       // the writer's changes so far
  int stop_reading;  // the reader's last pass may begin
  int failed_reads;
  char first_failure[256];
};

// The bytes of a table and its indexes that tell what a reader of another
// program finds: the header's update date, and an index header's version,
// change count, mark and log (which a putting back moves on), left out.
std::string state_of(const std::vector<std::pair<std::string, std::string>>& files) {
  std::string all;
  for (const auto& [name, bytes] : files) {
    std::string b = bytes;
    if (name.ends_with(".DBF") && b.size() >= 4) {
      b.replace(1, 3, 3, '\0');
    } else if (b.size() >= ntx::format::kPageSize) {
      b.replace(ntx::format::kOffVersion, 2, 2, '\0');
      b.replace(ntx::format::kOffChangeCountTag, 1012 - ntx::format::kOffChangeCountTag,
                1012 - ntx::format::kOffChangeCountTag, '\0');
    }
    all += name + ":" + std::to_string(b.size()) + ":" + b;
  }
  return all;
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
    void* mem = ::mmap(nullptr, sizeof(RunBoard), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mem, MAP_FAILED);
    board_ = static_cast<RunBoard*>(mem);
  }
  void TearDown() override {
    if (board_) ::munmap(board_, sizeof(RunBoard));
  }

  // The files as made, and no journal: each run starts as the first.
  void restore() {
    for (const auto& [f, bytes] : saved_) testing::spit(dir_.file(f), bytes);
    ::unlink(journal_path(dir_.file("ROBA.DBF")).c_str());
  }

  // Starts op in a child that counts its changes; at change stop_at (when
  // > 0) the child is killed, or, given `stopped`, tells it and waits there
  // alive until the caller kills it.
  testkit::ForkedChild start(const Operation& op, int stop_at, testkit::ChildWord* stopped = nullptr) {
    board_->changes = 0;
    return testkit::ForkedChild([&] {
      set_write_hook([&](std::string_view) {
        if (++board_->changes == stop_at) {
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

  // A second register beside the writer: it walks both orders and seeks a
  // key through each, again and again while the writer works, and once more
  // after it ended; it tells the reads that failed.
  testkit::ForkedChild start_reader(testkit::ChildWord& ready) {
    board_->stop_reading = board_->failed_reads = 0;
    board_->first_failure[0] = '\0';
    return testkit::ForkedChild([&] {
      auto failed = [&](const Status& st, const char* what) {
        if (st.ok()) return false;
        if (board_->failed_reads++ == 0)
          std::snprintf(board_->first_failure, sizeof board_->first_failure, "%s: %s", what, st.message().c_str());
        return true;
      };
      if (failed(use("ROBA", {.exclusive = false, .indexes = kIndexes}), "USE")) return 1;
      ready.tell();
      for (bool last = false; !last;) {
        last = __atomic_load_n(&board_->stop_reading, __ATOMIC_ACQUIRE) != 0;
        for (int order = 1; order <= 2; ++order) {
          if (failed(set_order(order), "SET ORDER")) return 1;
          Status st = go_top();
          for (int steps = 0; st.ok() && !eof() && steps < 3 * kRecords; ++steps) st = skip();
          if (failed(st, "a walk")) return 1;
          if (failed(seek(rt::Value(order == 1 ? original_[1].first : original_[1].second)), "SEEK")) return 1;
        }
      }
      return close_all().ok() ? 0 : 1;
    });
  }

  // After a shared writer was killed before change n: the update it left
  // midway is put back, the next shared open goes on, records and keys
  // agree; the state is kept for the independent readers.
  void expect_put_back(const Operation& op, int n) {
    SCOPED_TRACE(std::string(op.name) + ", killed before change " + std::to_string(n));
    ASSERT_OK(use("ROBA", {.exclusive = false, .indexes = kIndexes}));
    for (int order = 1; order <= 2; ++order)
      EXPECT_EQ(difference(walk(order), table_entries(order)), "") << kIndexes[order - 1];
    EXPECT_TRUE(op.possible(records()));
    ASSERT_OK(close_all());
    for (const std::string& idx : kIndexes) EXPECT_EQ(index_state("ROBA", idx), IndexState::Fits) << idx;
    std::vector<std::pair<std::string, std::string>> files;
    for (const char* f : {"ROBA.DBF", "ROBA_S.NTX", "ROBA_N.NTX"}) files.emplace_back(f, testing::slurp(dir_.file(f)));
    states_.emplace(state_of(files), std::move(files));
  }

  // Each state the kills left, held to the independent readers: each index
  // holds exactly the table's keys, and python3-dbfread reads as many
  // records as the table counts.
  void expect_states_read_elsewhere(const char* op) {
    if (const char* missing = testkit::missing_readers()) {
      std::fprintf(stderr, "%s: states not read elsewhere: %s\n", op, missing);
      return;
    }
    struct Check {
      std::string where;
      std::future<testkit::RunResult> index[2];
      std::future<testkit::TableRead> table;
    };
    std::vector<Check> checks;
    int at = 0;
    for (const auto& [state, files] : states_) {
      const std::string folder = dir_.file("state-" + std::to_string(at++));
      std::filesystem::create_directory(folder);
      for (const auto& [name, bytes] : files) testing::spit(folder + "/" + name, bytes);
      Check& c = checks.emplace_back();
      c.where = folder;
      for (int i = 0; i < 2; ++i)
        c.index[i] = std::async(std::launch::async, [folder, i] {
          return testkit::ntx_oracle(folder + "/ROBA.DBF", folder + "/" + kIndexes[static_cast<size_t>(i)] + ".NTX");
        });
      c.table = std::async(std::launch::async, [folder] { return testkit::read_table(folder + "/ROBA.DBF"); });
    }
    for (Check& c : checks) {
      for (int i = 0; i < 2; ++i) {
        testkit::RunResult r = c.index[i].get();
        EXPECT_EQ(r.status, 0) << op << ", " << c.where << ", " << kIndexes[static_cast<size_t>(i)] << ":\n"
                               << r.out << r.err;
      }
      const std::string dbf = testing::slurp(c.where + "/ROBA.DBF");
      EXPECT_EQ(c.table.get().records.size(), table_end(dbf).count) << op << ", " << c.where;
      EXPECT_FALSE(table_end(dbf).row_past_count) << op << ", " << c.where;
    }
    states_.clear();
  }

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
    expect_exclusive_open_mends(op);
  }

  // An exclusive open (or INDEX ON) makes the table and its indexes agree.
  void expect_exclusive_open_mends(const Operation& op) {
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

  // Kills op at change n; a shared op with a reader beside it, which reads
  // on after the kill without a failure.
  void kill_at(const Operation& op, int n, int total) {
    restore();
    testkit::ChildWord ready;
    testkit::ForkedChild reader = op.shared ? start_reader(ready) : testkit::ForkedChild([] { return 0; });
    if (op.shared) {
      ASSERT_TRUE(ready.heard()) << "the reader did not open the table";
    }
    const int st = run(op, n);
    EXPECT_EQ(st, -SIGKILL) << op.name << ": change " << n << " of " << total << " not reached";
    __atomic_store_n(&board_->stop_reading, 1, __ATOMIC_RELEASE);
    EXPECT_EQ(reader.wait(), 0) << op.name << ", killed before change " << n << ": the reader beside failed "
                                << board_->failed_reads << " times, first: " << board_->first_failure;
    if (op.shared)
      expect_put_back(op, n);
    else
      expect_agree_or_told(op, n);
  }

  // Every change of op in turn; returns how many there were.
  int enumerate(const Operation& op) {
    restore();
    EXPECT_EQ(run(op, 0), 0) << op.name << " does not run through";
    if (const char* keep = std::getenv("KASA_WRITE_POINTS_KEEP")) {
      for (const char* f : {"ROBA.DBF", "ROBA_S.NTX", "ROBA_N.NTX"})
        testing::spit(std::string(keep) + "/" + op.name + "." + f, testing::slurp(dir_.file(f)));
    }
    const int total = board_->changes;
    EXPECT_GT(total, 0);
    ::testing::Test::RecordProperty(op.name, total);
    for (int n = 1; n <= total; ++n) {
      kill_at(op, n, total);
      if (::testing::Test::HasFailure()) break;  // the first point that fails tells enough
    }
    if (op.shared && !::testing::Test::HasFailure()) expect_states_read_elsewhere(op.name);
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
  RunBoard* board_ = nullptr;
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> states_;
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
                 [this](const auto& recs) { return appended_only(recs, kAppends); }, !exclusive, !exclusive};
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
                 !exclusive, !exclusive};
    EXPECT_GT(enumerate(op), kChanges);
    if (HasFailure()) return;
  }
}

// Records marked deleted, others recalled: the flag is in no key, so the
// orders take no part, and the records' own writes are all there is.
TEST_F(WritePoints, DeletesAndRecallsKilledAtEveryChange) {
  const std::vector<uint32_t> deleting = {1, 2, 30}, recalling = {4, 11, 60};  // made deleted: i % 7 == 3
  const Operation op{"shared delete and recall",
                     [=] {
                       testkit::must(use("ROBA", {.exclusive = false, .indexes = kIndexes}));
                       for (uint32_t n : deleting) {
                         testkit::must(go_to(n));
                         testkit::must(delete_record());
                       }
                       for (uint32_t n : recalling) {
                         testkit::must(go_to(n));
                         testkit::must(recall());
                       }
                       testkit::must(go_to(1));
                     },
                     [=, this](const auto& recs) {
                       if (recs != original_) return false;
                       for (uint32_t n = 1; n <= recs.size(); ++n) {
                         if (!go_to(n).ok()) return false;
                         const bool made_deleted = (n - 1) % 7 == 3;
                         const bool may_change = std::find(deleting.begin(), deleting.end(), n) != deleting.end() ||
                                                 std::find(recalling.begin(), recalling.end(), n) != recalling.end();
                         if (!may_change && deleted() != made_deleted) return false;
                       }
                       return true;
                     },
                     false, true};
  EXPECT_GE(enumerate(op), static_cast<int>(deleting.size() + recalling.size()));
}

// Another program changes the table or an index between a writer's death
// inside a key change and the next open: the update is not put back over
// that change. The index stays refused, the folder's check finds it
// wanting, and the exclusive open builds it again.
TEST_F(WritePoints, AnotherProgramsChangeAfterTheDeathKeepsTheIndexRefused) {
  if (const char* missing = testkit::missing_writers()) GTEST_SKIP() << missing;
  const std::vector<uint32_t> which = first_in_code_order(original_);
  const Operation op{"shared key change",
                     [which] {
                       ntx::set_update_crash_hook([](std::string_view stage) {
                         if (stage == "record written") ::raise(SIGKILL);
                       });
                       testkit::must(use("ROBA", {.exclusive = false, .indexes = kIndexes}));
                       change_all(which);
                     },
                     [](const auto&) { return true; }};
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"Perl XBase appends a record",
       [&] { testkit::append_elsewhere(dir_.file("ROBA.DBF"), {{"ROBS_", "ELSEWHERE"}, {"ROBN_", "ELSEWHERE"}}); }},
      {"python3-dbf marks the record being changed deleted",
       [&] { testkit::mark_deleted_elsewhere(dir_.file("ROBA.DBF"), {static_cast<int>(which[0])}); }},
      {"another register writes the table anew in the file itself",
       [&] {
         // As a rewrite of a table shared by link leaves it: the same
         // file, its rows as they were, a generation of its own.
         std::string table = testing::slurp(dir_.file("ROBA.DBF"));
         table.replace(dbf::kGenerationOffset, 8, dbf::generation_bytes(dbf::new_generation()));
         testing::spit(dir_.file("ROBA.DBF"), table);
       }},
      {"another program updates an index",
       [&] {
         // As another program's update raises the version and leaves the
         // bytes it does not know alone.
         std::string index = testing::slurp(dir_.file("ROBA_N.NTX"));
         const uint16_t v = ntx::format::get16(index.data() + ntx::format::kOffVersion);
         ntx::format::put16(index.data() + ntx::format::kOffVersion, static_cast<uint16_t>(v + 1));
         testing::spit(dir_.file("ROBA_N.NTX"), index);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restore();
    ASSERT_EQ(run(op, 0), -SIGKILL);
    c.change();
    Status st = use("ROBA", {.exclusive = false, .indexes = kIndexes});
    EXPECT_TRUE(says_why(st)) << st.message();
    EXPECT_TRUE(neterr());
    ASSERT_OK(close_all());
    int refused = 0;
    for (const std::string& idx : kIndexes) refused += index_state("ROBA", idx) == IndexState::Interrupted;
    EXPECT_GT(refused, 0);
    expect_exclusive_open_mends(op);
    if (testkit::missing_readers()) continue;
    for (const std::string& idx : kIndexes) {
      testkit::RunResult r = testkit::ntx_oracle(dir_.file("ROBA.DBF"), dir_.file(idx + ".NTX"));
      EXPECT_EQ(r.status, 0) << idx << ":\n" << r.out << r.err;
    }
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
  const int total = board_->changes;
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
