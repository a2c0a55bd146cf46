// Two registers, each with its program folder and its data folder, that
// share the customer list, the store's article table and the customer
// accounts: register 01's KUP.DBF, KROBA_07.DBF and KUPCI.DBF are symbolic
// or hard links to register 02's. Whatever makes a start build a table's
// indexes again (the other register's row, which leaves this register's
// indexes short; a damaged index; KUP_NTX) keeps the link, so a row either
// register adds is seen by both; a pack that removes nothing changes no
// byte, so neither register builds again for it; a pack that cannot be
// done names the link and changes nothing; and KUP_NTX killed at any of
// its writes leaves every row once for the other register's start (held to
// python3-dbfread and Perl XBase as well).
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/ini/typed_ini.h"
#include "platform/tables/files/file_io.h"
#include "platform/tables/work_areas.h"
#include "register/database_check.h"
#include "register/database_forming.h"
#include "register/register_fixture.h"
#include "register/tables/customer_tables.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/folder_fixture.h"
#include "runtime/kept_copy.h"
#include "settings/store/kasa_ini_startup.h"
#include "testing/status_checks.h"
#include "testing/table_reader.h"
#include "testing/write_kills.h"

namespace mostran::shared_tables {
namespace {

namespace fs = std::filesystem;
using Kind = ui::LogEntry::Kind;

enum class LinkKind { Symbolic, Hard };

// A shared table, its indexes (each register has its own) and how a row of
// a test is written and found.
struct SharedTable {
  const char* file;
  std::vector<std::string> indexes;
  const char* code_field;
  int code_width;
  bool dated;  // the first index's key is the code and DTOS(DAT0_)
};
const SharedTable kShared[] = {
    {"KUP.DBF", {"KUP_S.NTX", "KUP_N.NTX"}, "KUDS_", 4, false},
    {"KROBA_07.DBF", {"KROBA_07_S.NTX", "KROBA_07_N.NTX", "KROBA_07_B.NTX", "KROBA_07_K.NTX"}, "ROBS_", 5, false},
    {"KUPCI.DBF", {"KUPCI_S.NTX"}, "KUDS_", 4, true},
};
const rt::Date kDay = rt::Date::from_ymd(2024, 3, 15);

std::string trimmed(std::string t) { return t.erase(t.find_last_not_of(' ') + 1); }

class TwoRegisters : public test::RegisterFolder, public ::testing::WithParamInterface<LinkKind> {
 protected:
  // Register 02 is the fixture's folders; register 01 gets two more. Each
  // forms its database of store 07; then register 01's three tables become
  // links to register 02's.
  void SetUp() override {
    RegisterFolder::SetUp();
    folders_[2] = {program_, data_};
    folders_[1] = {root_ + "/program01", root_ + "/data01"};
    fs::create_directories(folders_[1].program);
    fs::create_directories(folders_[1].data);
    for (int r : {1, 2}) {
      ASSERT_TRUE(start(r, {"1"})) << "the default database formed";
      ASSERT_TRUE(ini::INI_WRITE("C", "KASA_CFG", "cObjekat_Kase", "07", kasa_ini(r)));
      ASSERT_TRUE(ini::INI_WRITE("C", "KASA_CFG", "cBroj_Kase", "0" + std::to_string(r), kasa_ini(r)));
      answers({"Y", "1"});
      ASSERT_TRUE(ends_program(&FORMIRAJ_DBF_NTX_KASE));
    }
    for (const SharedTable& t : kShared) {
      fs::remove(file(1, t.file));
      if (GetParam() == LinkKind::Symbolic)
        fs::create_symlink(file(2, t.file), file(1, t.file));
      else
        fs::create_hard_link(file(2, t.file), file(1, t.file));
    }
    // Register 01's indexes were built for the tables it had: its next
    // start builds them again for the shared ones.
    ASSERT_FALSE(start(1));
    EXPECT_TRUE(boxes().empty()) << transcript();
    expect_linked();
  }

