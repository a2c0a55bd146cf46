// The work list's store side: filling it from an article table and writing
// it back into the register's article table.
#include "driver/articles/work_list_transfers.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>

#include "driver/articles/articles_fixture.h"
#include "platform/base/access_code.h"
#include "platform/ini/typed_ini.h"
#include "platform/package/article_record.h"
#include "runtime/cp1250.h"
#include "runtime/literal.h"
#include "runtime/xbase_text.h"
#include "runtime/folder_fixture.h"
#include "testing/outside_writers.h"
#include "testing/status_checks.h"
#include "testing/table_reader.h"
#include "testing/write_kills.h"

extern "C" const rt::ExportTable* dravek_exports();

namespace {

using namespace driver::articles;

class Transfers : public driver::articles::testing::ArticlesFixture {
 protected:
  void SetUp() override {
    ArticlesFixture::SetUp();
    if (const char* missing = tables::testing::missing_readers()) GTEST_SKIP() << missing;
    rt::register_library(dravek_exports());
    std::filesystem::create_directory(dir_ + "/data");
    std::filesystem::current_path(dir_ + "/data");
    std::string ini = file("KASA.INI");
    ASSERT_TRUE(ini::INI_WRITE("C", "PRINTER_CFG", "cFP", rt::Value("FP550"), ini));
    ASSERT_TRUE(ini::INI_WRITE("C", "KASA_CFG", "cObjekat_Kase", rt::Value("7"), ini));
    ASSERT_TRUE(ini::INI_WRITE("C", "KASA_CFG", "cBroj_Kase", rt::Value("01"), ini));
    ASSERT_TRUE(ini::INI_WRITE("C", "SIFRE", "nivo3", rt::Value(base::hash_access_code("1234")), base::access_code_file()));
  }
  // A store article table in the data folder: {code, name, group, stock}.
  struct StoreRow {
    const char* code;
    const char* name;
    const char* group;
    double stock;
  };
  static void make_store(const std::string& name, const std::vector<StoreRow>& rows) {
    tables::KeepSelection keep;
    ASSERT_TRUE(tables::dbcreate(name, work_list_fields()).ok());
    tables::select_area(0);
    ASSERT_TRUE(tables::use(name).ok());
    for (const StoreRow& r : rows) {
      EXPECT_OK(tables::append_blank());
      for (const tables::FieldInfo& f : work_list_fields())
        if (f.type == 'N') testkit::must(tables::replace(f.name, 0));
      EXPECT_OK(tables::replace("ROBS_", r.code));
      EXPECT_OK(tables::replace("ROBN_", r.name));
      EXPECT_OK(tables::replace("GRUP_", r.group));
      EXPECT_OK(tables::replace("ZALI_", r.stock));
      EXPECT_OK(tables::replace("CENA_MPR_", 1.5));
    }
    EXPECT_OK(tables::close_area());
  }
  // The store table's records as "code|name|group|stock".
  static std::vector<std::string> store(const std::string& name) {
    std::vector<std::string> out;
    return testkit::read_table(name).rows({"ROBS_", "ROBN_", "GRUP_", "ZALI_"});
  }
  // A value for the n-th field that fills its width and differs from every
  // other field's.
  static rt::Value filled(const tables::FieldInfo& f, int n) {
    switch (f.type) {
      case 'C':
        return std::string(static_cast<size_t>(f.width), static_cast<char>('A' + n - 1));
      case 'N':
        return n + (f.decimals ? 0.5 : 0);
      case 'D':
        return rt::Date::from_ymd(2026, 1, n);
    }
    ADD_FAILURE() << f.name << ": no test value for type " << f.type;
    return rt::Value();
  }
};

TEST_F(Transfers, TheListIsFilledFromTheStoreTableNamedByItsNumber) {
  make_store("KROBA_07.DBF", {{"00101", "MLEKO", "05", 7}, {"00102", "HLEB", "", 0}, {"101", "SO", "01", 2.5}});
  tables::select_area(9);
  script({"Y", "7", "1"});
  EXPECT_EQ(rt::to_literal(call(&RADNU_LISTU_NAPRAVI_KA)), ".T.");
  EXPECT_EQ(tables::current_area(), 9);
  EXPECT_EQ(testkit::read_table(work_list_file()), testkit::read_table("KROBA_07.DBF")) << "field by field, in the source's order";
  EXPECT_EQ(ini::INI_READ("C", "KASA_CFG", "cRadna_Lista_Kase", file("KASA.INI")).text_or(""), "KROBA_07.DBF");
  std::vector<std::string> prompts = logged(ui::LogEntry::Kind::Prompt);
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0], "|Prodajni Objekat 01,02,03... 99 ili PATH=\"7\"");
  EXPECT_EQ(box_texts().size(), 1u) << "the framed printout";
  EXPECT_EQ(printout().end()[-2], "Ukupno artikala na Listi   3");

  // A name that is not there is asked again; an empty answer gives up.
  script({"Y", "NEMA.DBF", "1", "\"\""});
  EXPECT_EQ(rt::to_literal(call(&RADNU_LISTU_NAPRAVI_KA)), ".F.");
  EXPECT_EQ(box_texts(), std::vector<std::string>{"STOP|Nije nađen spisak artikala: NEMA.DBF"_w});
  EXPECT_EQ(ui_->log().back().detail, "initial \"NEMA.DBF" + std::string(42, ' ') + "\"");
  EXPECT_EQ(testkit::read_table(work_list_file()).records.size(), 3u) << "the earlier list is untouched";
}

