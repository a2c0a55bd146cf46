// PACK of a table that two data folders share through one file, reached in
// this folder by a symbolic link or a hard link to the file in the other:
// the file itself is packed, so that both names keep leading to one table;
// a pack with nothing to remove changes no byte; a pack killed at any of its
// writes, or its finish killed in turn, leaves every live row once, in
// order, whichever open through whichever name comes next (held to
// python3-dbfread and Perl XBase as well); a pack that cannot be done
// changes nothing and says how the table is shared.
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tables/dbf/table.h"
#include "platform/tables/files/file_io.h"
#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "runtime/folder_fixture.h"
#include "runtime/kept_copy.h"
#include "testing/forked_child.h"
#include "testing/status_checks.h"
#include "testing/table_reader.h"

namespace tables::shared_pack {
namespace {

namespace fs = std::filesystem;

enum class LinkKind { Symbolic, Hard };

std::string trimmed(std::string t) { return t.erase(t.find_last_not_of(' ') + 1); }

// Codes "C000".."C059", the name of each its code twice; the deleted ones
// scattered, the first and the last among them.
constexpr int kRows = 60;
bool deleted_row(int i) { return i == 0 || i == 7 || i == 8 || i == 30 || i == kRows - 1; }
std::string code(int i) {
  char b[8];
  std::snprintf(b, sizeof b, "C%03d", i);
  return b;
}

class SharedPack : public ::testing::TestWithParam<LinkKind> {
 protected:
  void SetUp() override {
    ASSERT_OK(dbcreate(shared_path(), {{"KUDS_", 'C', 4, 0}, {"KUDN_", 'C', 40, 0}}));
    ASSERT_OK(use(shared_path()));
    for (int i = 0; i < kRows; ++i) {
      ASSERT_OK(append_record({{"KUDS_", code(i)}, {"KUDN_", code(i) + " " + code(i)}}));
      if (deleted_row(i)) ASSERT_OK(delete_record());
      if (!deleted_row(i)) live_.push_back(code(i));
    }
    ASSERT_OK(close_all());
    if (GetParam() == LinkKind::Symbolic)
      fs::create_symlink(shared_path(), here_.file("KUP.DBF"));
    else
      fs::create_hard_link(shared_path(), here_.file("KUP.DBF"));
    original_ = testkit::slurp(shared_path());
  }

