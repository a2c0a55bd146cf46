// A table that two data folders share through one file, reached in this
// folder by a symbolic link or a hard link to the file in the other, and
// written anew: PACK, ZAP, COPY TO over it (fewer rows, more rows),
// DBCREATE over it in another layout, another table file put in its place
// (a wider layout, a narrower one). The file itself is changed, so that
// both names keep leading to one table; a change with nothing to change
// changes no byte; a change killed at any of its writes, or its finish
// killed in turn, leaves the table whole as it was or as it was to be, every
// row once, whichever open through whichever name comes next (held to
// python3-dbfread and Perl XBase as well); a change that cannot be done
// changes nothing and says how the table is shared.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/tables/dbf/table.h"
#include "platform/tables/dbf/table_writer.h"
#include "platform/tables/files/file_io.h"
#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "runtime/folder_fixture.h"
#include "runtime/kept_copy.h"
#include "testing/status_checks.h"
#include "testing/table_reader.h"
#include "testing/write_kills.h"

namespace tables::shared_rewrite {
namespace {

namespace fs = std::filesystem;

enum class LinkKind { Symbolic, Hard };

std::string trimmed(std::string t) { return t.erase(t.find_last_not_of(' ') + 1); }

// Codes "C000".."C059", the name of each its code twice; the deleted ones
// scattered, the first and the last among them.
constexpr int kRows = 60;
bool deleted_row(int i) { return i == 0 || i == 7 || i == 8 || i == 30 || i == kRows - 1; }
std::string code(const char* prefix, int i) {
  char b[8];
  std::snprintf(b, sizeof b, "%s%03d", prefix, i);
  return b;
}
std::vector<std::string> codes(const char* prefix, int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i < to; ++i) out.push_back(code(prefix, i));
  return out;
}

const std::vector<FieldInfo> kFields = {{"KUDS_", 'C', 4, 0}, {"KUDN_", 'C', 40, 0}};
const std::vector<FieldInfo> kWider = {{"KUDS_", 'C', 4, 0}, {"KUDN_", 'C', 40, 0}, {"DOBE_", 'C', 10, 0}};
const std::vector<FieldInfo> kNarrower = {{"KUDS_", 'C', 4, 0}};

// A table as an open through one of its names reads it.
struct Content {
  std::vector<std::string> fields;
  std::vector<std::string> live;  // the live rows' codes, in order
  int deleted = 0;
  bool operator==(const Content&) const = default;
};
void PrintTo(const Content& c, std::ostream* os) {
  *os << c.fields.size() << " fields, live";
  for (const std::string& code : c.live) *os << " " << code;
  *os << ", " << c.deleted << " deleted";
}
std::vector<std::string> names_of(const std::vector<FieldInfo>& fields) {
  std::vector<std::string> out;
  for (const FieldInfo& f : fields) out.push_back(f.name);
  return out;
}

// The opens that may come first after a change was killed: through either
// name, shared or alone, writable or not.
struct Opener {
  const char* name;
  bool through_link;
  UseOptions how;
};
const Opener kOpeners[] = {
    {"exclusive through the changer's name", true, {.exclusive = true}},
    {"shared through the other name", false, {.exclusive = false}},
    {"read-only through the other name", false, {.exclusive = false, .read_only = true}},
    {"exclusive read-only through the other name", false, {.exclusive = true, .read_only = true}},
};

class SharedTable : public ::testing::TestWithParam<LinkKind> {
 protected:
  void SetUp() override {
    make_table(shared_path(), kFields, codes("C", 0, kRows), deleted_row);
    for (int i = 0; i < kRows; ++i)
      if (!deleted_row(i)) live_.push_back(code("C", i));
    link();
    original_ = testkit::slurp(shared_path());
  }

  static void make_table(const std::string& path, const std::vector<FieldInfo>& fields,
                         const std::vector<std::string>& rows, bool (*deleted)(int) = nullptr) {
    ASSERT_OK(dbcreate(path, fields));
    ASSERT_OK(use(path));
    for (size_t i = 0; i < rows.size(); ++i) {
      ASSERT_OK(append_record({{"KUDS_", rows[i]}}));
      if (fields.size() > 1) ASSERT_OK(replace("KUDN_", rt::Value(rows[i] + " " + rows[i])));
      if (deleted && deleted(static_cast<int>(i))) ASSERT_OK(delete_record());
    }
    ASSERT_OK(close_all());
  }

