#include "platform/tables/ntx/ntx_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <set>
#include <thread>

#include "platform/tables/files/file_io.h"
#include "platform/tables/ntx/change_log.h"
#include "platform/tables/ntx/ntx_page.h"
#include "platform/tables/ntx/ntx_fixture.h"
#include "testing/forked_child.h"

namespace tables::ntx {
namespace {

using ntx::testing::Entries;
using ntx::testing::OneField;
using ntx::testing::sorted;
using ntx::testing::TempDir;

// `s` cut or filled with blanks to `width`.
std::string pad(const std::string& s, int width) {
  const size_t w = static_cast<size_t>(width);
  return s.size() >= w ? s.substr(0, w) : s + std::string(w - s.size(), ' ');
}

// Keys from a small alphabet, so that many are equal.
Entries random_entries(std::mt19937& rng, int n, int width, uint32_t first_recno = 1) {
  std::uniform_int_distribution<int> len(0, 3), ch(0, 5);
  Entries e;
  for (int i = 0; i < n; ++i) {
    std::string k;
    for (int j = len(rng); j >= 0; --j) k += static_cast<char>("ABC\x8A\x9A "[ch(rng)]);
    e.emplace_back(pad(k, width), first_recno + static_cast<uint32_t>(i));
  }
  return e;
}

uint16_t version_of(const std::string& path) {
  std::string h = ntx::testing::read_bytes(path).substr(0, 4);
  return ntx::format::get16(h.data() + 2);
}

TEST(NtxFileTest, CreateThenWalkBothWays) {
  TempDir dir;
  std::mt19937 rng(1);
  // Key widths give 72, 28, 8 and 2 entries per page; sizes around one page.
  for (int width : {4, 24, 100, 250}) {
    int max = ntx::format::max_items_for(width);
    for (int n : {0, 1, max, max + 1, 2 * max + 1, 1000}) {
      SCOPED_TRACE("width " + std::to_string(width) + " n " + std::to_string(n));
      OneField f(width);
      Entries e = random_entries(rng, n, width);
      NtxFile ntx;
      ASSERT_TRUE(ntx.create(dir.file("A.NTX"), f.expr, false, false, e).ok());
      EXPECT_EQ(ntx::testing::walk(ntx), sorted(e));
      EXPECT_EQ(ntx::testing::walk_back(ntx), sorted(e, true));
      ntx.close();
      NtxFile again;
      ASSERT_TRUE(again.open(dir.file("A.NTX"), f.fields, {.exclusive = true}).ok());
      EXPECT_EQ(ntx::testing::walk(again), sorted(e));
      EXPECT_EQ(again.expr().text(), "K");
    }
  }
}

TEST(NtxFileTest, EmptyIndexAndCursorEnds) {
  TempDir dir;
  OneField f(4);
  NtxFile ntx;
  ASSERT_TRUE(ntx.create(dir.file("E.NTX"), f.expr, false, false, {}).ok());
  EXPECT_FALSE(ntx.first());
  EXPECT_TRUE(ntx.eof());
  EXPECT_TRUE(ntx.bof());
  EXPECT_FALSE(ntx.last());
  EXPECT_FALSE(ntx.seek("A"));
  EXPECT_TRUE(ntx.eof());
  EXPECT_EQ(ntx.recno(), 0u);
  EXPECT_EQ(ntx.key(), "");

  ASSERT_TRUE(ntx.insert("B", 2).ok());
  ASSERT_TRUE(ntx.insert("A", 1).ok());
  ASSERT_TRUE(ntx.first());
  EXPECT_EQ(ntx.key(), "A   ");
  EXPECT_FALSE(ntx.prev());  // before the first: bof, still on the first
  EXPECT_TRUE(ntx.bof());
  EXPECT_EQ(ntx.recno(), 1u);
  ASSERT_TRUE(ntx.next());
  EXPECT_FALSE(ntx.bof());
  EXPECT_EQ(ntx.recno(), 2u);
  EXPECT_FALSE(ntx.next());  // past the last: eof
  EXPECT_TRUE(ntx.eof());
  EXPECT_FALSE(ntx.next());
  ASSERT_TRUE(ntx.prev());  // from eof back to the last
  EXPECT_EQ(ntx.recno(), 2u);
}

TEST(NtxFileTest, SeekExactSoftPartial) {
  TempDir dir;
  OneField f(4);
  Entries e = {{"B002", 5}, {"A001", 1}, {"B001", 3}, {"B001", 2}, {"C   ", 4}, {"A002", 6}};
  struct Case {
    const char* key;
    bool found;
    uint32_t asc_recno;  // 0: eof
    bool desc_found;
    uint32_t desc_recno;
  } cases[] = {
      {"B001", true, 2, true, 3},    // exact: equal keys by record number
      {"B", true, 2, true, 5},       // partial
      {"B000", false, 2, false, 6},  // soft: the next entry in index order
      {"B01", false, 4, false, 5},  {"", true, 1, true, 4},    {"C", true, 4, true, 4},
      {"D", false, 0, false, 4},    {"0", false, 1, false, 0}, {"C   X", true, 4, true, 4},  // longer than the key: cut
  };
  for (bool desc : {false, true}) {
    NtxFile ntx;
    ASSERT_TRUE(ntx.create(dir.file("S.NTX"), f.expr, desc, false, e).ok());
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.key) + (desc ? " descending" : " ascending"));
      bool found = ntx.seek(c.key);
      EXPECT_EQ(found, desc ? c.desc_found : c.found);
      uint32_t want = desc ? c.desc_recno : c.asc_recno;
      EXPECT_EQ(ntx.eof(), want == 0);
      EXPECT_EQ(ntx.recno(), want);
    }
    EXPECT_TRUE(ntx.seek_entry("B001", 3));
    EXPECT_EQ(ntx.recno(), 3u);
    EXPECT_FALSE(ntx.seek_entry("B001", 4));
    EXPECT_EQ(ntx.recno(), desc ? 3u : 5u);  // (B001, 4) sits before (B001, 3) when descending
  }
}