  std::string shared_path() const { return other_.file("KUP.DBF"); }
  // Puts bytes into the shared file itself, so that both names keep it.
  void put(const std::string& bytes) const {
    std::FILE* f = std::fopen(shared_path().c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    std::fclose(f);
    fs::resize_file(shared_path(), bytes.size());
  }

  // Both names lead to one file still.
  void expect_one_file() const {
    if (GetParam() == LinkKind::Symbolic) {
      EXPECT_TRUE(fs::is_symlink(here_.file("KUP.DBF")));
    } else {
      struct stat a {}, b {};
      ASSERT_EQ(::stat(here_.file("KUP.DBF").c_str(), &a), 0);
      ASSERT_EQ(::stat(shared_path().c_str(), &b), 0);
      EXPECT_EQ(a.st_ino, b.st_ino);
      EXPECT_EQ(a.st_nlink, 2u);
    }
  }

  // The records as the engine reads them through `name`: live codes in
  // order, and how many are marked deleted.
  struct Read {
    std::vector<std::string> live;
    int deleted = 0;
    uint64_t size_past_end = 0;  // bytes after the end mark
  };
  static Read read_all(const std::string& name, const UseOptions& how, Status& opened) {
    Read out;
    opened = use(name, how);
    if (!opened.ok()) return out;
    for (uint32_t n = 1; n <= reccount(); ++n) {
      if (!go_to(n).ok()) break;
      if (deleted()) {
        ++out.deleted;
      } else {
        out.live.push_back(trimmed(field_get("KUDS_").as_text()));
      }
    }
    (void)close_all();
    return out;
  }

  // The file as it stands: its records end with the end mark and nothing
  // follows it.
  void expect_clean_end() const {
    const std::string b = testkit::slurp(shared_path());
    ASSERT_GE(b.size(), 32u);
    auto u = [&](size_t at, int n) {
      uint64_t v = 0;
      for (int i = n; i-- > 0;) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
      return v;
    };
    const uint64_t end = u(8, 2) + u(4, 4) * u(10, 2);
    ASSERT_EQ(b.size(), end + 1);
    EXPECT_EQ(b[end], '\x1A');
  }

  std::vector<std::string> live_;
  std::string original_;
  testing::TestFolder here_;  // the current folder: the register whose name is the link
  rt::testing::TestFolder other_{"tables-other"};
};

std::string kind_name(const ::testing::TestParamInfo<LinkKind>& info) {
  return info.param == LinkKind::Symbolic ? "SymbolicLink" : "HardLink";
}

TEST_P(SharedPack, PacksTheFileEveryNameLeadsTo) {
  uint64_t before = 0, after = 0;
  ASSERT_OK(dbf::read_generation(shared_path(), before));
  ASSERT_OK(use("KUP.DBF"));
  ASSERT_OK(index_on("KUDS_", "KUP_S.NTX"));
  ASSERT_OK(pack());
  EXPECT_EQ(reccount(), live_.size());
  ASSERT_OK(close_all());

  expect_one_file();
  expect_clean_end();
  ASSERT_OK(dbf::read_generation(shared_path(), after));
  EXPECT_NE(after, before) << "the records were renumbered";
  EXPECT_TRUE(index_agrees("KUP.DBF", "KUP_S.NTX"));
  Status opened;
  const Read read = read_all(shared_path(), {.exclusive = false, .read_only = true}, opened);
  ASSERT_OK(opened);
  EXPECT_EQ(read.live, live_);
  EXPECT_EQ(read.deleted, 0);
  // The copy stands beside the name this register uses, as the table was;
  // nothing else is left in either folder.
  EXPECT_EQ(testkit::slurp(here_.file("KUP.BAK")), original_);
  EXPECT_EQ(here_.listing(), "KUP.BAK KUP.DBF KUP_S.NTX");
  EXPECT_EQ(other_.listing(), "KUP.DBF");
  if (const char* missing = testing::missing_readers()) GTEST_SKIP() << missing;
  const testkit::LiveValues both = testkit::live_values({shared_path()}, "KUDS_");
  EXPECT_EQ(both.dbfread.at(shared_path()), live_);
  EXPECT_EQ(both.perl.at(shared_path()), live_);
}

// Nothing to remove: not a byte changes, the generation included, so that
// the indexes the other register built still fit; and no copy is made.
TEST_P(SharedPack, APackThatRemovesNothingChangesNoByte) {
  ASSERT_OK(use("KUP.DBF"));
  ASSERT_OK(pack());
  ASSERT_OK(close_all());  // the deleted rows are gone now
  // The other register's index, in its own folder.
  ASSERT_OK(use(shared_path()));
  ASSERT_OK(index_on("KUDS_", other_.file("KUP_S.NTX")));
  ASSERT_OK(close_all());
  const std::string packed = testkit::slurp(shared_path());
  ASSERT_OK(use("KUP.DBF"));
  ASSERT_OK(index_on("KUDS_", "KUP_S.NTX"));
  ASSERT_OK(pack());
  ASSERT_OK(close_all());
  EXPECT_EQ(testkit::slurp(shared_path()), packed);
  EXPECT_FALSE(fs::exists(here_.file("KUP.BA1")));
  EXPECT_TRUE(index_agrees(shared_path(), other_.file("KUP_S.NTX")));
  EXPECT_TRUE(index_agrees("KUP.DBF", "KUP_S.NTX"));
  expect_one_file();
}

// Where the pack cannot be done (no copy can be kept, the record past the
// end cannot be written), nothing changes, no copy is left, and the cause
// says how the table is shared.
TEST_P(SharedPack, APackThatCannotBeDoneChangesNothing) {
  const std::string named = GetParam() == LinkKind::Symbolic ? "a link to " + fs::canonical(shared_path()).string()
                                                             : std::string("a file of 2 names");
  struct Case {
    const char* name;
    std::function<void()> before;
    std::function<void()> after;
  };
  int writes = 0;
  const Case cases[] = {
      {"every copy name taken",
       [&] {
         for (const std::string& n : rt::copy_names(here_.file("KUP.BAK"))) testkit::spit(n, "");
       },
       [&] {
         for (const std::string& n : rt::copy_names(here_.file("KUP.BAK"))) fs::remove(n);
       }},
      {"the record past the end not written",
       [&] {
         set_write_hook([&](std::string_view) { return ++writes == 2 ? WriteFate::Fail : WriteFate::Proceed; });
       },
       [] { set_write_hook(nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    ASSERT_OK(use("KUP.DBF"));
    const Status st = pack();
    c.after();
    ASSERT_OK(close_all());
    EXPECT_FALSE(st.ok());
    EXPECT_NE(st.message().find("KUP.DBF: " + named), std::string::npos) << st.message();
    EXPECT_NE(st.message().find("not packed, nothing changed"), std::string::npos) << st.message();
    EXPECT_EQ(testkit::slurp(shared_path()), original_);
    EXPECT_EQ(here_.listing(), "KUP.DBF");
    expect_one_file();
  }
}

// The opens that may come first after a pack was killed: through either
// name, shared or alone, writable or not.
struct Opener {
  const char* name;
  bool through_link;
  UseOptions how;
};
const Opener kOpeners[] = {
    {"exclusive through the packer's name", true, {.exclusive = true}},
    {"shared through the other name", false, {.exclusive = false}},
    {"read-only through the other name", false, {.exclusive = false, .read_only = true}},
    {"exclusive read-only through the other name", false, {.exclusive = true, .read_only = true}},
};

TEST_P(SharedPack, KilledAtEveryWriteEveryRowStaysOnce) {
  int* changes = static_cast<int*>(::mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(changes, MAP_FAILED);
  // Runs `work` in a child whose N-th change (write, cut) kills it; 0: none.
  auto run = [&](const std::function<void()>& work, int kill_at) {
    *changes = 0;
    testkit::ForkedChild child([&] {
      set_write_hook([&](std::string_view) {
        if (++*changes == kill_at) ::raise(SIGKILL);
        return WriteFate::Proceed;
      });
      work();
      return close_all().ok() ? 0 : 1;
    });
    return child.wait();
  };
  const auto pack_here = [] {
    if (use("KUP.DBF").ok()) (void)pack();
  };
  ASSERT_EQ(run(pack_here, 0), 0);
  const int writes = *changes;
  EXPECT_GE(writes, 6) << "record, tail, image, end mark, header, cut";

  // After any end: every live row once, in order; deleted rows all there
  // (the pack undone) or none (finished); nothing past the end mark.
  std::vector<std::string> for_readers;
  rt::testing::TestFolder kept{"tables-kept"};
  auto check = [&](const std::string& when, const Opener& o) {
    SCOPED_TRACE(when + ", then " + o.name);
    Status opened;
    const Read read = read_all(o.through_link ? "KUP.DBF" : shared_path(), o.how, opened);
    ASSERT_OK(opened);
    EXPECT_EQ(read.live, live_);
    EXPECT_TRUE(read.deleted == 0 || read.deleted == kRows - static_cast<int>(live_.size())) << read.deleted;
    expect_clean_end();
    expect_one_file();
    const std::string copy = kept.file(std::to_string(for_readers.size()) + ".DBF");
    testkit::spit(copy, testkit::slurp(shared_path()));
    for_readers.push_back(copy);
  };
  for (int n = 1; n <= writes && !HasFailure(); ++n) {
    put(original_);
    EXPECT_EQ(run(pack_here, n), -SIGKILL) << "write " << n << " of " << writes << " not reached";
    const std::string killed = testkit::slurp(shared_path());
    for (const Opener& o : kOpeners) {
      put(killed);
      check("killed at write " + std::to_string(n), o);
    }
    // The finish itself killed at each of its writes, then another open.
    for (int m = 1; !HasFailure(); ++m) {
      put(killed);
      const int ended = run([this] { (void)use(shared_path(), {.exclusive = false}); }, m);
      if (ended == 0) break;  // the finish has no m-th write
      EXPECT_EQ(ended, -SIGKILL);
      check("killed at write " + std::to_string(n) + ", its finish at " + std::to_string(m), kOpeners[2]);
    }
  }
  for (const std::string& n : rt::copy_names(here_.file("KUP.BAK"))) fs::remove(n);

  // The copy of a killed pack stays, the table as it was; a record that no
  // longer fits the table (another program changed the count since) is
  // refused, the file left as it is.
  put(original_);
  ASSERT_EQ(run(pack_here, 3), -SIGKILL);
  EXPECT_TRUE(testkit::slurp(here_.file("KUP.BAK")) == original_);
  std::string changed = testkit::slurp(shared_path());
  changed[4] = static_cast<char>(changed[4] + 1);
  put(changed);
  Status opened;
  (void)read_all(shared_path(), {.exclusive = false}, opened);
  EXPECT_EQ(opened.kind(), Status::Kind::Corruption) << opened.message();
  EXPECT_NE(opened.message().find("cut short, and the table was changed since"), std::string::npos) << opened.message();
  EXPECT_EQ(testkit::slurp(shared_path()), changed);
  ::munmap(changes, sizeof(int));

  if (const char* missing = testing::missing_readers()) GTEST_SKIP() << missing;
  const testkit::LiveValues both = testkit::live_values(for_readers, "KUDS_");
  for (const std::string& f : for_readers) {
    EXPECT_EQ(both.dbfread.at(f), live_) << f;
    EXPECT_EQ(both.perl.at(f), live_) << f;
  }
}

INSTANTIATE_TEST_SUITE_P(Links, SharedPack, ::testing::Values(LinkKind::Symbolic, LinkKind::Hard), kind_name);

}  // namespace
}  // namespace tables::shared_pack
