// An index that no longer agrees with its table (a record changed by another
// program that did not have this index open, a crash between a record and
// its keys) never hangs a walk or shortens it: every entry is visited once,
// and the disagreement is an error the caller sees.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/tables/files/file_io.h"
#include "platform/tables/table_check.h"
#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "testing/outside_writers.h"
#include "testing/status_checks.h"

namespace tables {
namespace {

// Overwrites the first field of record recno in the file, as a program that
// does not know the index would.
void edit_behind_the_engine(const std::string& path, uint32_t recno, const std::string& value) {
  int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  char h[12];
  ASSERT_TRUE(read_at(fd, h, sizeof h, 0));
  auto u16 = [&](int at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(h[at]) | (static_cast<unsigned char>(h[at + 1]) << 8));
  };
  uint64_t at = u16(8) + static_cast<uint64_t>(recno - 1) * u16(10) + 1;
  ASSERT_TRUE(write_at(fd, value.data(), value.size(), at));
  ::close(fd);
}

struct Walked {
  std::vector<uint32_t> recnos;
  int errors = 0;
};

// Skips from the top to the end, at most 100 steps.
Walked walk_order() {
  Walked w;
  for (testkit::must(go_top()); !eof() && w.recnos.size() < 100;) {
    w.recnos.push_back(recno());
    if (!skip(1).ok()) ++w.errors;
  }
  return w;
}

class StaleIndex : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dbcreate("ROBA", {{"ROBS_", 'C', 3, 0}}).ok());
    ASSERT_TRUE(use("ROBA").ok());
    for (int i = 0; i < 20; ++i) {
      ASSERT_TRUE(append_blank().ok());
      ASSERT_TRUE(replace("ROBS_", std::string(i < 10 ? "K0" : "K") + std::to_string(i)).ok());
    }
    ASSERT_TRUE(index_on("ROBS_", "ROBA_S").ok());
    EXPECT_OK(close_all());
  }
  testing::TestFolder dir_;
};

// A record changed by a program that did not have the index open is never
// handed out for the key it no longer holds: the walk in the index's order
// stops on it with the error (it used to go on, or go round), the index is
// marked as not fitting, every open refuses it from then on, and the next
// exclusive open builds it again and says why.
TEST_P(StaleIndex, ARecordChangedBehindTheIndexIsNeverGivenForItsOldKey) {
  std::vector<IndexRebuild> told;
  IndexRebuildListener before = set_index_rebuild_listener([&](const IndexRebuild& r) { told.push_back(r); });
  // A record key now after its entry, and one now before it.
  for (const char* changed : {"K99", "A00"}) {
    SCOPED_TRACE(changed);
    edit_behind_the_engine(dir_.file("ROBA.DBF"), 5, "K04");  // as the fixture built it
    ASSERT_OK(use("ROBA"));
    ASSERT_OK(index_on("ROBS_", "ROBA_S"));
    ASSERT_OK(close_all());
    told.clear();
    edit_behind_the_engine(dir_.file("ROBA.DBF"), 5, changed);
    ASSERT_TRUE(use("ROBA", {.exclusive = GetParam(), .indexes = {"ROBA_S"}}).ok());
    Walked w = walk_order();
    EXPECT_EQ(w.recnos, (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(w.errors, 1);
    Status sought = seek(rt::Value("K04"));
    EXPECT_EQ(sought.kind(), Status::Kind::Corruption) << sought.message();
    EXPECT_OK(close_all());
    EXPECT_EQ(index_state("ROBA", "ROBA_S"), IndexState::Misfit);
    for (bool read_only : {true, false}) {
      Status st = use("ROBA", {.exclusive = false, .read_only = read_only, .indexes = {"ROBA_S"}});
      EXPECT_EQ(st.kind(), Status::Kind::Corruption) << st.message();
      EXPECT_NE(st.message().find("does not fit its table"), std::string::npos) << st.message();
      set_neterr(false);
    }
    ASSERT_OK(use("ROBA", {.exclusive = true, .indexes = {"ROBA_S"}}));
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0].why, IndexState::Misfit);
    EXPECT_TRUE(told[1].done && told[1].ok);
    ASSERT_OK(seek(rt::Value(changed)));
    EXPECT_TRUE(found());
    EXPECT_EQ(recno(), 5u);
    EXPECT_OK(close_all());
    EXPECT_EQ(index_state("ROBA", "ROBA_S"), IndexState::Fits);
  }
  set_index_rebuild_listener(before);
}

