#include "settings/store/kasa_dbf.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "platform/tables/files/file_io.h"
#include "platform/tables/files/lock_holder_fixture.h"
#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "settings/store/kasa_ini_factory.h"
#include "settings/store/settings_loader.h"
#include "testing/store_fixture.h"
#include "testing/status_checks.h"
#include "testing/outside_writers.h"
#include "testing/table_reader.h"
#include "testing/write_kills.h"
#include "runtime/cp1250.h"
#include "runtime/folder_fixture.h"
#include "runtime/kept_copy.h"
#include "runtime/lock_limit.h"

namespace settings::store {
namespace {

using testing::Seen;
using testing::slurp;
using testing::spit;

// KASA.DBF as python3-dbfread reads it: "NAME TYPE WIDTH DECIMALS" per field,
// then the live records by field name.
struct DbfView {
  std::vector<std::string> fields;
  std::vector<std::map<std::string, std::string>> records;
};

DbfView read_with_dbfread(const std::string& path) {
  const testkit::TableRead table = testkit::read_table(path);
  DbfView view;
  for (const testkit::TableField& f : table.fields) view.fields.push_back(::testing::PrintToString(f));
  const std::vector<std::map<std::string, std::string>> records = table.by_name();
  for (size_t i = 0; i < records.size(); ++i)
    if (!table.records[i].deleted) view.records.push_back(records[i]);
  return view;
}

class KasaDbfTest : public testing::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    if (const char* missing = tables::testing::missing_readers()) GTEST_SKIP() << missing;
  }
};

const std::vector<std::string> kFields = {
    "OP1_ C 10 0",      "OP2_ C 10 0",      "OP3_ C 10 0",     "OP4_ C 10 0",  "OP5_ N 1 0",   "OP6_ N 1 0",
    "OP7_ N 1 0",       "OP8_ N 1 0",       "OP9_ N 1 0",      "PW1_ C 2 0",   "PU1_ C 25 0",  "PW2_ C 2 0",
    "PU2_ C 25 0",      "PW3_ C 2 0",       "PU3_ C 25 0",     "PW4_ C 2 0",   "PU4_ C 25 0",  "MODRADA_ C 1 0",
    "PRINTER_ C 1 0",   "KOLICINA_ N 1 0",  "STAMPA_ C 1 0",   "RACUN_ C 1 0", "FIOKA_ C 1 0", "PRESKOK_ N 1 0",
    "LOPRIJEM_ C 70 0", "LOSLANJE_ C 70 0", "LOOBJEKT_ C 2 0",
};

// The default record: dbfread gives blank C fields as "" and empty N fields
// as None (printed "").
const std::map<std::string, std::string> kDefaultRecord = {
    {"OP1_", ""},
    {"OP2_", ""},
    {"OP3_", ""},
    {"OP4_", ""},
    {"OP5_", ""},
    {"OP6_", ""},
    {"OP7_", "0"},
    {"OP8_", "0"},
    {"OP9_", "1"},
    {"PW1_", ""},
    {"PU1_", ""},
    {"PW2_", ""},
    {"PU2_", ""},
    {"PW3_", ""},
    {"PU3_", ""},
    {"PW4_", ""},
    {"PU4_", ""},
    {"MODRADA_", "1"},
    {"PRINTER_", "0"},
    {"KOLICINA_", "1"},
    {"STAMPA_", "1"},
    {"RACUN_", "1"},
    {"FIOKA_", "5"},
    {"PRESKOK_", "0"},
    {"LOPRIJEM_", "C:\\VALMERIX\\FIRME\\FIRMA-01\\2001"},
    {"LOSLANJE_", "C:\\VALMERIX\\FIRME\\FIRMA-01\\2001"},
    {"LOOBJEKT_", "11"},
};

