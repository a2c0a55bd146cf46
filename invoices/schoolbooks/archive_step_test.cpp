#include "invoices/schoolbooks/archive_step.h"

#include <sys/wait.h>
#include <unistd.h>

#include "invoices/data_folder_fixture.h"
#include "platform/tables/ntx/ntx_fixture.h"
#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "platform/package/document_tables.h"
#include "runtime/cp1250.h"
#include "runtime/folder_fixture.h"
#include "runtime/folders.h"
#include "runtime/lock_limit.h"
#include "runtime/replace_together.h"
#include "testing/forked_child.h"
#include "testing/small_disk.h"
#include "testing/status_checks.h"
#include "testing/table_reader.h"

#include <csignal>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <sstream>

namespace invoices::schoolbooks {
namespace {

using tables::FieldInfo;

// An archive of store 20 holding documents "F20-0001" (one item) and
// "F20-0123 " (two items, blanks in the stored number), and the work tables
// of a new "F20-0123" (one item).
class ArchiveTest : public invoices::testing::DataFolderTest {
 protected:
  void SetUp() override {
    DataFolderTest::SetUp();
    const std::vector<FieldInfo> list{{"BRJ0_", 'C', 12, 0}, {"DAT0_", 'D', 8, 0}, {"DOBS_", 'C', 4, 0}};
    const std::vector<FieldInfo> items{{"BRJ0_", 'C', 12, 0}, {"ROBS_", 'C', 5, 0}, {"KOLI_", 'N', 13, 3}};
    std::vector<FieldInfo> work_items = items;
    work_items.push_back({"DISPLAY_", 'C', 35, 0});  // not in the archive: dropped
    ASSERT_TRUE(tables::dbcreate("FS_20", list).ok());
    ASSERT_TRUE(tables::dbcreate("FT_20", items).ok());
    ASSERT_TRUE(tables::dbcreate("WLIST", list).ok());
    ASSERT_TRUE(tables::dbcreate("WITEMS", work_items).ok());
    add("FS_20", {{"BRJ0_", "F20-0001"}, {"DOBS_", "0001"}});
    add("FS_20", {{"BRJ0_", " F20-0123"}, {"DOBS_", "0051"}});
    add("FT_20", {{"BRJ0_", "F20-0001"}, {"ROBS_", "00001"}});
    add("FT_20", {{"BRJ0_", " F20-0123"}, {"ROBS_", "00002"}});
    add("FT_20", {{"BRJ0_", " F20-0123"}, {"ROBS_", "00003"}});
    add("WLIST", {{"BRJ0_", "F20-0123"}, {"DOBS_", "0099"}});
    add("WITEMS", {{"BRJ0_", "F20-0123"}, {"ROBS_", "00009"}, {"DISPLAY_", "(1) 00009"}});
    tables::select_area(7);  // the caller's area
  }

  static void add(const char* table, const std::vector<std::pair<const char*, const char*>>& fields) {
    tables::KeepSelection keep;
    ASSERT_TRUE(tables::use(table, {.new_area = true}).ok());
    ASSERT_TRUE(tables::append_blank().ok());
    for (const auto& [name, value] : fields) ASSERT_TRUE(tables::replace(name, rt::Value(value)).ok());
    EXPECT_OK(tables::close_area());
  }

  bool archive(std::vector<std::string> answers, ArchivedDocument doc = ArchivedDocument::PupilInvoice) {
    for (std::string& a : answers) fe().add(std::move(a));
    return archive_document(
        {.document = doc, .number = "F20-0123", .store = "20", .list_file = "WLIST", .items_file = "WITEMS"});
  }

  // "BRJ0_|second field" of each live row (DOBS_ after DAT0_ in the list),
  // as python3-dbfread reads it.
  std::vector<std::string> rows(const char* table) {
    const bool list = std::string(table).rfind("FS_", 0) == 0;
    std::vector<std::string> out;
    for (const testkit::TableRecord& r : testkit::read_table(folder(table)).records)
      if (!r.deleted) out.push_back(r.values.at(0) + "|" + r.values.at(list ? 2 : 1));
    return out;
  }
  std::string folder(const std::string& name) { return data_file(name + ".DBF"); }
  std::string index(const std::string& name) { return data_file(name + ".NTX"); }