// Articles marked deleted in the store's table by another program (the
// package's programs delete by marking and pack later) are not copied into
// the list, so the road on into the device never programs them.
TEST_F(Transfers, ArticlesMarkedDeletedAreNotCopiedIntoTheList) {
  if (const char* missing = testkit::missing_writers()) GTEST_SKIP() << missing;
  make_store("KROBA_07.DBF", {{"00101", "MLEKO", "05", 7},
                              {"00102", "STARO1", "", 0},
                              {"00103", "HLEB", "", 1},
                              {"00104", "STARO2", "", 0},
                              {"00105", "STARO3", "", 0}});
  testkit::mark_deleted_elsewhere("KROBA_07.DBF", {2, 4, 5});
  script({"Y", "7", "1"});
  EXPECT_EQ(rt::to_literal(call(&RADNU_LISTU_NAPRAVI_KA)), ".T.");
  const testkit::TableRead list = testkit::read_table(work_list_file());
  EXPECT_EQ(list.deleted(), 0u);
  EXPECT_EQ(list.rows({"ROBS_", "ROBN_"}), (std::vector<std::string>{"00101|MLEKO", "00103|HLEB"}));
  EXPECT_EQ(printout().end()[-2], "Ukupno artikala na Listi   2");
}

TEST_F(Transfers, EveryFieldOfTheArticleRecordIsCarried) {
  // One store record with a distinct value, filling the width, in every field.
  const std::vector<tables::FieldInfo>& fields = package::article_record();
  ASSERT_TRUE(tables::dbcreate("KROBA_07.DBF", fields).ok());
  tables::select_area(0);
  ASSERT_TRUE(tables::use("KROBA_07.DBF").ok());
  EXPECT_OK(tables::append_blank());
  for (size_t i = 0; i < fields.size(); ++i)
    EXPECT_OK(tables::replace(fields[i].name, filled(fields[i], static_cast<int>(i) + 1)));
  EXPECT_OK(tables::close_area());
  const testkit::TableRead source = testkit::read_table("KROBA_07.DBF");
  ASSERT_EQ(source.fields.size(), fields.size());
  ASSERT_EQ(source.records.size(), 1u);
  for (const std::string& value : source.records[0].values) EXPECT_NE(value, "") << "every field filled: " << source;

  script({"Y", "7", "1"});
  EXPECT_EQ(rt::to_literal(call(&RADNU_LISTU_NAPRAVI_KA)), ".T.");
  EXPECT_EQ(testkit::read_table(work_list_file()), source);
}

