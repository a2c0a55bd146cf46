// A record and its keys go in together or not at all: when a key cannot be
// written (the disk is full, another program keeps the index locked) the
// append is taken back and a changed record gets its old bytes again, and the
// caller hears why. Checked against the independent readers.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <utility>

#include <gtest/gtest.h>

#include "platform/tables/dbf/table_writer.h"
#include "platform/tables/files/file_io.h"
#include "platform/tables/files/file_lock.h"
#include "platform/tables/files/lock_holder_fixture.h"
#include "platform/tables/ntx/ntx_fixture.h"
#include "platform/tables/ntx/ntx_page.h"
#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "runtime/folders.h"
#include "testing/forked_child.h"
#include "testing/small_disk.h"
#include "testing/status_checks.h"

namespace tables {
namespace {

// Long keys: the indexes grow faster than the table, so a full disk is met
// by an index write more often than by the record's.
const std::vector<FieldInfo> kLongKeyFields = {{"ROBS_", 'C', 60, 0}, {"ROBN_", 'C', 60, 0}};
const std::vector<std::string> kLongKeyIndexes = {"ROBA_S", "ROBA_N"};

std::string code(int i) { return "S" + std::to_string(i * 7919 % 100003); }
std::string name(int i) { return "N" + std::to_string(i * 104729 % 100019); }

class RecordKeys : public ::testing::Test {
 protected:
  void move_data_to(const std::string& dir) { ASSERT_TRUE(rt::set_data_dir(dir)); }

  void make_table(int records) {
    ASSERT_OK(dbcreate("ROBA", kLongKeyFields));
    ASSERT_OK(use("ROBA"));
    for (int i = 0; i < records; ++i) ASSERT_OK(append_record({{"ROBS_", code(i)}, {"ROBN_", name(i)}}));
    ASSERT_OK(index_on("ROBS_", "ROBA_S"));
    ASSERT_OK(index_on("ROBN_", "ROBA_N"));
    ASSERT_OK(close_all());
  }

  // Both indexes hold exactly the keys of the table's records, as the
  // independent readers see them.
  void expect_indexes_agree() {
    if (const char* why = testing::missing_readers()) GTEST_SKIP() << why;
    for (const std::string& idx : kLongKeyIndexes) {
      auto r = ntx::testing::ntx_oracle(table_path("ROBA"), index_path(idx));
      EXPECT_EQ(r.status, 0) << idx << ":\n" << r.out << r.err;
    }
  }