  // This folder's name for the other folder's file.
  void link() const {
    std::error_code ec;
    fs::remove(here_.file("KUP.DBF"), ec);
    if (GetParam() == LinkKind::Symbolic)
      fs::create_symlink(shared_path(), here_.file("KUP.DBF"));
    else
      fs::create_hard_link(shared_path(), here_.file("KUP.DBF"));
  }

  std::string shared_path() const { return other_.file("KUP.DBF"); }
  // Puts bytes into the shared file itself, so that both names keep it.
  void put(const std::string& bytes) const { testkit::put_in_place(shared_path(), bytes); }

  // How a status names the table's sharing.
  std::string how_shared() const {
    return GetParam() == LinkKind::Symbolic ? "a link to " + fs::canonical(shared_path()).string()
                                            : std::string("a file of 2 names");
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

  static Content read_content(const std::string& name, const UseOptions& how, Status& opened) {
    Content out;
    opened = use(name, how);
    if (!opened.ok()) return out;
    out.fields = names_of(dbstruct());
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
  Content read_here() const {
    Status opened;
    Content c = read_content("KUP.DBF", {.exclusive = false, .read_only = true}, opened);
    EXPECT_OK(opened);
    return c;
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

  // Runs `work` in a child whose N-th change (write, cut) kills it; 0: none.
  int run_killed(const std::function<void()>& work, int kill_at) {
    return kills_.run(
        [&] {
          work();
          return close_all().ok() ? 0 : 1;
        },
        kill_at);
  }

  // `work` killed at each of its changes in turn, from what `restore` puts
  // back, then the table opened in each way, and a first open killed at
  // each of its own changes: each time the table is whole as it was before
  // or as it is after, every row once, with nothing past its end mark (or
  // the file as `restore` left it, `untouched`, bytes past its end mark
  // included). Each table met is kept in `met` for the independent readers.
  void kill_at_every_write(const std::function<void()>& work, const std::function<void()>& restore,
                           const Content& before, const Content& after, std::vector<std::string>& met,
                           const std::string& untouched = {}) {
    restore();
    ASSERT_EQ(run_killed(work, 0), 0);
    const int writes = kills_.changes();
    auto check = [&](const std::string& when, const Opener& o) {
      SCOPED_TRACE(when + ", then " + o.name);
      Status opened;
      const Content c = read_content(o.through_link ? "KUP.DBF" : shared_path(), o.how, opened);
      ASSERT_OK(opened);
      EXPECT_TRUE(c == before || c == after) << ::testing::PrintToString(c);
      if (untouched.empty() || testkit::slurp(shared_path()) != untouched) expect_clean_end();
      expect_one_file();
      met.push_back(kept_.file(std::to_string(met.size()) + ".DBF"));
      testkit::spit(met.back(), testkit::slurp(shared_path()));
    };
    for (int n = 1; n <= writes && !HasFailure(); ++n) {
      restore();
      EXPECT_EQ(run_killed(work, n), -SIGKILL) << "write " << n << " of " << writes << " not reached";
      const std::string killed = testkit::slurp(shared_path());
      for (const Opener& o : kOpeners) {
        put(killed);
        check("killed at write " + std::to_string(n), o);
      }
      // The finish itself killed at each of its writes, then another open.
      for (int m = 1; !HasFailure(); ++m) {
        put(killed);
        const int ended = run_killed([this] { (void)use(shared_path(), {.exclusive = false}); }, m);
        if (ended == 0) break;  // the finish has no m-th write
        EXPECT_EQ(ended, -SIGKILL);
        check("killed at write " + std::to_string(n) + ", its finish at " + std::to_string(m), kOpeners[2]);
      }
    }
  }

  void expect_read_alike(const std::vector<std::string>& files, const std::vector<Content>& allowed) {
    if (const char* missing = testing::missing_readers()) GTEST_SKIP() << missing;
    const testkit::LiveValues both = testkit::live_values(files, "KUDS_");
    auto fits = [&](const std::vector<std::string>& live) {
      for (const Content& c : allowed)
        if (c.live == live) return true;
      return false;
    };
    for (const std::string& f : files) {
      EXPECT_TRUE(fits(both.dbfread.at(f))) << f;
      EXPECT_TRUE(fits(both.perl.at(f))) << f;
    }
  }

  std::vector<std::string> live_;
  std::string original_;
  testkit::WriteKills kills_;
  testing::TestFolder here_;  // the current folder: the register whose name is the link
  rt::testing::TestFolder other_{"tables-other"};
  rt::testing::TestFolder kept_{"tables-kept"};
};

std::string kind_name(const ::testing::TestParamInfo<LinkKind>& info) {
  return info.param == LinkKind::Symbolic ? "SymbolicLink" : "HardLink";
}

using SharedPack = SharedTable;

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
  const Content read = read_content(shared_path(), {.exclusive = false, .read_only = true}, opened);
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
  const std::string named = how_shared();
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
       [&] { set_write_hook([&](std::string_view) { return ++writes == 2 ? WriteFate::Fail : WriteFate::Proceed; }); },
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

TEST_P(SharedPack, KilledAtEveryWriteEveryRowStaysOnce) {
  const auto pack_here = [] {
    if (use("KUP.DBF").ok()) (void)pack();
  };
  ASSERT_EQ(run_killed(pack_here, 0), 0);
  EXPECT_GE(kills_.changes(), 6) << "record, tail, image, end mark, header, cut";
  std::vector<std::string> met;
  kill_at_every_write(
      pack_here, [this] { put(original_); }, {names_of(kFields), live_, kRows - static_cast<int>(live_.size())},
      {names_of(kFields), live_, 0}, met);
  for (const std::string& n : rt::copy_names(here_.file("KUP.BAK"))) fs::remove(n);

  // The copy of a killed pack stays, the table as it was; a record that no
  // longer fits the table (another program changed the count since) is
  // refused, the file left as it is.
  put(original_);
  ASSERT_EQ(run_killed(pack_here, 3), -SIGKILL);
  EXPECT_TRUE(testkit::slurp(here_.file("KUP.BAK")) == original_);
  std::string changed = testkit::slurp(shared_path());
  changed[4] = static_cast<char>(changed[4] + 1);
  put(changed);
  Status opened;
  (void)read_content(shared_path(), {.exclusive = false}, opened);
  EXPECT_EQ(opened.kind(), Status::Kind::Corruption) << opened.message();
  EXPECT_NE(opened.message().find("cut short, and the table was changed since"), std::string::npos) << opened.message();
  EXPECT_EQ(testkit::slurp(shared_path()), changed);

  expect_read_alike(met, {{{}, live_, 0}});
}

// Bytes another program left past the end mark, which no reader reads: they
// go before the record is written, so that the record ends the file, where
// every open looks for it; killed at any write, the pack still leaves every
// row once.
TEST_P(SharedPack, BytesPastTheEndMarkDoNotHideTheRecord) {
  const std::string with_bytes = original_ + std::string(5000, 'x');
  const auto pack_here = [] {
    if (use("KUP.DBF").ok()) (void)pack();
  };
  std::vector<std::string> met;
  kill_at_every_write(
      pack_here, [&] { put(with_bytes); }, {names_of(kFields), live_, kRows - static_cast<int>(live_.size())},
      {names_of(kFields), live_, 0}, met, with_bytes);
  for (const std::string& n : rt::copy_names(here_.file("KUP.BAK"))) fs::remove(n);
}

INSTANTIATE_TEST_SUITE_P(Links, SharedPack, ::testing::Values(LinkKind::Symbolic, LinkKind::Hard), kind_name);

// The changes other than PACK that write a table anew, each with what the
// table holds after it. Their sources stand in this folder beside the link.
class SharedRewrite : public SharedTable {
 protected:
  void SetUp() override {
    SharedTable::SetUp();
    if (HasFatalFailure()) return;
    make_table(here_.file("LESS.DBF"), kFields, codes("L", 0, 3));
    // The table's own rows, deleted ones too, and then as many again.
    testkit::spit(here_.file("MORE.DBF"), original_);
    ASSERT_OK(use(here_.file("MORE.DBF")));
    for (const std::string& c : codes("M", 0, kRows)) ASSERT_OK(append_record({{"KUDS_", c}}));
    ASSERT_OK(close_all());
    make_table(here_.file("WIDE.NEW"), kWider, codes("W", 0, 20));
    make_table(here_.file("NARROW.NEW"), kNarrower, codes("N", 0, 10));
    for (const auto& e : fs::directory_iterator(here_.path()))
      if (e.path().filename() != "KUP.DBF") sources_[e.path().string()] = testkit::slurp(e.path().string());
  }

  // The table as it was, the link as it was, and the sources, nothing else.
  void restore() {
    EXPECT_OK(close_all());
    for (const auto& e : fs::directory_iterator(here_.path())) fs::remove(e.path());
    put(original_);
    link();
    for (const auto& [path, bytes] : sources_) testkit::spit(path, bytes);
  }

  struct Rewrite {
    const char* name;
    std::function<Status()> run;  // through this folder's name of the table
    Content after;
    const char* consumed = nullptr;  // the source put in the table's place, which goes
  };
  std::vector<Rewrite> rewrites() const {
    std::vector<std::string> more = live_;
    for (const std::string& c : codes("M", 0, kRows)) more.push_back(c);
    const int deleted = kRows - static_cast<int>(live_.size());
    return {
        {"ZAP",
         [] {
           Status st = use("KUP.DBF");
           if (st.ok()) st = zap();
           return st;
         },
         {names_of(kFields), {}, 0}},
        {"COPY TO, fewer rows",
         [] {
           Status st = use("LESS.DBF");
           if (st.ok()) st = copy_to("KUP.DBF");
           return st;
         },
         {names_of(kFields), codes("L", 0, 3), 0}},
        {"COPY TO, more rows (the table's own first)",
         [] {
           SeeDeleted every_row;  // so the first rows are the table's as they stand
           Status st = use("MORE.DBF");
           if (st.ok()) st = copy_to("KUP.DBF");
           return st;
         },
         {names_of(kFields), more, deleted}},
        {"DBCREATE, a wider layout", [] { return dbcreate("KUP.DBF", kWider); }, {names_of(kWider), {}, 0}},
        {"a table of a wider layout put in its place",
         [] { return replace_table("WIDE.NEW", "KUP.DBF"); },
         {names_of(kWider), codes("W", 0, 20), 0},
         "WIDE.NEW"},
        {"a table of a narrower layout put in its place",
         [] { return replace_table("NARROW.NEW", "KUP.DBF"); },
         {names_of(kNarrower), codes("N", 0, 10), 0},
         "NARROW.NEW"},
    };
  }

  Content before() const { return {names_of(kFields), live_, kRows - static_cast<int>(live_.size())}; }

  std::map<std::string, std::string> sources_;
};

// Each change reaches the file both names lead to; no temporary, copy or
// source of its own is left beside the link.
TEST_P(SharedRewrite, EveryRewriteChangesTheFileEveryNameLeadsTo) {
  std::vector<std::string> met;
  std::vector<Content> results;
  for (const Rewrite& r : rewrites()) {
    SCOPED_TRACE(r.name);
    restore();
    const std::string listing = here_.listing();
    ASSERT_OK(r.run());
    ASSERT_OK(close_all());
    expect_one_file();
    expect_clean_end();
    EXPECT_EQ(read_here(), r.after);
    Status opened;
    EXPECT_EQ(read_content(shared_path(), {.exclusive = false, .read_only = true}, opened), r.after);
    EXPECT_OK(opened);
    std::string left = listing;
    if (r.consumed) left.erase(left.find(std::string(" ") + r.consumed), std::strlen(r.consumed) + 1);
    EXPECT_EQ(here_.listing(), left) << "the source put in place goes, nothing else comes or goes";
    EXPECT_EQ(other_.listing(), "KUP.DBF");
    met.push_back(kept_.file(std::to_string(met.size()) + ".DBF"));
    testkit::spit(met.back(), testkit::slurp(shared_path()));
    results.push_back(r.after);
  }
  expect_read_alike(met, results);
}

// Writing a table over itself, row for row: not a byte changes, its
// generation included, so the other register's indexes still fit.
TEST_P(SharedRewrite, ARewriteThatChangesNothingChangesNoByte) {
  testkit::spit(here_.file("SAME.DBF"), original_);
  SeeDeleted every_row;
  ASSERT_OK(use("SAME.DBF"));
  ASSERT_OK(copy_to("KUP.DBF"));
  ASSERT_OK(close_all());
  EXPECT_TRUE(testkit::slurp(shared_path()) == original_);
  expect_one_file();
}

// Where the change cannot be done, the status names the link (or the
// file's names), the table is as it was, and nothing is left beside it.
TEST_P(SharedRewrite, ARewriteThatCannotBeDoneChangesNothing) {
  const std::string named = how_shared();
  struct Case {
    const char* name;
    std::function<void()> before;
    std::function<Status()> run;
  };
  // The write in place fails at its first change, after the new content
  // was written whole beside it.
  auto fail_in_place = [] {
    auto in_place = std::make_shared<bool>(false);
    dbf::set_writer_crash_hook([in_place](std::string_view stage) { *in_place = *in_place || stage == "in place"; });
    set_write_hook([in_place](std::string_view) { return *in_place ? WriteFate::Fail : WriteFate::Proceed; });
  };
  const Case cases[] = {
      {"the file at the link is no table", [this] { put(std::string(300, 'x')); },
       [] { return dbcreate("KUP.DBF", kFields); }},
      {"COPY TO: the record past the end not written", fail_in_place,
       [] {
         Status st = use("MORE.DBF");
         if (st.ok()) st = copy_to("KUP.DBF");
         return st;
       }},
      {"another table put in its place: the record past the end not written",
       [] { set_write_hook([](std::string_view) { return WriteFate::Fail; }); },
       [] { return replace_table("WIDE.NEW", "KUP.DBF"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    restore();
    c.before();
    const std::string was = testkit::slurp(shared_path());
    const std::string listing = here_.listing();
    const Status st = c.run();
    set_write_hook(nullptr);
    dbf::set_writer_crash_hook(nullptr);
    ASSERT_OK(close_all());
    EXPECT_FALSE(st.ok());
    EXPECT_NE(st.message().find("KUP.DBF: " + named + ", changed in the file itself: nothing changed"),
              std::string::npos)
        << st.message();
    EXPECT_TRUE(testkit::slurp(shared_path()) == was);
    EXPECT_EQ(here_.listing(), listing);
    expect_one_file();
  }
  // Held open through the other name: not written, as a plain file is not.
  restore();
  ASSERT_OK(use(shared_path(), {.exclusive = false}));
  const Status held = replace_table("WIDE.NEW", "KUP.DBF");
  EXPECT_EQ(held.kind(), Status::Kind::Locked) << held.message();
  ASSERT_OK(close_all());
  EXPECT_TRUE(testkit::slurp(shared_path()) == original_);
  EXPECT_TRUE(fs::exists(here_.file("WIDE.NEW")));
}

TEST_P(SharedRewrite, KilledAtEveryWriteEveryRowStaysOnce) {
  std::vector<std::string> met;
  std::vector<Content> allowed = {before()};
  for (const Rewrite& r : rewrites()) {
    SCOPED_TRACE(r.name);
    kill_at_every_write([&r] { (void)r.run(); }, [this] { restore(); }, before(), r.after, met);
    allowed.push_back(r.after);
  }
  expect_read_alike(met, allowed);
}

INSTANTIATE_TEST_SUITE_P(Links, SharedRewrite, ::testing::Values(LinkKind::Symbolic, LinkKind::Hard), kind_name);

}  // namespace
}  // namespace tables::shared_rewrite