TEST_F(Transfers, ASourceThatCannotBeReadLeavesAnEmptyListAndSaysSo) {
  // The proposal is cut to the prompt's 50 characters.
  std::string long_path = std::string(45, 'P') + "\\KROBA_07.DBF";
  ASSERT_TRUE(ini::INI_WRITE("C", "KASA_CFG", "cRadna_Lista_Kase", rt::Value(long_path), file("KASA.INI")));
  script({"Y", "\"\""});
  EXPECT_EQ(rt::to_literal(call(&RADNU_LISTU_NAPRAVI_KA)), ".F.");
  EXPECT_EQ(ui_->log().back().detail, "initial \"" + long_path.substr(0, 50) + "\"");

  // Held by someone else: the table-in-use box; the list made anew stays empty.
  make_list({{"00101", "STARA", 20, 1}});
  make_store("KROBA_07.DBF", {{"00101", "MLEKO", "05", 7}});
  tables::select_area(5);
  ASSERT_TRUE(tables::use("KROBA_07.DBF", {.alias = "DRUGI", .exclusive = true}).ok());
  script({"Y", "7", "1"});
  EXPECT_EQ(rt::to_literal(call(&RADNU_LISTU_NAPRAVI_KA)), ".F.");
  EXPECT_EQ(boxes().back().lines.back(), "SPISAK ROBE: KROBA_07.DBF");
  EXPECT_OK(tables::close_all());
  testkit::TableRead list = testkit::read_table(work_list_file());
  EXPECT_EQ(list.fields.size(), 25u);
  EXPECT_TRUE(list.records.empty()) << list;

  // An empty source: the box, an empty list, the source remembered.
  make_store("KROBA_08.DBF", {});
  script({"Y", "8", "1"});
  EXPECT_EQ(rt::to_literal(call(&RADNU_LISTU_NAPRAVI_KA)), ".F.");
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Stop|Radna lista artikala je prazna"});
  list = testkit::read_table(work_list_file());
  EXPECT_EQ(list.fields.size(), 25u);
  EXPECT_TRUE(list.records.empty()) << list;
  EXPECT_EQ(ini::INI_READ("C", "KASA_CFG", "cRadna_Lista_Kase", file("KASA.INI")).text_or(""), "KROBA_08.DBF");
}

TEST_F(Transfers, AListRefusedPartWayIsLeftEmpty) {
  // A source whose DAT0_ is text: the first article's fields before DAT0_
  // go in, DAT0_ is refused. Nothing of the copy may stay in the list.
  std::vector<tables::FieldInfo> fields = package::article_record();
  for (tables::FieldInfo& f : fields)
    if (f.name == "DAT0_") f.type = 'C';
  ASSERT_TRUE(tables::dbcreate("KROBA_07.DBF", fields).ok());
  tables::select_area(0);
  ASSERT_TRUE(tables::use("KROBA_07.DBF").ok());
  for (const char* code : {"00101", "00102"}) {
    EXPECT_OK(tables::append_blank());
    EXPECT_OK(tables::replace("ROBS_", code));
    EXPECT_OK(tables::replace("ROBN_", "MLEKO"));
    EXPECT_OK(tables::replace("DAT0_", "1.1.2026"));
  }
  EXPECT_OK(tables::close_area());
  make_list({{"00900", "STARA", 20, 1}});

  tables::select_area(9);
  script({"Y", "7", "1"});
  EXPECT_EQ(rt::to_literal(call(&RADNU_LISTU_NAPRAVI_KA)), ".F.");
  EXPECT_EQ(tables::current_area(), 9);
  std::vector<std::string> shown = box_texts();
  ASSERT_EQ(shown.size(), 1u) << "the refusal alone, no printout";
  EXPECT_TRUE(shown[0].starts_with("RADNA LISTA|Upis u " + work_list_file() + " nije uspeo:;")) << shown[0];
  testkit::TableRead list = testkit::read_table(work_list_file());
  EXPECT_EQ(list.fields.size(), 25u);
  EXPECT_TRUE(list.records.empty()) << "no half-copied article: " << list;
}

