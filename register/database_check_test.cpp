// The register database at start-up and at set-up, on real files: forming
// the default database, the start that finds everything, the fall-back to
// store 11 and register 11, the old receipt-header table, missing indexes,
// and forming or tidying a configured register's database.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/ini/typed_ini.h"
#include "platform/tables/files/lock_holder_fixture.h"
#include "platform/tables/work_areas.h"
#include "register/database_check.h"
#include "register/database_forming.h"
#include "register/register_fixture.h"
#include "register/table_names.h"
#include "register/tables/article_table.h"
#include "register/tables/customer_tables.h"
#include "register/tables/database_tables.h"
#include "register/tables/item_tables.h"
#include "register/tables/period_deletion.h"
#include "register/tables/receipt_headers.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/kept_copy.h"
#include "runtime/lock_limit.h"
#include "runtime/named_vars.h"
#include "settings/store/kasa_ini_startup.h"
#include "testing/every_database_table.h"
#include "testing/forked_child.h"

namespace mostran {
namespace {

using test::Row;
using Kind = ui::LogEntry::Kind;

// The files of a complete database of register kas and store mag.
std::vector<std::string> database_files(const std::string& kas, const std::string& mag) {
  return {"KASA_" + kas + ".DBF",
          "KASAB_" + kas + ".NTX",
          "KASAD_" + kas + ".NTX",
          "KASO_" + kas + ".DBF",
          "KASOB_" + kas + ".NTX",
          "KASOD_" + kas + ".NTX",
          "KBON_" + kas + ".DBF",
          "KBLOK_" + kas + ".DBF",
          "KBLOK_" + kas + ".NTX",
          "KROBA_" + mag + ".DBF",
          "KROBA_" + mag + "_S.NTX",
          "KROBA_" + mag + "_N.NTX",
          "KROBA_" + mag + "_B.NTX",
          "KROBA_" + mag + "_K.NTX",
          "KROBA_" + mag + ".TMP",
          "KUP.DBF",
          "KUP_S.NTX",
          "KUP_N.NTX",
          "KUPCI.DBF",
          "KUPCI_S.NTX",
          "KUPCI_OS.DBF",
          "KUPCI_OS.NTX"};
}

// What the start owes each table of the database, for register 02 of store
// 05 (testing/every_database_table.h: a table without an expectation here
// fails the tests that read them).
struct TableExpectation {
  const char* table;                    // as its row names it
  std::string file;                     // its file
  std::vector<std::string> indexes;     // its index files
  bool falls_back;                      // missing, the start falls back to store 11 and register 11; else forms it
  std::vector<std::string> built_with;  // indexes of other tables the start builds with its own
  rt::ExportFn builder;                 // its exported index builder; nullptr: it has no index
};

const std::vector<TableExpectation>& table_expectations() {
  static const std::vector<TableExpectation> expectations = {
      {"KASA_STAV", "KASA_02.DBF", {"KASAB_02.NTX", "KASAD_02.NTX"}, true, {}, &db::KASASTAV_NTX},
      {"KASA_DEL", "KASO_02.DBF", {"KASOB_02.NTX", "KASOD_02.NTX"}, true, {}, &db::KASADEL_NTX},
      {"KASA_BON", "KBON_02.DBF", {}, true, {}, nullptr},
      {"KASA_BLOK", "KBLOK_02.DBF", {"KBLOK_02.NTX"}, true, {}, &db::KASABLOK_NTX},
      {"SPISAK_ROBE",
       "KROBA_05.DBF",
       {"KROBA_05_S.NTX", "KROBA_05_N.NTX", "KROBA_05_B.NTX", "KROBA_05_K.NTX"},
       true,
       {},
       &db::ROBA_NTX},
      // An index of the customers or of their accounts builds all three
      // customer tables' indexes; the second account table's alone, its own.
      {"KUP.DBF", "KUP.DBF", {"KUP_S.NTX", "KUP_N.NTX"}, true, {"KUPCI_S.NTX", "KUPCI_OS.NTX"}, &db::KUP_NTX},
      {"KUPCI.DBF", "KUPCI.DBF", {"KUPCI_S.NTX"}, false, {"KUP_S.NTX", "KUP_N.NTX", "KUPCI_OS.NTX"}, &db::KUPCI_NTX},
      {"KUPCI_OS.DBF", "KUPCI_OS.DBF", {"KUPCI_OS.NTX"}, false, {}, &db::KUPCIOS_NTX},
  };
  return expectations;
}

class RegisterDatabase : public test::RegisterFolder {
 protected:
  std::string kasa_ini() const { return program_ + "/KASA.INI"; }

  // KASA.INI with its factory keys and the given store and register.
  void configure(const std::string& store, const std::string& reg) {
    rt::invoke(&settings::store::KASA_INIT_INI, {});
    ASSERT_TRUE(ini::INI_WRITE("C", "KASA_CFG", "cObjekat_Kase", store, kasa_ini()));
    ASSERT_TRUE(ini::INI_WRITE("C", "KASA_CFG", "cBroj_Kase", reg, kasa_ini()));
  }
  std::string configured(const char* key) const { return ini::INI_READ("C", "KASA_CFG", key, kasa_ini()).text_or(""); }

  // Start-up steps 1 and 2 as the host runs them.
  bool start() {
    rt::invoke(&settings::store::KASA_INIT_INI, {});
    return ends_program(&KASA);
  }

  // The default database, formed by a first start (its box answered).
  void form_default_database() {
    answers({"1"});
    ASSERT_TRUE(start());
  }

  // Every file of the data folder with its bytes (KASA.DBF, rewritten by
  // every settings load, left out).
  std::map<std::string, std::string> folder() const {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(data_)) {
      std::string name = e.path().filename().string();
      if (name != "KASA.DBF") out[name] = bytes_of(name);
    }
    return out;
  }

  static std::string var(const char* name) { return rt::vars::get(name).text_or("<not a text>"); }