  testing::TestFolder dir_;
};

// The changes to files that work makes, counted where each passes; the
// work must succeed.
int changes_made(const std::function<Status()>& work) {
  int changes = 0;
  set_write_hook([&](std::string_view) {
    ++changes;
    return WriteFate::Proceed;
  });
  EXPECT_OK(work());
  set_write_hook(nullptr);
  return changes;
}

// Appends and key changes on a disk that fills up as each record is
// written (just before its keys go in): each either goes in whole or leaves
// table and indexes as they were, with an error status.
TEST_F(RecordKeys, AFullDiskTakesBackWhatItsKeysCouldNotFollow) {
  testkit::SmallDisk disk(1024 * 1024);
  SKIP_WITHOUT_SMALL_DISK(disk);
  move_data_to(disk.path());
  for (bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive ? "exclusive" : "shared");
    make_table(200);
    ASSERT_OK(use("ROBA", {.exclusive = exclusive, .indexes = kLongKeyIndexes}));
    ntx::set_update_crash_hook([&](std::string_view stage) {
      if (stage == "record written") disk.fill(0);
    });
    int index_failures = 0;
    // Appends until the disk says no a few times.
    for (int i = 1000, failures = 0; failures < 5 && i < 2000; ++i) {
      uint32_t before = reccount();
      Status st = append_record({{"ROBS_", code(i)}, {"ROBN_", name(i)}});
      if (st.ok()) st = commit();
      disk.unfill();
      if (st.ok()) continue;
      ++failures;
      index_failures += st.message().find(".NTX") != std::string::npos;
      EXPECT_EQ(st.kind(), Status::Kind::IOError) << st.message();
      EXPECT_EQ(reccount(), before) << st.message();
    }
    EXPECT_GT(index_failures, 0) << "no index write met the full disk";
    // Key changes of existing records until the disk says no a few times;
    // a refused change leaves the record as it was.
    index_failures = 0;
    for (uint32_t n = 1, failures = 0; failures < 5 && n <= 200; ++n) {
      ASSERT_OK(go_to(n));
      std::string old_code = field_text_trimmed("ROBS_");
      ASSERT_OK(replace_all({{"ROBS_", "X" + code(static_cast<int>(n))}, {"ROBN_", "X" + name(static_cast<int>(n))}}));
      Status st = go_to(n);
      disk.unfill();
      if (st.ok()) continue;
      ++failures;
      index_failures += st.message().find(".NTX") != std::string::npos;
      ASSERT_OK(go_to(n));
      EXPECT_EQ(field_text_trimmed("ROBS_"), old_code) << st.message();
    }
    EXPECT_GT(index_failures, 0) << "no key change met the full disk";
    ntx::set_update_crash_hook(nullptr);
    ASSERT_OK(close_all());
    expect_indexes_agree();
  }
}

// The entries the table's records give for index idx against the index's
// own walk, through a read-only shared open: "" when they agree, else the
// first difference or why the index could not be walked.
std::string index_against_table(const std::string& idx) {
  if (Status st = use("ROBA", {.exclusive = false, .read_only = true, .indexes = {idx}}); !st.ok())
    return st.message();
  ntx::NtxFile& f = *area().order_file(1);
  std::vector<std::pair<std::string, uint32_t>> walked, expected;
  for (bool on = f.first(); on && walked.size() < 1000; on = f.next()) walked.emplace_back(f.key(), f.recno());
  std::string rec;
  for (uint32_t n = 1; n <= reccount(); ++n)
    if (area().table().read_record(n, rec).ok()) expected.emplace_back(f.expr().eval(rec, n), n);
  std::sort(expected.begin(), expected.end());
  const std::string error = f.last_error().message();
  EXPECT_OK(close_all());
  if (!error.empty()) return error;
  if (walked == expected) return "";
  return "the index walks " + std::to_string(walked.size()) + " entries, the table gives " +
         std::to_string(expected.size()) + (walked.size() == expected.size() ? " others" : "");
}

// Two of a shared append's changes fail as a device error fails them, every
// pair in turn (and changes past the append's own, which only a failure
// makes): afterwards each index holds exactly the keys of the table's
// records, or stays marked until the update is put back from the journal
// (the check of the data folder does it) or the index is built again. Among
// the pairs: the record's first write fails, and then the take-back of its
// blank record cannot uncount it. The record stays; an index released as
// sound would lack its key.
TEST_F(RecordKeys, TwoFailedWritesOfAnAppendLeaveEachIndexWholeOrMarked) {
  rt::set_scratch_folder(dir_.path());  // nothing here needs to reach the disk
  auto append = [] {
    Status st = append_blank();
    if (st.ok()) st = replace_all({{"ROBS_", code(900)}, {"ROBN_", name(900)}});
    if (st.ok()) st = skip(0);
    return st;
  };
  make_table(5);
  ASSERT_OK(use("ROBA", {.exclusive = false, .indexes = kLongKeyIndexes}));
  const int writes = changes_made(append);
  ASSERT_OK(close_all());
  int kept = 0;  // a record left in the table by an append that failed
  for (int first = 1; first <= writes; ++first) {
    for (int second = first + 1; second <= writes + 6; ++second) {
      SCOPED_TRACE("changes " + std::to_string(first) + " and " + std::to_string(second) + " of " +
                   std::to_string(writes) + " fail");
      make_table(5);
      ASSERT_OK(use("ROBA", {.exclusive = false, .indexes = kLongKeyIndexes}));
      int change = 0;
      set_write_hook([&](std::string_view) {
        ++change;
        return change == first || change == second ? WriteFate::Fail : WriteFate::Proceed;
      });
      const Status st = append();
      set_write_hook(nullptr);
      const uint32_t records = reccount();
      ASSERT_OK(close_all());
      for (const std::string& idx : kLongKeyIndexes) {
        if (index_state("ROBA", idx) != IndexState::Interrupted) {
          EXPECT_EQ(index_against_table(idx), "") << idx << "; " << st.message();
        }
      }
      kept += !st.ok() && records == 6;
    }
  }
  EXPECT_GT(kept, 0) << "no take-back of a blank record failed";
}

// The second index stays locked by another program past the wait: the
// append is taken back and a key change leaves the record as it was, both
// with Locked; the first index holds nothing of either.
TEST_F(RecordKeys, AnIndexLockedTooLongTakesBackTheAppendAndTheChange) {
  make_table(50);
  ASSERT_OK(use("ROBA", {.exclusive = false, .indexes = kLongKeyIndexes}));
  testing::LockHolder holder(index_path("ROBA_N"), ntx::format::kIndexLockOffset);
  ASSERT_TRUE(holder.held());
  Status st = append_record({{"ROBS_", code(900)}, {"ROBN_", name(900)}});
  if (st.ok()) st = commit();
  EXPECT_EQ(st.kind(), Status::Kind::Locked) << st.message();
  EXPECT_EQ(reccount(), 50u);

  ASSERT_OK(go_to(7));
  ASSERT_OK(replace_all({{"ROBS_", "CHANGED"}, {"ROBN_", "CHANGED"}}));
  st = go_to(8);
  EXPECT_EQ(st.kind(), Status::Kind::Locked) << st.message();
  ASSERT_OK(go_to(7));
  EXPECT_EQ(field_text_trimmed("ROBS_"), code(6));
  EXPECT_EQ(field_text_trimmed("ROBN_"), name(6));
  ASSERT_OK(close_all());
  expect_indexes_agree();
}

// The first write of a shared append's record waits for the table's header
// lock, as its append did, and holds no index lock while it waits.
TEST_F(RecordKeys, AnAppendedRecordsWriteWaitsForTheTableLockFirst) {
  make_table(5);
  ASSERT_OK(use("ROBA", {.exclusive = false, .indexes = kLongKeyIndexes}));
  ASSERT_OK(append_blank());
  ASSERT_OK(replace("ROBS_", code(900)));
  ASSERT_OK(replace("ROBN_", name(900)));
  testing::LockHolder holder(table_path("ROBA"), kLockBase);
  ASSERT_TRUE(holder.held());
  auto written = std::async(std::launch::async, [] { return commit(); });
  EXPECT_EQ(written.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
  for (const std::string& idx : kLongKeyIndexes) {
    testing::LockHolder other(index_path(idx), ntx::format::kIndexLockOffset);
    EXPECT_TRUE(other.held()) << idx;
  }
  holder.release();
  ASSERT_OK(written.get());
  ASSERT_OK(close_all());
  ASSERT_OK(use("ROBA", {.indexes = kLongKeyIndexes}));
  ASSERT_OK(go_to(6));
  EXPECT_EQ(field_text_trimmed("ROBS_"), code(900));
  ASSERT_OK(close_all());
  expect_indexes_agree();
}

// An index the program may not write, beside a table it may: a writable
// open refuses it (it could not keep it current), a read-only open uses it.
TEST_F(RecordKeys, AWritableOpenRefusesAnIndexItCannotWrite) {
  make_table(20);
  ASSERT_EQ(::chmod(index_path("ROBA_N").c_str(), 0444), 0);
  for (bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive ? "exclusive" : "shared");
    Status st = use("ROBA", {.exclusive = exclusive, .indexes = kLongKeyIndexes});
    EXPECT_EQ(st.kind(), Status::Kind::IOError) << st.message();
    EXPECT_NE(st.message().find("ROBA_N.NTX"), std::string::npos) << st.message();
    EXPECT_TRUE(neterr());
    EXPECT_FALSE(used());
  }
  ASSERT_OK(use("ROBA", {.exclusive = false, .read_only = true, .indexes = kLongKeyIndexes}));
  ASSERT_OK(set_order(2));
  EXPECT_TRUE(seek(rt::Value(name(3))).ok() && found());
  ASSERT_OK(close_all());
}

// A program killed while it writes a record and its keys leaves its orders
// marked, and the next open knows. After a shared write the update is put
// back from the table's journal: the next shared open goes on (nothing
// refused, nothing built again) with the table as before the write killed
// midway. An exclusive open keeps no journal: a shared open refuses the
// index, the check of a data folder (index_agrees) finds it wanting, an
// exclusive open builds it again. Either way the independent readers then
// agree with the table.
TEST_F(RecordKeys, AKillMidChangeIsKnownToTheNextOpen) {
  struct Case {
    const char* name;
    const char* stage;  // where the writer dies
    bool append;        // appends (else changes both keys of records)
    bool exclusive;
  };
  const Case cases[] = {
      {"key change, journal kept", "journal kept", false, false},
      {"key change, orders marked", "marked", false, false},
      {"key change, record written", "record written", false, false},
      {"key change, new keys in", "keys added", false, false},
      {"key change, a page split half written", "between pages", false, false},
      {"exclusive key change, new keys in", "keys added", false, true},
      {"shared append, record written", "record written", true, false},
      {"shared append, a page split half written", "between pages", true, false},
      {"exclusive append, record written", "record written", true, true},
      {"exclusive append, a page split half written", "between pages", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make_table(200);
    testkit::ForkedChild writer([&] {
      ntx::set_update_crash_hook([&](std::string_view stage) {
        if (stage == c.stage) ::raise(SIGKILL);
      });
      if (!use("ROBA", {.exclusive = c.exclusive, .indexes = kLongKeyIndexes}).ok()) return 1;
      for (int i = 0; i < 1000; ++i) {
        Status st = c.append ? append_record({{"ROBS_", code(5000 + i)}, {"ROBN_", name(5000 + i)}})
                             : go_to(static_cast<uint32_t>(1 + i % 200));
        if (st.ok() && !c.append) st = replace_all({{"ROBS_", "X" + code(i)}, {"ROBN_", "X" + name(i)}});
        if (st.ok()) st = go_to(1);  // written
        if (!st.ok()) return 2;
      }
      return 3;
    });
    const int ended = writer.wait();
    ASSERT_EQ(ended, -SIGKILL) << "the writer ended with " << ended;

    std::vector<IndexRebuild> told;
    IndexRebuildListener kept = set_index_rebuild_listener([&](const IndexRebuild& r) { told.push_back(r); });
    if (!c.exclusive) {
      // Put back by the check of the data folder (as the register's start
      // asks it) or by the next open: it goes on, and no index is built.
      if (c.append) {
        for (const std::string& idx : kLongKeyIndexes) EXPECT_EQ(index_state("ROBA", idx), IndexState::Fits) << idx;
      }
      ASSERT_OK(use("ROBA", {.exclusive = false, .indexes = kLongKeyIndexes}));
      set_index_rebuild_listener(std::move(kept));
      EXPECT_TRUE(told.empty());
      // Every record written whole, or as it was: never one changed without
      // its keys, and an append's record with the blank one's.
      for (uint32_t n = 1; n <= reccount(); ++n) {
        ASSERT_OK(go_to(n));
        const std::string s = field_text_trimmed("ROBS_"), nm = field_text_trimmed("ROBN_");
        const bool made = n <= 200 && s == code(static_cast<int>(n) - 1) && nm == name(static_cast<int>(n) - 1);
        const bool changed = !c.append && s.starts_with("X") && nm.starts_with("X");
        const bool appended = c.append && n > 200 && s == code(5000 + static_cast<int>(n) - 201) &&
                              nm == name(5000 + static_cast<int>(n) - 201);
        EXPECT_TRUE(made || changed || appended) << "record " << n << ": " << s << " " << nm;
      }
      ASSERT_OK(close_all());
      for (const std::string& idx : kLongKeyIndexes) EXPECT_TRUE(index_agrees("ROBA", idx)) << idx;
      expect_indexes_agree();
      continue;
    }
    set_index_rebuild_listener(std::move(kept));
    told.clear();
    std::vector<std::string> interrupted;
    for (const std::string& idx : kLongKeyIndexes)
      if (index_state("ROBA", idx) == IndexState::Interrupted) interrupted.push_back(idx + ".NTX");
    EXPECT_FALSE(interrupted.empty());
    Status st = use("ROBA", {.exclusive = false, .indexes = kLongKeyIndexes});
    EXPECT_EQ(st.kind(), Status::Kind::Corruption) << st.message();
    EXPECT_NE(st.message().find("interrupted"), std::string::npos) << st.message();
    EXPECT_TRUE(neterr());
    // The exclusive open builds them again, the first it meets together
    // with the rest of the table's indexes that carry a mark, and tells
    // each, before its build and after.
    kept = set_index_rebuild_listener([&](const IndexRebuild& r) { told.push_back(r); });
    st = use("ROBA", {.indexes = kLongKeyIndexes});
    set_index_rebuild_listener(std::move(kept));
    ASSERT_OK(st);
    EXPECT_TRUE(area().order_file(1)->rebuilt() || area().order_file(2)->rebuilt());
    std::vector<std::string> rebuilt;
    ASSERT_EQ(told.size(), 2 * interrupted.size());
    for (size_t i = 0; i < told.size(); ++i) {
      if (told[i].done) rebuilt.push_back(dbf::base_name(told[i].index));
      EXPECT_EQ(dbf::base_name(told[i].table), "ROBA.DBF");
      EXPECT_EQ(told[i].why, IndexState::Interrupted);
      EXPECT_EQ(told[i].ok, told[i].done);
    }
    std::sort(rebuilt.begin(), rebuilt.end());
    std::sort(interrupted.begin(), interrupted.end());
    EXPECT_EQ(rebuilt, interrupted);
    ASSERT_OK(close_all());
    EXPECT_TRUE(index_agrees("ROBA", "ROBA_S") && index_agrees("ROBA", "ROBA_N"));
    ASSERT_OK(use("ROBA", {.exclusive = false, .indexes = kLongKeyIndexes}));
    ASSERT_OK(close_all());
    expect_indexes_agree();
  }
}

// A register's blank record, with another register's append after it: its
// first write fails (the device refuses the write's first change), so it
// is taken back the only way left, blank and marked deleted, and keeps the
// blank record's keys: none of the values the failed write meant to give it.
TEST_F(RecordKeys, ABlankRecordThatCannotBeWrittenStaysBlankWithItsKeys) {
  make_table(5);
  ASSERT_OK(use("ROBA", {.exclusive = false, .indexes = kLongKeyIndexes}));
  ASSERT_OK(append_blank());
  const uint32_t blank = recno();
  {
    KeepSelection keep;
    select_area(2);
    ASSERT_OK(use("ROBA", {.alias = "SECOND", .exclusive = false, .indexes = kLongKeyIndexes}));
    ASSERT_OK(append_record({{"ROBS_", code(901)}, {"ROBN_", name(901)}}));
    ASSERT_OK(close_area());
  }
  ASSERT_OK(replace_all({{"ROBS_", code(900)}, {"ROBN_", name(900)}}));
  bool failed_once = false;
  set_write_hook([&](std::string_view) { return std::exchange(failed_once, true) ? WriteFate::Proceed : WriteFate::Fail; });
  const Status st = skip(0);
  set_write_hook(nullptr);
  EXPECT_EQ(st.kind(), Status::Kind::IOError) << st.message();
  ASSERT_OK(go_to(blank));
  EXPECT_TRUE(deleted());
  EXPECT_EQ(field_text_trimmed("ROBS_"), "");
  EXPECT_EQ(reccount(), 7u);
  ASSERT_OK(close_all());
  for (const std::string& idx : kLongKeyIndexes) EXPECT_EQ(index_against_table(idx), "") << idx;
}

// The count a table file holds, and the bytes past the records it counts.
std::pair<uint32_t, std::string> count_and_past(const std::string& dbf) {
  const std::string b = testing::slurp(dbf);
  auto u = [&](size_t at, int n) {
    uint32_t v = 0;
    for (int i = n; i-- > 0;) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
    return v;
  };
  const uint32_t count = u(4, 4);
  const size_t end = u(8, 2) + static_cast<size_t>(count) * u(10, 2);
  return {count, end < b.size() ? b.substr(end) : std::string()};
}

// The disk fills up just before each write of an append in turn (so that
// write, and every later one that needs room, meets a full disk: a write may
// then land in part), shared and exclusive: the append goes in whole or is
// refused, the file past the count is as before the append (the end mark
// alone), and each index holds the table's keys.
TEST_F(RecordKeys, AFullDiskAtEachWriteOfAnAppendLeavesNothingPastTheCount) {
  testkit::SmallDisk disk(1024 * 1024);
  SKIP_WITHOUT_SMALL_DISK(disk);
  move_data_to(disk.path());
  for (bool exclusive : {false, true}) {
    auto append = [&] {
      Status st = use("ROBA", {.exclusive = exclusive, .indexes = kLongKeyIndexes});
      if (st.ok()) st = append_record({{"ROBS_", code(900)}, {"ROBN_", name(900)}});
      if (st.ok()) st = commit();
      st.also(close_all());
      return st;
    };
    make_table(100);
    const int writes = changes_made(append);
    int refused = 0;
    for (int full_at = 1; full_at <= writes; ++full_at) {
      SCOPED_TRACE(std::string(exclusive ? "exclusive" : "shared") + ", the disk full from write " +
                   std::to_string(full_at) + " of " + std::to_string(writes));
      make_table(100);
      int change = 0;
      set_write_hook([&](std::string_view) {
        if (++change == full_at) disk.fill(0);
        return WriteFate::Proceed;
      });
      const Status st = append();
      set_write_hook(nullptr);
      disk.unfill();
      refused += !st.ok();
      const auto [count, past] = count_and_past(table_path("ROBA"));
      EXPECT_EQ(count, st.ok() ? 101u : 100u) << st.message();
      EXPECT_EQ(past, "\x1A") << st.message();
      for (const std::string& idx : kLongKeyIndexes) EXPECT_EQ(index_against_table(idx), "") << idx;
      if (HasFailure()) return;
    }
    EXPECT_GT(refused, 0) << "no write met the full disk";
  }
}

}  // namespace
}  // namespace tables