TEST_F(KasaDbfTest, FirstStartMakesTheTableWithItsDefaultRecord) {
  tables::select_area(3);
  call(&KASA_INIT);

  DbfView v = read_with_dbfread(kasa_dbf().string());
  EXPECT_EQ(v.fields, kFields);
  ASSERT_EQ(v.records.size(), 1u);
  EXPECT_EQ(v.records[0], kDefaultRecord);
  EXPECT_EQ(seen(), (std::vector<Seen>{tone("2000")}));
  EXPECT_FALSE(std::filesystem::exists(data() / "pomocna.dbf"));
  EXPECT_EQ(tables::current_area(), 3);
  // The nine variables hold the defaults before any load.
  EXPECT_EQ(var("ModFP").number_or(-1), 1);
  EXPECT_EQ(var("ModZaliha").number_or(-1), 0);
  EXPECT_EQ(var("Radsaracunom").number_or(-1), 0);
  EXPECT_EQ(var("Upis_Kolicine").number_or(-1), 1);
  EXPECT_EQ(var("Preskok_redova").number_or(-1), 0);
  EXPECT_EQ(var("FiokaPin").text_or("?"), "5");
  EXPECT_EQ(var("ModRada").text_or("?"), "1");
  EXPECT_EQ(var("TipStampe").text_or("?"), "1");
  EXPECT_EQ(var("TipRacuna").text_or("?"), "1");
}

const Seen kMadeAnew = {"box", "info", "DATABASE", {"Izmena u KASA.DBF", "Stara tabela je sačuvana kao KASA.BAK"_w}};

TEST_F(KasaDbfTest, OldStructureIsReplacedWithTheBox) {
  ASSERT_TRUE(tables::dbcreate("KASA.DBF", {{"OP1_", 'C', 10, 0}, {"OP7_", 'N', 1, 0}}).ok());
  ASSERT_TRUE(tables::use("KASA.DBF").ok());
  ASSERT_TRUE(tables::append_blank().ok());
  ASSERT_TRUE(tables::replace("OP1_", "old").ok());
  EXPECT_OK(tables::close_area());
  const std::string old = slurp(kasa_dbf());
  script({"1"});

  call(&KASA_INIT);
  DbfView v = read_with_dbfread(kasa_dbf().string());
  EXPECT_EQ(v.fields, kFields);
  ASSERT_EQ(v.records.size(), 1u);
  EXPECT_EQ(v.records[0], kDefaultRecord);
  EXPECT_EQ(seen(), (std::vector<Seen>{tone("2000"), kMadeAnew}));
  EXPECT_EQ(slurp(data() / "KASA.BAK"), old);
}

// KASA.DBF of another layout (an older one, or another table's file copied
// in its place) met by a settings load: made anew with the values KASA.INI
// gives, said once however often the settings are loaded, no write failure
// said, the old file kept as KASA.BAK. A table that has every field the
// mirror writes is the mirror, whatever else it lacks or holds.
TEST_F(KasaDbfTest, ATableOfAnotherLayoutIsMadeAnewFromKasaIni) {
  spit(kasa_ini(), testing::testdata("kasa_ini_factory.ini"));
  std::string text = slurp(kasa_ini());
  const size_t at = text.find("cObjekat_Kase=11");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 16, "cObjekat_Kase=05");
  spit(kasa_ini(), text);
  ASSERT_TRUE(tables::dbcreate("KASA.DBF", {{"BRJ0_", 'C', 12, 0}, {"DAT0_", 'D', 8, 0}, {"OP7_", 'N', 1, 0}}).ok());
  ASSERT_TRUE(tables::use("KASA.DBF").ok());
  ASSERT_TRUE(tables::append_blank().ok());
  ASSERT_TRUE(tables::replace("BRJ0_", "000017").ok());
  EXPECT_OK(tables::close_area());
  const std::string old = slurp(kasa_dbf());
  script({"1"});

  call(&KASA_INI_UCITAJ);
  call(&KASA_INI_UCITAJ);
  call(&KASA_INIT);
  EXPECT_EQ(seen(), std::vector<Seen>{kMadeAnew});
  EXPECT_EQ(slurp(data() / "KASA.BAK"), old);
  DbfView v = read_with_dbfread(kasa_dbf().string());
  EXPECT_EQ(v.fields, kFields);
  ASSERT_EQ(v.records.size(), 1u);
  EXPECT_EQ(v.records[0].at("LOOBJEKT_"), "05");  // KASA.INI's store, not the default record's

  // The mirror's own fields and nothing more: kept as it is.
  const std::set<std::string> written = {"OP7_",      "OP8_",      "OP9_",     "MODRADA_", "PRINTER_",
                                         "KOLICINA_", "STAMPA_",   "RACUN_",   "FIOKA_",   "PRESKOK_",
                                         "LOPRIJEM_", "LOSLANJE_", "LOOBJEKT_"};
  std::vector<tables::FieldInfo> mirror_only;
  for (const tables::FieldInfo& f : kasa_dbf_fields())
    if (written.count(f.name)) mirror_only.push_back(f);
  std::filesystem::remove(data() / "KASA.BAK");
  ASSERT_TRUE(tables::dbcreate("KASA.DBF", mirror_only).ok());
  script({});
  call(&KASA_INI_UCITAJ);
  call(&KASA_INIT);
  EXPECT_TRUE(seen().empty());
  EXPECT_FALSE(std::filesystem::exists(data() / "KASA.BAK"));
  EXPECT_EQ(read_with_dbfread(kasa_dbf().string()).records.at(0).at("LOOBJEKT_"), "05");
}