TEST_F(Transfers, AStoreTableThatCannotBeReplacedStaysAsItWas) {
  make_store("KROBA_07.DBF", {{"00900", "STARO", "", 3}});
  make_list({{"00101", "PRVI", 20, 1}});
  std::filesystem::create_directory("KROBA_07_NOVO.DBF");  // the scratch table cannot be made
  script({"1", "Y", "Isprazni", "1234", "1"});
  EXPECT_EQ(rt::to_literal(call(&RADNU_LISTU_UPISI_KA)), ".F.");
  EXPECT_TRUE(box_texts().back().starts_with(
      "RADNA LISTA ARTIKALA U KASU|Greška pri upisu u spisak artikala kase:;KROBA_07.DBF;KROBA_07_NOVO.DBF: "_w))
      << box_texts().back();
  std::filesystem::remove("KROBA_07_NOVO.DBF");
  EXPECT_EQ(store("KROBA_07.DBF"), std::vector<std::string>{"00900|STARO||3.000"}) << "never emptied";
}

TEST_F(Transfers, EmptyingTheStoreTableLeavesOneRecordPerCode) {
  make_store("KROBA_07.DBF", {{"00900", "STARO", "", 3}});
  make_list({{"00101", "PRVI", 20, 1}, {"00102", "DRUGI", 10, 2}, {"00101", "TRECI", 10, 3}});
  script({"1", "Y", "Isprazni", "1234", "1"});
  EXPECT_EQ(rt::to_literal(call(&RADNU_LISTU_UPISI_KA)), ".T.");
  EXPECT_EQ(store("KROBA_07.DBF"), (std::vector<std::string>{"00101|TRECI||", "00102|DRUGI||"}));
  std::vector<std::string> shown = box_texts();
  EXPECT_EQ(shown.back(),
            "Radna lista artikala FP550|Radna lista artikala sa ukupno artikala = 3;"
            "prepisana je u Spisak artikala kase sum = 2; ");
}

TEST_F(Transfers, UpdatingKeepsWhatTheStoreAlreadyHas) {
  make_store("KROBA_07.DBF", {{"101", "KRATKA", "", 1}, {"00101", "STARO", "05", 7}, {"00103", "PRAZNA", "", 4}});
  make_list({{"00101", "NOVO", 20, 9}, {"00103", "SOK", 10, 3}, {"00104", "NOV", 10, 2}});
  // The list's group: 07 everywhere.
  ASSERT_NE(open_work_list(work_list_file()), 0);
  for (testkit::must(tables::go_top()); !tables::eof(); testkit::must(tables::skip()))
    testkit::must(tables::replace("GRUP_", "07"));
  EXPECT_OK(tables::close_all());
  script({"1", "Y", "2", "1234", "1"});
  EXPECT_EQ(rt::to_literal(call(&RADNU_LISTU_UPISI_KA)), ".T.");
  EXPECT_EQ(store("KROBA_07.DBF"), (std::vector<std::string>{"101|KRATKA||1.000", "00101|NOVO|05|7.000",
                                                             "00103|SOK|07|4.000", "00104|NOV|07|"}))
      << "an appended record has only what the list gives";
}

TEST_F(Transfers, TheStoreIndexesStayInStep) {
  for (const char* mode : {"Isprazni", "2"}) {
    make_store("KROBA_07.DBF", {{"00101", "MLEKO", "", 1}, {"00102", "BRISE SE", "", 1}});
    tables::select_area(0);
    ASSERT_TRUE(tables::use("KROBA_07.DBF").ok());
    ASSERT_TRUE(tables::index_on("ROBS_", "KROBA_07_S.NTX").ok());
    ASSERT_TRUE(tables::index_on("ROBN_", "KROBA_07_N.NTX").ok());
    EXPECT_OK(tables::close_area());
    make_list({{"00104", "AJVAR", 10, 2}, {"00101", "ZEJTIN", 10, 2}});
    script({"1", "Y", mode, "1234", "1"});
    EXPECT_EQ(rt::to_literal(call(&RADNU_LISTU_UPISI_KA)), ".T.") << mode;
    tables::select_area(0);
    ASSERT_TRUE(tables::use("KROBA_07.DBF", {.indexes = {"KROBA_07_S.NTX", "KROBA_07_N.NTX"}}).ok());
    ASSERT_TRUE(tables::seek(rt::Value("00104")).ok());
    EXPECT_TRUE(tables::found()) << mode << ": the appended code is in the code index";
    ASSERT_TRUE(tables::set_order(2).ok());
    std::vector<std::string> names;
    for (testkit::must(tables::go_top()); !tables::eof(); testkit::must(tables::skip()))
      names.push_back(rt::rtrim(tables::field_text_as_stored("ROBN_")));
    std::vector<std::string> expected = {"AJVAR", "BRISE SE", "ZEJTIN"};
    if (std::string(mode) == "Isprazni") expected = {"AJVAR", "ZEJTIN"};
    EXPECT_EQ(names, expected) << mode << ": the name index follows the table";
    EXPECT_OK(tables::close_all());
    EXPECT_FALSE(rt::file_exists("KROBA_07_NOVO.DBF"));
    for (const char* index : {"KROBA_07_S.NTX", "KROBA_07_N.NTX"}) {
      testkit::RunResult r = testkit::ntx_oracle("KROBA_07.DBF", index);
      EXPECT_EQ(r.status, 0) << mode << " " << index << ": " << r.out << r.err;
    }
  }
}