// A record another open is changing (it holds the record's lock, its bytes
// written, its keys not yet) is passed over by a look-up, not judged: its
// keys follow. Once the lock is let go with the keys never changed, the
// look-up refuses it.
TEST(StaleIndexShared, ARecordBeingChangedElsewhereIsPassedOverNotJudged) {
  testing::TestFolder dir;
  ASSERT_OK(dbcreate("ROBA", {{"ROBS_", 'C', 3, 0}}));
  ASSERT_OK(use("ROBA"));
  for (const char* k : {"K01", "K02", "K03"}) ASSERT_OK(append_record({{"ROBS_", k}}));
  ASSERT_OK(index_on("ROBS_", "ROBA_S"));
  ASSERT_OK(close_all());
  dbf::Table writer;
  ASSERT_OK(writer.open(dir.file("ROBA.DBF"), {.exclusive = false, .read_only = false}));
  ASSERT_OK(writer.lock_record(2));
  std::string rec;
  ASSERT_OK(writer.read_record(2, rec));
  rec.replace(1, 3, "K09");
  ASSERT_OK(writer.write_record(2, rec));
  ASSERT_OK(use("ROBA", {.exclusive = false, .read_only = true, .indexes = {"ROBA_S"}}));
  ASSERT_OK(seek(rt::Value("K02")));
  EXPECT_FALSE(found());
  ASSERT_OK(go_top());
  ASSERT_OK(skip(1));
  EXPECT_EQ(recno(), 3u);
  EXPECT_EQ(index_state("ROBA", "ROBA_S"), IndexState::Fits);
  writer.unlock_record(2);
  EXPECT_EQ(seek(rt::Value("K02")).kind(), Status::Kind::Corruption);
  EXPECT_OK(close_all());
  EXPECT_EQ(index_state("ROBA", "ROBA_S"), IndexState::Misfit);
  EXPECT_OK(writer.close());
}

// A soft seek that lands on the next key stands on a record that holds
// that key: no misfit.
TEST(StaleIndexShared, ASoftSeekOnTheNextKeyIsNoMisfit) {
  testing::TestFolder dir;
  ASSERT_OK(dbcreate("ROBA", {{"ROBS_", 'C', 3, 0}}));
  ASSERT_OK(use("ROBA"));
  for (const char* k : {"K01", "K05"}) ASSERT_OK(append_record({{"ROBS_", k}}));
  ASSERT_OK(index_on("ROBS_", "ROBA_S"));
  for (bool exclusive : {true, false}) {
    ASSERT_OK(use("ROBA", {.exclusive = exclusive, .indexes = {"ROBA_S"}}));
    ASSERT_OK(seek(rt::Value("K03"), true));
    EXPECT_FALSE(found());
    EXPECT_EQ(recno(), 2u);
  }
  EXPECT_OK(close_all());
  EXPECT_EQ(index_state("ROBA", "ROBA_S"), IndexState::Fits);
}