  // The lines of the one box shown, joined by "|"; empty (and a failure)
  // when there was not exactly one.
  std::string the_one_box() const {
    auto boxes = entries(Kind::Box);
    EXPECT_EQ(boxes.size(), 1u) << transcript();
    std::string text;
    if (boxes.size() == 1)
      for (const std::string& line : boxes[0]->lines) text += line + "|";
    return text;
  }
};

// ---- The first start and the next ----

TEST_F(RegisterDatabase, FirstStartFormsTheDefaultDatabaseAndEnds) {
  configure("05", "02");
  answers({"1"});
  EXPECT_TRUE(start());
  for (const std::string& f : database_files("11", "11")) EXPECT_TRUE(has_file(f)) << f;
  EXPECT_FALSE(has_file("KASA_02.DBF"));
  EXPECT_FALSE(has_file("KROBA_05.DBF"));
  // No name of the configured store was formed.
  EXPECT_FALSE(rt::vars::exists("MAG"));
  EXPECT_EQ(var("SPISAK_ROBE"), "KROBA_11.DBF");
  // KASA.INI keeps the configured store and register.
  EXPECT_EQ(configured("cObjekat_Kase"), "05");
  EXPECT_EQ(configured("cBroj_Kase"), "02");
  EXPECT_EQ(rows_of("KUP.DBF", "KUDS_,KUDN_"),
            std::vector<std::string>{"0001|DNEVNI PAZAR - SVI PROLAZNI KUPCI       "});

  ASSERT_EQ(entries(Kind::Wait).size(), 1u);
  ASSERT_EQ(entries(Kind::WaitEnd).size(), 1u);
  auto boxes = entries(Kind::Box);
  ASSERT_EQ(boxes.size(), 1u) << transcript();
  EXPECT_EQ(boxes[0]->title, "FORMIRANA JE DEFAULT BAZA PODATAKA KASE");
  EXPECT_EQ(boxes[0]->lines,
            (std::vector<std::string>{"FORMIRANA JE NOVA BAZA PODATAKA ", "ZA NOVU KASU SA REDNIM BROJEM 11",
                                      "U PRODAJNOM OBJEKTU SA ŠIFROM 11"_w, "R E S T A R T  P R O G R A M A"}));
}

TEST_F(RegisterDatabase, NextStartFindsEverythingAndChangesNothing) {
  form_default_database();
  std::map<std::string, std::string> before = folder();
  answers({});
  ::tables::select_area(3);
  EXPECT_FALSE(start());
  EXPECT_EQ(::tables::current_area(), 3);
  EXPECT_TRUE(ui_log().empty()) << transcript();
  EXPECT_EQ(folder(), before);
  EXPECT_EQ(var("KASA_STAV"), "KASA_11.DBF");
  EXPECT_EQ(var("SPISAK_ROBE"), "KROBA_11.DBF");
  EXPECT_EQ(var("naziv_dokumenta"), "FISKALNA REGISTAR KASA");
  EXPECT_EQ(var("REFERAT"), "REGISTAR KASA");
}

// ---- A configured register whose database is incomplete ----

class ConfiguredRegister : public RegisterDatabase {
 protected:
  // The default database and the database of register 02 of store 05, set
  // up through FORMIRAJ_DBF_NTX_KASE.
  void SetUp() override {
    RegisterDatabase::SetUp();
    form_default_database();
    configure("05", "02");
    answers({"Y", "1"});
    ASSERT_TRUE(ends_program(&FORMIRAJ_DBF_NTX_KASE));
    answers({});
  }
};

TEST_F(ConfiguredRegister, AMissingTableSwitchesKasaIniToTheDefaultDatabase) {
  std::map<std::string, std::string> complete = folder();
  for (const char* missing : {"KASA_02.DBF", "KASO_02.DBF", "KBON_02.DBF", "KBLOK_02.DBF", "KROBA_05.DBF", "KUP.DBF"}) {
    SCOPED_TRACE(missing);
    for (const auto& [name, bytes] : complete) tables::ntx::testing::write_bytes(data_file(name), bytes);
    std::filesystem::remove(data_file(missing));
    configure("05", "02");
    const std::string configured_ini = tables::ntx::testing::read_bytes(kasa_ini());
    std::filesystem::remove(kasa_ini() + ".bak");
    answers({"1"});
    EXPECT_FALSE(start());
    auto boxes = entries(Kind::Box);
    ASSERT_EQ(boxes.size(), 1u) << transcript();
    EXPECT_EQ(boxes[0]->title, "PROMENI ILI FORMIRAJ BAZU PODATAKA KASE:");
    // The register the file named is kept in a copy, which the box names.
    EXPECT_EQ(boxes[0]->lines.back(), kasa_ini() + ".bak");
    EXPECT_EQ(tables::ntx::testing::read_bytes(kasa_ini() + ".bak"), configured_ini);
    EXPECT_EQ(configured("cObjekat_Kase"), "11");
    EXPECT_EQ(configured("cBroj_Kase"), "11");
    EXPECT_EQ(var("KASA_STAV"), "KASA_11.DBF");
    EXPECT_EQ(var("SPISAK_ROBE"), "KROBA_11.DBF");
    EXPECT_EQ(var("MAG"), "11");
    // The configured register's missing table is not created here; KUP.DBF
    // belongs to the default database as well, whose missing tables the
    // start forms.
    EXPECT_EQ(has_file(missing), std::string(missing) == "KUP.DBF");
  }
}

// Something at a table's name that is no table file (a link to nothing, a
// FIFO) is no missing table, even beside one that is missing: the start
// names it and ends; KASA.INI stays as it was, without a copy.
TEST_F(ConfiguredRegister, NoFallBackOverALinkToNothingOrAFifo) {
  const std::map<std::string, std::string> complete = folder();
  for (const bool link : {true, false}) {
    SCOPED_TRACE(link ? "a link to nothing" : "a FIFO");
    for (const auto& [name, bytes] : complete) tables::ntx::testing::write_bytes(data_file(name), bytes);
    std::filesystem::remove(data_file("KBON_02.DBF"));
    std::filesystem::remove(data_file("KASA_02.DBF"));
    if (link)
      std::filesystem::create_symlink(data_file("nowhere.DBF"), data_file("KASA_02.DBF"));
    else
      ASSERT_EQ(::mkfifo(data_file("KASA_02.DBF").c_str(), 0644), 0);
    configure("05", "02");
    const std::string before = tables::ntx::testing::read_bytes(kasa_ini());
    std::filesystem::remove(kasa_ini() + ".bak");
    answers({"1"});
    EXPECT_TRUE(start());
    EXPECT_NE(the_one_box().find("KASA_02.DBF"), std::string::npos) << transcript();
    EXPECT_EQ(tables::ntx::testing::read_bytes(kasa_ini()), before);
    EXPECT_FALSE(std::filesystem::exists(kasa_ini() + ".bak"));
    std::filesystem::remove(data_file("KASA_02.DBF"));
  }
}

// ... and the folder where the configured one was looked for.
TEST_F(ConfiguredRegister, TheFallBackBoxNamesBothDatabases) {
  std::filesystem::remove(data_file("KBON_02.DBF"));
  answers({"1"});
  EXPECT_FALSE(start());
  auto boxes = entries(Kind::Box);
  ASSERT_EQ(boxes.size(), 1u) << transcript();
  EXPECT_EQ(boxes[0]->lines, (std::vector<std::string>{
                                 "NE POSTOJI BAZA PODATAKA KASE KOJA JE",
                                 "UPISANA U NALOG ZA AKTIVIRANJE KASE:",
                                 " * upisano u nalog:                 ",
                                 " * prodajni objekat sa šifrom  = 05"_w,
                                 " * kasa sa jedinstvenim brojem = 02",
                                 " * tražena u folderu: "_w + rt::data_dir(),
                                 " ",
                                 "Za konekciju na ovu bazu podataka treba",
                                 "je prvo formirati-aktivirati iz menija:",
                                 "      [KASA U FIRMI]",
                                 "      [AKTIVIRANJE KASE]",
                                 "---------------------------------------",
                                 "ZA NASTAVAK RADA KASA SE KONEKTUJE NA",
                                 "POSTOJEĆU DEFAULT BAZU BAZU PODATAKA:"_w,
                                 " * upisuje se u nalog:               ",
                                 " * prodajni objekat sa šifrom  = 11"_w,
                                 " * kasa sa jedinstvenim brojem = 11",
                                 " ",
                                 "Prethodni KASA.INI sačuvan je u fajlu"_w,
                                 kasa_ini() + ".bak",
                             }));
}

TEST_F(ConfiguredRegister, MissingAccountTablesAreFormedAgainAtTheStart) {
  // As a first start killed before it formed them leaves the folder.
  std::filesystem::remove(data_file("KUPCI.DBF"));
  std::filesystem::remove(data_file("KUPCI_OS.DBF"));
  EXPECT_FALSE(start());
  EXPECT_TRUE(ui_log().empty()) << transcript();
  EXPECT_EQ(var("KASA_STAV"), "KASA_02.DBF");
  EXPECT_EQ(configured("cBroj_Kase"), "02");
  EXPECT_EQ(oracle_differences("KUPCI.DBF", "KUPCI_S.NTX"), "");
  EXPECT_EQ(oracle_differences("KUPCI_OS.DBF", "KUPCI_OS.NTX"), "");
}

// A switch to the default database that cannot be written (KASA.INI
// read-only, or every name its copy may take already taken) is not
// announced: the box says which database is missing, the next one that
// KASA.INI was not written; the start ends and nothing changes.
TEST_F(ConfiguredRegister, ASwitchThatCannotBeWrittenEndsTheStart) {
  std::filesystem::remove(data_file("KBON_02.DBF"));
  const std::string before = tables::ntx::testing::read_bytes(kasa_ini());
  const std::vector<std::string> copies = rt::copy_names(kasa_ini() + ".bak");
  for (const bool read_only : {true, false}) {
    SCOPED_TRACE(read_only ? "KASA.INI read-only" : "every copy name taken");
    if (read_only) ::chmod(kasa_ini().c_str(), 0444);
    if (!read_only)
      for (const std::string& name : copies) tables::ntx::testing::write_bytes(name, "an older copy");
    answers({"1", "1"});
    bool ended = start();
    ::chmod(kasa_ini().c_str(), 0644);
    EXPECT_TRUE(ended);
    auto boxes = entries(Kind::Box);
    ASSERT_EQ(boxes.size(), 2u) << transcript();
    EXPECT_EQ(boxes[0]->title, "PROMENI ILI FORMIRAJ BAZU PODATAKA KASE:");
    for (const std::string& line : boxes[0]->lines) {
      EXPECT_EQ(line.find("KONEKTUJE"), std::string::npos) << "a switch not made announced: " << transcript();
      EXPECT_EQ(line.find("= 11"), std::string::npos) << transcript();
    }
    EXPECT_EQ(boxes[0]->lines.back(), "      [AKTIVIRANJE KASE]");
    EXPECT_EQ(boxes[1]->title, "KASA.INI");
    EXPECT_EQ(boxes[1]->lines.at(0), "Upis u KASA.INI nije uspeo:");
    EXPECT_EQ(tables::ntx::testing::read_bytes(kasa_ini()), before);
    if (read_only) {
      EXPECT_FALSE(std::filesystem::exists(kasa_ini() + ".bak"));  // no copy for a switch not made
    }
    EXPECT_FALSE(has_file("KBON_02.DBF"));
  }
}

TEST_F(RegisterDatabase, ADeviceRepairThatCannotBeWrittenEndsTheStart) {
  form_default_database();
  ASSERT_TRUE(ini::INI_WRITE("C", "PRINTER_CFG", "cFP", "", kasa_ini()));
  ::chmod(kasa_ini().c_str(), 0444);
  answers({"1"});
  bool ended = ends_program(&settings::store::KASA_INIT_INI);
  ::chmod(kasa_ini().c_str(), 0644);
  EXPECT_TRUE(ended);
  auto boxes = entries(Kind::Box);
  ASSERT_EQ(boxes.size(), 1u) << transcript();
  EXPECT_EQ(boxes[0]->title, "KASA.INI");
}

TEST_F(RegisterDatabase, AFullDiskWhileFormingEndsWithoutTheSuccessBox) {
  rt::invoke(&settings::store::KASA_INIT_INI, {});
  // Files may not grow past 1300 bytes: the settings table still fits, some
  // register tables do not. The child tells what it saw by its exit status.
  testkit::ForkedChild formed([&] {
    int seen = 1;
    try {
      ::signal(SIGXFSZ, SIG_IGN);
      struct rlimit lim {
        1300, 1300
      };
      ::setrlimit(RLIMIT_FSIZE, &lim);
      answers(std::vector<std::string>(20, "1"));
      bool ended = start();
      bool success = false, named = false;
      for (const ui::LogEntry* box : entries(Kind::Box)) {
        if (box->title == "FORMIRANA JE DEFAULT BAZA PODATAKA KASE") success = true;
        if (box->title == "FORMIRANJE BAZE PODATAKA") named = true;
      }
      seen = ended && !success && named ? 0 : 2;
    } catch (...) {
      seen = 3;
    }
    return seen;
  });
  EXPECT_EQ(formed.wait(), 0);
}

// ---- The receipt-header table ----

TEST_F(RegisterDatabase, AnOldHeaderTableKeepsItsRowsInTheNewLayout) {
  form_default_database();
  // An older layout: no DOBE_, one field the new layout does not have.
  ASSERT_TRUE(::tables::dbcreate("KBLOK_11.DBF", {{"BRJ0_", 'C', 12, 0},
                                                  {"DAT0_", 'D', 8, 0},
                                                  {"DOBN_", 'C', 40, 0},
                                                  {"ZBIR_", 'N', 15, 2},
                                                  {"STARO_", 'C', 5, 0}})
                  .ok());
  add_rows("KBLOK_11.DBF", {{{"BRJ0_", "000002"}, {"DOBN_", "KUPAC B"}, {"ZBIR_", 12.5}, {"STARO_", "x"}},
                            {{"BRJ0_", "000001"}, {"DOBN_", "KUPAC A"}, {"ZBIR_", 7.0}},
                            {{"BRJ0_", "000003"}, {"*", true}}});
  std::string old_table = bytes_of("KBLOK_11.DBF");
  answers({"1"});
  EXPECT_FALSE(start());

  auto boxes = entries(Kind::Box);
  ASSERT_EQ(boxes.size(), 1u) << transcript();
  EXPECT_EQ(boxes[0]->title, "Nova Baza podataka");
  EXPECT_EQ(boxes[0]->lines, (std::vector<std::string>{"Korekcija baze podataka izvršena"_w,
                                                       "stari zapisi sačuvani su u fajlu KBLOK_11.BAK"_w}));
  EXPECT_EQ(bytes_of("KBLOK_11.BAK"), old_table);
  std::string layout = layout_of("KBLOK_11.DBF");
  EXPECT_NE(layout.find("DOBE_ C 40 0"), std::string::npos) << layout;
  EXPECT_NE(layout.find("RECORDS 2 DELETED 1"), std::string::npos) << layout;
  EXPECT_EQ(rows_of("KBLOK_11.DBF", "BRJ0_,DOBN_,ZBIR_,DOBE_"),
            (std::vector<std::string>{
                "000002      |KUPAC B" + std::string(33, ' ') + "|          12.50|" + std::string(40, ' '),
                "000001      |KUPAC A" + std::string(33, ' ') + "|           7.00|" + std::string(40, ' ')}));
  EXPECT_EQ(oracle_differences("KBLOK_11.DBF", "KBLOK_11.NTX"), "");
}

// Copies already there (an operator's, an earlier upgrade's) are kept byte
// for byte; the old rows go to the first free name, which the box gives.
TEST_F(RegisterDatabase, AnOldHeaderTableNeverOverwritesAnEarlierCopy) {
  form_default_database();
  ASSERT_TRUE(::tables::dbcreate("KBLOK_11.DBF", {{"BRJ0_", 'C', 12, 0}, {"ZBIR_", 'N', 15, 2}}).ok());
  add_rows("KBLOK_11.DBF", {{{"BRJ0_", "000007"}, {"ZBIR_", 3.5}}});
  const std::string old_table = bytes_of("KBLOK_11.DBF");
  const std::string earlier = "an operator's copy of another day";
  tables::ntx::testing::write_bytes(data_file("kblok_11.bak"), earlier);
  tables::ntx::testing::write_bytes(data_file("KBLOK_11.BA1"), earlier + " (2)");
  answers({"1"});
  EXPECT_FALSE(start());

  auto boxes = entries(Kind::Box);
  ASSERT_EQ(boxes.size(), 1u) << transcript();
  EXPECT_EQ(boxes[0]->lines, (std::vector<std::string>{"Korekcija baze podataka izvršena"_w,
                                                       "stari zapisi sačuvani su u fajlu KBLOK_11.BA2"_w}));
  EXPECT_EQ(bytes_of("kblok_11.bak"), earlier);
  EXPECT_EQ(bytes_of("KBLOK_11.BA1"), earlier + " (2)");
  EXPECT_EQ(bytes_of("KBLOK_11.BA2"), old_table);
  EXPECT_EQ(rows_of("KBLOK_11.DBF", "BRJ0_"), std::vector<std::string>{"000007      "});
}

TEST_F(RegisterDatabase, TheHeaderTableIsCorrectedBeforeTheFallBack) {
  form_default_database();
  ASSERT_TRUE(::tables::dbcreate("KBLOK_11.DBF", {{"BRJ0_", 'C', 12, 0}}).ok());
  std::filesystem::remove(data_file("KBON_11.DBF"));
  answers({"1", "1"});
  EXPECT_FALSE(start());
  auto boxes = entries(Kind::Box);
  ASSERT_EQ(boxes.size(), 2u) << transcript();
  EXPECT_EQ(boxes[0]->title, "Nova Baza podataka");
  EXPECT_EQ(boxes[1]->title, "PROMENI ILI FORMIRAJ BAZU PODATAKA KASE:");
}

TEST_F(RegisterDatabase, AHeaderTableInUseEndsTheStart) {
  form_default_database();
  ::tables::select_area(9);
  ASSERT_TRUE(::tables::use("KBLOK_11.DBF", {.exclusive = false}).ok());
  answers({"1"});
  EXPECT_TRUE(start());
  auto boxes = entries(Kind::Box);
  ASSERT_EQ(boxes.size(), 1u) << transcript();
  EXPECT_EQ(boxes[0]->detail.substr(0, 7), "network");
  EXPECT_EQ(boxes[0]->lines.back(), "Korekcija baze podataka");
}

// ---- Tables another program holds ----
//
// Every export that opens a table of the register database, each table it
// opens held alone by another program: waited for up to the lock limit,
// then the network box names the table, and names it again after "try
// again"; given up, the table and its indexes are as they were, and the
// export fails or goes on with the others, never in silence. The full
// rebuild's tables are its own list (database_tables); each exported index
// builder opens its own table; the start's look at the indexes holds each
// table it looks at.

rt::ExportFn builder_of(const db::DatabaseTable& t) {
  for (const TableExpectation& e : table_expectations())
    if (testkit::database_table_key(t) == e.table) return e.builder;
  return nullptr;
}

TEST_F(RegisterDatabase, EveryExportNamesATableAnotherProgramHolds) {
  form_default_database();
  answers({});
  ASSERT_FALSE(start()) << transcript();
  rt::set_lock_limit_ms(50);
  struct Row {
    std::string exporter;
    std::string table;
    std::function<rt::Value()> call;
    rt::Value failed;  // the export's result after the box; NIL: none
  };
  std::vector<Row> rows;
  const rt::Value ended("the program ended");
  for (const db::DatabaseTable& t : db::database_tables()) {
    if (!t.indexes) continue;
    const std::string table = t.indexes().table;
    // The start's look at the indexes holds each table shared: another
    // program's pack, which holds it alone, is told, not taken for a
    // rewrite of the table.
    rows.push_back({"the start's index check", table,
                    [ended] {
                      try {
                        KASA_NTX1({});
                      } catch (const rt::ProgramEnd&) {
                        return ended;
                      }
                      return rt::Value();
                    },
                    ended});
    rows.push_back({"KASA_NTX", table, [] { return KASA_NTX({}); }, {}});
    rt::ExportFn builder = builder_of(t);
    ASSERT_NE(builder, nullptr) << table;
    rows.push_back({"its index builder", table, [builder] { return rt::invoke(builder, {}); }, rt::Value(false)});
  }
  for (const char* table : {"KASA_11.DBF", "KBLOK_11.DBF"})
    rows.push_back({"KASA_BRISANJE_PERIODA", table,
                    [] {
                      return db::KASA_BRISANJE_PERIODA(
                          {rt::Value(rt::Date::from_ymd(2026, 1, 1)), rt::Value(rt::Date::from_ymd(2026, 1, 31))});
                    },
                    rt::Value(false)});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.exporter + ", " + row.table);
    const std::map<std::string, std::string> before = folder();
    tables::testing::LockHolder held(data_file(row.table), tables::kShareLockOffset);
    ASSERT_TRUE(held.held());
    answers({"1", "2"});
    const rt::Value result = row.call();
    held.release();
    if (!row.failed.is_nil()) {
      EXPECT_EQ(result, row.failed);
    }
    const std::vector<const ui::LogEntry*> told = entries(Kind::Choice);
    ASSERT_EQ(told.size(), 2u) << transcript();
    for (const ui::LogEntry* e : told) {
      EXPECT_EQ(e->detail.substr(0, 7), "network");
      EXPECT_EQ(e->lines.at(2), row.table);
    }
    EXPECT_TRUE(entries(Kind::Box).empty()) << transcript();
    EXPECT_EQ(folder().at(row.table), before.at(row.table));
  }
}