TEST(NtxFileTest, DescendingKeepsReverseOrderThroughUpdates) {
  TempDir dir;
  std::mt19937 rng(2);
  OneField f(100);
  Entries e = random_entries(rng, 300, 100);
  NtxFile ntx;
  ASSERT_TRUE(ntx.create(dir.file("D.NTX"), f.expr, true, false, e).ok());
  EXPECT_TRUE(ntx.descending());
  EXPECT_EQ(ntx::testing::walk(ntx), sorted(e, true));
  std::set<std::pair<std::string, uint32_t>> model(e.begin(), e.end());
  Entries more = random_entries(rng, 200, 100, 1000);
  for (const auto& m : more) {
    ASSERT_TRUE(ntx.insert(m.first, m.second).ok());
    model.insert(m);
  }
  for (int i = 0; i < 250; ++i) {
    auto it = std::next(model.begin(), static_cast<long>(rng() % model.size()));
    ASSERT_TRUE(ntx.erase(it->first, it->second).ok());
    model.erase(it);
  }
  Entries want(model.rbegin(), model.rend());
  EXPECT_EQ(ntx::testing::walk(ntx), want);
  ntx.close();
  NtxFile again;
  ASSERT_TRUE(again.open(dir.file("D.NTX"), f.fields).ok());
  EXPECT_TRUE(again.descending());
  EXPECT_EQ(ntx::testing::walk_back(again), Entries(model.begin(), model.end()));
}

// 1,000 random inserts and erases on trees of several shapes end in the same
// walk as a fresh build, and in a tree the independent checker accepts
// (ordered, all leaves at one depth, no page below half but the root).
TEST(NtxFileTest, RandomUpdatesMatchFreshBuild) {
  TempDir dir;
  for (int width : {8, 100, 250}) {
    SCOPED_TRACE("width " + std::to_string(width));
    std::mt19937 rng(static_cast<unsigned>(width));
    OneField f(width);
    Entries e = random_entries(rng, 400, width);
    std::set<std::pair<std::string, uint32_t>> model(e.begin(), e.end());
    NtxFile ntx;
    std::string path = dir.file("R" + std::to_string(width) + ".NTX");
    ASSERT_TRUE(ntx.create(path, f.expr, false, false, e, {.exclusive = width == 100}).ok());
    uint32_t next_recno = 401;
    for (int op = 0; op < 1000; ++op) {
      if (rng() % 2 && !model.empty()) {
        auto it = std::next(model.begin(), static_cast<long>(rng() % model.size()));
        ASSERT_TRUE(ntx.erase(it->first, it->second).ok()) << op;
        model.erase(it);
      } else {
        auto add = random_entries(rng, 1, width, next_recno++)[0];
        ASSERT_TRUE(ntx.insert(add.first, add.second).ok()) << op;
        model.insert(add);
      }
    }
    Entries want(model.begin(), model.end());
    EXPECT_EQ(ntx::testing::walk(ntx), want);
    EXPECT_EQ(ntx::testing::walk_back(ntx), sorted(want, true));
    ntx.close();

    auto check = ntx::testing::ntxcheck(path);
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(ntx::testing::parse_walk(check.out), want);
    NtxFile fresh;
    ASSERT_TRUE(fresh.create(dir.file("FRESH.NTX"), f.expr, false, false, want).ok());
    EXPECT_EQ(ntx::testing::walk(fresh), want);
  }
}

