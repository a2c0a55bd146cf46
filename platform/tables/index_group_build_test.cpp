// A table's indexes built together (WorkArea::index_on_all): from one
// read of the table, sorted in memory or in runs on disk, each index the
// same file as one built alone from the same records and read the same by
// the independent readers; a build that fails or is killed leaves the old
// indexes and no file of its own behind.
//
// The records come from a seed: 81 by default, another through
// KASA_INDEX_GROUP_SEED.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/tables/files/file_io.h"
#include "platform/tables/ntx/ntx_file.h"
#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "runtime/cp1250.h"
#include "testing/forked_child.h"
#include "testing/status_checks.h"
#include "testing/files.h"
#include "testing/test_seed.h"

namespace tables {
namespace {

using testing::TestFolder;

unsigned group_seed() { return testkit::seed_from_env("KASA_INDEX_GROUP_SEED", 81u); }

const std::vector<FieldInfo> kGroupFields = {
    {"BRJ0_", 'C', 12, 0}, {"DAT0_", 'D', 8, 0}, {"ROBS_", 'C', 5, 0}, {"ROBN_", 'C', 25, 0}, {"KOLI_", 'N', 13, 3}};

// The group: keys of every kind the register builds (a text, a date, a
// text and a date joined, a name longer than the short keys), a number
// descending, a code unique.
const std::vector<IndexDef> kGroup = {
    {.file = "G_B.NTX", .key = "BRJ0_"},
    {.file = "G_D.NTX", .key = "DAT0_"},
    {.file = "G_SD.NTX", .key = "ROBS_+DTOS(DAT0_)"},
    {.file = "G_N.NTX", .key = "ROBN_"},
    {.file = "G_K.NTX", .key = "KOLI_", .descending = true},
    {.file = "G_U.NTX", .key = "ROBS_", .unique = true},
};

// A table of `rows` items with many equal keys, blanks, empty dates,
// national letters, negative numbers and a tenth deleted.
void make_group_table(int rows, unsigned s) {
  std::mt19937 rng(s);
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  static const std::string kNames[] = {"ČAJ"_w, "ŠEĆER"_w, "HLEB", "", "ĐAK 12"_w, "zob"};
  testkit::must(dbcreate("G", kGroupFields));
  testkit::must(use("G"));
  for (int i = 0; i < rows; ++i) {
    testkit::must(append_blank());
    char number[16];
    std::snprintf(number, sizeof number, "%08d", pick(rows / 4 + 1));
    testkit::must(replace("BRJ0_", std::string(pick(9) ? number : "")));
    testkit::must(replace("DAT0_", pick(6) ? rt::Date::from_ymd(2024, 1 + pick(12), 1 + pick(28)) : rt::Date{}));
    testkit::must(replace("ROBS_", std::to_string(pick(300))));
    testkit::must(replace("ROBN_", kNames[pick(6)] + std::to_string(pick(50))));
    testkit::must(replace("KOLI_", (pick(4) ? 1 : -1) * pick(100000) / 1000.0));
    if (pick(10) == 0) testkit::must(delete_record());
  }
  testkit::must(close_all());
}

// The index of `ix` built alone (ntx::NtxFile::create) from the records
// of the table as they stand, for its generation: the bytes.
std::string built_alone(const IndexDef& ix, const std::string& path) {
  testkit::must(use("G", {.exclusive = true}));
  WorkArea& a = area();
  ntx::KeyExpr expr;
  testkit::must(ntx::KeyExpr::compile(ix.key, a.key_fields(), expr));
  std::vector<std::pair<std::string, uint32_t>> entries;
  testkit::must(a.table().scan(1, [&](uint32_t recno, std::string_view rec) {
    entries.emplace_back(expr.eval(rec, recno), recno);
    return true;
  }));
  const uint64_t generation = a.table().generation();
  testkit::must(close_all());
  ntx::NtxFile f;
  testkit::must(f.create(path, expr, ix.descending, ix.unique, entries, {.table_generation = generation}));
  f.close();
  return testkit::slurp(path);
}

// Sets the build's memory for a scope.
struct BuildMemory {
  explicit BuildMemory(size_t bytes) { set_index_build_memory(bytes); }
  ~BuildMemory() { set_index_build_memory(0); }
};

// Each index of the group, built together in memory or in runs on disk,
// is byte for byte the index built alone from the same records; those the
// oracle reads (ascending, on texts) read as the table says. The table is
// read once for the whole group (the runs' file aside), and nothing but the
// table and its indexes is left in the folder.
TEST(IndexGroupBuild, BuildsEachIndexAsItsOwnBuildWouldFromOneReadOfTheTable) {
  const unsigned s = group_seed();
  SCOPED_TRACE("KASA_INDEX_GROUP_SEED=" + std::to_string(s));
  const bool readers = testing::missing_readers() == nullptr;
  for (const size_t memory : {size_t{0}, size_t{1}}) {
    SCOPED_TRACE(memory ? "sorted in runs" : "sorted in memory");
    TestFolder dir;
    make_group_table(6000, s);
    BuildMemory bound(memory);
    testkit::must(use("G", {.exclusive = true}));
    const uint64_t table_bytes = std::filesystem::file_size(dir.file("G.DBF"));
    const uint64_t before = testkit::bytes_read_so_far();
    testkit::must(index_on_all(kGroup));
    const uint64_t read = testkit::bytes_read_so_far() - before;
    testkit::must(close_all());
    // (The runs, read back from their own file, come on top.)
    if (memory == 0) {
      EXPECT_LT(read, table_bytes + table_bytes / 10) << "of a table of " << table_bytes << " bytes";
    }
    for (const IndexDef& ix : kGroup) {
      SCOPED_TRACE(ix.file);
      const std::string together = testkit::slurp(dir.file(ix.file));
      EXPECT_TRUE(together == built_alone(ix, dir.file("ALONE.NTX")));
      EXPECT_EQ(index_condition("G", ix.file, ix.key), IndexState::Fits);
      if (readers && memory != 0 && !ix.descending && !ix.unique && ix.key != "KOLI_") {
        const testkit::RunResult oracle = testkit::ntx_oracle(dir.file("G.DBF"), dir.file(ix.file));
        EXPECT_EQ(oracle.status, 0) << oracle.out;
      }
    }
    std::filesystem::remove(dir.file("ALONE.NTX"));
    std::vector<std::string> expected = {"G.DBF"};
    for (const IndexDef& ix : kGroup) expected.push_back(ix.file);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.files(), expected);
  }
}

// An area's own orders on the files go on with the new indexes; a key that
// does not compile builds nothing; an index another open holds is not
// replaced.
TEST(IndexGroupBuild, OrdersGoOnWithTheNewIndexesAndAnIndexHeldElsewhereStays) {
  TestFolder dir;
  make_group_table(500, group_seed());
  testkit::must(use("G", {.exclusive = true}));
  testkit::must(index_on_all({kGroup[0], kGroup[1]}));
  testkit::must(set_index({"G_B", "G_D"}));
  testkit::must(index_on_all({kGroup[0], kGroup[1]}));
  EXPECT_EQ(index_ord(), 1);
  EXPECT_EQ(index_key(2), "DAT0_");
  testkit::must(go_top());
  EXPECT_FALSE(eof());

  const std::string before = testkit::slurp(dir.file("G_B.NTX"));
  const Status bad = index_on_all({kGroup[0], {.file = "G_X.NTX", .key = "NO_SUCH_FIELD"}});
  EXPECT_EQ(bad.kind(), Status::Kind::InvalidArgument);
  EXPECT_NE(bad.message().find("G_X.NTX"), std::string::npos) << bad.message();
  EXPECT_FALSE(std::filesystem::exists(dir.file("G_X.NTX")));
  testkit::must(close_all());

  testkit::must(use("G", {.exclusive = false, .read_only = true, .indexes = {"G_B"}}));
  testkit::must(use("G", {.alias = "BUILDER", .exclusive = false, .new_area = true}));
  EXPECT_EQ(index_on_all({kGroup[0]}).kind(), Status::Kind::Locked);
  testkit::must(close_all());
  EXPECT_TRUE(testkit::slurp(dir.file("G_B.NTX")) == before);
}

// A build whose runs or indexes cannot be written (the file size limit
// stands for a full disk), or that is killed as it puts an index in place,
// leaves every index as it was (or built whole) and no file of its own:
// the runs' file is gone from the folder as soon as it is made.
TEST(IndexGroupBuild, AFailedOrKilledBuildLeavesTheOldIndexesAndNothingElse) {
  TestFolder dir;
  make_group_table(8000, group_seed());
  testkit::must(use("G", {.exclusive = true}));
  testkit::must(index_on_all({kGroup[0], kGroup[3]}));
  testkit::must(close_all());
  const std::string old_b = testkit::slurp(dir.file("G_B.NTX")), old_n = testkit::slurp(dir.file("G_N.NTX"));
  const std::vector<std::string> files = dir.files();
  struct Case {
    const char* what;
    std::function<void()> before_build;
    int expected;  // the child's end: 0, or minus the signal that ended it
  };
  const Case cases[] = {
      {"no room for the runs",
       [] {
         ::signal(SIGXFSZ, SIG_IGN);
         const rlimit small{256 << 10, 256 << 10};
         ::setrlimit(RLIMIT_FSIZE, &small);
       },
       0},
      {"killed as the second index goes in place",
       [] {
         auto indexes = std::make_shared<int>(0);
         set_write_hook([indexes](std::string_view what) {
           if (what == "index file" && ++*indexes == 2) ::raise(SIGKILL);
           return WriteFate::Proceed;
         });
       },
       -SIGKILL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testkit::ForkedChild child([&c] {
      set_index_build_memory(1);
      c.before_build();
      if (!use("G", {.exclusive = true}).ok()) return 2;
      const Status st = index_on_all({kGroup[0], kGroup[3]});
      return st.kind() == Status::Kind::IOError && st.message().find("G_B.NTX") != std::string::npos ? 0 : 1;
    });
    EXPECT_EQ(child.wait(), c.expected);
    EXPECT_EQ(dir.files(), files);
    EXPECT_TRUE(testkit::slurp(dir.file("G_N.NTX")) == old_n);
    const std::string b = testkit::slurp(dir.file("G_B.NTX"));
    EXPECT_TRUE(b == old_b || index_condition("G", "G_B", "BRJ0_") == IndexState::Fits);
  }
}

}  // namespace
}  // namespace tables