// Another program's KASA.DBF keeps a mirror field as a number where this
// layout keeps a text (or the other way round), and its record holds what
// the other program wrote: no USE takes the table, its first record reading
// as damaged in this layout. It is still a table of another layout, made
// anew with its old file kept: by the load with KASA.INI's values, or by
// KASA_INIT alone with the defaults.
TEST_F(KasaDbfTest, AMirrorFieldOfAnotherTypeIsMadeAnewThoughItsRecordDoesNotRead) {
  spit(kasa_ini(), testing::testdata("kasa_ini_factory.ini"));
  std::string ini = slurp(kasa_ini());
  const size_t at = ini.find("cObjekat_Kase=11");
  ASSERT_NE(at, std::string::npos);
  spit(kasa_ini(), ini.replace(at, 16, "cObjekat_Kase=05"));
  struct Case {
    const char* field;
    char type;  // what the other program's header says
    bool load_first;
    const char* store;
  };
  for (const Case& c : {Case{"LOSLANJE_", 'N', true, "05"}, Case{"LOSLANJE_", 'N', false, "11"},
                        Case{"LOPRIJEM_", 'F', true, "05"}}) {
    SCOPED_TRACE(std::string(c.field) + " as " + c.type + (c.load_first ? ", the load first" : ", KASA_INIT alone"));
    std::filesystem::remove(kasa_dbf());
    std::filesystem::remove(data() / "KASA.BAK");
    script({});
    call(&KASA_INIT);  // the table as this program makes it: a path in LOSLANJE_
    std::string old = slurp(kasa_dbf());
    bool found = false;
    for (size_t d = 32; d + 32 <= old.size() && old[d] != '\x0D'; d += 32)
      if (old.compare(d, std::strlen(c.field), c.field) == 0) {
        old[d + 11] = c.type;
        found = true;
      }
    ASSERT_TRUE(found);
    spit(kasa_dbf(), old);
    ASSERT_FALSE(tables::use("KASA.DBF", {.exclusive = false, .new_area = true}).ok()) << "the record reads";
    (void)tables::close_area();
    script({"1"});

    if (c.load_first) call(&KASA_INI_UCITAJ);
    call(&KASA_INIT);
    const std::vector<Seen> told = c.load_first ? std::vector<Seen>{kMadeAnew} : std::vector<Seen>{tone("2000"), kMadeAnew};
    EXPECT_EQ(seen(), told);
    EXPECT_EQ(slurp(data() / "KASA.BAK"), old);
    DbfView v = read_with_dbfread(kasa_dbf().string());
    EXPECT_EQ(v.fields, kFields);
    ASSERT_EQ(v.records.size(), 1u);
    EXPECT_EQ(v.records[0].at("LOOBJEKT_"), c.store);
  }
}