  struct Folders {
    std::string program, data;
  };
  std::string kasa_ini(int r) const { return folders_.at(r).program + "/KASA.INI"; }
  std::string file(int r, const std::string& name) const { return folders_.at(r).data + "/" + name; }

  void as_register(int r) {
    EXPECT_OK(::tables::close_all());
    ASSERT_TRUE(rt::set_data_dir(folders_.at(r).data));
    rt::set_program_dir(folders_.at(r).program);
  }
  // Register r's start as the host runs it (its boxes answered with
  // `answers`, none by default); true when it ended the program.
  bool start(int r, std::vector<std::string> lines = {}) {
    as_register(r);
    answers(std::move(lines));
    rt::invoke(&settings::store::KASA_INIT_INI, {});
    const bool ended = ends_program(&KASA);
    EXPECT_OK(::tables::close_all());
    return ended;
  }

  std::vector<const ui::LogEntry*> boxes() const { return entries(Kind::Box); }
  std::vector<std::string> notices() const {
    std::vector<std::string> out;
    for (const ui::LogEntry* e : entries(Kind::Wait)) out.push_back(e->title);
    return out;
  }

  // Register 01's names still lead to register 02's files.
  void expect_linked() const {
    for (const SharedTable& t : kShared) {
      SCOPED_TRACE(t.file);
      struct stat here {}, there {};
      ASSERT_EQ(::stat(file(1, t.file).c_str(), &here), 0);
      ASSERT_EQ(::stat(file(2, t.file).c_str(), &there), 0);
      EXPECT_EQ(here.st_ino, there.st_ino);
      if (GetParam() == LinkKind::Symbolic)
        EXPECT_TRUE(fs::is_symlink(file(1, t.file)));
      else
        EXPECT_EQ(there.st_nlink, 2u);
    }
  }

  static std::string code_key(const SharedTable& t, const std::string& code) {
    std::string key = code;
    key.resize(static_cast<size_t>(t.code_width), ' ');
    return t.dated ? key + "20240315" : key;
  }

  // Register r adds a row with `code` to each shared table, as its sales
  // screen does: opened shared with its indexes.
  void add_rows(int r, const std::string& code) {
    as_register(r);
    for (const SharedTable& t : kShared) {
      ::tables::KeepSelection keep;
      ASSERT_OK(::tables::use(t.file, {.exclusive = false, .new_area = true, .indexes = t.indexes}));
      if (t.dated)
        ASSERT_OK(::tables::append_record({{t.code_field, code}, {"DAT0_", kDay}}));
      else
        ASSERT_OK(::tables::append_record({{t.code_field, code}}));
      ASSERT_OK(::tables::close_area());
    }
  }

  // Register r finds each code in each shared table through its own first
  // index, and reads each row once.
  void expect_seen(int r, const std::vector<std::string>& codes) {
    as_register(r);
    for (const SharedTable& t : kShared) {
      SCOPED_TRACE("register 0" + std::to_string(r) + ", " + t.file);
      ::tables::KeepSelection keep;
      ASSERT_OK(::tables::use(t.file, {.exclusive = false, .read_only = true, .new_area = true, .indexes = t.indexes}));
      std::map<std::string, int> rows;
      for (uint32_t n = 1; n <= ::tables::reccount(); ++n)
        if (::tables::go_to(n).ok() && !::tables::deleted()) ++rows[trimmed(::tables::field_get(t.code_field).as_text())];
      for (const std::string& code : codes) {
        ASSERT_OK(::tables::seek(rt::Value(code_key(t, code))));
        EXPECT_TRUE(::tables::found()) << code;
        EXPECT_EQ(rows[code], 1) << code;
      }
      ASSERT_OK(::tables::close_area());
    }
  }

