// The store object: the check against SP_OB.DBF, the list dialog, the
// per-user store-object file and the move of KASA.INI, on real files.
#include "register/setup/store_object.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ini/typed_ini.h"
#include "platform/tables/files/lock_holder_fixture.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/event_log.h"
#include "register/register_fixture.h"
#include "register/tables/article_table.h"
#include "register/tables/item_tables.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/lock_limit.h"
#include "runtime/named_vars.h"
#include "settings/store/kasa_ini_startup.h"
#include "testing/status_checks.h"

namespace mostran::setup {
namespace {

using Kind = ui::LogEntry::Kind;
using Lines = std::vector<std::string>;
using test::Row;

// Each test gets a register folder with USER=kasir1, so the store file is
// program_/kasir1/KASAOBJEKAT.CFG. KASA.INI names data_ as the receipt location and 05 as the
// store, and DB_adresa equals data_, so the location check passes by default.
class StoreObject : public test::RegisterFolder {
 protected:
  void SetUp() override {
    RegisterFolder::SetUp();
    ::setenv("USER", "kasir1", 1);
    // KASA.INI is made first so that set_key writes into an existing file.
    rt::invoke(settings::store::KASA_INIT_INI, {});
    set_key("cLokacija_Prijema", data_);
    set_key("cObjekat_Kase", "05");
    rt::vars::set_public("DB_adresa", data_);
    rt::vars::set_public("MAG", "11");
    rt::vars::set_public("KAS", "11");
  }
  std::string kasa_ini() const { return program_ + "/KASA.INI"; }
  void set_key(const char* key, const std::string& value) const {
    ASSERT_TRUE(ini::INI_WRITE("C", "KASA_CFG", key, value, kasa_ini()));
  }
  std::string key(const char* name) const { return ini::INI_READ("C", "KASA_CFG", name, kasa_ini()).text_or(""); }
  std::string cfg_path() const { return program_ + "/kasir1/KASAOBJEKAT.CFG"; }
  std::string cfg() const { return tables::ntx::testing::read_bytes(cfg_path()); }
  // The line is written with no line end, as the store-object file holds it.
  void write_cfg(const std::string& line) const {
    std::filesystem::create_directories(program_ + "/kasir1");
    std::ofstream(cfg_path(), std::ios::binary) << line;
  }
  // SP_OB.DBF with its code index.
  void make_stores(const std::vector<Row>& rows, int code_width = 2) {
    // code_width lets a test make SIFRA_ wider than the two-digit configured code.
    ASSERT_TRUE(::tables::dbcreate("SP_OB.DBF",
                                   {{"SIFRA_", 'C', code_width, 0}, {"NAZIV1_", 'C', 30, 0}, {"OZNAK_", 'C', 2, 0}})
                    .ok());
    add_rows("SP_OB.DBF", rows);
    ::tables::KeepSelection keep;
    ASSERT_TRUE(::tables::use("SP_OB.DBF", {.new_area = true}).ok());
    // SP_OB_S.NTX is built on SIFRA_; the list walks in this order.
    ASSERT_TRUE(::tables::index_on("SIFRA_", "SP_OB_S.NTX").ok());
    EXPECT_OK(::tables::close_area());
  }
  // The move accepts a store only when both KROBA_cc.DBF and KASA_cc.DBF exist in the data folder.
  void make_store_tables(const std::string& code) const {
    ASSERT_TRUE(::tables::dbcreate(data_ + "/KROBA_" + code + ".DBF", db::article_record()).ok());
    ASSERT_TRUE(::tables::dbcreate(data_ + "/KASA_" + code + ".DBF", db::item_record()).ok());
  }
};

// The codes are unsorted and the kinds mixed. Only 05 (R0), 09 (K1) and 02 (P0) are of listed
// kinds, so the list shows three rows, ordered 02, 05, 09.
const std::vector<Row> kStores = {
    {{"SIFRA_", "07"}, {"NAZIV1_", "Magacin"}, {"OZNAK_", "M1"}},
    {{"SIFRA_", "05"}, {"NAZIV1_", "Prodavnica Centar"}, {"OZNAK_", "R0"}},
    {{"SIFRA_", "09"}, {"NAZIV1_", "Kiosk"}, {"OZNAK_", "K1"}},
    {{"SIFRA_", "03"}, {"NAZIV1_", "Bez vrste"}, {"OZNAK_", ""}},
    {{"SIFRA_", "02"}, {"NAZIV1_", "Pijaca"}, {"OZNAK_", "P0"}},
};

TEST_F(StoreObject, CheckRecordsTheConfiguredStore) {
  make_stores(kStores);
  answers({});
  EXPECT_EQ(rt::invoke(KASA_KONTROLA_OBJEKTA, {}), rt::Value(true));
  // Two code characters, a blank, a name padded to 25, a blank and the two-character kind give 31
  // characters.
  EXPECT_EQ(cfg(), "05 Prodavnica Centar         R0");
  EXPECT_EQ(cfg().size(), 31u);
  EXPECT_EQ(rt::invoke(NAZIV_OBJEKTA, {}), rt::Value("05 Prodavnica Centar         R0"));
}

TEST_F(StoreObject, CheckRefusals) {
  struct Case {
    const char* name;
    std::string location;
    std::string bookkeeping;
    bool stores;
    std::string first_line;
    std::string title;
  };
  const std::string head = "KASA NIJE POVEZANA NA KNJIGOVODSTVO FIRME";
  // The location differs from the bookkeeping, the location folder does not exist, SP_OB.DBF is
  // missing, or the code is not in the list.
  const Case cases[] = {
      {"location differs", data_, "/srv/drugo", true, head, ""},
      {"location missing", data_ + "/2099", data_, true, head, ""},
      {"no register of stores", data_, data_, false, head, ""},
      {"store not registered", data_, data_, true, "U knjigovodstvu firme ne postoji Prodavnica sa zadatom šifrom 04"_w,
       "Pogrešna konfiguracija prodajnog objekta"_w},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(data_file("SP_OB.DBF"));
    if (c.stores) make_stores({{{"SIFRA_", "05"}, {"NAZIV1_", "Centar"}, {"OZNAK_", "R0"}}});
    set_key("cLokacija_Prijema", c.location);
    // Code 04 is absent from the one-row list in every case, so even the last case fails only on
    // the code.
    set_key("cObjekat_Kase", "04");
    rt::vars::set_public("DB_adresa", c.bookkeeping);
    // The "1" acknowledges the error box. The log then holds the tone and that box.
    auto& fe = answers({"1"});
    EXPECT_EQ(rt::invoke(KASA_KONTROLA_OBJEKTA, {}), rt::Value(false));
    ASSERT_EQ(fe.log().size(), 2u);
    EXPECT_EQ(fe.log()[0].kind, Kind::Tone);
    EXPECT_EQ(fe.log()[1].lines.front(), c.first_line);
    EXPECT_EQ(fe.log()[1].title, c.title);
    EXPECT_FALSE(std::filesystem::exists(cfg_path()));
  }
}

// Another program holding the firm's list of stores alone past the lock
// limit: the check and the list name it in the network box, again after
// "try again"; given up there, each fails and records nothing.
TEST_F(StoreObject, AStoreListAnotherProgramHoldsIsNamed) {
  make_stores(kStores);
  // A 50 ms lock limit keeps the wait on the held table short.
  rt::set_lock_limit_ms(50);
  // This holds the share-lock byte of SP_OB.DBF, so the shared open cannot get it.
  tables::testing::LockHolder held(data_file("SP_OB.DBF"), tables::kShareLockOffset);
  ASSERT_TRUE(held.held());
  for (rt::ExportFn step : {&KASA_KONTROLA_OBJEKTA, &LISTBOX_IOB}) {
    // The first answer retries in the network box and the second gives up, so the table is named
    // twice.
    answers({"1", "2"});
    EXPECT_EQ(rt::invoke(step, {}), rt::Value(false));
    const std::vector<std::string> named = held_tables_named();
    ASSERT_EQ(named.size(), 2u) << transcript();
    for (const std::string& n : named) EXPECT_TRUE(n.ends_with("SP_OB.DBF")) << n;
    EXPECT_FALSE(std::filesystem::exists(cfg_path()));
  }
}

TEST_F(StoreObject, LocationCheckFollowsThePrefixRule) {
  make_stores(kStores);
  // The bookkeeping folder padded with blanks, an empty one, and data_ cut by two characters are
  // all accepted.
  for (const std::string& bookkeeping : {"  " + data_ + " ", std::string(), data_.substr(0, data_.size() - 2)}) {
    SCOPED_TRACE(bookkeeping);
    rt::vars::set_public("DB_adresa", bookkeeping);
    answers({});
    EXPECT_EQ(rt::invoke(KASA_KONTROLA_OBJEKTA, {}), rt::Value(true));
  }
}

TEST_F(StoreObject, CodeComparisonIsExact) {
  // With a three-character SIFRA_ the stored code is "05 ", which does not equal the configured
  // "05".
  make_stores({{{"SIFRA_", "05"}, {"NAZIV1_", "Centar"}, {"OZNAK_", "R0"}}}, 3);
  answers({"1"});
  EXPECT_EQ(rt::invoke(KASA_KONTROLA_OBJEKTA, {}), rt::Value(false));
}

TEST_F(StoreObject, ListShowsAllowedKindsInCodeOrderAndRecordsTheChoice) {
  make_stores(kStores);
  write_cfg("00 nista");
  rt::vars::set_public("b_end", "Izlaz");
  rt::vars::set_public("REFERAT", "REGISTAR KASA");
  // Row 2 of 02, 05, 09 is store 05, which replaces the recorded "00 nista".
  answers({"pick objekti 2"});
  EXPECT_EQ(rt::invoke(LISTBOX_IOB, {}), rt::Value(true));
  const ui::LogEntry& form = ui_log()[0];
  ASSERT_EQ(form.kind, Kind::Form);
  std::string snapshot;
  for (const std::string& line : form.lines) snapshot += line + "\n";
  EXPECT_NE(snapshot.find("Objekat:  nista"), std::string::npos) << snapshot;
  // Three of the five stores are of a listed kind; the first by code is 02.
  EXPECT_NE(snapshot.find("list objekti row 1 of 3 \" 02  Pijaca                   \""), std::string::npos) << snapshot;
  EXPECT_EQ(cfg(), "05 Prodavnica Centar         R0");
  EXPECT_EQ(rt::vars::get("REFERAT"), rt::Value("KASA"));
  EXPECT_FALSE(rt::vars::exists("nRed"));
}

// Store records marked deleted by another program (the package's programs
// delete by marking and pack later) decide nothing: the check takes the live
// record of the code after a deleted one of another kind, and the list shows
// no deleted store.
TEST_F(StoreObject, StoreRecordsMarkedDeletedDecideNothing) {
  // Two deleted records come first, one with the configured code 05 and the kind U1, and one of
  // kind R0 that would otherwise be listed.
  std::vector<Row> rows = {{{"SIFRA_", "05"}, {"NAZIV1_", "Stari magacin"}, {"OZNAK_", "U1"}, {"*", true}},
                           {{"SIFRA_", "01"}, {"NAZIV1_", "Zatvorena"}, {"OZNAK_", "R0"}, {"*", true}}};
  rows.insert(rows.end(), kStores.begin(), kStores.end());
  make_stores(rows);
  answers({});
  EXPECT_EQ(rt::invoke(KASA_KONTROLA_OBJEKTA, {}), rt::Value(true));
  EXPECT_EQ(cfg(), "05 Prodavnica Centar         R0");
  rt::vars::set_public("b_end", "Izlaz");
  rt::vars::set_public("REFERAT", "REGISTAR KASA");
  // Row 1 is store 02, so the recorded line changes to Pijaca.
  answers({"pick objekti 1"});
  EXPECT_EQ(rt::invoke(LISTBOX_IOB, {}), rt::Value(true));
  std::string snapshot;
  for (const std::string& line : ui_log()[0].lines) snapshot += line + "\n";
  EXPECT_NE(snapshot.find("list objekti row 1 of 3 \" 02  Pijaca                   \""), std::string::npos) << snapshot;
  EXPECT_EQ(snapshot.find("Zatvorena"), std::string::npos) << snapshot;
  EXPECT_EQ(cfg(), "02 Pijaca                    P0");
}

TEST_F(StoreObject, LeavingTheListChangesNothing) {
  make_stores(kStores);
  write_cfg("05 Prodavnica Centar         R0");
  // Esc, the cancel button and the close box each return false and leave the recorded line as it
  // was.
  for (const char* leave : {"key ESC", "press odustani", "close"}) {
    SCOPED_TRACE(leave);
    answers({leave});
    EXPECT_EQ(rt::invoke(LISTBOX_IOB, {}), rt::Value(false));
    EXPECT_EQ(cfg(), "05 Prodavnica Centar         R0");
  }
  // Without SP_OB.DBF the list refuses with a STOP box before any form opens.
  std::filesystem::remove(data_file("SP_OB.DBF"));
  auto& fe = answers({"1"});
  EXPECT_EQ(rt::invoke(LISTBOX_IOB, {}), rt::Value(false));
  EXPECT_EQ(fe.log()[0].title, "STOP");
  EXPECT_EQ(fe.log()[0].lines, Lines{"Nema spiska objekata firme"});
}

TEST_F(StoreObject, StoreNameWithoutFile) {
  // With no file the name is a single blank.
  EXPECT_EQ(rt::invoke(NAZIV_OBJEKTA, {}), rt::Value(" "));
  // For code 00 the code part is empty, so "00 Nepoznat" gives " Nepoznat".
  write_cfg("00 Nepoznat");
  EXPECT_EQ(rt::invoke(NAZIV_OBJEKTA, {}), rt::Value(" Nepoznat"));
}

TEST_F(StoreObject, MoveFollowsTheRecordedStoreWhenItsDatabaseExists) {
  // Store 07 has both tables, so the move is accepted even though its kind M1 is not listed.
  make_store_tables("07");
  write_cfg("07 Magacin                   M1");
  answers({});
  rt::invoke(UPIS_OBJEKAT_BROJKASE_U_KASA_INI, {});
  EXPECT_EQ(key("cObjekat_Kase"), "07");
  EXPECT_EQ(key("cBroj_Kase"), "07");
  // The receipt location becomes the sending location as well.
  EXPECT_EQ(key("cLokacija_Slanja"), data_);
  EXPECT_EQ(rt::vars::get("cBroj_Kase"), rt::Value("07"));

  // Store 09 has no database: refused, KASA.INI unchanged.
  write_cfg("09 Kiosk                     K1");
  // The whole file is compared afterwards, so no key may change on a refusal.
  const std::string before = tables::ntx::testing::read_bytes(kasa_ini());
  auto& fe = answers({"1"});
  rt::invoke(UPIS_OBJEKAT_BROJKASE_U_KASA_INI, {});
  EXPECT_EQ(tables::ntx::testing::read_bytes(kasa_ini()), before);
  ASSERT_EQ(fe.log().size(), 1u);
  EXPECT_EQ(fe.log()[0].title, "STOP rad sa više prodajnih objekata"_w);
  EXPECT_EQ(fe.log()[0].lines, (Lines{"Nije aktivirana kasa 09", "za prodajni objekat  09"}));
}

// A KASA.INI that refuses the move says so, and the register keeps the store
// the file names.
TEST_F(StoreObject, AMoveKasaIniRefusesIsReported) {
  make_store_tables("07");
  write_cfg("07 Magacin                   M1");
  const std::string before = tables::ntx::testing::read_bytes(kasa_ini());
  // A read-only KASA.INI makes the first write, cBroj_Kase, fail.
  std::filesystem::permissions(kasa_ini(), std::filesystem::perms::owner_read);
  auto& fe = answers({"1"});
  rt::invoke(UPIS_OBJEKAT_BROJKASE_U_KASA_INI, {});
  // Write permission is given back before any check, so a failed assertion does not leave the file
  // read-only.
  std::filesystem::permissions(kasa_ini(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  EXPECT_EQ(tables::ntx::testing::read_bytes(kasa_ini()), before);
  ASSERT_EQ(fe.log().size(), 1u);
  EXPECT_EQ(fe.log()[0].title, "KASA.INI");
  EXPECT_EQ(fe.log()[0].lines, (Lines{"Upis u KASA.INI nije uspeo:", "[KASA_CFG] cBroj_Kase"}));
  // The public store variable keeps 05, the store set up for the register.
  EXPECT_EQ(rt::vars::get("cObjekat_Kase"), rt::Value("05"));
}

TEST_F(StoreObject, StoreZeroMovesToEleven) {
  make_store_tables("11");
  // Code 00 moves to 11, so the tables of store 11 are made first.
  write_cfg("00");
  answers({});
  rt::invoke(UPIS_OBJEKAT_BROJKASE_U_KASA_INI, {});
  EXPECT_EQ(key("cObjekat_Kase"), "11");
  EXPECT_EQ(key("cBroj_Kase"), "11");
}

TEST_F(StoreObject, ChangeWithoutRestart) {
  make_stores(kStores);
  make_store_tables("09");
  // With mode 1 the choice is recorded and KASA.INI follows without a restart.
  answers({"pick objekti 3"});  // 02, 05, 09
  EXPECT_EQ(rt::invoke(PROMENA_OBJEKAT_BROJKASE, {rt::Value(), 1}), rt::Value(true));
  EXPECT_EQ(key("cObjekat_Kase"), "09");
  answers({"key ESC"});
  // Escaping the list returns false before KASA.INI is touched.
  EXPECT_EQ(rt::invoke(PROMENA_OBJEKAT_BROJKASE, {rt::Value(), 2}), rt::Value(false));
}

// A register started by a service has neither USER nor LOGNAME: the account's
// own name names the folder.
TEST_F(StoreObject, WithoutUserVariablesTheAccountNameIsUsed) {
  make_stores(kStores);
  ::unsetenv("USER");
  ::unsetenv("LOGNAME");
  const passwd* account = ::getpwuid(::getuid());
  ASSERT_NE(account, nullptr);
  answers({});
  EXPECT_EQ(rt::invoke(KASA_KONTROLA_OBJEKTA, {}), rt::Value(true));
  EXPECT_EQ(tables::ntx::testing::read_bytes(program_ + "/" + account->pw_name + "/KASAOBJEKAT.CFG"),
            "05 Prodavnica Centar         R0");
}

TEST_F(StoreObject, UserNamesThatCannotBeFoldersHaveNoFile) {
  make_stores(kStores);
  // Each of these names is refused as a folder name: there is no file path, the name reads as a
  // blank, and the check ends on a KASAOBJEKAT.CFG error box.
  for (const char* user : {"..", "a/b", "."}) {
    SCOPED_TRACE(user);
    ::setenv("USER", user, 1);
    EXPECT_EQ(store_object_file(), "");
    EXPECT_EQ(rt::invoke(NAZIV_OBJEKTA, {}), rt::Value(" "));
    auto& fe = answers({"1"});
    EXPECT_EQ(rt::invoke(KASA_KONTROLA_OBJEKTA, {}), rt::Value(false));
    EXPECT_EQ(fe.log().back().title, "KASAOBJEKAT.CFG");
  }
}

}  // namespace
}  // namespace mostran::setup