TEST(NtxFileTest, EraseDownToEmptyAndPagesAreReused) {
  TempDir dir;
  OneField f(100);
  NtxFile ntx;
  std::string path = dir.file("P.NTX");
  ASSERT_TRUE(ntx.create(path, f.expr, false, false, {}).ok());
  for (uint32_t r = 1; r <= 200; ++r) ASSERT_TRUE(ntx.insert(std::to_string(r * 7919 % 1000), r).ok());
  off_t size_full = std::filesystem::file_size(path);
  for (uint32_t r = 1; r <= 200; ++r) ASSERT_TRUE(ntx.erase(std::to_string(r * 7919 % 1000), r).ok());
  EXPECT_FALSE(ntx.first());
  for (uint32_t r = 1; r <= 200; ++r) ASSERT_TRUE(ntx.insert(std::to_string(r * 7919 % 1000), r).ok());
  EXPECT_EQ(static_cast<off_t>(std::filesystem::file_size(path)), size_full);
  EXPECT_EQ(ntx::testing::walk(ntx).size(), 200u);
}

TEST(NtxFileTest, UniqueAndMissingEntries) {
  TempDir dir;
  OneField f(4);
  Entries e = {{"B", 4}, {"A", 3}, {"B", 2}, {"A", 5}};
  NtxFile ntx;
  ASSERT_TRUE(ntx.create(dir.file("U.NTX"), f.expr, false, true, e).ok());
  EXPECT_TRUE(ntx.unique());
  EXPECT_EQ(ntx::testing::walk(ntx), (Entries{{"A   ", 3}, {"B   ", 2}}));
  ASSERT_TRUE(ntx.insert("A", 1).ok());  // the key is there: nothing changes
  ASSERT_TRUE(ntx.insert("C", 9).ok());
  EXPECT_TRUE(ntx.erase("B", 4).ok());  // never held: not an error here
  EXPECT_EQ(ntx::testing::walk(ntx), (Entries{{"A   ", 3}, {"B   ", 2}, {"C   ", 9}}));

  NtxFile plain;
  ASSERT_TRUE(plain.create(dir.file("N.NTX"), f.expr, false, false, e).ok());
  uint16_t before = version_of(dir.file("N.NTX"));
  Status s = plain.erase("B", 7);
  EXPECT_EQ(s.kind(), Status::Kind::NotFound);
  EXPECT_NE(s.message().find("N.NTX"), std::string::npos) << s.message();
  ASSERT_TRUE(plain.insert("A", 3).ok());  // there already
  EXPECT_EQ(version_of(dir.file("N.NTX")), before);
  EXPECT_EQ(ntx::testing::walk(plain).size(), 4u);
}

TEST(NtxFileTest, CursorStaysOnItsEntryThroughUpdates) {
  TempDir dir;
  OneField f(100);
  NtxFile ntx;
  Entries e;
  for (uint32_t r = 1; r <= 50; ++r) e.emplace_back(pad(std::to_string(100 + r), 100), r);
  ASSERT_TRUE(ntx.create(dir.file("C.NTX"), f.expr, false, false, e).ok());
  ASSERT_TRUE(ntx.seek("125"));
  for (uint32_t r = 51; r <= 150; ++r) ASSERT_TRUE(ntx.insert(std::to_string(r % 7), r).ok());
  EXPECT_EQ(ntx.recno(), 25u);
  ASSERT_TRUE(ntx.erase(pad("125", 100), 25).ok());  // its own entry: on to the next one
  EXPECT_EQ(ntx.recno(), 26u);
  ASSERT_TRUE(ntx.prev());
  EXPECT_EQ(ntx.recno(), 24u);
}

