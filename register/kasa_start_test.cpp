// The start order run by the host, end to end: `kasa run` with the start-up
// steps (settings, register database, KASA.DBF) in a data folder, as a
// register is started.
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/ini/typed_ini.h"
#include "platform/tables/files/lock_holder_fixture.h"
#include "register/register_fixture.h"

namespace mostran {
namespace {

using testkit::RunResult;

class KasaStart : public test::RegisterFolder {
 protected:
  void SetUp() override {
    RegisterFolder::SetUp();
    tables::ntx::testing::write_bytes(root_ + "/start.prg", "KASA_INIT_INI()\nKASA()\nKASA_INIT()\n");
  }

  // Runs the start with the given answers; stderr holds what was shown.
  RunResult start(const std::string& answers, const std::vector<std::string>& options = {}) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {"run", root_ + "/start.prg"});
    return testkit::run(kasa_command(answers, args));
  }

  std::map<std::string, std::string> folder() const {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(data_)) {
      std::string name = e.path().filename().string();
      if (name != "KASA.DBF") out[name] = bytes_of(name);
    }
    return out;
  }

  std::string kasa_ini() const { return program_ + "/KASA.INI"; }
};

TEST_F(KasaStart, FormsTheDefaultDatabaseThenFindsIt) {
  RunResult first = start("1\n");
  EXPECT_EQ(first.status, 3) << first.err;
  EXPECT_NE(first.err.find("FORMIRANA JE DEFAULT BAZA PODATAKA KASE"), std::string::npos) << first.err;
  for (const char* f :
       {"KASA_11.DBF",    "KASAB_11.NTX",   "KASAD_11.NTX", "KASO_11.DBF",  "KASOB_11.NTX",   "KASOD_11.NTX",
        "KBON_11.DBF",    "KBLOK_11.DBF",   "KBLOK_11.NTX", "KROBA_11.DBF", "KROBA_11_S.NTX", "KROBA_11_N.NTX",
        "KROBA_11_B.NTX", "KROBA_11_K.NTX", "KROBA_11.TMP", "KUP.DBF",      "KUP_S.NTX",      "KUP_N.NTX",
        "KUPCI.DBF",      "KUPCI_S.NTX",    "KUPCI_OS.DBF", "KUPCI_OS.NTX", "KASA.DBF"})
    EXPECT_TRUE(has_file(f)) << f;
  EXPECT_TRUE(std::filesystem::exists(kasa_ini()));

  std::map<std::string, std::string> formed = folder();
  RunResult next = start("", {"--show", "KASA_STAV"});
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_EQ(next.err.find("box"), std::string::npos) << next.err;
  EXPECT_NE(next.out.find("KASA_STAV = \"KASA_11.DBF\""), std::string::npos) << next.out;
  EXPECT_EQ(folder(), formed);
}