TEST_P(StaleIndex, AKeyChangedThroughTheIndexElsewhereIsNoDisagreement) {
  // Another open changes record 5's key through the index while this one
  // stands on it and has read the record again: the walk goes on from the
  // record's new place, without an error.
  if (GetParam()) GTEST_SKIP() << "needs two shared opens";
  ASSERT_TRUE(use("ROBA", {.alias = "A", .exclusive = false, .indexes = {"ROBA_S"}}).ok());
  ASSERT_TRUE(seek(rt::Value("K05")).ok());
  ASSERT_TRUE(use("ROBA", {.alias = "B", .exclusive = false, .new_area = true, .indexes = {"ROBA_S"}}).ok());
  ASSERT_TRUE(seek(rt::Value("K05")).ok());
  ASSERT_TRUE(replace("ROBS_", "K16").ok());
  ASSERT_TRUE(commit().ok());
  select_alias("A");
  ASSERT_TRUE(skip(0).ok());
  EXPECT_TRUE(skip(1).ok());
  EXPECT_EQ(recno(), 17u);
}

// A table saved whole by a program that keeps no generation (a spreadsheet's
// dBase export writes a new file with zeros in the header's reserved bytes)
// leaves its indexes stale, and that can be seen: the index records the
// generation it was built for, the table has none. Every open refuses the
// index and the check of a data folder finds it wanting, until it is built
// again.
TEST(SavedElsewhere, AWholeTableSavedWithoutItsGenerationMakesItsIndexStale) {
  testing::TestFolder dir;
  ASSERT_OK(dbcreate("ROBA", {{"ROBS_", 'C', 3, 0}}));
  ASSERT_OK(use("ROBA"));
  for (const char* k : {"K02", "K01", "K03"}) ASSERT_OK(append_record({{"ROBS_", k}}));
  ASSERT_OK(index_on("ROBS_", "ROBA_S"));
  ASSERT_OK(close_all());
  ASSERT_EQ(index_state("ROBA", "ROBA_S"), IndexState::Fits);

  std::string table = testing::slurp(dir.file("ROBA.DBF"));
  table.replace(20, 8, 8, '\0');
  table[29] = '\0';  // the code-page mark goes too
  testing::spit(dir.file("ROBA.DBF"), table);
  EXPECT_EQ(index_state("ROBA", "ROBA_S"), IndexState::Rewritten);
  for (bool read_only : {true, false}) {
    SCOPED_TRACE(read_only ? "read-only" : "shared");
    Status st = use("ROBA", {.exclusive = false, .read_only = read_only, .indexes = {"ROBA_S"}});
    EXPECT_EQ(st.kind(), Status::Kind::Corruption) << st.message();
    EXPECT_NE(st.message().find("not built for the table"), std::string::npos) << st.message();
  }
  EXPECT_EQ(index_state("ROBA", "ROBA_S"), IndexState::Rewritten);
  ASSERT_OK(use("ROBA"));
  ASSERT_OK(index_on("ROBS_", "ROBA_S"));
  ASSERT_OK(close_all());
  EXPECT_EQ(index_state("ROBA", "ROBA_S"), IndexState::Fits);
}