// The mirror's record marked deleted by another program is still the
// mirror: the load writes KASA.INI's values into that record, with no box
// and no second record.
TEST_F(KasaDbfTest, AMirrorRecordMarkedDeletedIsStillTheMirror) {
  if (const char* missing = testkit::missing_writers()) GTEST_SKIP() << missing;
  spit(kasa_ini(), testing::testdata("kasa_ini_factory.ini"));
  std::string text = slurp(kasa_ini());
  const size_t at = text.find("cObjekat_Kase=11");
  ASSERT_NE(at, std::string::npos);
  call(&KASA_INI_UCITAJ);
  testkit::mark_deleted_elsewhere(kasa_dbf().string(), {1});
  text.replace(at, 16, "cObjekat_Kase=05");
  spit(kasa_ini(), text);
  script({});
  call(&KASA_INI_UCITAJ);
  EXPECT_TRUE(seen().empty());
  const testkit::TableRead table = testkit::read_table(kasa_dbf().string());
  ASSERT_EQ(table.records.size(), 1u);
  EXPECT_EQ(table.by_name()[0].at("LOOBJEKT_"), "05");
}

// An older copy (an operator's, or an earlier table's) is never written
// over: the old table goes to the next free name, which the box gives.
TEST_F(KasaDbfTest, AnOlderCopyIsKeptAndTheNewOneNamed) {
  spit(kasa_ini(), testing::testdata("kasa_ini_factory.ini"));
  spit(data() / "KASA.BAK", "an operator's copy");
  ASSERT_TRUE(tables::dbcreate("KASA.DBF", {{"OP1_", 'C', 10, 0}}).ok());
  const std::string old = slurp(kasa_dbf());
  script({"1"});

  call(&KASA_INI_UCITAJ);
  EXPECT_EQ(seen(), (std::vector<Seen>{
                        {"box", "info", "DATABASE", {"Izmena u KASA.DBF", "Stara tabela je sačuvana kao KASA.BA1"_w}}}));
  EXPECT_EQ(slurp(data() / "KASA.BAK"), "an operator's copy");
  EXPECT_EQ(slurp(data() / "KASA.BA1"), old);
}

// A table of another layout that another register holds open is not made
// anew, start after start: no copy is left for any of them, so copies do
// not pile up under the next free names until none is left.
TEST_F(KasaDbfTest, NoCopyIsLeftWhereTheTableIsNotMadeAnew) {
  ASSERT_TRUE(tables::dbcreate("KASA.DBF", {{"OP1_", 'C', 10, 0}}).ok());
  const std::string old = slurp(kasa_dbf());
  tables::select_area(7);
  ASSERT_TRUE(tables::use("KASA.DBF", {.alias = "ELSEWHERE", .exclusive = false}).ok());
  tables::select_area(2);
  for (int start = 0; start < 3; ++start) {
    script({"1"});
    EXPECT_THROW(call(&KASA_INIT), rt::ProgramEnd);  // no register runs on a mirror without a field
  }
  EXPECT_EQ(slurp(kasa_dbf()), old);
  for (const std::string& name : rt::copy_names("KASA.BAK"))
    ASSERT_FALSE(std::filesystem::exists(data() / name)) << name << " left behind";
  tables::select_area(7);
  EXPECT_OK(tables::close_area());
}