TEST_F(KasaStart, AConfiguredRegisterWithoutTablesFallsBackToTheDefault) {
  ASSERT_EQ(start("1\n").status, 3);
  for (const char* store : {"05", "../05"}) {
    SCOPED_TRACE(store);
    ASSERT_TRUE(ini::INI_WRITE("C", "KASA_CFG", "cObjekat_Kase", store, kasa_ini()));
    ASSERT_TRUE(ini::INI_WRITE("C", "KASA_CFG", "cBroj_Kase", "02", kasa_ini()));
    RunResult r = start("1\n", {"--show", "SPISAK_ROBE"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("PROMENI ILI FORMIRAJ BAZU PODATAKA KASE:"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("SPISAK_ROBE = \"KROBA_11.DBF\""), std::string::npos) << r.out;
    EXPECT_EQ(ini::INI_READ("C", "KASA_CFG", "cObjekat_Kase", kasa_ini()).text_or(""), "11");
    EXPECT_EQ(ini::INI_READ("C", "KASA_CFG", "cBroj_Kase", kasa_ini()).text_or(""), "11");
  }
}

// What the host's start ends with when it meets a file it cannot run on: a
// damaged table or KASA.DBF ends it with status 3 after the box naming the
// file; a table another register holds open shared is no damage, and a
// damaged index is built again, said, and the start runs through.
TEST_F(KasaStart, ADamagedFileEndsTheStartWithStatusThree) {
  ASSERT_EQ(start("1\n").status, 3);
  ASSERT_EQ(start("").status, 0);
  const std::map<std::string, std::string> formed = folder();
  const std::string kasa_dbf = tables::ntx::testing::read_bytes(data_ + "/KASA.DBF");
  struct Case {
    const char* file;
    std::string bytes;
    int status;
    const char* shown;  // in what the run showed
    const char* answers;
  };
  const Case cases[] = {
      {"KUP.DBF", formed.at("KUP.DBF").substr(0, 100), 3, "KUP.DBF", "1\n"},
      {"KROBA_11.DBF", "", 3, "KROBA_11.DBF", "1\n"},
      {"KASA.DBF", kasa_dbf.substr(0, 40), 3, "KASA.DBF", "1\n"},
      {"KUP_S.NTX", formed.at("KUP_S.NTX").substr(0, 1024), 0, "KUP_S.NTX", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    for (const auto& [name, bytes] : formed) tables::ntx::testing::write_bytes(data_ + "/" + name, bytes);
    tables::ntx::testing::write_bytes(data_ + "/KASA.DBF", kasa_dbf);
    tables::ntx::testing::write_bytes(data_ + "/" + c.file, c.bytes);
    RunResult r = start(c.answers);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.shown), std::string::npos) << r.err;
  }
}

// Register 01 of store 07, its KASA.INI saved as UTF-8 with the mark by an
// editor: the start runs on store 07's and register 01's tables and writes
// nothing. The same file damaged where its codes stand (a letter
// Windows-1250 lacks in the [KASA_CFG] header) is never repaired to store
// 11 and register 11: the start names the lines, writes nothing and ends
// with status 3.
TEST_F(KasaStart, AKasaIniSavedAsUtf8KeepsItsStoreAndRegister) {
  ASSERT_EQ(start("1\n").status, 3);
  ASSERT_TRUE(ini::INI_WRITE("C", "KASA_CFG", "cObjekat_Kase", "07", kasa_ini()));
  ASSERT_TRUE(ini::INI_WRITE("C", "KASA_CFG", "cBroj_Kase", "01", kasa_ini()));
  tables::ntx::testing::write_bytes(root_ + "/start.prg", "FORMIRAJ_DBF_NTX_KASE()\n");
  ASSERT_EQ(start("Y\n1\n").status, 3);
  tables::ntx::testing::write_bytes(root_ + "/start.prg", "KASA_INIT_INI()\nKASA()\nKASA_INIT()\n");
  ASSERT_EQ(start("").status, 0);
  const std::string own = tables::ntx::testing::read_bytes(kasa_ini());
  std::string lf = own;
  for (size_t at; (at = lf.find("\r\n")) != std::string::npos;) lf.erase(at, 1);
  const std::map<std::string, std::string> tables_before = folder();

  for (const std::string& text : {own, lf}) {
    const std::string utf8 = "\xEF\xBB\xBF" + text;
    tables::ntx::testing::write_bytes(kasa_ini(), utf8);
    RunResult r = start("", {"--show", "KASA_STAV", "--show", "SPISAK_ROBE"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("box"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("KASA_STAV = \"KASA_01.DBF\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("SPISAK_ROBE = \"KROBA_07.DBF\""), std::string::npos) << r.out;
    EXPECT_EQ(tables::ntx::testing::read_bytes(kasa_ini()), utf8);
  }

  std::string damaged = "\xEF\xBB\xBF" + own;
  damaged.insert(damaged.find("[KASA_CFG]") + 10, " Ж");
  tables::ntx::testing::write_bytes(kasa_ini(), damaged);
  RunResult r = start("1\n");
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_NE(r.err.find("cObjekat_Kase=07"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("cBroj_Kase=01"), std::string::npos) << r.err;
  EXPECT_EQ(tables::ntx::testing::read_bytes(kasa_ini()), damaged);
  EXPECT_FALSE(std::filesystem::exists(kasa_ini() + ".bak"));
  EXPECT_EQ(folder(), tables_before);
}

TEST_F(KasaStart, TablesAnotherRegisterHoldsAreNoDamage) {
  ASSERT_EQ(start("1\n").status, 3);
  ASSERT_EQ(start("").status, 0);
  // Another register at work: the store's articles and the customers open
  // shared.
  for (const char* table : {"KROBA_11.DBF", "KUP.DBF", "KUPCI.DBF"})
    ASSERT_TRUE(tables::use(data_ + "/" + table, {.exclusive = false, .new_area = true}).ok()) << table;
  RunResult shared = start("");
  EXPECT_EQ(shared.status, 0) << shared.err;
  EXPECT_EQ(shared.err.find("box"), std::string::npos) << shared.err;
  // One that holds a table alone a moment (the customers program building
  // an index) is no damage either: the start waits for it and runs through
  // without a word. (Held past the lock limit, the network box names it:
  // the start's own tests.)
  ASSERT_TRUE(tables::close_all().ok());
  tables::testing::LockHolder moment(data_ + "/KUPCI.DBF", tables::kShareLockOffset, 1000);
  ASSERT_TRUE(moment.held());
  RunResult alone = start("");
  EXPECT_EQ(alone.status, 0) << alone.err;
  EXPECT_EQ(alone.err.find("box"), std::string::npos) << alone.err;
}

}  // namespace
}  // namespace mostran