// ---- Missing indexes ----

TEST_F(RegisterDatabase, AMissingIndexFileRebuildsItsTablesIndexes) {
  form_default_database();
  std::map<std::string, std::string> complete = folder();
  struct Case {
    const char* missing;
    std::vector<const char*> rebuilt;  // spoiled first, then checked against the oracle
  };
  const Case cases[] = {
      {"KASAB_11.NTX", {"KASAD_11.NTX"}},
      {"KASOD_11.NTX", {"KASOB_11.NTX"}},
      {"KBLOK_11.NTX", {}},
      {"KROBA_11_K.NTX", {"KROBA_11_S.NTX", "KROBA_11_N.NTX"}},
      {"KUPCI_S.NTX", {"KUP_S.NTX", "KUPCI_OS.NTX"}},
  };
  const std::map<std::string, std::string> table_of = {
      {"KASAB_11.NTX", "KASA_11.DBF"},    {"KASAD_11.NTX", "KASA_11.DBF"},    {"KASOB_11.NTX", "KASO_11.DBF"},
      {"KASOD_11.NTX", "KASO_11.DBF"},    {"KBLOK_11.NTX", "KBLOK_11.DBF"},   {"KROBA_11_S.NTX", "KROBA_11.DBF"},
      {"KROBA_11_N.NTX", "KROBA_11.DBF"}, {"KROBA_11_K.NTX", "KROBA_11.DBF"}, {"KUP_S.NTX", "KUP.DBF"},
      {"KUPCI_S.NTX", "KUPCI.DBF"},       {"KUPCI_OS.NTX", "KUPCI_OS.DBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    for (const auto& [name, bytes] : complete) tables::ntx::testing::write_bytes(data_file(name), bytes);
    std::filesystem::remove(data_file(c.missing));
    for (const char* f : c.rebuilt) tables::ntx::testing::write_bytes(data_file(f), "spoiled");
    EXPECT_FALSE(start());
    EXPECT_EQ(oracle_differences(table_of.at(c.missing), c.missing), "");
    for (const char* f : c.rebuilt) EXPECT_EQ(oracle_differences(table_of.at(f), f), "") << f;
  }
}

TEST_F(RegisterDatabase, AMissingSecondAccountIndexAloneRebuildsOnlyItself) {
  form_default_database();
  std::filesystem::remove(data_file("KUPCI_OS.NTX"));
  // The customer builders pack their tables: a table rewritten is a
  // builder that ran.
  const std::string customers = bytes_of("KUP.DBF"), by_code = bytes_of("KUP_S.NTX");
  EXPECT_FALSE(start());
  EXPECT_EQ(oracle_differences("KUPCI_OS.DBF", "KUPCI_OS.NTX"), "");
  EXPECT_EQ(bytes_of("KUP.DBF"), customers);
  EXPECT_EQ(bytes_of("KUP_S.NTX"), by_code);
}

// An index that does not fit its table is built again by the start without
// a box, each such index said on the wait notice while the build runs: an
// update of it cut short (its mark left behind), its table saved whole by
// another program (the header's generation zeroed, as a spreadsheet's dBase
// export leaves it), or the file gone.
TEST_F(RegisterDatabase, AnIndexBuiltAgainAtTheStartIsSaid) {
  form_default_database();
  std::map<std::string, std::string> complete = folder();
  auto spoil = [&](const std::string& file, size_t at, const std::string& bytes) {
    std::string b = complete.at(file);
    b.replace(at, bytes.size(), bytes);
    tables::ntx::testing::write_bytes(data_file(file), b);
  };
  const std::string again = ": indeks se formira ponovo";
  struct Case {
    const char* name;
    std::function<void()> spoil;
    std::vector<std::string> said;
    std::vector<std::pair<const char*, const char*>> agree;  // table, index
  };
  const Case cases[] = {
      {"an update cut short",
       [&] { spoil("KROBA_11_N.NTX", 568, "UPDT"); },
       {"Upis u indeks KROBA_11_N.NTX je bio prekinut" + again},
       {{"KROBA_11.DBF", "KROBA_11_N.NTX"}, {"KROBA_11.DBF", "KROBA_11_S.NTX"}}},
      {"a receipt table's index cut short",
       [&] { spoil("KASAD_11.NTX", 568, "UPDT"); },
       {"Upis u indeks KASAD_11.NTX je bio prekinut" + again},
       {{"KASA_11.DBF", "KASAD_11.NTX"}}},
      {"the table saved whole elsewhere",
       [&] {
         spoil("KUPCI.DBF", 20, std::string(8, '\0'));
       },
       {"Indeks KUPCI_S.NTX ne odgovara tabeli KUPCI.DBF" + again},
       {{"KUPCI.DBF", "KUPCI_S.NTX"}, {"KUP.DBF", "KUP_S.NTX"}}},
      {"a missing index",
       [&] { std::filesystem::remove(data_file("KUP_N.NTX")); },
       {"Nema indeksa KUP_N.NTX" + again},
       {{"KUP.DBF", "KUP_N.NTX"}}},
      // A sound index of the same table, but on the date.
      {"the date index copied over the number index",
       [&] { tables::ntx::testing::write_bytes(data_file("KASAB_11.NTX"), complete.at("KASAD_11.NTX")); },
       {"Indeks KASAB_11.NTX je napravljen po drugom ključu"_w + again},
       {{"KASA_11.DBF", "KASAB_11.NTX"}, {"KASA_11.DBF", "KASAD_11.NTX"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [name, bytes] : complete) tables::ntx::testing::write_bytes(data_file(name), bytes);
    c.spoil();
    answers({});
    EXPECT_FALSE(start());
    std::vector<std::string> said;
    for (const ui::LogEntry* e : entries(Kind::Wait)) said.push_back(e->title);
    EXPECT_EQ(said, c.said) << transcript();
    EXPECT_EQ(entries(Kind::WaitEnd).size(), 1u) << transcript();
    EXPECT_TRUE(entries(Kind::Box).empty()) << transcript();
    for (const auto& [table, index] : c.agree) {
      EXPECT_TRUE(::tables::index_agrees(table, index)) << index;
      EXPECT_EQ(oracle_differences(table, index), "") << index;
    }
  }
  EXPECT_EQ(key_of("KASAB_11.NTX").first, "BRJ0_");
}

// The key an index holds is its builder's key when the two differ only in
// blanks and letter case (another program writes "kuds_ + DTOS( dat0_ )"):
// such an index is kept as it is.
TEST_F(RegisterDatabase, AKeyWrittenWithOtherBlanksAndCaseIsTheBuildersKey) {
  form_default_database();
  {
    ::tables::KeepSelection keep;
    ASSERT_TRUE(::tables::use("KUPCI.DBF", {.exclusive = true, .new_area = true}).ok());
    ASSERT_TRUE(::tables::index_on("kuds_ + DTOS( dat0_ )", "KUPCI_S.NTX").ok());
    ASSERT_TRUE(::tables::close_area().ok());
  }
  const std::map<std::string, std::string> before = folder();
  answers({});
  EXPECT_FALSE(start());
  EXPECT_TRUE(ui_log().empty()) << transcript();
  EXPECT_EQ(folder(), before);
}

// An index file that is there but is not a sound index is built again at
// the start, and said, as a missing one is: cut short anywhere up to its
// header's end, a header and no root page, garbage after a readable header,
// a tree cut at a page, entries out of order, an entry naming no record.
TEST_F(RegisterDatabase, ADamagedIndexIsBuiltAgainAtTheStartAndSaid) {
  form_default_database();
  std::vector<Row> customers;
  for (int i = 0; i < 300; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "%04d", 1000 + (i * 37) % 300);
    customers.push_back({{"KUDS_", code}, {"KUDN_", std::string("KUPAC ") + code}});
  }
  add_rows("KUP.DBF", customers);
  rt::invoke(&KASA_NTX, {});
  std::map<std::string, std::string> complete = folder();
  const std::string whole = complete.at("KUP_S.NTX");
  ASSERT_GE(whole.size(), 4u * 1024) << "a tree of several pages";
  std::mt19937 random(54);
  auto garbage = [&](size_t n) {
    std::string b(n, '\0');
    for (char& c : b) c = static_cast<char>(random());
    return b;
  };
  // The first two keys of a leaf swapped (an item: left page, record
  // number, key; the page's offset table after its item count).
  auto swapped = [&] {
    std::string b = whole;
    auto u16 = [&](size_t at) { return static_cast<size_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8); };
    for (size_t page = 1024; page + 1024 <= b.size(); page += 1024) {
      const size_t first = page + u16(page + 2), second = page + u16(page + 4);
      if (u16(page) < 2 || b.substr(first, 4) != std::string(4, '\0')) continue;
      std::string key = b.substr(first + 8, 4);
      b.replace(first + 8, 4, b.substr(second + 8, 4));
      b.replace(second + 8, 4, key);
      return b;
    }
    ADD_FAILURE() << "no leaf";
    return b;
  };
  struct Shape {
    const char* name;
    std::string bytes;
  };
  const Shape shapes[] = {
      {"empty", ""},
      {"cut at 100 bytes", whole.substr(0, 100)},
      {"cut at 1,023 bytes", whole.substr(0, 1023)},
      {"a header and no root page", whole.substr(0, 1024)},
      {"garbage after a readable header", whole.substr(0, 1024) + garbage(whole.size() - 1024)},
      {"cut at a page inside the tree", whole.substr(0, whole.size() - 1024)},
      {"cut inside a page", whole.substr(0, whole.size() - 300)},
      {"all garbage", garbage(whole.size())},
      {"entries out of order", swapped()},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    for (const auto& [name, bytes] : complete) tables::ntx::testing::write_bytes(data_file(name), bytes);
    tables::ntx::testing::write_bytes(data_file("KUP_S.NTX"), shape.bytes);
    answers({});
    EXPECT_FALSE(start());
    std::vector<std::string> said;
    for (const ui::LogEntry* e : entries(Kind::Wait)) said.push_back(e->title);
    EXPECT_EQ(said, std::vector<std::string>{"Indeks KUP_S.NTX se ne može otvoriti: indeks se formira ponovo"_w}) << transcript();
    EXPECT_TRUE(entries(Kind::Box).empty()) << transcript();
    EXPECT_EQ(oracle_differences("KUP.DBF", "KUP_S.NTX"), "");
    EXPECT_EQ(rows_of("KUP.DBF", "KUDS_").size(), 301u);
  }
}

// A table saved whole by a spreadsheet loses its generation and its
// code-page mark. The start, building its indexes again, gives it the
// Windows-1250 mark the register's own tables carry, so that a reader that
// goes by the mark reads its letters; every other byte stays but the new
// generation. Any other case keeps the mark the table had.
TEST_F(RegisterDatabase, ATableSavedWholeElsewhereGetsItsCodePageMarkBack) {
  form_default_database();
  add_rows("KUP.DBF", {{{"KUDS_", "0002"}, {"KUDN_", "ŠIŠARKA ĆEVAPI ĐAK ŽAR ČAJ"_w}}});
  rt::invoke(&KASA_NTX, {});
  std::map<std::string, std::string> complete = folder();
  auto header_byte = [&](const std::string& table, size_t at) { return static_cast<unsigned char>(bytes_of(table)[at]); };
  ASSERT_EQ(header_byte("KUP.DBF", 29), 0xC8);
  // Bytes 20..27 (the generation) and 29 (the mark) aside.
  auto rest = [](std::string b) {
    b.replace(20, 10, 10, '\0');
    return b;
  };
  struct Case {
    const char* name;
    const char* table;
    std::string generation;  // bytes 20..27 as the other program left them
    char mark;
    unsigned char expected_mark;
    bool rebuilt;
  };
  const std::string none(8, '\0');
  const Case cases[] = {
      {"customers saved from a spreadsheet", "KUP.DBF", none, '\0', 0xC8, true},
      {"articles saved from a spreadsheet", "KROBA_11.DBF", none, '\0', 0xC8, true},
      {"items saved from a spreadsheet", "KASA_11.DBF", none, '\0', 0xC8, true},
      {"headers saved from a spreadsheet", "KBLOK_11.DBF", none, '\0', 0xC8, true},
      {"saved elsewhere with a mark of its own", "KUP.DBF", none, '\x57', 0x57, true},
      {"a rewrite cut short here, no mark", "KUP.DBF", "\x01\x02\x03\x04\x05\x06\x07\x08", '\0', 0x00, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [name, bytes] : complete) tables::ntx::testing::write_bytes(data_file(name), bytes);
    std::string b = complete.at(c.table);
    b.replace(20, 8, c.generation);
    b[29] = c.mark;
    tables::ntx::testing::write_bytes(data_file(c.table), b);
    answers({});
    EXPECT_FALSE(start());
    EXPECT_EQ(!entries(Kind::Wait).empty(), c.rebuilt) << transcript();
    EXPECT_EQ(header_byte(c.table, 29), c.expected_mark);
    EXPECT_EQ(rest(bytes_of(c.table)), rest(b));
  }
  // Table and index both without a generation: nothing to tell, nothing
  // rebuilt, the mark left as it is.
  for (const auto& [name, bytes] : complete) tables::ntx::testing::write_bytes(data_file(name), bytes);
  for (const char* index : {"KUP_S.NTX", "KUP_N.NTX"}) {
    std::string x = complete.at(index);
    x.replace(1012, 8, none);
    tables::ntx::testing::write_bytes(data_file(index), x);
  }
  std::string b = complete.at("KUP.DBF");
  b.replace(20, 8, none);
  b[29] = '\0';
  tables::ntx::testing::write_bytes(data_file("KUP.DBF"), b);
  answers({});
  EXPECT_FALSE(start());
  EXPECT_TRUE(entries(Kind::Wait).empty()) << transcript();
  EXPECT_EQ(bytes_of("KUP.DBF"), b);

  // A reader that goes by the mark reads the letters of a table given it.
  for (const auto& [name, bytes] : complete) tables::ntx::testing::write_bytes(data_file(name), bytes);
  b = complete.at("KUP.DBF");
  b.replace(20, 8, none);
  b[29] = '\0';
  tables::ntx::testing::write_bytes(data_file("KUP.DBF"), b);
  answers({});
  EXPECT_FALSE(start());
  testkit::RunResult read = testkit::run(
      {"/usr/bin/python3", "-c",
       "import dbfread, sys\n"
       "rows = list(dbfread.DBF(sys.argv[1]))\n"
       "sys.stdout.buffer.write(rows[-1]['KUDN_'].encode('utf-8'))\n",
       data_file("KUP.DBF")});
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_EQ(read.out, "ŠIŠARKA ĆEVAPI ĐAK ŽAR ČAJ");
}

// A table whose file is another table's, or that lacks a field its creator
// gives it, cannot serve the register: the start names the table and the
// first field it lacks, ends, and every file stays as it was (no index is
// built on it first). Fields of its own beyond those, and another order,
// do no harm.
TEST_F(RegisterDatabase, ATableOfAnotherLayoutEndsTheStartNamingTheFieldItLacks) {
  form_default_database();
  const std::map<std::string, std::string> complete = folder();
  auto copy = [&](const char* from, const char* to) {
    return [&complete, this, from, to] { tables::ntx::testing::write_bytes(data_file(to), complete.at(from)); };
  };
  // The table as it is but for one field's name.
  auto renamed = [&](const char* table, const std::string& field) {
    return [&complete, this, table, field] {
      std::string b = complete.at(table);
      const size_t at = b.find(field + std::string(1, '\0'));
      ASSERT_NE(at, std::string::npos) << field;
      b.replace(at, field.size(), std::string(field.size() - 1, 'X') + "_");
      tables::ntx::testing::write_bytes(data_file(table), b);
    };
  };
  struct Case {
    const char* name;
    std::function<void()> spoil;
    const char* table;  // the table the box names
    const char* field;  // and the field it lacks
  };
  const Case cases[] = {
      {"the receipt headers copied over the second item table", copy("KBLOK_11.DBF", "KASO_11.DBF"), "KASO_11.DBF",
       "GRUP_"},
      {"the two account tables swapped",
       [&] {
         copy("KUPCI.DBF", "KUPCI_OS.DBF")();
         copy("KUPCI_OS.DBF", "KUPCI.DBF")();
       },
       "KUPCI.DBF", "OPIS_"},
      {"the customers over the articles", copy("KUP.DBF", "KROBA_11.DBF"), "KROBA_11.DBF", "GRUP_"},
      {"the field the number index keys on", renamed("KASA_11.DBF", "BRJ0_"), "KASA_11.DBF", "BRJ0_"},
      {"a field no index keys on", renamed("KUP.DBF", "WEBS_"), "KUP.DBF", "WEBS_"},
      {"the current bill's last field", renamed("KBON_11.DBF", "KIVO_"), "KBON_11.DBF", "KIVO_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [name, bytes] : complete) tables::ntx::testing::write_bytes(data_file(name), bytes);
    c.spoil();
    const std::map<std::string, std::string> before = folder();
    answers({"1"});
    EXPECT_TRUE(start());
    const std::string text = the_one_box();
    EXPECT_NE(text.find("Tabela je oštećena:"_w), std::string::npos) << text;
    // The table, then the field it lacks, whatever words the cause is told in.
    const size_t table_at = text.find(std::string(c.table) + ": ");
    EXPECT_NE(table_at, std::string::npos) << text;
    EXPECT_NE(text.find(std::string(" ") + c.field + "|", table_at), std::string::npos) << text;
    EXPECT_TRUE(entries(Kind::Wait).empty()) << transcript();
    EXPECT_EQ(folder(), before);
  }

  // A table with every field its creator gives it and more serves: the
  // account table's layout over the second account table alone.
  for (const auto& [name, bytes] : complete) tables::ntx::testing::write_bytes(data_file(name), bytes);
  copy("KUPCI.DBF", "KUPCI_OS.DBF")();
  answers({});
  EXPECT_FALSE(start());
  EXPECT_TRUE(entries(Kind::Box).empty()) << transcript();
}

// Another program's table keeps a field the register reads as text as a
// number, and its rows hold the texts: no USE takes it, its first record
// reading as damaged, yet the cause is the field's type, and the start names
// the field and both types, ends, and changes nothing.
TEST_F(RegisterDatabase, AFieldOfAnotherTypeIsNamedThoughTheRecordsDoNotReadAsIt) {
  form_default_database();
  {
    tables::KeepSelection keep;
    ASSERT_TRUE(tables::use("KUP.DBF", {.exclusive = true, .new_area = true}).ok());
    if (tables::reccount() == 0) {
      ASSERT_TRUE(tables::append_blank().ok());
    }
    ASSERT_TRUE(tables::go_to(1).ok());
    ASSERT_TRUE(tables::replace("WEBS_", "www.primer.rs").ok());
    ASSERT_TRUE(tables::close_area().ok());
  }
  std::string b = folder().at("KUP.DBF");
  const size_t at = b.find(std::string("WEBS_") + '\0');
  ASSERT_NE(at, std::string::npos);
  b[at + 11] = 'N';
  tables::ntx::testing::write_bytes(data_file("KUP.DBF"), b);
  ASSERT_FALSE(tables::use("KUP.DBF", {.exclusive = false, .new_area = true}).ok()) << "the record reads";
  (void)tables::close_area();
  const std::map<std::string, std::string> before = folder();
  answers({"1"});
  EXPECT_TRUE(start());
  const std::string text = the_one_box();
  EXPECT_NE(text.find("Tabela je oštećena:"_w), std::string::npos) << text;
  EXPECT_NE(text.find("KUP.DBF: polje WEBS_ je tipa N 40.0, a ne C"), std::string::npos) << text;
  EXPECT_EQ(folder(), before);
}

// A customer an exclusive writer appended, without the indexes open, and a
// crash kept from its count (the header counts one record less than the
// file holds) is never written away: every path that opens the table for writing takes it into the table,
// says so in a box, and builds the indexes that lack its key again (the
// start: all of them, those made elsewhere without a generation too). The
// table is read back by python3-dbfread, which reads up to the end mark,
// and the indexes by the NTX oracle.
TEST_F(RegisterDatabase, ARecordPastTheCountIsTakenInByEveryPathThatWrites) {
  if (const char* missing = testkit::missing_readers()) GTEST_SKIP() << missing;
  form_default_database();
  std::vector<Row> customers;
  for (int i = 0; i < 40; ++i) {
    const std::string code = std::to_string(2000 + i);
    customers.push_back({{"KUDS_", code}, {"KUDN_", "KUPAC " + code}, {"MEST_", "BEOGRAD"}});
  }
  add_rows("KUP.DBF", std::vector<Row>(customers.begin(), customers.end() - 1));
  rt::invoke(&KASA_NTX, {});
  // The last one appended by a writer that had no index open: the indexes
  // lack its key.
  add_rows("KUP.DBF", {customers.back()});
  std::map<std::string, std::string> complete = folder();
  const std::vector<std::string> all_rows = rows_of("KUP.DBF", "KUDS_,KUDN_,MEST_");
  ASSERT_EQ(all_rows.size(), 41u);
  ASSERT_EQ(all_rows.back(), "2039|KUPAC 2039                              |BEOGRAD                 ");
  // The header counts one record less; the last one stays in the file.
  auto one_short = [](std::string b) {
    const uint32_t count = static_cast<unsigned char>(b[4]) | static_cast<unsigned char>(b[5]) << 8;
    b[4] = static_cast<char>((count - 1) & 0xFF);
    b[5] = static_cast<char>((count - 1) >> 8);
    return b;
  };
  auto no_generation = [](std::string b, size_t at) { return b.replace(at, 8, 8, '\0'); };
  const std::string said_box =
      "U tabelu KUP.DBF vraćeni su zapisi koje zaglavlje nije brojalo.|Broj vraćenih zapisa: 1|"_w;
  struct Path {
    const char* name;
    std::function<void()> run;
    bool made_elsewhere = false;  // table and indexes without a generation
  };
  const Path paths[] = {
      {"the start", [&] { EXPECT_FALSE(start()); }},
      {"the start, table and indexes made elsewhere", [&] { EXPECT_FALSE(start()); }, true},
      {"KUP_NTX()", [] { EXPECT_TRUE(rt::invoke(&db::KUP_NTX, {}).logical_or(false)); }},
      {"PACK",
       [] {
         ASSERT_TRUE(::tables::use("KUP", {.indexes = {"KUP_S", "KUP_N"}}).ok());
         ASSERT_TRUE(::tables::pack().ok());
         ASSERT_TRUE(::tables::close_area().ok());
       }},
      {"an exclusive writable open",
       [] {
         ASSERT_TRUE(::tables::use("KUP", {.indexes = {"KUP_S", "KUP_N"}}).ok());
         ASSERT_TRUE(::tables::close_area().ok());
       }},
  };
  for (const Path& path : paths) {
    SCOPED_TRACE(path.name);
    for (const auto& [name, bytes] : complete) tables::ntx::testing::write_bytes(data_file(name), bytes);
    std::string table = one_short(complete.at("KUP.DBF"));
    if (path.made_elsewhere) {
      table = no_generation(table, 20);
      for (const char* index : {"KUP_S.NTX", "KUP_N.NTX"})
        tables::ntx::testing::write_bytes(data_file(index), no_generation(complete.at(index), 1012));
    }
    tables::ntx::testing::write_bytes(data_file("KUP.DBF"), table);
    answers({"1"});
    path.run();
    auto boxes = entries(Kind::Box);
    ASSERT_EQ(boxes.size(), 1u) << transcript();
    EXPECT_EQ(boxes[0]->detail, "info");
    std::string text;
    for (const std::string& line : boxes[0]->lines) text += line + "|";
    EXPECT_EQ(text, said_box);
    EXPECT_EQ(rows_of("KUP.DBF", "KUDS_,KUDN_,MEST_"), all_rows);
    for (const char* index : {"KUP_S.NTX", "KUP_N.NTX"}) {
      EXPECT_TRUE(::tables::index_agrees("KUP.DBF", index)) << index;
      EXPECT_EQ(oracle_differences("KUP.DBF", index), "") << index;
    }
    // Said once: the next start finds nothing to say.
    answers({});
    EXPECT_FALSE(start());
    EXPECT_TRUE(ui_log().empty()) << transcript();
  }
}

// Rows past the count that the customer list's builder drops (a blank code,
// a row marked deleted) come back only to go again: the box counts the
// records the table keeps, at the start and through the exported builder.
TEST_F(RegisterDatabase, TheTakeInBoxCountsTheRecordsTheTableKeeps) {
  form_default_database();
  add_rows("KUP.DBF", {{{"KUDS_", "0002"}, {"KUDN_", "KUPAC 2"}},
                       {{"KUDS_", "    "}, {"KUDN_", "BEZ SIFRE"}},
                       {{"KUDS_", "0004"}, {"KUDN_", "OBRISAN"}, {"*", true}}});
  rt::invoke(&KASA_NTX, {});  // indexes fit; the purge is what the start runs next
  add_rows("KUP.DBF", {{{"KUDS_", "0002"}, {"KUDN_", "KUPAC 2"}},
                       {{"KUDS_", "    "}, {"KUDN_", "BEZ SIFRE"}},
                       {{"KUDS_", "0004"}, {"KUDN_", "OBRISAN"}, {"*", true}}});
  std::string kup = bytes_of("KUP.DBF");
  kup[4] = static_cast<char>(kup[4] - 3);
  std::map<std::string, std::string> complete = folder();
  for (const bool exported : {false, true}) {
    SCOPED_TRACE(exported ? "KUP_NTX()" : "the start");
    for (const auto& [name, bytes] : complete) tables::ntx::testing::write_bytes(data_file(name), bytes);
    tables::ntx::testing::write_bytes(data_file("KUP.DBF"), kup);
    answers({"1"});
    if (exported)
      EXPECT_TRUE(rt::invoke(&db::KUP_NTX, {}).logical_or(false));
    else
      EXPECT_FALSE(start());
    EXPECT_EQ(the_one_box(), "U tabelu KUP.DBF vraćeni su zapisi koje zaglavlje nije brojalo.|Broj vraćenih zapisa: 1|"_w);
    EXPECT_EQ(rows_of("KUP.DBF", "KUDS_"), (std::vector<std::string>{"0001", "0002", "0002"}));
  }
}

// A take-in whose copy cannot be written (every name a copy may take is
// taken; a file larger than the process may write) stops the start as a
// write that failed, not as a table that cannot be read: the box says the
// write failed, names the copies' names as KASA.INI's box does, and
// nothing of the table changes.
TEST_F(RegisterDatabase, ATakeInThatCannotBeWrittenIsToldAsAFailedWrite) {
  form_default_database();
  add_rows("KUP.DBF", {{{"KUDS_", "0002"}, {"KUDN_", "KUPAC 2"}}});
  std::string kup = bytes_of("KUP.DBF");
  kup[4] = static_cast<char>(kup[4] - 1);  // the last row past the count ...
  // ... with letters in its number field ROK_: it is cut, after a copy.
  const size_t record = static_cast<unsigned char>(kup[10]) | static_cast<unsigned char>(kup[11]) << 8;
  size_t at = 1;
  for (size_t field = 32; kup.compare(field, 4, "ROK_") != 0; field += 32) at += static_cast<unsigned char>(kup[field + 16]);
  kup.replace(kup.size() - 1 - record + at, 8, "   12x.5");
  tables::ntx::testing::write_bytes(data_file("KUP.DBF"), kup);
  const std::vector<std::string> names = rt::copy_names(data_file("KUP.BAK"));
  for (const std::string& name : names) tables::ntx::testing::write_bytes(name, "an older copy");
  answers({"1"});
  EXPECT_TRUE(start());
  EXPECT_EQ(the_one_box(), "Upis u tabelu nije uspeo:|KUP.DBF: ne može se sačuvati kopija bajtova iza njenih zapisa: "_w +
                               "KUP.BAK ... KUP.999: datoteka već postoji|"_w);
  EXPECT_EQ(bytes_of("KUP.DBF"), kup);

  // A copy the disk cannot take: the process may write no file as large as
  // the table. The child tells by its status that it showed that one box.
  for (const std::string& name : names) std::filesystem::remove(name);
  testkit::ForkedChild started([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim {
      kup.size() - 1, kup.size() - 1
    };
    ::setrlimit(RLIMIT_FSIZE, &lim);
    answers({"1"});
    try {
      const bool ended = start();
      const std::string box = the_one_box();
      return ended && box.starts_with("Upis u tabelu nije uspeo:|KUP.DBF: ") ? 0 : 1;
    } catch (...) {
      return 2;
    }
  });
  EXPECT_EQ(started.wait(), 0);
  EXPECT_EQ(bytes_of("KUP.DBF"), kup);
}

// A table whose indexes the start must build again but cannot, being
// damaged: a box names the table and the cause, the program ends, and no
// file of the folder is rewritten (the customer tables after KUP.DBF
// included).
TEST_F(RegisterDatabase, ADamagedTableWhoseIndexesCannotBeBuiltEndsTheStart) {
  form_default_database();
  std::map<std::string, std::string> complete = folder();
  for (const char* table : {"KASA_11.DBF", "KROBA_11.DBF", "KUP.DBF"}) {
    SCOPED_TRACE(table);
    for (const auto& [name, bytes] : complete) tables::ntx::testing::write_bytes(data_file(name), bytes);
    std::string damaged = complete.at(table);
    damaged.resize(20);
    tables::ntx::testing::write_bytes(data_file(table), damaged);
    std::map<std::string, std::string> before = folder();
    answers({"1"});
    EXPECT_TRUE(start());
    const std::string text = the_one_box();
    EXPECT_NE(text.find("Tabela je oštećena:"_w), std::string::npos) << text;
    EXPECT_NE(text.find(table), std::string::npos) << text;
    EXPECT_EQ(folder(), before);
  }
}

// A table the start reads well whose indexes it cannot build (a number
// field that holds no number, met by the purge): the start's box alone names
// the table and the cause, however the builder it ran tells a failure when
// the operator calls it.
TEST_F(RegisterDatabase, AnIndexBuildThatFailsIsToldOnceAtTheStart) {
  form_default_database();
  add_rows("KUP.DBF", {{{"KUDS_", "0002"}, {"RABAT_", 1.5}}});
  std::string kup = bytes_of("KUP.DBF");
  const size_t header = static_cast<uint8_t>(kup[8]) | static_cast<size_t>(static_cast<uint8_t>(kup[9])) << 8;
  const size_t record = static_cast<uint8_t>(kup[10]) | static_cast<size_t>(static_cast<uint8_t>(kup[11])) << 8;
  size_t rabat = 1;
  for (const ::tables::FieldInfo& f : db::partner_record()) {
    if (f.name == "RABAT_") break;
    rabat += static_cast<size_t>(f.width);
  }
  kup.replace(header + record + rabat, 6, "12.3E ");  // the second record's RABAT_ (N 6.2)
  tables::ntx::testing::write_bytes(data_file("KUP.DBF"), kup);
  std::filesystem::remove(data_file("KUP_S.NTX"));
  answers({"1"});
  EXPECT_TRUE(start());
  const std::string text = the_one_box();
  EXPECT_NE(text.find("KUP.DBF: zapis 2, polje RABAT_: \"12.3E \" nije broj"), std::string::npos) << text;
  EXPECT_EQ(bytes_of("KUP.DBF"), kup);
}

// An index the start cannot write in its place (a folder stands there) is
// told as the index it is, under the table whose indexes were not built: the
// table itself is sound and is not called damaged.
TEST_F(RegisterDatabase, AnIndexTheStartCannotWriteIsToldAsTheIndex) {
  form_default_database();
  std::filesystem::remove(data_file("KUP_S.NTX"));
  std::filesystem::create_directory(data_file("KUP_S.NTX"));
  answers({"1"});
  EXPECT_TRUE(start());
  const std::string text = the_one_box();
  EXPECT_EQ(text.rfind("Indeksi tabele KUP.DBF nisu napravljeni:|KUP_S.NTX: ", 0), 0u) << text;
  EXPECT_TRUE(std::filesystem::is_directory(data_file("KUP_S.NTX")));
}

// ---- Every table of the database ----

// The start takes every table of the database's list: a missing one is
// formed, or, where the database cannot be without it, the start falls back
// to the default database; one without a field its creator gives it is
// named and the start ends; a missing index is said and built again, with
// the indexes built together with it and no other; its exported builder
// builds its indexes.
TEST_F(ConfiguredRegister, TheStartTakesEveryTableOfTheDatabase) {
  const std::map<std::string, std::string> complete = folder();
  auto restore = [&] {
    for (const auto& [name, bytes] : complete) tables::ntx::testing::write_bytes(data_file(name), bytes);
    configure("05", "02");
    std::filesystem::remove(kasa_ini() + ".bak");
  };
  // The index files of the folder, each made a year old: one written since
  // is one built.
  auto age_indexes = [this] {
    const auto year_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    for (const auto& f : std::filesystem::directory_iterator(data_))
      if (f.path().extension() == ".NTX") std::filesystem::last_write_time(f.path(), year_ago);
  };
  auto built_since_aged = [this] {
    const auto day_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::set<std::string> out;
    for (const auto& f : std::filesystem::directory_iterator(data_))
      if (f.path().extension() == ".NTX" && std::filesystem::last_write_time(f.path()) > day_ago)
        out.insert(f.path().filename());
    return out;
  };
  testkit::for_every_database_table(table_expectations(), [&](const db::DatabaseTable& row, const TableExpectation& e) {
    restore();
    EXPECT_EQ(db::file_of(row), e.file);
    std::vector<std::string> indexes;
    if (row.indexes)
      for (const db::IndexSpec& ix : row.indexes().indexes) indexes.push_back(ix.file);
    EXPECT_EQ(indexes, e.indexes);

    {
      SCOPED_TRACE("the table missing");
      std::filesystem::remove(data_file(e.file));
      answers(e.falls_back ? std::vector<std::string>{"1"} : std::vector<std::string>{});
      EXPECT_FALSE(start());
      if (e.falls_back) {
        ASSERT_EQ(entries(Kind::Box).size(), 1u) << transcript();
        EXPECT_EQ(entries(Kind::Box)[0]->title, "PROMENI ILI FORMIRAJ BAZU PODATAKA KASE:");
        EXPECT_EQ(configured("cBroj_Kase"), "11");
      } else {
        EXPECT_TRUE(ui_log().empty()) << transcript();
        EXPECT_TRUE(has_file(e.file));
        for (const std::string& ix : e.indexes) EXPECT_EQ(oracle_differences(e.file, ix), "") << ix;
      }
    }

    {
      SCOPED_TRACE("a field of its record missing");
      restore();
      const std::string field = row.record().front().name;
      std::string b = complete.at(e.file);
      const size_t at = b.find(field + std::string(1, '\0'));
      ASSERT_NE(at, std::string::npos) << field;
      b.replace(at, field.size(), std::string(field.size() - 1, 'X') + "_");
      tables::ntx::testing::write_bytes(data_file(e.file), b);
      answers({"1"});
      EXPECT_TRUE(start());
      const std::string text = the_one_box();
      EXPECT_NE(text.find(e.file + ": "), std::string::npos) << text;
      EXPECT_NE(text.find(" " + field + "|"), std::string::npos) << text;
    }

    for (const std::string& missing : e.indexes) {
      SCOPED_TRACE(missing + " missing");
      restore();
      std::filesystem::remove(data_file(missing));
      age_indexes();
      answers({});
      EXPECT_FALSE(start());
      std::vector<std::string> said;
      for (const ui::LogEntry* w : entries(Kind::Wait)) said.push_back(w->title);
      EXPECT_EQ(said, std::vector<std::string>{"Nema indeksa " + missing + ": indeks se formira ponovo"});
      EXPECT_TRUE(entries(Kind::Box).empty()) << transcript();
      std::set<std::string> built(e.indexes.begin(), e.indexes.end());
      built.insert(e.built_with.begin(), e.built_with.end());
      EXPECT_EQ(built_since_aged(), built);
      EXPECT_EQ(oracle_differences(e.file, missing), "");
    }

    if (e.builder) {
      SCOPED_TRACE("its builder");
      restore();
      for (const std::string& ix : e.indexes) std::filesystem::remove(data_file(ix));
      age_indexes();
      EXPECT_EQ(rt::invoke(e.builder, {}), rt::Value(true));
      EXPECT_EQ(built_since_aged(), std::set<std::string>(e.indexes.begin(), e.indexes.end()));
    }
  });
}

// ---- Set-up of a register's database ----

TEST_F(RegisterDatabase, SetUpAsksThenFormsANewDatabase) {
  form_default_database();
  configure("05", "02");
  answers({"Y", "1"});
  ::tables::select_area(3);
  EXPECT_TRUE(ends_program(&FORMIRAJ_DBF_NTX_KASE));
  EXPECT_EQ(::tables::current_area(), 3);
  for (const std::string& f : database_files("02", "05")) EXPECT_TRUE(has_file(f)) << f;
  // The customer list that existed gets no second walk-in customer.
  EXPECT_EQ(rows_of("KUP.DBF", "KUDS_").size(), 1u);

  auto questions = entries(Kind::Question);
  ASSERT_EQ(questions.size(), 1u) << transcript();
  EXPECT_EQ(questions[0]->title, "BAZA PODATAKA NOVE KASE");
  EXPECT_EQ(questions[0]->lines,
            (std::vector<std::string>{"FORMIRA SE NOVA BAZA PODATAKA ", "ZA NOVU KASU SA REDNIM BROJEM 02",
                                      "U PRODAJNOM OBJEKTU SA ŠIFROM 05"_w}));
  ASSERT_EQ(entries(Kind::Wait).size(), 1u);
  EXPECT_EQ(entries(Kind::Wait)[0]->title, "FORMIRANJE nove baze podataka...");
  auto boxes = entries(Kind::Box);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->title, "FORMIRANA JE BAZA PODATAKA NOVE KASE");
  EXPECT_EQ(boxes[0]->lines.back(), "R E S T A R T  P R O G R A M A");
}

TEST_F(RegisterDatabase, SetUpDeclinedEndsWithNothingFormed) {
  form_default_database();
  configure("05", "02");
  answers({"N"});
  EXPECT_TRUE(ends_program(&FORMIRAJ_DBF_NTX_KASE));
  EXPECT_FALSE(has_file("KASA_02.DBF"));
  EXPECT_FALSE(has_file("KROBA_05.DBF"));
  EXPECT_EQ(var("KASA_STAV"), "KASA_02.DBF");
}

TEST_F(RegisterDatabase, SetUpOfAnExistingDatabaseTidiesItAndKeepsItsRows) {
  form_default_database();
  add_rows("KASA_11.DBF", {{{"BRJ0_", "7"}}});
  add_rows("KROBA_11.DBF", {{{"ROBS_", "00001"}}, {{"ROBS_", "BRISI"}}});
  tables::ntx::testing::write_bytes(data_file("KASAB_11.NTX"), "spoiled");
  answers({"Y", "1"});
  EXPECT_TRUE(ends_program(&FORMIRAJ_DBF_NTX_KASE));
  ASSERT_EQ(entries(Kind::Question).size(), 1u) << transcript();
  EXPECT_EQ(entries(Kind::Question)[0]->title, "BAZA PODATAKA POSTOJEĆE KASE"_w);
  EXPECT_EQ(entries(Kind::Wait)[0]->title, "UREĐENJE postojeće baze podataka..."_w);
  EXPECT_EQ(entries(Kind::Box)[0]->title, "UREĐENA JE BAZA PODATAKA POSTOJEĆE KASE"_w);
  EXPECT_EQ(rows_of("KASA_11.DBF", "BRJ0_"), std::vector<std::string>{"7           "});
  EXPECT_EQ(rows_of("KROBA_11.DBF", "ROBS_"), std::vector<std::string>{"00001"});
  EXPECT_EQ(oracle_differences("KASA_11.DBF", "KASAB_11.NTX"), "");
}

TEST_F(RegisterDatabase, SetUpWithItemTablesButNoArticleTableIsANewDatabase) {
  form_default_database();
  configure("05", "11");
  add_rows("KASA_11.DBF", {{{"BRJ0_", "7"}}});
  answers({"Y", "1"});
  EXPECT_TRUE(ends_program(&FORMIRAJ_DBF_NTX_KASE));
  EXPECT_EQ(entries(Kind::Question)[0]->title, "BAZA PODATAKA NOVE KASE");
  EXPECT_TRUE(has_file("KROBA_05.DBF"));
  EXPECT_EQ(rows_of("KASA_11.DBF", "BRJ0_"), std::vector<std::string>{"7           "});
}

TEST_F(RegisterDatabase, SetUpRefusesCodesThatCannotNameAFile) {
  form_default_database();
  std::map<std::string, std::string> before = folder();
  configure("05", "0/2");
  answers({"1"});
  EXPECT_TRUE(ends_program(&FORMIRAJ_DBF_NTX_KASE));
  EXPECT_TRUE(entries(Kind::Question).empty()) << transcript();
  ASSERT_EQ(entries(Kind::Box).size(), 1u);
  EXPECT_EQ(entries(Kind::Box)[0]->detail.substr(0, 5), "error");
  EXPECT_EQ(folder(), before);
}

}  // namespace
}  // namespace mostran