// Without the copy of the old file nothing is made anew: the table stays as
// it is, the box says why, once however often the settings are loaded, and
// the program ends rather than run on a mirror without a field.
TEST_F(KasaDbfTest, AnOldTableWhoseCopyCannotBeMadeStaysAsItIs) {
  spit(kasa_ini(), testing::testdata("kasa_ini_factory.ini"));
  ASSERT_TRUE(tables::dbcreate("KASA.DBF", {{"OP1_", 'C', 10, 0}}).ok());
  const std::string old = slurp(kasa_dbf());
  for (const std::string& name : rt::copy_names("KASA.BAK"))  // every place of a copy taken
    std::filesystem::create_directory(data() / name);
  script({"1"});

  EXPECT_THROW(call(&KASA_INI_UCITAJ), rt::ProgramEnd);
  EXPECT_THROW(call(&KASA_INI_UCITAJ), rt::ProgramEnd);
  EXPECT_EQ(slurp(kasa_dbf()), old);
  ASSERT_EQ(seen().size(), 1u);
  EXPECT_EQ(seen()[0].detail, "error");
  EXPECT_EQ(seen()[0].lines.at(0), "Kopija tabele KASA.DBF nije napravljena:");
  EXPECT_EQ(seen()[0].lines.back(), "Tabela nije menjana.");
}

// A damaged KASA.DBF is named with its cause and kept as it is (the values
// it holds are never replaced by the default record), and the program ends.
TEST_F(KasaDbfTest, DamagedTableIsToldAndKeptAndEndsTheProgram) {
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
  };
  const Case cases[] = {
      {"not a table", [](std::string& b) { b = "not a table"; }},
      {"more records than the file holds", [](std::string& b) { b[4] = 9; }},
      {"a header cut short", [](std::string& b) { b.resize(40); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(kasa_dbf());
    script({});
    call(&KASA_INIT);
    ASSERT_TRUE(tables::use("KASA.DBF").ok());
    ASSERT_TRUE(tables::replace("PRINTER_", std::string("1")).ok());
    EXPECT_OK(tables::close_area());
    std::string bytes = slurp(kasa_dbf());
    c.damage(bytes);
    spit(kasa_dbf(), bytes);
    script({"1"});
    EXPECT_THROW(call(&KASA_INIT), rt::ProgramEnd);
    EXPECT_EQ(slurp(kasa_dbf()), bytes);
    ASSERT_EQ(seen().size(), 1u);
    EXPECT_EQ(seen()[0].kind, "box");
    const std::string text = ::testing::PrintToString(seen()[0].lines);
    EXPECT_NE(text.find("Tabela je o"), std::string::npos) << text;
    EXPECT_NE(text.find("KASA.DBF"), std::string::npos) << text;
  }
}

// KASA.DBF as a link to nothing is there, not missing: named with its
// cause, the link kept as it is (nothing made at its target), and the
// program ends; the settings load before it writes no mirror through it.
TEST_F(KasaDbfTest, ALinkToNothingIsToldAndKept) {
  spit(kasa_ini(), testing::testdata("kasa_ini_factory.ini"));
  const std::filesystem::path target = data() / "elsewhere" / "KASA.DBF";
  std::filesystem::create_symlink(target, kasa_dbf());
  script({"1"});
  call(&KASA_INI_UCITAJ);
  EXPECT_TRUE(seen().empty()) << ::testing::PrintToString(seen());
  EXPECT_THROW(call(&KASA_INIT), rt::ProgramEnd);
  EXPECT_EQ(seen(), (std::vector<Seen>{{"box",
                                       "error",
                                       "TABELA",
                                       {"Tabela se ne može pročitati:"_w,
                                        "KASA.DBF: veza (link) vodi na datoteku koja ne postoji"}}}));
  EXPECT_EQ(std::filesystem::read_symlink(kasa_dbf()), target);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(target)));
}