TEST_F(Transfers, AWriteBackThatIsNotAllowedChangesNothing) {
  make_store("KROBA_07.DBF", {{"00900", "STARO", "", 3}});
  make_list({{"00101", "PRVI", 20, 1}});
  script({"1", "Y", "Prekini"});
  EXPECT_EQ(rt::to_literal(call(&RADNU_LISTU_UPISI_KA)), ".F.");
  script({"1", "Y", "1", "4321", "1"});
  EXPECT_EQ(rt::to_literal(call(&RADNU_LISTU_UPISI_KA)), ".F.") << "a wrong access code";
  EXPECT_EQ(store("KROBA_07.DBF"), std::vector<std::string>{"00900|STARO||3.000"});

  // The register's table held by this program itself (the sales screen):
  // named as such, not as another user's; the list is closed again.
  tables::select_area(5);
  ASSERT_TRUE(tables::use("KROBA_07.DBF", {.alias = "KROBA", .exclusive = false}).ok());
  script({"1", "Y", "1", "1234", "1"});
  EXPECT_EQ(rt::to_literal(call(&RADNU_LISTU_UPISI_KA)), ".F.");
  EXPECT_NE(boxes().back().detail, "network");
  EXPECT_EQ(boxes().back().lines, (std::vector<std::string>{"Tabela se ne može otvoriti:"_w,
                                                            "KROBA_07.DBF: već je otvorena u ovom programu, pa se ne može ponovo otvoriti tako"_w,
                                                            "SPISAK ROBE: KROBA_07.DBF"}));
  EXPECT_EQ(tables::current_area(), 5);
  EXPECT_EQ(tables::area_of("LISTA"), 0);
}

