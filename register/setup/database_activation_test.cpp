// The check of a proposed register database and the activation, on real
// folders, tables and KASA.INI.
#include "register/setup/database_activation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/base/access_code.h"
#include "platform/ini/ini_file.h"
#include "platform/ini/typed_ini.h"
#include "platform/package/valmerixs.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/event_log.h"
#include "platform/ui/scripted_front_end.h"
#include "register/register_fixture.h"
#include "register/setup/setup_help.h"
#include "register/tables/article_table.h"
#include "register/tables/item_tables.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/program_end.h"
#include "runtime/xbase_text.h"
#include "settings/store/kasa_ini_startup.h"

namespace mostran::setup {
namespace {

using Kind = ui::LogEntry::Kind;
using Lines = std::vector<std::string>;

// Works on the folders RegisterFolder provides (root_, program_, data_) and loads KASA.INI's
// settings first; the target path carries firm "03" and year "2024", which the completed
// activation expects in its registration.
class Activation : public test::RegisterFolder {
 protected:
  void SetUp() override {
    RegisterFolder::SetUp();
    rt::invoke(settings::store::KASA_INIT_INI, {});
    target_ = root_ + "/firme/firma-03/2024";
    rt::vars::set_public("MAG", "11");  // as the register's start leaves them
    rt::vars::set_public("KAS", "11");
  }
  std::string kasa_ini() const { return program_ + "/KASA.INI"; }
  std::string key(const char* name) const { return ini::INI_READ("C", "KASA_CFG", name, kasa_ini()).text_or(""); }
  // The tables are named for store "11" and register "01", so only calls with those codes find
  // them; with "7" and "2", the folder counts as a new database.
  void make_target(bool articles, bool items) const {
    std::filesystem::create_directories(target_);
    if (articles) {
      ASSERT_TRUE(::tables::dbcreate(target_ + "/KROBA_11.DBF", db::article_record()).ok());
    }
    if (items) {
      ASSERT_TRUE(::tables::dbcreate(target_ + "/KASA_01.DBF", db::item_record()).ok());
    }
  }
  // Stores the hash of "tajna" as the level-9 code, so the scripted answer "tajna" passes the
  // access-code prompt.
  void set_level9_code() const {
    ASSERT_TRUE(ini::write_value(base::access_code_file(), "SIFRE", "nivo9", base::hash_access_code("tajna")).ok());
  }
  // Reduces the returned array to "T" and "F" for comparison.
  static Lines values(const rt::Value& v) {
    Lines out;
    for (const rt::Value& e : v.as_array()) out.push_back(e.logical_or(false) ? "T" : "F");
    return out;
  }
  std::string target_;
};

TEST_F(Activation, CheckReportsFolderAndTables) {
  struct Case {
    const char* name;
    bool folder, articles, items;
    Lines result;
    const char* title;
    const char* explanation;  // first line of the explanation
  };
  // Without a folder no table is looked for, so all four flags are false; with the folder, the
  // first two flags are both true.
  const Case cases[] = {
      {"no folder",
       false,
       false,
       false,
       {"F", "F", "F", "F"},
       "KONTROLA: BAZA PODATAKA KASE NIJE OK:",
       "Baza podataka kase u zadatom folderu, koji"},
      {"articles only",
       true,
       true,
       false,
       {"T", "T", "T", "F"},
       "KONTROLA: BAZA PODATAKA KASE NIJE OK:",
       "Baza podataka kase ne postoji i operacija:"},
      {"both tables",
       true,
       true,
       true,
       {"T", "T", "T", "T"},
       "KONTROLA: BAZA PODATAKA KASE JE OK:",
       "Baza podataka kase postoji a operacija    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing the firme tree first keeps the cases independent.
    std::filesystem::remove_all(root_ + "/firme");
    if (c.folder) make_target(c.articles, c.items);
    auto& fe = answers({"1"});
    const rt::Value result = rt::invoke(KASA_KONTROLA, {"  " + target_ + "  ", "11", "1"});
    EXPECT_EQ(values(result), c.result);
    // Only the report box is shown; the single answer "1" closes it.
    ASSERT_EQ(fe.log().size(), 1u);
    const ui::LogEntry& box = fe.log()[0];
    EXPECT_EQ(box.title, c.title);
    ASSERT_GE(box.lines.size(), 11u);
    EXPECT_EQ(box.lines[0], c.folder ? "POSTOJI:" : "N E  P O S T O J I:");
    EXPECT_EQ(box.lines[2], target_);  // without the surrounding blanks
    EXPECT_EQ(box.lines[5], "PRODAJNI OBJEKAT SA ŠIFROM  : 11"_w);
    EXPECT_EQ(box.lines[8], "REGISTAR KASA SA BROJEM KASE: 01");
    EXPECT_EQ(box.lines[10], c.explanation);
    if (!c.folder) {
      EXPECT_EQ(box.lines.back(), target_);
    }
  }
}

TEST_F(Activation, CodesBecomeTwoDigits) {
  struct Case {
    rt::Value entry;
    const char* code;
  };
  for (const Case& c : {Case{"7", "07"}, Case{"07", "07"}, Case{"", "00"}, Case{"7 ", "07"}, Case{" 12", "12"},
                        Case{rt::Value(), "00"}}) {
    EXPECT_EQ(two_digit_code(c.entry), c.code) << rt::to_text(c.entry);
  }
}

TEST_F(Activation, StopsWithoutWritingAnything) {
  // KASA.INI is read once, and every case must leave it byte for byte as it was.
  const std::string before = tables::ntx::testing::read_bytes(kasa_ini());
  struct Case {
    const char* name;
    bool folder;
    Lines script;
    size_t boxes;
  };
  // The box count shows how far each case went: the report, then the question, then the
  // access-code prompt.
  const Case cases[] = {
      {"folder missing: report only", false, {"1"}, 1},
      {"No at the question", true, {"1", "N"}, 2},
      {"no level-9 code set", true, {"1", "Y", "1"}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(root_ + "/firme");
    if (c.folder) make_target(true, false);
    auto& fe = answers(c.script);
    EXPECT_EQ(rt::invoke(KASA_CREATE, {target_, "5", "2"}), rt::Value());
    EXPECT_EQ(fe.log().size(), c.boxes);
    // MAG and KAS change even when the call stops, since KASA_CREATE assigns them before the
    // check.
    EXPECT_EQ(rt::vars::get("MAG"), rt::Value("05"));
    EXPECT_EQ(rt::vars::get("KAS"), rt::Value("02"));
    EXPECT_EQ(tables::ntx::testing::read_bytes(kasa_ini()), before);
    if (c.boxes >= 2) {
      EXPECT_EQ(fe.log()[1].kind, Kind::Question);
      EXPECT_EQ(fe.log()[1].title, "Formiranje i Aktiviranje Nove kase");
      EXPECT_EQ(fe.log()[1].lines[3], "        OBJEKAT 05 KASA 02");
    }
  }
}

TEST_F(Activation, ExistingDatabaseIsAskedAsSuch) {
  // With both tables present, the question speaks of an existing register; "N" stops it.
  make_target(true, true);
  auto& fe = answers({"1", "N"});
  rt::invoke(KASA_CREATE, {target_, "11", "01"});
  ASSERT_EQ(fe.log().size(), 2u);
  EXPECT_EQ(fe.log()[1].title, "Aktiviranje Postojeće kase"_w);
  EXPECT_EQ(fe.log()[1].lines, (Lines{"Aktiviranje Postojeće kase"_w, " ", "Aktivira se rad sa postojećom kasom"_w,
                                      "        OBJEKAT 11 KASA 01", " "}));
}

TEST_F(Activation, CodesThatCannotNameFilesAreRefused) {
  // The folder exists, so the call gets past the report to the refusal box.
  make_target(false, false);
  const std::string before = tables::ntx::testing::read_bytes(kasa_ini());
  auto& fe = answers({"1", "1"});
  // A three-digit store code cannot name a file and is refused before any question.
  rt::invoke(KASA_CREATE, {target_, "123", "1"});
  ASSERT_EQ(fe.log().size(), 2u);
  // The second box is a plain box, not the question.
  EXPECT_EQ(fe.log()[1].kind, Kind::Box);
  EXPECT_EQ(tables::ntx::testing::read_bytes(kasa_ini()), before);
}

TEST_F(Activation, CompletedActivationWritesRegistersFormsAndEnds) {
  make_target(false, false);
  set_level9_code();
  // Without the keys, each is added where it is written: the file shows the
  // order of the writes.
  for (const char* k : {"cLokacija_Prijema", "cLokacija_Slanja", "cObjekat_Kase", "cBroj_Kase"})
    ASSERT_TRUE(ini::delete_key(kasa_ini(), "KASA_CFG", k).ok());
  // DB_adresa is set to another path to show that the registration replaces it with the chosen
  // folder.
  rt::vars::set_public("DB_adresa", "C:\\VALMERIX\\FIRME\\FIRMA-03\\2024");
  // Report, Yes, the code, then the forming's question and its closing box.
  answers({"1", "Y", "tajna", "Y", "1", "1", "1"});
  // The folder with blanks around it and the codes "7" and "2" must come out trimmed and as "07"
  // and "02"; the program's end shows as rt::ProgramEnd.
  EXPECT_THROW(rt::invoke(KASA_CREATE, {" " + target_ + " ", "7", "2"}), rt::ProgramEnd);

  EXPECT_EQ(key("cLokacija_Prijema"), target_);
  EXPECT_EQ(key("cLokacija_Slanja"), target_);
  EXPECT_EQ(key("cObjekat_Kase"), "07");
  EXPECT_EQ(key("cObjekat_Kase_fix"), "07");
  EXPECT_EQ(key("cBroj_Kase"), "02");
  EXPECT_EQ(key("cBroj_Kase_fix"), "02");
  const std::string order = ini::INI_READ("C", "KASA_CFG", "cLokacija_Prijema", kasa_ini()).text_or("");
  EXPECT_FALSE(order.empty());

  Lines written;
  // Key names come in file order, where the four deleted keys reappear in the order they were
  // written.
  for (const std::string& k : ini::read_key_names(kasa_ini(), "KASA_CFG"))
    if (k.find("Lokacija") != std::string::npos || k.find("_Kase") != std::string::npos) written.push_back(k);
  EXPECT_EQ(written, (Lines{"cLokacija_Prijema", "cLokacija_Slanja", "cObjekat_Kase", "cBroj_Kase", "cObjekat_Kase_fix",
                            "cBroj_Kase_fix"}));

  // Registered with the firm and year of the folder, committed and made the
  // server's current database.
  const package::Registration& reg = package::last_registration();
  // Positions 0, 1, 3 and 4 of the registration are the folder, firm, year and store code;
  // position 2 is not checked.
  EXPECT_EQ(reg[0], target_);
  EXPECT_EQ(reg[1], "03");
  EXPECT_EQ(reg[3], "2024");
  EXPECT_EQ(reg[4], "07");
  EXPECT_EQ(package::current_database(), reg);
  // The chosen folder became the data folder, and the tables were made there.
  EXPECT_EQ(std::filesystem::canonical(rt::data_dir()), std::filesystem::canonical(target_));
  for (const char* table : {"KASA_02.DBF", "KBON_02.DBF", "KROBA_07.DBF", "KASA.DBF"})
    EXPECT_TRUE(std::filesystem::exists(target_ + "/" + table)) << table;
  // The former data folder received none of the tables.
  EXPECT_FALSE(std::filesystem::exists(data_ + "/KASA_02.DBF"));
  // The program folder stayed where it was.
  EXPECT_TRUE(std::filesystem::exists(program_ + "/KASA.INI"));
}

TEST_F(Activation, SettingsThatCannotBeWrittenStopTheActivation) {
  make_target(false, false);
  set_level9_code();
  const std::string before = tables::ntx::testing::read_bytes(kasa_ini());
  // A read-only KASA.INI makes the first key write fail.
  std::filesystem::permissions(kasa_ini(), std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                               std::filesystem::perms::others_read);
  // Report, Yes, the code, then the box that says the settings were not written.
  auto& fe = answers({"1", "Y", "tajna", "1"});
  EXPECT_EQ(rt::invoke(KASA_CREATE, {target_, "7", "2"}), rt::Value());
  // Write permission comes back right after the call, before the checks.
  std::filesystem::permissions(kasa_ini(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);

  ASSERT_FALSE(fe.log().empty());
  EXPECT_EQ(fe.log().back().kind, Kind::Box);
  EXPECT_EQ(fe.log().back().title, "Aktiviranje kase");
  EXPECT_EQ(fe.log().back().lines.front(), "Podešavanja kase nisu upisana:"_w);
  // The first write fails, so no key is written and the file is unchanged, and no table is formed.
  EXPECT_EQ(tables::ntx::testing::read_bytes(kasa_ini()), before);
  EXPECT_FALSE(std::filesystem::exists(target_ + "/KASA_02.DBF"));
}

// A front end that removes the chosen folder while the user answers the
// question (another user tidying the server).
class FolderRemovingFrontEnd : public ui::ScriptedFrontEnd {
 public:
  FolderRemovingFrontEnd(std::vector<std::string> lines, std::string folder)
      : ScriptedFrontEnd(std::move(lines)), folder_(std::move(folder)) {}
  // Every question removes the folder and then returns the scripted answer, so the folder is gone
  // by the time set_data_dir runs.
  bool question(const ui::Box& box) override {
    std::filesystem::remove_all(folder_);
    return ScriptedFrontEnd::question(box);
  }

 private:
  std::string folder_;
};

TEST_F(Activation, AFolderThatCannotBeEnteredWritesNothing) {
  make_target(false, false);
  set_level9_code();
  const std::string before = tables::ntx::testing::read_bytes(kasa_ini());
  // The registration is saved to prove later that none took place.
  const package::Registration registered = package::last_registration();
  // Report, Yes (the folder goes), the code, then the box about the folder.
  auto owned = std::make_unique<FolderRemovingFrontEnd>(Lines{"1", "Y", "tajna", "1"}, target_);
  FolderRemovingFrontEnd& fe = *owned;
  // set_front_end takes ownership; fe stays usable for reading the log.
  ui::set_front_end(std::move(owned));
  EXPECT_EQ(rt::invoke(KASA_CREATE, {target_, "7", "2"}), rt::Value());

  ASSERT_FALSE(fe.log().empty());
  EXPECT_EQ(fe.log().back().title, "Aktiviranje kase");
  EXPECT_EQ(fe.log().back().lines.front(), "Folder baze podataka kase nije dostupan:");
  EXPECT_EQ(tables::ntx::testing::read_bytes(kasa_ini()), before);
  EXPECT_EQ(package::last_registration(), registered);
  // The data folder is still data_, the one the call began in.
  EXPECT_EQ(std::filesystem::canonical(rt::data_dir()), std::filesystem::canonical(data_));
  // Puts a scripted front end back so the folder-removing one does not carry on after the test.
  answers({});
}

// The configuration shown is the one KASA.INI holds now: the settings are
// loaded again before the summary.
TEST_F(Activation, SetConfigurationReloadsAndShowsTheSettings) {
  // The new register number reaches cBroj_Kase only if the settings are loaded again.
  ASSERT_TRUE(ini::INI_WRITE("C", "KASA_CFG", "cBroj_Kase", "42", kasa_ini()));
  auto& fe = answers({"1"});
  EXPECT_EQ(rt::invoke(POSTAVLJENA_KONFIGURACIJA_KASE, {}), rt::Value());
  EXPECT_EQ(rt::vars::get("cBroj_Kase"), rt::Value("42"));
  ASSERT_EQ(fe.log().size(), 1u);
  EXPECT_EQ(fe.log()[0].title, "KASA::KONFIGURACIJA I PODEŠAVANJE KASE ZA RAD"_w);
}

TEST_F(Activation, HelpTexts) {
  const std::string help = setup_help_text();
  // A ';' splits a box's text into lines, as the error boxes show, so the help text holds none and
  // counts its 32 line ends.
  EXPECT_EQ(std::count(help.begin(), help.end(), '\n'), 32);
  EXPECT_EQ(help.find(';'), std::string::npos);
  auto& fe = answers({"1", "1"});
  rt::invoke(C_HELP, {});
  rt::vars::set_public("DB_adresa", "/srv/firma");
  rt::invoke(HELPKASAKONFIGURACIJA, {});
  ASSERT_GE(fe.log().size(), 3u);
  EXPECT_EQ(fe.log()[0].title, "AKTIVIRANJE KASE - FORMIRANJE I AKTIVIRANJE BAZE PODATAKA KASE");
  EXPECT_EQ(fe.log()[0].lines.front(), "AKTIVIRANJE KASE - FORMIRANJE I AKTIVIRANJE BAZE PODATAKA KASE");
  EXPECT_EQ(fe.log()[1].kind, Kind::Flush);
  const ui::LogEntry& config = fe.log()[2];
  EXPECT_EQ(config.title, "KONFIGURACIJA KASE");
  // The object and register numbers are the "11" and "11" set in SetUp.
  EXPECT_EQ(config.lines[0], "AKTIVAN: PRODAJNI OBJEKAT 11 I KASA BROJ 11");
  EXPECT_EQ(config.lines[6], "/srv/firma");
}

}  // namespace
}  // namespace mostran::setup