  std::map<int, Folders> folders_;
};

std::string kind_name(const ::testing::TestParamInfo<LinkKind>& info) {
  return info.param == LinkKind::Symbolic ? "SymbolicLink" : "HardLink";
}

// The other register's row leaves this register's indexes short: its start
// builds them again (said on the wait notice) and keeps the link, so each
// register's row reaches the other.
TEST_P(TwoRegisters, AfterTheOthersRowBothSeeBothRows) {
  add_rows(2, "B002");
  ASSERT_FALSE(start(1));
  EXPECT_TRUE(boxes().empty()) << transcript();
  EXPECT_FALSE(notices().empty()) << "register 01's indexes were short";
  expect_linked();
  add_rows(1, "A001");
  ASSERT_FALSE(start(2));
  EXPECT_TRUE(boxes().empty()) << transcript();
  expect_linked();
  expect_seen(1, {"A001", "B002"});
  expect_seen(2, {"A001", "B002"});
}

TEST_P(TwoRegisters, AfterADamagedIndexBothSeeBothRows) {
  for (const SharedTable& t : kShared) testkit::spit(file(1, t.indexes[0]), std::string(1500, 'x'));
  ASSERT_FALSE(start(1));
  EXPECT_TRUE(boxes().empty()) << transcript();
  EXPECT_EQ(notices().size(), std::size(kShared)) << transcript();
  expect_linked();
  add_rows(1, "A001");
  add_rows(2, "B002");
  ASSERT_FALSE(start(1));
  ASSERT_FALSE(start(2));
  expect_linked();
  expect_seen(1, {"A001", "B002"});
  expect_seen(2, {"A001", "B002"});
}

// KUP_NTX at register 01 packs the shared file itself: the rows marked for
// removal at register 02 go for both, a copy of the list as it was stays
// beside register 01's name, and register 02's start builds its indexes for
// the new generation. Called again with nothing to remove it changes no
// byte, and register 02's next start builds nothing.
TEST_P(TwoRegisters, KupNtxPacksTheSharedFile) {
  add_rows(2, "B002");
  add_rows(2, "B003");
  add_rows(1, "A001");
  {
    as_register(2);
    ASSERT_OK(::tables::use("KUP.DBF", {.exclusive = false, .indexes = kShared[0].indexes}));
    ASSERT_OK(::tables::seek(rt::Value("B002")));
    ASSERT_OK(::tables::replace("KUDS_", rt::Value("****")));
    ASSERT_OK(::tables::close_all());
  }
  const std::string before = testkit::slurp(file(2, "KUP.DBF"));
  as_register(1);
  answers({});
  EXPECT_EQ(rt::invoke(&db::KUP_NTX, {}), rt::Value(true)) << transcript();
  expect_linked();
  EXPECT_TRUE(testkit::slurp(file(1, "KUP.BAK")) == before) << "the copy is the list as it was";
  EXPECT_FALSE(fs::exists(file(2, "KUP.BAK")));
  ASSERT_FALSE(start(2));
  EXPECT_TRUE(boxes().empty()) << transcript();
  std::vector<std::string> said = notices();
  std::erase_if(said, [](const std::string& s) { return !s.starts_with("Indeks KUP_"); });
  EXPECT_EQ(said, (std::vector<std::string>{"Indeks KUP_S.NTX ne odgovara tabeli KUP.DBF: indeks se formira ponovo",
                                            "Indeks KUP_N.NTX ne odgovara tabeli KUP.DBF: indeks se formira ponovo"}));
  for (int r : {1, 2})
    EXPECT_EQ(testkit::read_table(file(r, "KUP.DBF")).rows({"KUDS_"}), (std::vector<std::string>{"0001", "B003", "A001"}))
        << r;

  const std::string packed = testkit::slurp(file(2, "KUP.DBF"));
  as_register(1);
  answers({});
  EXPECT_EQ(rt::invoke(&db::KUP_NTX, {}), rt::Value(true)) << transcript();
  EXPECT_TRUE(testkit::slurp(file(2, "KUP.DBF")) == packed) << "a pack that removes nothing changed the file";
  EXPECT_FALSE(fs::exists(file(1, "KUP.BA1")));
  ASSERT_FALSE(start(2));
  EXPECT_TRUE(ui_log().empty()) << transcript();
  add_rows(1, "A004");
  ASSERT_FALSE(start(2));
  expect_seen(2, {"A001", "B003", "A004"});
}

// No copy can be kept beside register 01's name: KUP_NTX changes nothing,
// returns .F., and its box names the link (or the file's names).
TEST_P(TwoRegisters, APackThatCannotBeDoneNamesTheLinkAndChangesNothing) {
  add_rows(2, "****");
  for (const std::string& n : rt::copy_names(file(1, "KUP.BAK"))) testkit::spit(n, "");
  const std::string before = testkit::slurp(file(2, "KUP.DBF"));
  as_register(1);
  answers({"1"});
  EXPECT_EQ(rt::invoke(&db::KUP_NTX, {}), rt::Value(false));
  ASSERT_EQ(boxes().size(), 1u) << transcript();
  std::string text;
  for (const std::string& line : boxes()[0]->lines) text += line + "\n";
  const std::string named = GetParam() == LinkKind::Symbolic
                                ? "veza (link) na datoteku " + fs::canonical(file(2, "KUP.DBF")).string()
                                : std::string("datoteka sa 2 imena");
  EXPECT_NE(text.find(named), std::string::npos) << text;
  EXPECT_NE(text.find("ništa nije promenjeno"_w), std::string::npos) << text;
  EXPECT_TRUE(testkit::slurp(file(2, "KUP.DBF")) == before) << "a pack that could not be done changed the file";
  expect_linked();
}

// KUP_NTX at register 01 killed at each of its writes (the marks of the
// purge, the pack in the file, the index builds); register 02's start comes
// first, then register 01's: every row that stays is there once, in order,
// for the engine and for the independent readers; the rows marked for
// removal are gone or still wait for the next build.
TEST_P(TwoRegisters, KupNtxKilledAtEveryWriteLeavesEveryRowOnce) {
  for (const char* code : {"B002", "B003"}) add_rows(2, code);
  ASSERT_FALSE(start(1));
  ASSERT_FALSE(start(2));
  for (const char* code : {"****", "B004", "****"}) add_rows(2, code);
  // The rows that stay; those marked for removal may wait for a later build.
  const std::vector<std::string> kept = {"0001", "B002", "B003", "B004"};
  auto staying = [](std::vector<std::string> rows) {
    std::erase(rows, "****");
    return rows;
  };
  ASSERT_OK(::tables::close_all());
  // What each run starts from: the shared file written back in place (its
  // names keep leading to it), every other file of both folders as it was.
  std::map<std::string, std::string> saved;
  for (int r : {1, 2})
    for (const auto& e : fs::directory_iterator(folders_.at(r).data))
      if (!fs::is_symlink(e.path()) && !(r == 1 && e.path().filename() == "KUP.DBF"))
        saved[e.path().string()] = testkit::slurp(e.path().string());
  auto restore = [&] {
    EXPECT_OK(::tables::close_all());
    std::vector<fs::path> made;  // by the run: copies, temporaries
    for (int r : {1, 2})
      for (const auto& e : fs::directory_iterator(folders_.at(r).data))
        if (!saved.contains(e.path().string()) && !fs::is_symlink(e.path()) && !(r == 1 && e.path().filename() == "KUP.DBF"))
          made.push_back(e.path());
    for (const fs::path& p : made) fs::remove(p);
    for (const auto& [path, bytes] : saved) {
      if (!fs::exists(path)) testkit::spit(path, "");
      testkit::put_in_place(path, bytes);
    }
  };
  testkit::WriteKills kills;
  auto run = [&](int kill_at) {
    as_register(1);
    answers(std::vector<std::string>(4, "1"));
    return kills.run([&] { return rt::invoke(&db::KUP_NTX, {}) == rt::Value(true) ? 0 : 1; }, kill_at);
  };
  ASSERT_EQ(run(0), 0);
  const int writes = kills.changes();
  EXPECT_GT(writes, 6);
  rt::testing::TestFolder copies{"kasa-shared-kup"};
  std::vector<std::string> for_readers;
  for (int n = 1; n <= writes && !HasFailure(); ++n) {
    SCOPED_TRACE("killed at write " + std::to_string(n) + " of " + std::to_string(writes));
    restore();
    ASSERT_EQ(run(n), -SIGKILL);
    for (int r : {2, 1}) {
      ASSERT_FALSE(start(r, std::vector<std::string>(4, "1"))) << transcript();
      EXPECT_TRUE(boxes().empty()) << transcript();
      as_register(r);
      ASSERT_OK(::tables::use("KUP.DBF", {.exclusive = false, .read_only = true}));
      std::vector<std::string> live;
      for (uint32_t i = 1; i <= ::tables::reccount(); ++i)
        if (::tables::go_to(i).ok() && !::tables::deleted()) live.push_back(trimmed(::tables::field_get("KUDS_").as_text()));
      ASSERT_OK(::tables::close_all());
      EXPECT_EQ(staying(live), kept) << "register 0" << r;
    }
    expect_linked();
    for_readers.push_back(copies.file(std::to_string(n) + ".DBF"));
    testkit::spit(for_readers.back(), testkit::slurp(file(2, "KUP.DBF")));
  }
  if (const char* missing = testkit::missing_readers()) GTEST_SKIP() << missing;
  const testkit::LiveValues both = testkit::live_values(for_readers, "KUDS_");
  for (const std::string& f : for_readers) {
    EXPECT_EQ(staying(both.dbfread.at(f)), kept) << f;
    EXPECT_EQ(staying(both.perl.at(f)), kept) << f;
  }
}

INSTANTIATE_TEST_SUITE_P(Links, TwoRegisters, ::testing::Values(LinkKind::Symbolic, LinkKind::Hard), kind_name);

// A register whose receipt headers' table (KBLOK_11.DBF) is a symbolic link
// to a file in another folder, or a file of two names, in an older layout
// (no DOBE_): the start brings it to the current layout in that file itself,
// so every name keeps leading to it with every row, its old file kept
// beside the register's name. Killed at any of the start's writes, it
// leaves the table in the old layout or the new one, every row once, and
// the next start finishes the upgrade.
class LinkedHeaderTable : public test::RegisterFolder, public ::testing::WithParamInterface<LinkKind> {
 protected:
  void SetUp() override {
    RegisterFolder::SetUp();
    answers({"1"});
    ASSERT_TRUE(start()) << "the default database formed";
    ASSERT_OK(::tables::dbcreate(shared_, {{"BRJ0_", 'C', 12, 0}, {"DAT0_", 'D', 8, 0}, {"ZBIR_", 'N', 15, 2}}));
    std::vector<test::Row> rows;
    for (int i = 0; i < 40; ++i) {
      rows.push_back({{"BRJ0_", std::to_string(100000 + i)}, {"ZBIR_", i * 0.5}, {"*", i == 7}});
      if (i != 7) numbers_.push_back(std::to_string(100000 + i));
    }
    add_rows(shared_, rows);
    fs::remove(data_file("KBLOK_11.DBF"));
    if (GetParam() == LinkKind::Symbolic)
      fs::create_symlink(shared_, data_file("KBLOK_11.DBF"));
    else
      fs::create_hard_link(shared_, data_file("KBLOK_11.DBF"));
    old_ = testkit::slurp(shared_);
  }