// The register's article table as another program leaves it between two
// commands of a running register: saved whole again with the same rows,
// packed where it lies, a code written in place of another. The write-back
// never blames another user for it and never takes an article for another
// code: what does not fit is built again (said while it is built), the
// list goes in, and every index then holds the table's keys as the
// independent reader walks them.
TEST_F(Transfers, AStoreTableChangedElsewhereIsWrittenBackIntoAndItsIndexesBuiltAgain) {
  if (const char* missing = testkit::missing_writers()) GTEST_SKIP() << missing;
  struct Case {
    const char* name;
    std::function<void(const std::string&)> change;
    std::vector<std::string> list;     // codes the list gives a new name
    std::vector<std::string> expected;  // the store table afterwards: code|name
  };
  // Record 2 holds 83047 until a case changes it.
  const std::vector<Case> cases = {
      {"saved whole again", testkit::resave_elsewhere, {"83047"}, {"00101|MLEKO", "83047|NOVO", "00103|SO"}},
      {"packed in place",
       [](const std::string& t) { testkit::mark_deleted_elsewhere(t, {1}, true); },
       {"83047", "00103"},
       {"83047|NOVO", "00103|NOVO"}},
      {"a code written in place of another, the old code listed",
       [](const std::string& t) { testkit::edit_elsewhere(t, 2, {{"ROBS_", "99002"}}); },
       {"83047"},
       {"00101|MLEKO", "99002|HLEB", "00103|SO", "83047|NOVO"}},
      {"a code written in place of another, the new code listed",
       [](const std::string& t) { testkit::edit_elsewhere(t, 2, {{"ROBS_", "99002"}}); },
       {"99002"},
       {"00101|MLEKO", "99002|NOVO", "00103|SO"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make_store("KROBA_07.DBF", {{"00101", "MLEKO", "", 1}, {"83047", "HLEB", "", 1}, {"00103", "SO", "", 1}});
    tables::select_area(0);
    ASSERT_OK(tables::use("KROBA_07.DBF"));
    std::vector<tables::IndexDef> indexes;
    for (const package::ArticleIndex& index : package::kArticleIndexes)
      indexes.push_back({.file = package::article_index_file("07", index), .key = index.key});
    ASSERT_OK(tables::index_on_all(indexes));
    EXPECT_OK(tables::close_area());
    c.change("KROBA_07.DBF");
    std::vector<Row> list;
    for (const std::string& code : c.list) list.push_back({code.c_str(), "NOVO", 20, 2});
    make_list(list);
    script({"1", "Y", "2", "1234", "1"});
    EXPECT_EQ(rt::to_literal(call(&RADNU_LISTU_UPISI_KA)), ".T.") << ui_->transcript();
    EXPECT_EQ(testkit::read_table("KROBA_07.DBF").rows({"ROBS_", "ROBN_"}), c.expected);
    for (const ui::LogEntry& e : ui_->log()) EXPECT_FALSE(e.detail.starts_with("network")) << ui_->transcript();
    const std::vector<std::string> said = logged(ui::LogEntry::Kind::Wait);
    EXPECT_TRUE(std::any_of(said.begin(), said.end(),
                            [](const std::string& w) { return w.starts_with("Indeks KROBA_07_S.NTX ne odgovara tabeli"); }))
        << ui_->transcript();
    for (const tables::IndexDef& index : indexes) {
      testkit::RunResult r = testkit::ntx_oracle("KROBA_07.DBF", index.file);
      EXPECT_EQ(r.status, 0) << index.file << ": " << r.out << r.err;
    }
  }
}

// The register's article table shared with another register's data folder
// through a link (KROBA_07.DBF a symbolic or a hard link to the other's
// file): "Isprazni" refills that file itself, so both registers go on with
// the new articles. Killed at any of its writes, it leaves the shared table
// with the old articles or the new ones, each once, for whichever register
// opens it next (held to python3-dbfread and Perl XBase as well).
TEST_F(Transfers, ARefillOfAStoreTableSharedByLinkReachesBothRegisters) {
  testkit::WriteKills kills;
  const std::vector<std::string> old_rows = {"00900|STARO", "00901|STARO DRUGO"};
  const std::vector<std::string> new_rows = {"00101|TRECI", "00102|DRUGI", "00103|CETVRTI"};
  rt::testing::TestFolder kept{"kasa-refill-kept"};
  std::vector<std::string> met;
  for (const bool symbolic : {true, false}) {
    SCOPED_TRACE(symbolic ? "a symbolic link" : "a hard link");
    rt::testing::TestFolder other{"kasa-other-register"};
    const std::string shared = other.file("KROBA_07.DBF");
    make_store(shared, {{"00900", "STARO", "", 3}, {"00901", "STARO DRUGO", "05", 1}});
    std::filesystem::remove("KROBA_07.DBF");
    if (symbolic)
      std::filesystem::create_symlink(shared, "KROBA_07.DBF");
    else
      std::filesystem::create_hard_link(shared, "KROBA_07.DBF");
    make_list(
        {{"00101", "PRVI", 20, 1}, {"00102", "DRUGI", 10, 2}, {"00101", "TRECI", 10, 3}, {"00103", "CETVRTI", 10, 4}});
    const std::string before = tables::testing::slurp(shared);
    std::set<std::string> files_before;
    for (const auto& e : std::filesystem::directory_iterator(".")) files_before.insert(e.path().filename().string());
    // The shared table as it was, in place, and nothing a run left beside it.
    auto restore = [&] {
      EXPECT_OK(tables::close_all());
      for (const auto& e : std::filesystem::directory_iterator("."))
        if (!files_before.contains(e.path().filename().string())) std::filesystem::remove(e.path());
      testkit::put_in_place(shared, before);
    };
    // The refill in a child killed at its N-th table write (0: none).
    auto refill = [&](int kill_at) {
      script({"1", "Y", "Isprazni", "1234", "1"});
      return kills.run([&] { return call(&RADNU_LISTU_UPISI_KA) == rt::Value(true) ? 0 : 1; }, kill_at);
    };
    // The shared table as the other register's open through its own name
    // reads it, and then as this register's does.
    auto rows = [&](const std::string& name) {
      tables::KeepSelection keep;
      std::vector<std::string> out;
      EXPECT_OK(tables::use(name, {.exclusive = false, .read_only = true, .new_area = true}));
      for (uint32_t n = 1; n <= tables::reccount(); ++n)
        if (tables::go_to(n).ok() && !tables::deleted())
          out.push_back(tables::field_text_trimmed("ROBS_") + "|" + tables::field_text_trimmed("ROBN_"));
      EXPECT_OK(tables::close_area());
      return out;
    };
    auto linked = [&] {
      EXPECT_EQ(std::filesystem::is_symlink("KROBA_07.DBF"), symbolic);
      EXPECT_TRUE(std::filesystem::equivalent("KROBA_07.DBF", shared));
    };
    ASSERT_EQ(refill(0), 0);
    const int writes = kills.changes();
    linked();
    EXPECT_EQ(rows(shared), new_rows);
    EXPECT_EQ(rows("KROBA_07.DBF"), new_rows);
    EXPECT_EQ(store(shared), (std::vector<std::string>{"00101|TRECI||", "00102|DRUGI||", "00103|CETVRTI||"}));
    for (int n = 1; n <= writes && !HasFailure(); ++n) {
      SCOPED_TRACE("killed at write " + std::to_string(n) + " of " + std::to_string(writes));
      restore();
      ASSERT_EQ(refill(n), -SIGKILL);
      const std::vector<std::string> seen = rows(shared);
      EXPECT_TRUE(seen == old_rows || seen == new_rows) << ::testing::PrintToString(seen);
      EXPECT_EQ(rows("KROBA_07.DBF"), seen);
      linked();
      met.push_back(kept.file(std::to_string(met.size()) + ".DBF"));
      tables::testing::spit(met.back(), tables::testing::slurp(shared));
    }
    restore();
    std::filesystem::remove("KROBA_07.DBF");
  }
  const testkit::LiveValues both = testkit::live_values(met, "ROBS_");
  auto codes = [](const std::vector<std::string>& rows) {
    std::vector<std::string> out;
    for (const std::string& r : rows) out.push_back(r.substr(0, r.find('|')));
    return out;
  };
  for (const std::string& f : met) {
    EXPECT_TRUE(both.dbfread.at(f) == codes(old_rows) || both.dbfread.at(f) == codes(new_rows)) << f;
    EXPECT_TRUE(both.perl.at(f) == codes(old_rows) || both.perl.at(f) == codes(new_rows)) << f;
  }
}

TEST_F(Transfers, EmptyingTheListAndTheHelp) {
  make_list({{"00101", "PRVI", 20, 1}});
  script({"1", "1"});
  EXPECT_EQ(rt::to_literal(call(&RADNU_LISTU_BRISI)), "NIL");
  EXPECT_EQ(printout().end()[-2], "Ukupno artikala na Listi   0");
  EXPECT_EQ(rt::to_literal(call(&RADNU_LISTU_HELP)), "NIL");
  std::vector<ui::LogEntry> shown = boxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].title, "RADNA LISTA ZA PRENOS ARTIKALA ");
  ASSERT_EQ(shown[1].lines.size(), 15u);
  for (size_t i = 0; i < 14; ++i) EXPECT_EQ(shown[1].lines[i].size(), 56u) << i;
  EXPECT_EQ(shown[1].lines[14], " ");
}

}  // namespace