// The package's own writes keep every index fitting its table: appends,
// changes, PACK, ZAP and APPEND FROM with the index open, shared and
// exclusive, never make the check of a data folder take it for stale.
TEST(SavedElsewhere, OwnWritesNeverMakeAnIndexLookStale) {
  testing::TestFolder dir;
  auto fits = [](const char* after) {
    EXPECT_EQ(index_state("ROBA", "ROBA_S"), IndexState::Fits) << after;
    EXPECT_EQ(index_state("ROBA", "ROBA_N"), IndexState::Fits) << after;
  };
  const std::vector<std::string> both = {"ROBA_S", "ROBA_N"};
  ASSERT_OK(dbcreate("ROBA", {{"ROBS_", 'C', 4, 0}, {"ROBN_", 'C', 8, 0}}));
  ASSERT_OK(use("ROBA", {.read_only = true}));  // a read-only INDEX ON stamps nothing
  ASSERT_OK(index_on("ROBS_", "ROBA_S"));
  ASSERT_OK(index_on("ROBN_", "ROBA_N"));
  ASSERT_OK(close_all());
  fits("INDEX ON, read-only");
  for (bool exclusive : {true, false}) {
    ASSERT_OK(use("ROBA", {.exclusive = exclusive, .indexes = both}));
    for (int i = 0; i < 30; ++i)
      ASSERT_OK(append_record({{"ROBS_", "S" + std::to_string(100 + i)}, {"ROBN_", "N" + std::to_string(500 - i)}}));
    ASSERT_OK(go_to(7));
    ASSERT_OK(replace("ROBN_", "CHANGED"));
    ASSERT_OK(delete_record());
    ASSERT_OK(close_all());
    fits(exclusive ? "exclusive writes" : "shared writes");
  }
  ASSERT_OK(use("ROBA", {.indexes = both}));
  ASSERT_OK(pack());
  ASSERT_OK(copy_to("KOPIJA"));
  ASSERT_OK(close_all());
  fits("PACK");
  ASSERT_OK(use("ROBA", {.indexes = both}));
  ASSERT_OK(zap());
  ASSERT_OK(close_all());
  fits("ZAP");
  ASSERT_OK(use("ROBA", {.indexes = both}));
  ASSERT_OK(append_from("KOPIJA"));
  ASSERT_OK(close_all());
  fits("APPEND FROM");
  ASSERT_OK(use("ROBA", {.exclusive = false}));
  ASSERT_OK(index_on("ROBS_", "ROBA_S"));
  ASSERT_OK(close_all());
  fits("INDEX ON, shared");
}

// A row another program appended where the table lies (the count raised,
// the index untouched) is in no entry: the check of a data folder counts the
// entries against the records and finds the index wanting. An append in
// flight (its record still held by the open that appends it) is no gap.
TEST(IndexCheck, ARowAppendedWithoutTheIndexIsFoundMissing) {
  if (const char* missing = testkit::missing_writers()) GTEST_SKIP() << missing;
  testing::TestFolder dir;
  ASSERT_OK(dbcreate("ROBA", {{"ROBS_", 'C', 4, 0}, {"ROBN_", 'C', 10, 0}}));
  ASSERT_OK(use("ROBA"));
  for (int i = 0; i < 200; ++i) ASSERT_OK(append_record({{"ROBS_", std::to_string(5000 - i)}, {"ROBN_", "N"}}));
  ASSERT_OK(index_on("ROBS_", "ROBA_S"));
  ASSERT_OK(close_all());
  ASSERT_EQ(index_condition("ROBA", "ROBA_S"), IndexState::Fits);

  // In flight: the header counts the record, its keys are not in yet.
  dbf::Table writer;
  ASSERT_OK(writer.open(dir.file("ROBA.DBF"), {.exclusive = false, .read_only = false}));
  uint32_t n = 0;
  ASSERT_OK(writer.begin_append(n));
  ASSERT_OK(writer.append_record(writer.blank_record(), n));
  writer.end_append();
  EXPECT_EQ(index_condition("ROBA", "ROBA_S"), IndexState::Fits) << "an append in flight";
  writer.unlock_record(n);
  EXPECT_EQ(index_condition("ROBA", "ROBA_S"), IndexState::Incomplete);
  EXPECT_OK(writer.close());

  // Another maker's library, and the index built again.
  ASSERT_OK(use("ROBA", {.indexes = {"ROBA_S"}}));
  ASSERT_OK(zap());
  ASSERT_OK(append_record({{"ROBS_", "0001"}}));
  ASSERT_OK(close_all());
  ASSERT_EQ(index_condition("ROBA", "ROBA_S"), IndexState::Fits);
  testkit::append_elsewhere(dir.file("ROBA.DBF"), {{"ROBS_", "0002"}});
  EXPECT_EQ(index_condition("ROBA", "ROBA_S"), IndexState::Incomplete);
  ASSERT_OK(use("ROBA"));
  ASSERT_OK(index_on("ROBS_", "ROBA_S"));
  ASSERT_OK(close_all());
  EXPECT_EQ(index_condition("ROBA", "ROBA_S"), IndexState::Fits);
}