// KASA.DBF of another layout that cannot be made anew (the disk refuses the
// new file): the box says so, the old table and no copy of it stay, and the
// program ends, by the settings load and by KASA_INIT alike.
TEST_F(KasaDbfTest, AnOldTableThatCannotBeMadeAnewEndsTheStart) {
  spit(kasa_ini(), testing::testdata("kasa_ini_factory.ini"));
  ASSERT_TRUE(tables::dbcreate("KASA.DBF", {{"OP1_", 'C', 10, 0}}).ok());
  const std::string old = slurp(kasa_dbf());
  tables::set_write_hook([](std::string_view) { return tables::WriteFate::Fail; });
  for (rt::ExportFn step : {&KASA_INI_UCITAJ, &KASA_INIT}) {
    script({"1"});
    EXPECT_THROW(call(step), rt::ProgramEnd);
    EXPECT_EQ(slurp(kasa_dbf()), old);
    for (const std::string& name : rt::copy_names("KASA.BAK"))
      EXPECT_FALSE(std::filesystem::exists(data() / name)) << name << " left behind";
    // Said by the first step; the same cause is not said twice in a process.
    if (step == &KASA_INIT) {
      EXPECT_TRUE(seen().empty()) << ::testing::PrintToString(seen());
      continue;
    }
    ASSERT_EQ(seen().size(), 1u) << ::testing::PrintToString(seen());
    EXPECT_EQ(seen()[0].lines.at(0), "KASA.DBF nije napravljena:");
  }
  tables::set_write_hook(nullptr);
}

// A disk that fills at any one write while KASA.DBF of another layout is
// made anew (each write point failed in turn): the program ends, with the
// old table as it was and no copy left behind, or with the new table in
// its place and the old one in the copy the box names. Only a table made
// whole, with the mirror's values, lets the start go on: no start goes on
// over a table without a mirror field or without its values.
TEST_F(KasaDbfTest, AFullDiskAtAnyWriteOfTheNewTableEndsTheStart) {
  for (int fail_at = 1;; ++fail_at) {
    SCOPED_TRACE("write " + std::to_string(fail_at) + " fails");
    start_again();
    for (const std::string& name : rt::copy_names("KASA.BAK")) std::filesystem::remove(data() / name);
    spit(kasa_ini(), testing::testdata("kasa_ini_factory.ini"));
    ASSERT_TRUE(tables::dbcreate("NEW.DBF", kasa_dbf_fields()).ok());
    const std::string new_layout = slurp(data() / "NEW.DBF").substr(32, 32 * kasa_dbf_fields().size() + 1);
    ASSERT_TRUE(tables::dbcreate("KASA.DBF", {{"OP1_", 'C', 10, 0}}).ok());
    const std::string old = slurp(kasa_dbf());
    int writes = 0;
    tables::set_write_hook([&writes, fail_at](std::string_view) {
      return ++writes == fail_at ? tables::WriteFate::Fail : tables::WriteFate::Proceed;
    });
    script({"1", "1", "1"});
    bool ended = false;
    try {
      call(&KASA_INI_UCITAJ);
    } catch (const rt::ProgramEnd&) {
      ended = true;
    }
    tables::set_write_hook(nullptr);
    if (writes < fail_at) {  // no write failed: made anew
      EXPECT_FALSE(ended);
      EXPECT_EQ(seen(), std::vector<Seen>{kMadeAnew});
      EXPECT_EQ(read_with_dbfread(kasa_dbf().string()).records.at(0).at("LOOBJEKT_"), "11");
      EXPECT_EQ(slurp(data() / "KASA.BAK"), old);
      EXPECT_GT(fail_at, 1);
      break;
    }
    // (A cause is said once per process: the test above shows its box.)
    EXPECT_TRUE(ended) << ::testing::PrintToString(seen());
    if (slurp(kasa_dbf()) == old) {
      for (const std::string& name : rt::copy_names("KASA.BAK"))
        EXPECT_FALSE(std::filesystem::exists(data() / name)) << name << " left behind";
    } else {
      // Its values may stand past a count not written: the next start takes them in.
      EXPECT_EQ(slurp(kasa_dbf()).substr(32, new_layout.size()), new_layout);
      EXPECT_EQ(slurp(data() / "KASA.BAK"), old);
      EXPECT_NE(std::find(seen().begin(), seen().end(), kMadeAnew), seen().end()) << ::testing::PrintToString(seen());
    }
  }
}