// Two shared opens of one index over 100-byte keys "1001".."1040" (records
// 1..40, a few to a page): a made it, b opened it.
struct TwoOpens {
  explicit TwoOpens(const std::string& name) : path(dir.file(name)) {
    Entries e;
    for (uint32_t r = 1; r <= 40; ++r) e.emplace_back(pad(std::to_string(1000 + r), 100), r);
    EXPECT_TRUE(a.create(path, f.expr, false, false, e).ok());
    EXPECT_TRUE(b.open(path, f.fields).ok());
  }
  TempDir dir;
  OneField f{100};
  std::string path;
  NtxFile a, b;
};

TEST(NtxFileTest, SharedOpensFollowEachOther) {
  TwoOpens opens("SH.NTX");
  NtxFile &a = opens.a, &b = opens.b;
  const std::string& path = opens.path;
  ASSERT_TRUE(b.seek("1020"));

  uint16_t v0 = version_of(path);
  ASSERT_TRUE(a.insert("1020X", 99).ok());
  EXPECT_EQ(version_of(path), static_cast<uint16_t>(v0 + 1));
  ASSERT_TRUE(b.next());
  EXPECT_EQ(b.recno(), 99u);  // b sees a's entry

  ASSERT_TRUE(a.erase(pad("1021", 100), 21).ok());
  for (uint32_t r = 200; r < 260; ++r) ASSERT_TRUE(a.insert("0", r).ok());  // splits pages under b
  ASSERT_TRUE(b.next());
  EXPECT_EQ(b.recno(), 22u);
  ASSERT_TRUE(b.erase(pad("1022", 100), 22).ok());
  EXPECT_FALSE(a.seek("1022"));  // gone: a is on the next entry
  EXPECT_EQ(a.recno(), 23u);
  EXPECT_EQ(ntx::testing::walk(a), ntx::testing::walk(b));
  EXPECT_EQ(ntx::testing::walk(a).size(), 40u + 1 + 60 - 2);
}

// A program that changes the index without keeping the change log leaves the
// log as it was: the other opens then read every page again, not only the
// pages the log names.
TEST(NtxFileTest, AChangeMadeWithoutTheChangeLogIsSeen) {
  using ntx::format::kChangeLogEnd;
  using ntx::format::kOffChangeLog;
  TwoOpens opens("LOG.NTX");
  NtxFile &a = opens.a, &b = opens.b;
  const std::string& path = opens.path;
  ASSERT_TRUE(a.insert("1010X", 98).ok());       // the log begins
  ASSERT_EQ(ntx::testing::walk(b).size(), 41u);  // b holds every page

  std::string log = ntx::testing::read_bytes(path).substr(kOffChangeLog, kChangeLogEnd - kOffChangeLog);
  ASSERT_TRUE(a.insert("1020X", 99).ok());
  {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(kOffChangeLog);
    file.write(log.data(), static_cast<std::streamsize>(log.size()));
  }
  EXPECT_EQ(ntx::testing::walk(b), ntx::testing::walk(a));
}

// Two processes inserting into one index at the same time take turns under
// the index lock and each builds on the other's pages.
TEST(NtxFileTest, TwoProcessesUpdateOneIndex) {
  TempDir dir;
  OneField f(100);
  std::string path = dir.file("TWO.NTX");
  {
    NtxFile ntx;
    ASSERT_TRUE(ntx.create(path, f.expr, false, false, {}).ok());
  }
  auto insert_all = [&](uint32_t from) {
    NtxFile ntx;
    if (!ntx.open(path, f.fields).ok()) return false;
    for (uint32_t r = from; r < from + 1000; ++r) {
      if (!ntx.insert(std::to_string(r * 7919 % 1000), r).ok()) return false;
      if (r % 50 == 0) ntx.seek(std::to_string(r % 10));  // reads between the other's updates
    }
    return true;
  };
  testkit::ForkedChild other([&] { return insert_all(5000) ? 0 : 1; });
  ASSERT_TRUE(other.started());
  bool mine = insert_all(1);
  const int theirs = other.wait();
  ASSERT_TRUE(mine);
  ASSERT_EQ(theirs, 0);

  NtxFile ntx;
  ASSERT_TRUE(ntx.open(path, f.fields).ok());
  Entries want;
  for (uint32_t r = 1; r < 1001; ++r) want.emplace_back(pad(std::to_string(r * 7919 % 1000), 100), r);
  for (uint32_t r = 5000; r < 6000; ++r) want.emplace_back(pad(std::to_string(r * 7919 % 1000), 100), r);
  EXPECT_EQ(ntx::testing::walk(ntx), sorted(want));
  auto check = ntx::testing::ntxcheck(path);
  EXPECT_EQ(check.status, 0) << check.err;
}

