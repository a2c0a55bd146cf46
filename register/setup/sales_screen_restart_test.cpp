// The in-place restart on a real register database of store 11 and
// register 11, formed in the test's data folder.
#include "register/setup/sales_screen_restart.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/tables/dbf/table.h"
#include "platform/tables/files/lock_holder_fixture.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/event_log.h"
#include "platform/ini/typed_ini.h"
#include "register/database_check.h"
#include "register/database_forming.h"
#include "register/register_fixture.h"
#include "register/tables/article_table.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/lock_limit.h"
#include "runtime/named_vars.h"
#include "runtime/program_end.h"
#include "settings/store/kasa_ini_startup.h"
#include "testing/status_checks.h"

namespace mostran::setup {
namespace {

using Kind = ui::LogEntry::Kind;
using Lines = std::vector<std::string>;

// A browse or control list that notes when it was redisplayed.
class FakeScreenPart : public ScreenPart {
 public:
  FakeScreenPart(std::string name, Lines& log) : name_(std::move(name)), log_(log) {}
  std::string class_name() const override { return "TBrowse"; }
  void refresh_all() override { log_.push_back(name_); }

 private:
  std::string name_;
  Lines& log_;
};

class Restart : public test::RegisterFolder {
 protected:
  void SetUp() override {
    RegisterFolder::SetUp();
    rt::invoke(settings::store::KASA_INIT_INI, {});
    // The first start forms the default database and ends the program.
    answers({"1", "1", "1", "1"});
    EXPECT_THROW(rt::invoke(KASA, {}), rt::ProgramEnd);
    EXPECT_OK(::tables::close_all());
    rt::vars::set_public("KASAIME", "KASA");
    rt::vars::set_public("APLIKACIJA", "KASA");
    rt::vars::set_public("broj_fiskalne_memorije", "BG1");
    rt::vars::set_public("oBrowse1", rt::ObjectRef(std::make_shared<FakeScreenPart>("oBrowse1", refreshed_)));
    rt::vars::set_public("oBrowse2", rt::ObjectRef(std::make_shared<FakeScreenPart>("oBrowse2", refreshed_)));
    for (const char* name : {"kes", "cek", "kar", "cKusur", "dbf1", "dbf2", "dbf3", "FPR", "cFont"})
      rt::vars::set_public(name, "?");
  }
  rt::Value controls() { return rt::ObjectRef(std::make_shared<FakeScreenPart>("controls", refreshed_)); }
  static rt::Value var(const char* name) { return rt::vars::get(name); }
  Lines refreshed_;
};

TEST_F(Restart, ReopensTheSalesScreenTables) {
  add_rows("KBON_11.DBF", {{{"ROBS_", "00001"}}, {{"ROBS_", "00002"}}, {{"ROBS_", "00003"}}});
  add_rows("KROBA_11.DBF", {{{"ROBS_", "00001"}, {"ROBN_", "Zejtin"}}, {{"ROBS_", "00002"}, {"ROBN_", "Brasno"}}});
  rt::invoke(db::ROBA_NTX, {});                                                // the article indexes follow the rows
  EXPECT_OK(::tables::use("KUP.DBF", {.alias = "ARHIVA", .new_area = true}));  // any table of the host: closed too

  answers({"1"});
  EXPECT_EQ(rt::invoke(RESTART_KASE, {controls()}), rt::Value());

  EXPECT_EQ(::tables::alias(), "RACUN");
  EXPECT_EQ(::tables::recno(), 3u);  // the item entered last
  EXPECT_EQ(::tables::area_of("ARHIVA"), 0);
  ASSERT_TRUE(::tables::select_alias("ARTIKLI"));
  EXPECT_EQ(::tables::field_text_as_stored("ROBN_").substr(0, 6), "Brasno");  // name order
  EXPECT_EQ(::tables::index_key(2), "ROBS_");
  EXPECT_EQ(var("svega"), rt::Value(2));

  for (const char* name : {"kes", "cek", "kar", "cKusur"}) EXPECT_EQ(var(name), rt::Value("0.00")) << name;
  EXPECT_EQ(var("dbf3"), rt::Value("ARHIVA->"));
  EXPECT_EQ(var("obrisi"), rt::Value(0));
  EXPECT_EQ(var("SIFRA_KASIRA"), rt::Value("00"));
  EXPECT_EQ(var("cSifBar"), rt::Value(std::string(13, ' ')));
  EXPECT_EQ(var("EXEnaziv"), rt::Value("KASA"));
  EXPECT_EQ(var("cFont"), rt::Value("8.Helv Bold"));
  EXPECT_EQ(var("KASANASLOV").text_or(""), "KASA BROJ 11 | Kasir: KASIR Br.01");
  EXPECT_EQ(refreshed_, (Lines{"oBrowse2", "oBrowse1", "controls"}));

  const ui::LogEntry& box = ui_log().back();
  EXPECT_EQ(box.title, "Promena objekta i kase:");
  EXPECT_EQ(box.lines, (Lines{"Startovan objekat 11", "Startovana kasa   11", ""}));
}

TEST_F(Restart, EmptyReceiptStandsAtTheEnd) {
  answers({"1"});
  rt::invoke(RESTART_KASE, {});
  EXPECT_EQ(::tables::alias(), "RACUN");
  EXPECT_TRUE(::tables::eof());
}

TEST_F(Restart, ReceiptHeldElsewhereLeavesNoTableOpen) {
  ::tables::dbf::Table other;
  ASSERT_TRUE(other.open(data_file("KBON_11.DBF"), {.exclusive = true}).ok());
  answers({"1"});
  rt::invoke(RESTART_KASE, {controls()});
  for (const char* alias : {"ARTIKLI", "RACUN"}) EXPECT_EQ(::tables::area_of(alias), 0) << alias;
  EXPECT_TRUE(refreshed_.empty());
  const ui::LogEntry& box = ui_log().back();
  EXPECT_EQ(box.kind, Kind::Box);
  // The box's text breaks at its CRs.
  ASSERT_GE(box.lines.size(), 3u);
  EXPECT_EQ(Lines(box.lines.end() - 3, box.lines.end()),
            (Lines{"RAČUN ZA KUPCA U KASI BLOKIRAN"_w, "STARTUJ DUGME ZA PROGRAM KUPCI",
                   "PA ZATIM ISKLJUČI PROGRAM KUPCI"_w}));
  EXPECT_EQ(var("kes"), rt::Value("0.00"));
  testkit::must(other.close());
}

TEST_F(Restart, ArticlesHeldElsewhereLeavesNoTableOpen) {
  ::tables::dbf::Table other;
  ASSERT_TRUE(other.open(data_file("KROBA_11.DBF"), {.exclusive = true}).ok());
  answers({"1"});
  rt::invoke(RESTART_KASE, {controls()});
  for (const char* alias : {"ARTIKLI", "RACUN"}) EXPECT_EQ(::tables::area_of(alias), 0) << alias;
  EXPECT_TRUE(refreshed_.empty());
  const ui::LogEntry& box = ui_log().back();
  EXPECT_EQ(box.kind, Kind::Box);
  EXPECT_EQ(box.detail.substr(0, 7), "network");
  ASSERT_GE(box.lines.size(), 2u);
  EXPECT_EQ(Lines(box.lines.end() - 2, box.lines.end()),
            (Lines{"SPISAK ARTIKALA KASE NEDOSTUPAN", "SAČEKAJ PA PONOVO STARTUJ PROGRAM"_w}));
  testkit::must(other.close());
}

// Another program holding the articles or the receipt alone past the lock
// limit: the restart's database check names the table in the network box,
// again after "try again"; given up there, the program ends as a start
// does, with no table of the sales screen open and nothing redrawn.
TEST_F(Restart, ATableAnotherProgramHoldsIsNamedAndNoTableStaysOpen) {
  rt::set_lock_limit_ms(50);
  for (const char* table : {"KROBA_11.DBF", "KBON_11.DBF"}) {
    SCOPED_TRACE(table);
    tables::testing::LockHolder held(data_file(table), tables::kShareLockOffset);
    ASSERT_TRUE(held.held());
    answers({"1", "2"});
    EXPECT_THROW(rt::invoke(RESTART_KASE, {controls()}), rt::ProgramEnd);
    const std::vector<std::string> named = held_tables_named();
    ASSERT_EQ(named.size(), 2u) << transcript();
    for (const std::string& n : named) EXPECT_TRUE(n.ends_with(table)) << n;
    for (const char* alias : {"ARTIKLI", "RACUN"}) EXPECT_EQ(::tables::area_of(alias), 0) << alias;
    EXPECT_TRUE(refreshed_.empty());
  }
}

// The article table is shared with the package's other programs: one that
// reads it does not stop the restart.
TEST_F(Restart, ArticlesReadElsewhereStillOpen) {
  ::tables::dbf::Table other;
  ASSERT_TRUE(other.open(data_file("KROBA_11.DBF"), {.exclusive = false}).ok());
  answers({"1"});
  rt::invoke(RESTART_KASE, {controls()});
  EXPECT_NE(::tables::area_of("ARTIKLI"), 0);
  EXPECT_EQ(::tables::alias(), "RACUN");
  EXPECT_EQ(ui_log().back().title, "Promena objekta i kase:");
  testkit::must(other.close());
}

// KASA.INI names store 07 and register 07, whose database exists: the
// restart opens their tables and names them everywhere.
TEST_F(Restart, AfterAStoreChangeOpensTheNewStoresTables) {
  const std::string kasa_ini = program_ + "/KASA.INI";
  ASSERT_TRUE(ini::INI_WRITE("C", "KASA_CFG", "cObjekat_Kase", "07", kasa_ini));
  ASSERT_TRUE(ini::INI_WRITE("C", "KASA_CFG", "cBroj_Kase", "07", kasa_ini));
  answers({"1", "1"});
  EXPECT_THROW(rt::invoke(FORMIRAJ_DBF_NTX_KASE, {}), rt::ProgramEnd);
  EXPECT_OK(::tables::close_all());
  add_rows("KROBA_07.DBF", {{{"ROBS_", "00070"}, {"ROBN_", "Samo u sedmici"}}});
  add_rows("KBON_07.DBF", {{{"ROBS_", "00070"}}, {{"ROBS_", "00071"}}});
  rt::invoke(db::ROBA_NTX, {});

  answers({"1"});
  rt::invoke(RESTART_KASE, {controls()});
  EXPECT_EQ(::tables::alias(), "RACUN");
  EXPECT_EQ(::tables::reccount(), 2u);
  EXPECT_EQ(::tables::field_get("ROBS_"), rt::Value("00071"));
  ASSERT_TRUE(::tables::select_alias("ARTIKLI"));
  EXPECT_EQ(::tables::field_text_as_stored("ROBN_").substr(0, 14), "Samo u sedmici");
  EXPECT_EQ(var("MAG"), rt::Value("07"));
  EXPECT_EQ(var("KAS"), rt::Value("07"));
  EXPECT_EQ(var("KASANASLOV").text_or(""), "KASA BROJ 07 | Kasir: KASIR Br.01");
  EXPECT_EQ(ui_log().back().lines, (Lines{"Startovan objekat 07", "Startovana kasa   07", ""}));
}

}  // namespace
}  // namespace mostran::setup