  // The five archive files' bytes, by name.
  std::map<std::string, std::string> archive_bytes(const std::string& dir) {
    std::map<std::string, std::string> out;
    for (const char* f : {"FS_20.DBF", "FS_20_B.NTX", "FS_20_D.NTX", "FT_20.DBF", "FT_20_B.NTX"})
      out[f] = tables::testing::slurp(dir + "/" + f);
    return out;
  }
  // Hidden files in the folder: staged versions, commit records, temporaries.
  std::vector<std::string> hidden_files(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.path().filename().string()[0] == '.') out.push_back(e.path().filename().string());
    return out;
  }
  void build_indexes() {
    package::StoreTables names = package::store_tables("20");
    for (const auto& [table, key, idx] : {std::tuple{names.list, "BRJ0_", names.list_number},
                                          {names.list, "DAT0_", names.list_date},
                                          {names.items, "BRJ0_", names.items_number}}) {
      tables::KeepSelection keep;
      ASSERT_TRUE(tables::use(table, {.exclusive = true, .new_area = true}).ok());
      ASSERT_TRUE(tables::index_on(key, idx).ok());
      ASSERT_TRUE(tables::close_area().ok());
    }
  }

  std::vector<std::string> box_titles() {
    std::vector<std::string> out;
    for (const ui::LogEntry& e : fe().log())
      if (e.kind == ui::LogEntry::Kind::Box || e.kind == ui::LogEntry::Kind::Question ||
          e.kind == ui::LogEntry::Kind::Choice)
        out.push_back(e.title);
    return out;
  }
};

// A number already archived (with other blanks around it) is replaced after
// the second yes: no old row of it stays, other documents stay, the indexes
// agree with the tables, and the caller's area is selected again.
TEST_F(ArchiveTest, ReplacesTheArchivedDocument) {
  EXPECT_TRUE(archive({"Y", "Y", "1"}));
  EXPECT_EQ(rows("FS_20"), (std::vector<std::string>{"F20-0001|0001", "F20-0123|0099"}));
  EXPECT_EQ(rows("FT_20"), (std::vector<std::string>{"F20-0001|00001", "F20-0123|00009"}));
  for (const auto& [table, idx] : {std::pair{"FS_20", "FS_20_B"}, {"FS_20", "FS_20_D"}, {"FT_20", "FT_20_B"}}) {
    auto oracle = tables::ntx::testing::ntx_oracle(folder(table), index(idx));
    EXPECT_EQ(oracle.status, 0) << idx << ": " << oracle.out << oracle.err;
  }
  EXPECT_EQ(box_titles(), (std::vector<std::string>{"ARHIVIRANJE", "STOP", "OK"}));
  const ui::LogEntry* replace = nullptr;
  for (const ui::LogEntry& e : fe().log())
    if (e.kind == ui::LogEntry::Kind::Question && e.title == "STOP") replace = &e;
  ASSERT_NE(replace, nullptr);
  EXPECT_EQ(replace->lines,
            (std::vector<std::string>{"U ARHIVI FAKTURA VEĆ POSTOJI FAKTURA BROJ F20-0123"_w,
                                      "KOJA ĆE SADA BITI ZAMENJENA OVOM FAKTUROM F20-0123"_w, std::string(50, '_'), " ",
                                      "MENJATE LI POSTOJEĆU FAKTURU OVOM FAKTUROM"_w, ""}));
  EXPECT_EQ(tables::current_area(), 7);
  EXPECT_EQ(tables::area_of("FK1") + tables::area_of("FK2"), 0);
}

// A kill -9 at every step of the write leaves the old document or the new
// one, whole in both tables, once the archive is next opened: header and
// items of one version, the indexes agreeing, the rows deleted before gone
// only with the new version, and nothing of the write left behind.
TEST_F(ArchiveTest, AKillAtAnyStepLeavesTheOldOrTheNewDocument) {
  if (const char* why = tables::testing::missing_readers()) GTEST_SKIP() << why;
  const std::vector<std::string> steps = {
      "begun",       "FS_20.DBF copied", "FS_20.DBF appended", "FS_20_B.NTX built", "FS_20_D.NTX built",
      "FT_20.DBF copied", "FT_20.DBF appended", "FT_20_B.NTX built", "committed",  "renamed 1",
      "renamed 2",   "renamed 3",        "renamed 4",          "renamed 5",         "done"};
  const std::vector<std::string> old_list = {"F20-0001|0001", " F20-0123|0051"};
  const std::vector<std::string> old_items = {"F20-0001|00001", " F20-0123|00002", " F20-0123|00003"};
  const std::vector<std::string> new_list = {"F20-0001|0001", "F20-0123|0099"};
  const std::vector<std::string> new_items = {"F20-0001|00001", "F20-0123|00009"};
  std::set<std::string> outcomes;
  for (const std::string& kill_at : steps) {
    SCOPED_TRACE(kill_at);
    TearDown();
    SetUp();
    add("FS_20", {{"BRJ0_", "F20-0777"}, {"DOBS_", "0777"}});  // deleted: gone with the new version
    {
      tables::KeepSelection keep;
      ASSERT_TRUE(tables::use("FS_20", {.exclusive = true, .new_area = true}).ok());
      ASSERT_TRUE(tables::go_bottom().ok());
      ASSERT_TRUE(tables::delete_record().ok());
      ASSERT_TRUE(tables::close_area().ok());
    }
    build_indexes();
    testkit::ForkedChild child([&] {
      set_archive_step_hook([&](std::string_view step) {
        if (step == kill_at) ::raise(SIGKILL);
      });
      archive({"Y", "Y", "1"});
      return 0;
    });
    ASSERT_EQ(child.wait(), -SIGKILL) << "the step was not reached";

    package::settle_archive(package::store_tables("20"));
    const std::vector<std::string> list = rows("FS_20"), items = rows("FT_20");
    if (list == new_list) {
      EXPECT_EQ(items, new_items);
      outcomes.insert("new");
    } else {
      EXPECT_EQ(list, old_list);
      EXPECT_EQ(items, old_items);
      outcomes.insert("old");
    }
    for (const auto& [table, idx] : {std::pair{"FS_20", "FS_20_B"}, {"FS_20", "FS_20_D"}, {"FT_20", "FT_20_B"}}) {
      auto oracle = tables::ntx::testing::ntx_oracle(folder(table), index(idx));
      EXPECT_EQ(oracle.status, 0) << idx << ": " << oracle.out << oracle.err;
      EXPECT_TRUE(tables::index_agrees(folder(table), index(idx))) << idx;
    }
    EXPECT_EQ(hidden_files(rt::data_dir()), std::vector<std::string>{});
  }
  EXPECT_EQ(outcomes, (std::set<std::string>{"old", "new"}));
}

// The new version of the list is made and then opened again by its name
// in the data folder, which the other registers' users may write: a link
// put at that name in between (to a table of the operator's elsewhere)
// is never written through, and neither archive table changes.
TEST_F(ArchiveTest, ALinkPutAtTheNewVersionsNameIsNeverWrittenThrough) {
  build_indexes();
  const std::string victim = data_file("elsewhere/FS_20.DBF");
  std::filesystem::create_directories(data_file("elsewhere"));
  std::filesystem::copy_file(folder("FS_20"), victim);
  const std::string victim_before = tables::testing::slurp(victim);
  const std::map<std::string, std::string> before = archive_bytes(rt::data_dir());
  set_archive_step_hook([&](std::string_view step) {
    if (step != "FS_20.DBF copied") return;
    const std::string staged = rt::staged_name(rt::data_dir() + "/FS_20.DBF");
    std::filesystem::remove(staged);
    std::filesystem::create_symlink(victim, staged);
  });
  EXPECT_FALSE(archive({"Y", "Y", "1"}));
  set_archive_step_hook({});
  EXPECT_EQ(tables::testing::slurp(victim), victim_before);
  EXPECT_EQ(archive_bytes(rt::data_dir()), before);
  EXPECT_EQ(hidden_files(rt::data_dir()), std::vector<std::string>{});
}

// A full disk: when the space the step needs is not free, neither table
// changes and the failure box says how much it needs; when the disk fills
// while the new versions are written, the same.
TEST_F(ArchiveTest, AFullDiskChangesNeitherTable) {
  testkit::SmallDisk disk(2 * 1024 * 1024);
  SKIP_WITHOUT_SMALL_DISK(disk);
  for (int i = 0; i < 3000; ++i) add("FT_20", {{"BRJ0_", "F20-0001"}, {"ROBS_", "00001"}});
  build_indexes();
  for (const auto& e : std::filesystem::directory_iterator(rt::data_dir()))
    std::filesystem::copy_file(e.path(), disk.file(e.path().filename().string()));
  ASSERT_TRUE(rt::set_data_dir(disk.path()));
  const std::map<std::string, std::string> before = archive_bytes(disk.path());

  struct Case {
    const char* name;
    bool fill_first;         // too little free before the step
    const char* fill_at;     // the disk fills at this step
  };
  for (const Case& c : {Case{"too little free", true, nullptr}, Case{"fills at the list", false, "FS_20.DBF appended"},
                        Case{"fills at the items", false, "FT_20.DBF copied"}}) {
    SCOPED_TRACE(c.name);
    if (c.fill_first) disk.fill(100 * 1024);
    set_archive_step_hook([&](std::string_view step) {
      if (c.fill_at && step == c.fill_at) disk.fill(0);
    });
    const size_t seen = fe().log().size();
    EXPECT_FALSE(archive({"Y", "Y", "1"}));
    set_archive_step_hook({});
    disk.unfill();
    ASSERT_GT(fe().log().size(), seen);
    const ui::LogEntry& box = fe().log().back();
    EXPECT_EQ(box.title, "STOP");
    ASSERT_EQ(box.lines.size(), 3u);
    EXPECT_EQ(box.lines[0], "NIJE USPELO ARHIVIRANJE FAKTURE");
    EXPECT_EQ(box.lines[2].rfind("ZA ARHIVIRANJE TREBA ", 0), 0u) << box.lines[2];
    EXPECT_NE(box.lines[2].find(" KB SLOBODNOG MESTA NA DISKU, SADA IMA "), std::string::npos) << box.lines[2];
    EXPECT_EQ(archive_bytes(disk.path()), before);
    EXPECT_EQ(hidden_files(disk.path()), std::vector<std::string>{});
  }
  ASSERT_TRUE(rt::set_data_dir(std::filesystem::path(data_file("x")).parent_path().string()));
}

// Each way the step ends early, and what it leaves.
TEST_F(ArchiveTest, NoWritesWhenRefusedMissingOrBusy) {
  struct Case {
    const char* name;
    std::vector<std::string> answers;
    const char* remove;  // an archive table taken away first
    bool hold_items;     // another process holds FT_20 open
    std::vector<std::string> titles;
    const char* damage = nullptr;  // an archive table cut short first
  };
  const Case cases[] = {
      {"no to archiving", {"N"}, nullptr, false, {"ARHIVIRANJE"}},
      {"no to replacing", {"Y", "N"}, nullptr, false, {"ARHIVIRANJE", "STOP"}},
      {"items table missing", {"Y", "Y", "1"}, "FT_20.DBF", false, {"ARHIVIRANJE", "STOP", "STOP"}},
      // Another program's hold is waited for, then named in the network
      // box; given up there ("Odustani"), nothing is written.
      {"items table busy", {"Y", "Y", "2", "1"}, nullptr, true, {"ARHIVIRANJE", "STOP", "MREŽA"_w, "STOP"}},
      {"items table damaged",
       {"Y", "Y", "1", "1"},
       nullptr,
       false,
       {"ARHIVIRANJE", "STOP", "TABELA", "STOP"},
       "FT_20.DBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.remove) std::filesystem::remove(data_file(c.remove));
    if (c.damage) {
      const std::string damaged = data_file(c.damage);
      std::filesystem::resize_file(damaged, std::filesystem::file_size(damaged) - 20);
    }
    const std::vector<std::string> list_before = rows("FS_20");
    rt::set_lock_limit_ms(50);
    std::optional<testkit::ForkedChild> holder;
    testkit::ChildWord open;
    if (c.hold_items) {
      holder.emplace([&] {
        if (!tables::use("FT_20", {.exclusive = false, .new_area = true}).ok()) return 1;
        open.tell();
        ::pause();
        return 0;
      });
      ASSERT_TRUE(open.heard());
    }
    EXPECT_FALSE(archive(c.answers));
    if (holder) holder->kill();
    EXPECT_EQ(rows("FS_20"), list_before);
    EXPECT_EQ(box_titles(), c.titles);
    EXPECT_EQ(fe().remaining(), 0u);
    EXPECT_EQ(tables::current_area(), 7);
  }
}

// An archive table that other registers share (a symbolic link to another
// folder's file, or a file of two names): the two tables change together
// only as new files, which would part the shared one from its other name,
// so the failure box names the link and not a byte of either changes.
TEST_F(ArchiveTest, ATableSharedByLinkIsNotReplaced) {
  struct Case {
    const char* table;
    bool symbolic;
  };
  for (const Case& c :
       {Case{"FS_20.DBF", true}, Case{"FT_20.DBF", true}, Case{"FS_20.DBF", false}, Case{"FT_20.DBF", false}}) {
    SCOPED_TRACE(std::string(c.table) + (c.symbolic ? ", a symbolic link" : ", a hard link"));
    TearDown();
    SetUp();
    build_indexes();
    rt::testing::TestFolder other{"kasa-archive-other"};
    const std::string shared = other.file(c.table);
    if (c.symbolic) {
      std::filesystem::rename(data_file(c.table), shared);
      std::filesystem::create_symlink(shared, data_file(c.table));
    } else {
      std::filesystem::create_hard_link(data_file(c.table), shared);
    }
    const std::map<std::string, std::string> before = archive_bytes(rt::data_dir());
    EXPECT_FALSE(archive({"Y", "Y", "1"}));
    EXPECT_EQ(archive_bytes(rt::data_dir()), before);
    EXPECT_EQ(hidden_files(rt::data_dir()), std::vector<std::string>{});
    EXPECT_EQ(c.symbolic, std::filesystem::is_symlink(data_file(c.table)));
    EXPECT_TRUE(std::filesystem::equivalent(data_file(c.table), shared));
    EXPECT_EQ(box_titles(), (std::vector<std::string>{"ARHIVIRANJE", "STOP", "STOP"}));
    std::string said;
    for (const std::string& line : fe().log().back().lines) said += line + "\n";
    const std::string named = c.symbolic ? "veza (link) na datoteku " + std::filesystem::canonical(shared).string()
                                         : std::string("datoteka sa 2 imena");
    EXPECT_NE(said.find(std::string(c.table) + ": " + named), std::string::npos) << said;
    EXPECT_NE(said.find("ništa nije promenjeno"_w), std::string::npos) << said;
    EXPECT_EQ(tables::current_area(), 7);
  }
}

// A store without an archive: no search, no replace question, the failure
// box of the document.
TEST_F(ArchiveTest, StoreWithoutArchive) {
  std::filesystem::remove(folder("FS_20"));
  std::filesystem::remove(folder("FT_20"));
  EXPECT_FALSE(archive({"Y", "1"}, ArchivedDocument::PublisherOrder));
  const ui::LogEntry& last = fe().log().back();
  EXPECT_EQ(last.title, "STOP");
  EXPECT_EQ(last.lines,
            (std::vector<std::string>{"NIJE USPELO ARHIVIRANJE NARUDŽBENICE"_w, "PONOVITE OPERACIJU ARHIVIRANJA "}));
  EXPECT_FALSE(std::filesystem::exists(folder("FS_20")));
}

}  // namespace
}  // namespace invoices::schoolbooks