  bool start() {
    rt::invoke(&settings::store::KASA_INIT_INI, {});
    const bool ended = ends_program(&KASA);
    EXPECT_OK(::tables::close_all());
    return ended;
  }

  // The live receipt numbers through `name`, and whether it has DOBE_.
  std::pair<std::vector<std::string>, bool> read(const std::string& name) {
    ::tables::KeepSelection keep;
    std::vector<std::string> out;
    EXPECT_OK(::tables::use(name, {.exclusive = false, .read_only = true, .new_area = true}));
    const bool current = ::tables::field_exists("DOBE_");
    for (uint32_t n = 1; n <= ::tables::reccount(); ++n)
      if (::tables::go_to(n).ok() && !::tables::deleted())
        out.push_back(trimmed(::tables::field_get("BRJ0_").as_text()));
    EXPECT_OK(::tables::close_area());
    return {out, current};
  }

  void expect_linked() const {
    EXPECT_EQ(fs::is_symlink(data_file("KBLOK_11.DBF")), GetParam() == LinkKind::Symbolic);
    EXPECT_TRUE(fs::equivalent(data_file("KBLOK_11.DBF"), shared_));
  }

  rt::testing::TestFolder other_{"kasa-other-register"};
  const std::string shared_ = other_.file("KBLOK_11.DBF");
  std::vector<std::string> numbers_;
  std::string old_;
};

TEST_P(LinkedHeaderTable, TheStartUpgradesTheFileItself) {
  answers({"1"});
  ASSERT_FALSE(start());
  const std::vector<const ui::LogEntry*> boxes = entries(Kind::Box);
  ASSERT_EQ(boxes.size(), 1u) << transcript();
  EXPECT_EQ(boxes[0]->lines.back(), "stari zapisi sačuvani su u fajlu KBLOK_11.BAK"_w);
  EXPECT_TRUE(bytes_of("KBLOK_11.BAK") == old_);
  expect_linked();
  EXPECT_EQ(other_.listing(), "KBLOK_11.DBF");
  EXPECT_EQ(read(shared_), std::make_pair(numbers_, true));
  EXPECT_EQ(read(data_file("KBLOK_11.DBF")), std::make_pair(numbers_, true));
  EXPECT_EQ(oracle_differences("KBLOK_11.DBF", "KBLOK_11.NTX"), "");
  if (const char* missing = testkit::missing_readers()) GTEST_SKIP() << missing;
  const testkit::LiveValues both = testkit::live_values({shared_}, "BRJ0_");
  EXPECT_EQ(both.dbfread.at(shared_), numbers_);
  EXPECT_EQ(both.perl.at(shared_), numbers_);
}

TEST_P(LinkedHeaderTable, KilledAtEveryWriteEveryRowStaysOnce) {
  ASSERT_OK(::tables::close_all());
  std::map<std::string, std::string> saved;
  for (const auto& e : fs::directory_iterator(data_))
    if (e.path().filename() != "KBLOK_11.DBF") saved[e.path().string()] = testkit::slurp(e.path().string());
  auto restore = [&] {
    EXPECT_OK(::tables::close_all());
    for (const auto& e : fs::directory_iterator(data_))
      if (e.path().filename() != "KBLOK_11.DBF") fs::remove(e.path());
    for (const auto& [path, bytes] : saved) testkit::spit(path, bytes);
    testkit::put_in_place(shared_, old_);
  };
  testkit::WriteKills kills;
  auto run = [&](int kill_at) {
    restore();
    answers(std::vector<std::string>(4, "1"));
    return kills.run([&] { return start() ? 1 : 0; }, kill_at);
  };
  ASSERT_EQ(run(0), 0);
  const int writes = kills.changes();
  rt::testing::TestFolder copies{"kasa-linked-headers"};
  std::vector<std::string> met;
  for (int n = 1; n <= writes && !HasFailure(); ++n) {
    SCOPED_TRACE("killed at write " + std::to_string(n) + " of " + std::to_string(writes));
    ASSERT_EQ(run(n), -SIGKILL);
    EXPECT_EQ(read(shared_).first, numbers_) << "in either layout, through the other name";
    expect_linked();
    met.push_back(copies.file(std::to_string(n) + ".DBF"));
    testkit::spit(met.back(), testkit::slurp(shared_));
    answers(std::vector<std::string>(4, "1"));
    ASSERT_FALSE(start()) << transcript();
    EXPECT_EQ(read(shared_), std::make_pair(numbers_, true));
    expect_linked();
  }
  if (const char* missing = testkit::missing_readers()) GTEST_SKIP() << missing;
  const testkit::LiveValues both = testkit::live_values(met, "BRJ0_");
  for (const std::string& f : met) {
    EXPECT_EQ(both.dbfread.at(f), numbers_) << f;
    EXPECT_EQ(both.perl.at(f), numbers_) << f;
  }
}

INSTANTIATE_TEST_SUITE_P(Links, LinkedHeaderTable, ::testing::Values(LinkKind::Symbolic, LinkKind::Hard), kind_name);

}  // namespace
}  // namespace mostran::shared_tables