// A customer deleted, the table packed where it lies and a customer
// appended (python3-dbf, then Perl XBase: the count and the header's bytes
// as they were): no look-up by code, exact or soft, in any open, gives
// another customer's record. The first that meets a shifted record fails and
// marks the index; the next exclusive open builds it again.
TEST(StaleIndexShared, APackInPlaceWithOneAppendNeverGivesAnotherRecord) {
  if (const char* missing = testkit::missing_writers()) GTEST_SKIP() << missing;
  const std::vector<std::string> codes = {"ANDA", "BOJA", "CVET", "DUGA", "SZHN", "ZNDJ", "ZORA"};
  for (bool exclusive : {false, true}) {
    SCOPED_TRACE(exclusive ? "exclusive" : "shared");
    testing::TestFolder dir;
    ASSERT_OK(dbcreate("KUP", {{"KUDS_", 'C', 4, 0}, {"KUDN_", 'C', 20, 0}}));
    ASSERT_OK(use("KUP"));
    for (const std::string& c : codes) ASSERT_OK(append_record({{"KUDS_", c}, {"KUDN_", "Kupac " + c}}));
    ASSERT_OK(index_on("KUDS_", "KUP_S"));
    ASSERT_OK(close_all());
    const std::string before = testing::slurp(dir.file("KUP.DBF")).substr(0, 32);
    testkit::mark_deleted_elsewhere(dir.file("KUP.DBF"), {4}, true);  // DUGA
    testkit::append_elsewhere(dir.file("KUP.DBF"), {{"KUDS_", "NOVI"}, {"KUDN_", "Kupac NOVI"}});
    const std::string after = testing::slurp(dir.file("KUP.DBF")).substr(0, 32);
    ASSERT_EQ(after.substr(4, 4), before.substr(4, 4)) << "the count kept";
    ASSERT_EQ(after.substr(20, 8), before.substr(20, 8)) << "the generation kept";
    ASSERT_EQ(index_condition("KUP", "KUP_S"), IndexState::Fits) << "nothing in the header tells of it";

    int refused = 0;
    for (const std::string& c : codes) {
      for (bool soft : {false, true}) {
        Status opened = use("KUP", {.exclusive = exclusive, .read_only = true, .indexes = {"KUP_S"}});
        if (!opened.ok()) {
          ++refused;
          set_neterr(false);
          continue;
        }
        Status st = seek(rt::Value(c), soft);
        if (!st.ok()) {
          EXPECT_EQ(st.kind(), Status::Kind::Corruption) << st.message();
          ++refused;
        } else if (found()) {
          EXPECT_EQ(field_text_as_stored("KUDS_"), c) << "the look-up of " << c << " gave another customer";
        } else if (!eof()) {
          EXPECT_GT(field_text_as_stored("KUDS_"), c) << "a soft seek lands on the next key";
        }
        EXPECT_OK(close_all());
      }
    }
    EXPECT_GT(refused, 0);
    EXPECT_EQ(index_state("KUP", "KUP_S"), IndexState::Misfit);
    ASSERT_OK(use("KUP", {.exclusive = true, .indexes = {"KUP_S"}}));
    for (const std::string& c : {std::string("SZHN"), std::string("NOVI")}) {
      ASSERT_OK(seek(rt::Value(c)));
      EXPECT_TRUE(found()) << c;
      EXPECT_EQ(field_text_as_stored("KUDS_"), c);
    }
    ASSERT_OK(seek(rt::Value("DUGA")));
    EXPECT_FALSE(found());
    EXPECT_OK(close_all());
  }
}

INSTANTIATE_TEST_SUITE_P(Opens, StaleIndex, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Exclusive" : "Shared"; });

}  // namespace
}  // namespace tables