// Whether a lock request on the file with inode `inode` stands blocked in
// the kernel (a "->" line of /proc/locks names its device and inode).
bool lock_request_waits(ino_t inode) {
  std::ifstream locks("/proc/locks");
  const std::string file = ":" + std::to_string(inode) + " ";
  for (std::string line; std::getline(locks, line);)
    if (line.find("->") != std::string::npos && line.find(file) != std::string::npos) return true;
  return false;
}

// An open that gets the index file just as a build replaces it (it opened
// the file the build is about to replace) waits for the build and opens the
// new file: what it writes is in the index every later open reads, not in
// the file that was replaced.
TEST(NtxFileTest, AnOpenThatMeetsABuildOpensTheNewFile) {
  TempDir dir;
  OneField f(10);
  const std::string path = dir.file("R.NTX");
  {
    NtxFile made;
    ASSERT_TRUE(made.create(path, f.expr, false, false, {{"OLD", 1}}).ok());
  }
  struct stat old_file {};
  ASSERT_EQ(::stat(path.c_str(), &old_file), 0);
  testkit::ChildWord go;
  testkit::ForkedChild opener([&] {
    if (!go.heard()) return 1;
    NtxFile late;
    if (!late.open(path, f.fields).ok()) return 2;
    return late.insert("LATE", 2).ok() ? 0 : 3;
  });
  bool waited = false;
  set_write_hook([&](std::string_view what) {
    if (what == "index file") {
      go.tell();
      for (int i = 0; i < 10000 && !waited; ++i) {
        waited = lock_request_waits(old_file.st_ino);
        if (!waited) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    return WriteFate::Proceed;
  });
  NtxFile builder;
  const Status built = builder.create(path, f.expr, false, false, {{"NEW", 3}});
  set_write_hook(nullptr);
  ASSERT_TRUE(built.ok()) << built.message();
  EXPECT_TRUE(waited) << "the other open did not wait for the build";
  EXPECT_EQ(opener.wait(), 0);
  EXPECT_EQ(ntx::testing::walk(builder), (Entries{{pad("LATE", 10), 2}, {pad("NEW", 10), 3}}));
}

TEST(NtxFileTest, ReadOnlyFile) {
  TempDir dir;
  OneField f(4);
  std::string path = dir.file("RO.NTX");
  {
    NtxFile ntx;
    ASSERT_TRUE(ntx.create(path, f.expr, false, false, {{"A", 1}}).ok());
  }
  NtxFile ro;
  ASSERT_TRUE(ro.open(path, f.fields, {.exclusive = false, .read_only = true}).ok());
  EXPECT_EQ(ntx::testing::walk(ro).size(), 1u);
  Status s = ro.insert("B", 2);
  EXPECT_EQ(s.kind(), Status::Kind::InvalidArgument);
  EXPECT_NE(s.message().find("RO.NTX: opened read-only"), std::string::npos);
}

TEST(NtxFileTest, BadFilesGiveClearErrors) {
  TempDir dir;
  OneField f(20);
  std::string good_path = dir.file("GOOD.NTX");
  {
    NtxFile ntx;
    ASSERT_TRUE(ntx.create(good_path, f.expr, false, false, {{"A", 1}, {"B", 2}}).ok());
  }
  const std::string good = ntx::testing::read_bytes(good_path);
  auto with = [&](size_t at, std::string bytes) {
    std::string b = good;
    b.replace(at, bytes.size(), bytes);
    return b;
  };
  struct Case {
    const char* name;
    std::string bytes;
    Status::Kind kind;
    const char* message;
  } cases[] = {
      {"SHORT.NTX", good.substr(0, 1500), Status::Kind::Corruption, "SHORT.NTX: too short to be an NTX index"},
      {"SIG.NTX", with(0, std::string("\x03\x00", 2)), Status::Kind::Corruption, "SIG.NTX: not an NTX index"},
      {"COND.NTX", with(0, std::string("\x07\x00", 2)), Status::Kind::InvalidArgument, "conditional"},
      {"KLEN.NTX", with(14, std::string("\x2C\x01", 2)), Status::Kind::Corruption, "key length 300 out of 1..256"},
      {"ISZ.NTX", with(12, std::string("\x10\x00", 2)), Status::Kind::Corruption, "item size 16"},
      {"MAX.NTX", with(18, std::string("\xFF\x00", 2)), Status::Kind::Corruption, "255 items per page"},
      {"ROOT.NTX", with(4, std::string("\x00\x40\x00\x00", 4)), Status::Kind::Corruption, "root page offset 16384"},
      {"FIELD.NTX", with(22, std::string("NEMA_\0", 6)), Status::Kind::InvalidArgument,
       "FIELD.NTX: key expression \"NEMA_\": no field NEMA_"},
      {"LEN.NTX", with(14, std::string("\x15\x00", 2)), Status::Kind::Corruption, "item size 28"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ntx::testing::write_bytes(dir.file(c.name), c.bytes);
    NtxFile ntx;
    Status s = ntx.open(dir.file(c.name), f.fields);
    EXPECT_EQ(s.kind(), c.kind);
    EXPECT_NE(s.message().find(c.message), std::string::npos) << s.message();
    EXPECT_FALSE(ntx.is_open());
  }
  NtxFile missing;
  EXPECT_EQ(missing.open(dir.file("NONE.NTX"), f.fields).kind(), Status::Kind::NotFound);

  // The key expression of the file no longer fits the table's field.
  NtxFile wider;
  Status s = wider.open(good_path, {{"K", 'C', 30, 0, 1}});
  EXPECT_EQ(s.kind(), Status::Kind::InvalidArgument);
  EXPECT_NE(s.message().find("gives keys of 30 bytes, the index holds 20"), std::string::npos) << s.message();

  // A page that points outside the file ends the walk with an error.
  std::string bad_page = good;
  uint32_t root = ntx::format::get32(good.data() + 4);
  ntx::format::put16(bad_page.data() + root, 40);  // more items than fit
  ntx::testing::write_bytes(dir.file("PAGE.NTX"), bad_page);
  NtxFile page;
  ASSERT_TRUE(page.open(dir.file("PAGE.NTX"), f.fields).ok());
  EXPECT_FALSE(page.first());
  EXPECT_EQ(page.last_error().kind(), Status::Kind::Corruption);
  EXPECT_NE(page.last_error().message().find("holds 40 items"), std::string::npos);
  EXPECT_EQ(page.insert("C", 3).kind(), Status::Kind::Corruption);
}

// A build killed while it writes leaves the index that was there before.
TEST(NtxFileTest, KilledCreateLeavesOldIndex) {
  TempDir dir;
  OneField f(20);
  std::string path = dir.file("K.NTX");
  {
    NtxFile ntx;
    ASSERT_TRUE(ntx.create(path, f.expr, false, false, {{"OLD", 1}, {"OLD", 2}}).ok());
  }
  const std::string old_bytes = ntx::testing::read_bytes(path);

  testkit::ForkedChild builder([&] {
    Entries big;
    for (uint32_t r = 1; r <= 1000000; ++r) big.emplace_back(pad(std::to_string(r), 20), r);
    NtxFile ntx;
    Status s = ntx.create(path, f.expr, false, false, std::move(big));
    return s.ok() ? 0 : 1;
  });
  ASSERT_TRUE(builder.started());
  // Kill it as soon as its temporary file has data in it (however long the
  // sort before takes: a sanitized build is slow).
  bool seen = false;
  while (!seen && builder.running()) {
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      std::string name = entry.path().filename().string();
      std::error_code ec;
      if (name.rfind(".K.NTX.tmp", 0) == 0 && std::filesystem::file_size(entry.path(), ec) > 0 && !ec) seen = true;
    }
    if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  const int ended = builder.kill();
  ASSERT_TRUE(seen);
  ASSERT_LT(ended, 0) << "the build finished before it could be killed";

  EXPECT_EQ(ntx::testing::read_bytes(path), old_bytes);
  NtxFile ntx;
  ASSERT_TRUE(ntx.open(path, f.fields).ok());
  EXPECT_EQ(ntx::testing::walk(ntx), (Entries{{pad("OLD", 20), 1}, {pad("OLD", 20), 2}}));
}

}  // namespace
}  // namespace tables::ntx
