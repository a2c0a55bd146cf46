// A register that keeps a table open and idle while another register makes
// a whole round of the index's 16-bit version counter (65,536 updates) or
// more: the idle one must not take the pages it cached for current. Its
// seeks find the keys as they are now, and a key change it then makes
// leaves an index that agrees with the table (tools/ntx_oracle.py).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/tables/ntx/ntx_file.h"
#include "platform/tables/ntx/ntx_fixture.h"
#include "platform/tables/ntx/ntx_page.h"
#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "testing/forked_child.h"
#include "testing/status_checks.h"

namespace tables {
namespace {

using namespace ntx::format;

// Several leaves: record 1's key lies in the first, the other register's
// updates go to the last.
constexpr int kRecords = 300;

std::string name_of(int i) {
  char text[8];
  std::snprintf(text, sizeof text, "A%03d", i);
  return text;
}

// The header's version counter, root and first free page: what the
// package's other programs look at to tell a change.
struct Tell {
  uint16_t version;
  uint32_t root, free_page;
  bool operator==(const Tell&) const = default;
};

Tell tell_of(const std::string& index) {
  const std::string h = ntx::testing::read_bytes(index);
  return {get16(h.data() + kOffVersion), get32(h.data() + kOffRoot), get32(h.data() + kOffFree)};
}

// Fails the other register with `code` after saying why.
int failed(const Status& st, int code) {
  std::fprintf(stderr, "%s\n", st.message().c_str());
  return code;
}

// The other register, in a process of its own: record 1's key changes from
// A001 to A000 (both in the first leaf); then updates in the last leaf,
// each a version of its own and together changing nothing, until `updates`
// versions were made in all. Its exit status: 0 when they were. The many
// updates go through an open of the index alone (no locks: nobody else
// writes meanwhile), an entry in and out again.
int other_register(const std::string& index, uint32_t updates) {
  const uint16_t first = tell_of(index).version;
  Status st = use("T", {.alias = "OTHER", .exclusive = false, .new_area = true, .indexes = {"T1"}});
  if (st.ok()) st = go_to(1);
  if (st.ok()) st = replace("NAME", "A000");
  if (st.ok()) st = commit();
  if (!st.ok()) return failed(st, 10);
  uint32_t made = static_cast<uint16_t>(tell_of(index).version - first);
  const std::vector<ntx::KeyField> fields = {{"NAME", 'C', 4, 0, 1}};
  const uint64_t generation = area().table().generation();
  if ((updates - made) % 2 == 1) {  // one version: an entry out and in again, as one change
    ntx::NtxFile f;
    const std::string last = name_of(kRecords);
    if (st = f.open(index, fields, {.table_generation = generation}); st.ok()) st = f.hold();
    if (st.ok()) st = f.erase(last, kRecords);
    if (st.ok()) st = f.insert(last, kRecords);
    if (st.ok()) st = f.release();
    if (!st.ok()) return failed(st, 11);
    ++made;
  }
  ntx::NtxFile f;
  if (st = f.open(index, fields, {.exclusive = true, .table_generation = generation}); !st.ok()) return failed(st, 12);
  const uint32_t beyond = kRecords + 1;
  for (; made + 2 <= updates; made += 2) {
    if (st = f.insert("ZZZZ", beyond); st.ok()) st = f.erase("ZZZZ", beyond);
    if (!st.ok()) return failed(st, 13);
  }
  f.close();
  return made == updates ? 0 : 14;
}

TEST(IdleOpen, SeesEveryChangeAfterTheVersionCameRound) {
  if (const char* why = testing::missing_readers()) GTEST_SKIP() << why;
  struct Case {
    uint32_t updates;
    bool round;  // the version, root and first free page as the idle open took them
  };
  // 65,537: the version moved by one, and the change log of the last
  // update names the last leaf alone.
  for (const Case c : {Case{65536, true}, Case{65537, false}, Case{131072, true}}) {
    SCOPED_TRACE(c.updates);
    testing::TestFolder dir;
    ASSERT_OK(dbcreate("T", {{"NAME", 'C', 4, 0}}));
    ASSERT_OK(use("T"));
    for (int i = 1; i <= kRecords; ++i) ASSERT_OK(append_record({{"NAME", name_of(i)}}));
    ASSERT_OK(index_on("NAME", "T1"));
    ASSERT_OK(close_all());
    const std::string index = index_path("T1");

    // The idle register: every page read once.
    ASSERT_OK(use("T", {.exclusive = false, .indexes = {"T1"}}));
    int walked = 0;
    for (Status st = go_top(); !eof(); st = skip(1)) {
      ASSERT_OK(st);
      ++walked;
    }
    ASSERT_EQ(walked, kRecords);
    ASSERT_OK(seek(std::string("A001")));
    ASSERT_TRUE(found());
    const Tell before = tell_of(index);

    testkit::ForkedChild other([&] { return other_register(index, c.updates); });
    ASSERT_EQ(other.wait(), 0);
    if (c.round) {
      ASSERT_EQ(tell_of(index), before) << "the header looks as it did before the updates";
    }

    ASSERT_OK(seek(std::string("A000")));
    EXPECT_TRUE(found());
    EXPECT_EQ(recno(), 1u);
    ASSERT_OK(seek(std::string("A001")));
    EXPECT_FALSE(found());
    // A key change from the idle register, written from the pages as they are.
    ASSERT_OK(seek(std::string("A002")));
    ASSERT_TRUE(found());
    ASSERT_OK(replace("NAME", "B002"));
    ASSERT_OK(commit());
    ASSERT_OK(close_all());
    const testkit::RunResult oracle = testkit::ntx_oracle(table_path("T"), index);
    EXPECT_EQ(oracle.status, 0) << oracle.out << oracle.err;
  }
}

}  // namespace
}  // namespace tables