// Another program holding KASA.DBF alone: a moment's hold is waited for,
// and the start goes on without a word; a hold past the lock limit is told
// in the network box naming it, which offers to try again; given up there,
// the program ends, the table as it was.
TEST_F(KasaDbfTest, ATableAnotherProgramHoldsIsWaitedForThenNamed) {
  call(&KASA_INIT);
  const std::string bytes = slurp(kasa_dbf());
  {
    tables::testing::LockHolder moment(kasa_dbf().string(), tables::kShareLockOffset, 200);
    ASSERT_TRUE(moment.held());
    script({});
    call(&KASA_INIT);
    EXPECT_TRUE(seen().empty()) << ::testing::PrintToString(seen());
  }
  rt::set_lock_limit_ms(50);
  tables::testing::LockHolder held(kasa_dbf().string(), tables::kShareLockOffset);
  ASSERT_TRUE(held.held());
  script({"1", "2"});
  EXPECT_THROW(call(&KASA_INIT), rt::ProgramEnd);
  const std::vector<std::string> box = {"Tabela se ne može otvoriti:"_w, "koristi je drugi korisnik na mreži."_w,
                                        "KASA.DBF"};
  EXPECT_EQ(seen(), (std::vector<Seen>{{"choice", "network", "MREŽA"_w, box}, {"choice", "network", "MREŽA"_w, box}}));
  EXPECT_EQ(slurp(kasa_dbf()), bytes);
}

// KASA.DBF of an older layout reached by a link to another folder's file,
// or a file of two names: made anew in that file itself, so every name
// keeps leading to it, its old file kept beside the register's name. Killed
// at any write, the start leaves a whole table of the old layout or the new
// one, and the next start makes it the mirror, the link as it was.
TEST_F(KasaDbfTest, AnOldTableReachedByALinkIsMadeAnewInTheFileItself) {
  testkit::WriteKills kills;
  for (const bool symbolic : {true, false}) {
    SCOPED_TRACE(symbolic ? "a symbolic link" : "a hard link");
    start_again();
    for (const std::string& name : rt::copy_names("KASA.BAK")) std::filesystem::remove(data() / name);
    spit(kasa_ini(), testing::testdata("kasa_ini_factory.ini"));
    rt::testing::TestFolder other{"kasa-dbf-other"};
    const std::string shared = other.file("KASA.DBF");
    ASSERT_TRUE(tables::dbcreate(shared, {{"OP1_", 'C', 10, 0}, {"OP7_", 'N', 1, 0}}).ok());
    ASSERT_TRUE(tables::use(shared).ok());
    ASSERT_TRUE(tables::append_blank().ok());
    ASSERT_TRUE(tables::replace("OP1_", "old").ok());
    EXPECT_OK(tables::close_area());
    if (symbolic)
      std::filesystem::create_symlink(shared, kasa_dbf());
    else
      std::filesystem::create_hard_link(shared, kasa_dbf());
    const std::string old = slurp(shared);
    auto linked = [&] {
      EXPECT_EQ(std::filesystem::is_symlink(kasa_dbf()), symbolic);
      EXPECT_TRUE(std::filesystem::equivalent(kasa_dbf(), shared));
      EXPECT_EQ(other.listing(), "KASA.DBF");
    };
    auto restore = [&] {
      for (const std::string& name : rt::copy_names("KASA.BAK")) std::filesystem::remove(data() / name);
      testkit::put_in_place(shared, old);
    };
    // The start's step: made anew, as a plain file is.
    script({"1"});
    call(&KASA_INIT);
    linked();
    EXPECT_EQ(seen(), (std::vector<Seen>{tone("2000"), kMadeAnew}));
    EXPECT_EQ(slurp(data() / "KASA.BAK"), old);
    for (const std::string& name : {kasa_dbf().string(), shared}) {
      DbfView v = read_with_dbfread(name);
      EXPECT_EQ(v.fields, kFields);
      ASSERT_EQ(v.records.size(), 1u);
      EXPECT_EQ(v.records[0], kDefaultRecord);
    }
    auto start = [&](int kill_at) {
      restore();
      script({"1", "1"});
      return kills.run([&] { return (call(&KASA_INIT), 0); }, kill_at);
    };
    ASSERT_EQ(start(0), 0);
    const int writes = kills.changes();
    for (int n = 1; n <= writes && !HasFailure(); ++n) {
      SCOPED_TRACE("killed at write " + std::to_string(n) + " of " + std::to_string(writes));
      ASSERT_EQ(start(n), -SIGKILL);
      // Whole in one layout or the other, through the other register's name.
      ASSERT_TRUE(tables::use(shared, {.exclusive = false, .read_only = true}).ok());
      const size_t fields = tables::dbstruct().size();
      EXPECT_TRUE(fields == 2 || fields == kFields.size()) << fields;
      EXPECT_OK(tables::close_area());
      linked();
      // The next start: the settings loaded (their mirror written), then
      // the table checked.
      script({"1", "1", "1"});
      call(&KASA_INI_UCITAJ);
      call(&KASA_INIT);
      DbfView v = read_with_dbfread(shared);
      EXPECT_EQ(v.fields, kFields);
      ASSERT_EQ(v.records.size(), 1u);
      EXPECT_EQ(v.records[0].at("LOOBJEKT_"), "11");
      linked();
    }
    EXPECT_OK(tables::close_all());
    std::filesystem::remove(kasa_dbf());
  }
}

TEST_F(KasaDbfTest, CurrentTableIsLeftAlone) {
  call(&KASA_INIT);
  const std::string bytes = slurp(kasa_dbf());
  script({});
  call(&KASA_INIT);
  EXPECT_EQ(slurp(kasa_dbf()), bytes);
  EXPECT_TRUE(seen().empty());
}

TEST_F(KasaDbfTest, CrKasaKeepsTheCallersOpenTableSelected) {
  ASSERT_TRUE(tables::dbcreate("OTHER.DBF", {{"A", 'C', 5, 0}}).ok());
  tables::select_area(4);
  ASSERT_TRUE(tables::use("OTHER.DBF").ok());
  call(&CR_KASA);
  EXPECT_EQ(tables::current_area(), 4);
  EXPECT_EQ(tables::alias(), "OTHER");
  EXPECT_TRUE(std::filesystem::exists(kasa_dbf()));
}

// Another register holding KASA.DBF: CR_KASA destroys nothing and says why;
// KASA_INIT cannot examine a table held exclusively and says so too.
TEST_F(KasaDbfTest, TableHeldElsewhereIsNotTouched) {
  call(&KASA_INIT);
  const std::string bytes = slurp(kasa_dbf());
  tables::select_area(7);
  tables::UseOptions shared;
  shared.exclusive = false;
  shared.alias = "ELSEWHERE";
  ASSERT_TRUE(tables::use("KASA.DBF", shared).ok());
  tables::select_area(2);
  rt::vars::set_public("ModFP", 2);
  script({"1"});

  call(&CR_KASA);
  EXPECT_EQ(slurp(kasa_dbf()), bytes);
  EXPECT_EQ(var("ModFP").number_or(-1), 2);
  EXPECT_EQ(tables::current_area(), 2);
  ASSERT_EQ(seen().size(), 1u);
  EXPECT_EQ(seen()[0].detail, "network");
  EXPECT_EQ(seen()[0].lines.back(), "KASA.DBF");

  tables::select_area(7);
  EXPECT_OK(tables::close_area());
  tables::UseOptions exclusive;
  exclusive.alias = "ELSEWHERE";
  ASSERT_TRUE(tables::use("KASA.DBF", exclusive).ok());
  tables::select_area(2);
  script({"1"});
  call(&KASA_INIT);
  EXPECT_EQ(slurp(kasa_dbf()), bytes);
  EXPECT_EQ(tables::current_area(), 2);
  ASSERT_EQ(seen().size(), 1u);
  EXPECT_EQ(seen()[0].detail, "network");
}

}  // namespace
}  // namespace settings::store
