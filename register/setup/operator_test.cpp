// The current operator, the window title and the change of cashier, on real
// USER.TMP, KASA.INI and USER.CFG files.
#include "register/setup/current_operator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/ini/typed_ini.h"
#include "platform/tables/files/lock_holder_fixture.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/event_log.h"
#include "register/register_fixture.h"
#include "register/setup/operator_change.h"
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
using test::Row;

// Each test starts with KASA.INI initialised, register number 03, application KASA and fiscal
// memory BG123; the expected titles are built from these.
class Operator : public test::RegisterFolder {
 protected:
  void SetUp() override {
    RegisterFolder::SetUp();
    rt::invoke(settings::store::KASA_INIT_INI, {});
    set_ini("cBroj_Kase", "03");
    rt::vars::set_public("APLIKACIJA", "KASA");
    rt::vars::set_public("broj_fiskalne_memorije", "BG123");
  }
  std::string kasa_ini() const { return program_ + "/KASA.INI"; }
  void set_ini(const char* key, const std::string& value) {
    // Writes the key as type "C" in section KASA_CFG of the program folder's KASA.INI.
    ASSERT_TRUE(ini::INI_WRITE("C", "KASA_CFG", key, value, kasa_ini()));
  }
  std::string user_tmp() const { return tables::ntx::testing::read_bytes(program_ + "/USER.TMP"); }
  void write_user_tmp(const std::string& text) const {
    // Binary mode, so the file holds exactly the given bytes with no line-end changes.
    std::ofstream(program_ + "/USER.TMP", std::ios::binary) << text;
  }
  // USER.CFG with one operator per row {number, name, status}.
  void make_user_cfg(const std::vector<Row>& rows) {
    // A number entered at PROMENA_KASIRA picks the row by its position, not by POSTBR_; POSTBR_
    // becomes the stored operator number.
    const std::string path = program_ + "/USER.CFG";
    ASSERT_TRUE(
        ::tables::dbcreate(path, {{"POSTBR_", 'N', 2, 0}, {"USERID_", 'C', 20, 0}, {"STATUS_", 'C', 2, 0}}).ok());
    add_rows(path, rows);
  }
  // Keeps only the window-title entries of the UI log, so a test can tell whether the title was
  // rebuilt.
  std::vector<std::string> titles() const {
    std::vector<std::string> out;
    for (const ui::LogEntry& e : ui_log())
      if (e.kind == Kind::Title) out.push_back(e.title);
    return out;
  }
  static rt::Value var(const char* name) { return rt::vars::get(name); }
};

TEST_F(Operator, FirstStartWritesTheDefaultOperatorAndTitle) {
  // With no USER.TMP, the default operator is written and used, and its number is shown with two
  // digits, "Br.01".
  EXPECT_EQ(rt::invoke(XKASIR, {}), rt::Value("KASA BROJ 03 | Kasir: KASIR Br.01"));
  EXPECT_EQ(user_tmp(), kDefaultOperatorRecord);
  EXPECT_EQ(var("KORISNIK"), rt::Value(1));
  EXPECT_EQ(var("KORISNIKIME"), rt::Value("KASIR"));
  EXPECT_EQ(var("KORISNIKSTATUS"), rt::Value("1"));
  EXPECT_EQ(var("KAS"), rt::Value("03"));
  EXPECT_EQ(var("MAG"), rt::Value("11"));
  ASSERT_FALSE(titles().empty());
  EXPECT_EQ(titles().back(),
            "KASA | KASA BROJ 03 | Kasir: KASIR Br.01 | " + var("cFiskalni_Printer").as_text() + " | BG123");
}

TEST_F(Operator, ModeTwoOnlyReadsTheFile) {
  // Mode 2 must leave KAS, KASANASLOV and the title alone and only read the file.
  rt::vars::set_public("KAS", "xx");
  EXPECT_EQ(rt::invoke(XKASIR, {2}), rt::Value(kDefaultOperatorRecord));
  EXPECT_EQ(var("KAS"), rt::Value("xx"));
  EXPECT_FALSE(rt::vars::exists("KASANASLOV"));
  EXPECT_TRUE(titles().empty());
  write_user_tmp("  12|Ana|2  ");
  // Outer blanks are trimmed from the returned text, and KORISNIK still takes the number 12.
  EXPECT_EQ(rt::invoke(XKASIR, {2}), rt::Value("12|Ana|2"));
  EXPECT_EQ(var("KORISNIK"), rt::Value(12));
  EXPECT_TRUE(titles().empty());
}

// A USER.TMP that is not "number|name|status" is read as it stands: no
// separator gives number 0 and no name, and a "|" more belongs to the name;
// the file is left as it is.
TEST_F(Operator, MalformedUserTmpIsReadAsItStands) {
  struct Case {
    const char* file;
    double number;
    const char* name;
    const char* status;
  };
  // "|||" shows that the name runs between the first and the last "|", so it is "|";
  // "05|ANA|MARIJA|M" keeps "ANA|MARIJA" whole.
  for (const Case& c :
       {Case{"Marko", 0, "", "M"}, Case{"07|Ana", 7, "", "0"}, Case{"", 0, "", ""}, Case{"|||", 0, "|", ""},
        Case{"05|ANA|MARIJA|M", 5, "ANA|MARIJA", "M"}}) {
    SCOPED_TRACE(c.file);
    write_user_tmp(c.file);
    // The number is shown with two digits: 0 gives "00" and 7 gives "07".
    EXPECT_EQ(rt::invoke(XKASIR, {}), rt::Value("KASA BROJ 03 | Kasir: " + std::string(c.name) + " Br." +
                                                (c.number < 10 ? "0" : "") + std::to_string(int(c.number))));
    EXPECT_EQ(var("KORISNIK"), rt::Value(c.number));
    EXPECT_EQ(var("KORISNIKIME"), rt::Value(c.name));
    EXPECT_EQ(var("KORISNIKSTATUS"), rt::Value(c.status));
    // Reading never rewrites a malformed file.
    EXPECT_EQ(user_tmp(), c.file);
  }
}

// An operator whose USER.CFG record the password system deleted is refused
// like a number without a record.
TEST_F(Operator, DeletedOperatorIsRefused) {
  // Record 5 carries the deleted mark "*" and record 6 is live; rows 1 to 4 only fill the table up
  // to position 5.
  make_user_cfg({{{"POSTBR_", 1}},
                 {{"POSTBR_", 2}},
                 {{"POSTBR_", 3}},
                 {{"POSTBR_", 4}},
                 {{"POSTBR_", 5}, {"USERID_", "Bivsi"}, {"*", true}},
                 {{"POSTBR_", 6}, {"USERID_", "Mika"}}});
  write_user_tmp("01|KASIR|1");
  // The number 5, then the answer to the range box.
  answers({"5", "1"});
  rt::invoke(PROMENA_KASIRA, {});
  // The refused number leaves the stored operator as it was.
  EXPECT_EQ(user_tmp(), "01|KASIR|1") << transcript();
  ASSERT_EQ(ui_log().size(), 2u);
  EXPECT_EQ(ui_log()[1].lines, std::vector<std::string>{"Prihvataju se brojevi od 5-20"});
  answers({"6"});
  rt::invoke(PROMENA_KASIRA, {});
  // An empty STATUS_ leaves the stored record ending in "|".
  EXPECT_EQ(user_tmp(), "06|Mika|");
}

TEST_F(Operator, WaiterFormAndInnerBlanks) {
  write_user_tmp("  07| Marko  Marković |12  ");
  // The argument is ignored, and the waiter form shows only the number, 07.
  EXPECT_EQ(rt::invoke(XKONOBAR, {"ignored"}), rt::Value("KASA BROJ 03 | KONOBAR: 07"));
  EXPECT_EQ(titles().back(), "KASA | KASA BROJ 03 | KONOBAR: 07 | " + var("cFiskalni_Printer").as_text() + " | BG123");
  // Inner blanks of the name survive; only the outer blanks of the whole record go.
  EXPECT_EQ(var("KORISNIKIME"), rt::Value(" Marko  Marković "));
  // KORISNIKSTATUS comes out "1" from the stored "12", as it also does after the change in
  // ChangeTakesTheRecordOfTheNumber.
  EXPECT_EQ(var("KORISNIKSTATUS"), rt::Value("1"));
}

TEST_F(Operator, WaiterNumber) {
  // With no USER.TMP the result is "05" and the file is not created; a file of blanks also gives
  // "05".
  EXPECT_EQ(rt::invoke(XKONOBARCBROJ, {}), rt::Value("05"));
  EXPECT_FALSE(std::filesystem::exists(program_ + "/USER.TMP"));
  write_user_tmp("01|KASIR|1");
  EXPECT_EQ(rt::invoke(XKONOBARCBROJ, {}), rt::Value("01"));
  write_user_tmp("   ");
  EXPECT_EQ(rt::invoke(XKONOBARCBROJ, {}), rt::Value("05"));
}

TEST_F(Operator, RestaurantModeIsTheExactText) {
  struct Case {
    const char* value;
    bool restaurant;
  };
  // Only the exact lower-case text turns restaurant mode on; capitals or a shorter text do not.
  for (const Case& c : {Case{"restoranski mod rada", true}, Case{"Restoranski mod rada", false},
                        Case{"trgovacki mod rada", false}, Case{"restoranski mod", false}}) {
    SCOPED_TRACE(c.value);
    set_ini("cModRada", c.value);
    EXPECT_EQ(rt::invoke(RESTORANSKI_MOD_DA_NE, {}), rt::Value(c.restaurant));
    // cModRada keeps the INI value as written.
    EXPECT_EQ(var("cModRada"), rt::Value(c.value));
  }
  ASSERT_TRUE(ini::INI_WRITE("C", "KASA_CFG", "cModRada", "", kasa_ini()));
  // An empty mode is not restaurant mode.
  EXPECT_EQ(rt::invoke(RESTORANSKI_MOD_DA_NE, {}), rt::Value(false));
}

TEST_F(Operator, ChangeTakesTheRecordOfTheNumber) {
  std::vector<Row> rows(20);
  for (int i = 0; i < 20; ++i) rows[i] = {{"POSTBR_", i + 1}, {"USERID_", "Kasir " + std::to_string(i + 1)}};
  // Position 5 holds POSTBR_ 15, so entering 5 stores operator 15, with the outer blanks of the
  // name trimmed.
  rows[4] = {{"POSTBR_", 15}, {"USERID_", "  Jovana  Ilić"_w}, {"STATUS_", "12"}};
  make_user_cfg(rows);
  answers({"5"});
  rt::invoke(PROMENA_KASIRA, {});
  EXPECT_EQ(user_tmp(), "15|" + "Jovana  Ilić"_w + "|12");
  EXPECT_EQ(var("KORISNIK"), rt::Value(15));
  EXPECT_EQ(var("KORISNIKSTATUS"), rt::Value("1"));
  EXPECT_EQ(var("KASANASLOV"), rt::Value("KASA BROJ 03 | Kasir: " + "Jovana  Ilić"_w + " Br.15"));
  // Outside restaurant mode the first log entry is the prompt, and it asks for the cashier.
  EXPECT_EQ(ui_log().front().kind, Kind::Prompt);
  EXPECT_EQ(ui_log().front().lines, std::vector<std::string>{"KASIR BROJ"});

  answers({"20"});
  rt::invoke(PROMENA_KASIRA, {});
  // Position 20 has no STATUS_, so the record ends in "|".
  EXPECT_EQ(user_tmp(), "20|Kasir 20|");
}

// A name holding "|" comes back whole from USER.TMP with its status; a
// status holding "|" could not, so it is refused where it is taken.
TEST_F(Operator, SeparatorInTheNameOrTheStatus) {
  // Row 5's name holds "|", which USER.TMP can carry; row 6's status starts with "|", which it
  // cannot.
  make_user_cfg({{{"POSTBR_", 1}},
                 {{"POSTBR_", 2}},
                 {{"POSTBR_", 3}},
                 {{"POSTBR_", 4}},
                 {{"POSTBR_", 5}, {"USERID_", "ANA|MARIJA"}, {"STATUS_", "2"}},
                 {{"POSTBR_", 6}, {"USERID_", "Pera"}, {"STATUS_", "|3"}}});
  answers({"5"});
  rt::invoke(PROMENA_KASIRA, {});
  EXPECT_EQ(user_tmp(), "05|ANA|MARIJA|2");
  EXPECT_EQ(var("KORISNIKIME"), rt::Value("ANA|MARIJA"));
  EXPECT_EQ(var("KORISNIKSTATUS"), rt::Value("2"));

  answers({"6", "1"});
  rt::invoke(PROMENA_KASIRA, {});
  ASSERT_EQ(ui_log().size(), 2u);
  EXPECT_EQ(ui_log()[1].title, "USER.CFG");
  // The ";" in the box text splits it into two lines, the second being the refused status.
  EXPECT_EQ(ui_log()[1].lines, (std::vector<std::string>{"Status kasira ne sme sadržati znak |:"_w, "|3"}));
  // The refused change leaves the previous operator stored and loaded.
  EXPECT_EQ(user_tmp(), "05|ANA|MARIJA|2");
  EXPECT_EQ(var("KORISNIKIME"), rt::Value("ANA|MARIJA"));
}

TEST_F(Operator, RefusalsChangeNothing) {
  make_user_cfg({{{"POSTBR_", 5}, {"USERID_", "Pera"}}});
  write_user_tmp("01|KASIR|1");
  struct Case {
    const char* entered;
    bool range_box;
  };
  // 4 and 21 are outside the range; 9 has no record (USER.CFG has one);
  // leaving the prompt enters nothing.
  for (const Case& c : {Case{"4", true}, Case{"21", true}, Case{"9", true}, Case{"key ESC", false}}) {
    SCOPED_TRACE(c.entered);
    // The entered number, then the answer to the range box when one comes.
    answers({c.entered, "1"});
    rt::invoke(PROMENA_KASIRA, {});
    EXPECT_EQ(user_tmp(), "01|KASIR|1");
    // No refusal rebuilds the title.
    EXPECT_TRUE(titles().empty());
    if (c.range_box) {
      ASSERT_EQ(ui_log().size(), 2u);
      EXPECT_EQ(ui_log()[1].title, "Broj Kasira|Konobara");
      EXPECT_EQ(ui_log()[1].lines, std::vector<std::string>{"Prihvataju se brojevi od 5-20"});
    } else {
      // Leaving the prompt logs only the prompt itself.
      EXPECT_EQ(ui_log().size(), 1u);
    }
  }
}

TEST_F(Operator, MissingOrBusyUserCfgKeepsTheOperatorAndRefreshesTheTitle) {
  // USER.CFG does not exist yet, so the box says the password system is not set up; the title is
  // still rebuilt once.
  write_user_tmp("01|KASIR|1");
  answers({"6", "1"});
  rt::invoke(PROMENA_KASIRA, {});
  EXPECT_EQ(ui_log()[1].title, "USER.CFG");
  EXPECT_EQ(ui_log()[1].lines, std::vector<std::string>{"Password sistem nije postavljen"});
  EXPECT_EQ(titles().size(), 1u);

  make_user_cfg({{{"POSTBR_", 6}, {"USERID_", "Mika"}}});
  // Opening USER.CFG exclusively in this process's own new area makes the change's shared open
  // fail as busy.
  ASSERT_TRUE(::tables::use(program_ + "/USER.CFG", {.exclusive = true, .new_area = true}).ok());
  const int held = ::tables::current_area();
  ::tables::select_area(1);
  answers({"6", "1"});
  rt::invoke(PROMENA_KASIRA, {});
  EXPECT_EQ(ui_log()[1].kind, Kind::Box);
  EXPECT_NE(ui_log()[1].lines.back().find("USER.CFG"), std::string::npos);
  EXPECT_EQ(user_tmp(), "01|KASIR|1");
  EXPECT_EQ(titles().size(), 1u);
  // The change selects area 1 again even after the failure.
  EXPECT_EQ(::tables::current_area(), 1);
  ::tables::select_area(held);
  // Closes the table held above, so later tests can open it.
  EXPECT_OK(::tables::close_area());
}

// Another program holding USER.CFG alone past the lock limit: the network
// box names it, again after "try again"; given up there, the operator and
// the title stay as they were.
TEST_F(Operator, UserCfgAnotherProgramHoldsIsNamedAndChangesNothing) {
  write_user_tmp("01|KASIR|1");
  make_user_cfg({{{"POSTBR_", 6}, {"USERID_", "Mika"}}});
  // A 50 ms lock limit keeps the wait before the network box short.
  rt::set_lock_limit_ms(50);
  // Holds the share lock from outside the work areas, as another program would.
  tables::testing::LockHolder held(program_ + "/USER.CFG", tables::kShareLockOffset);
  ASSERT_TRUE(held.held());
  // The number, then the answers at the network box: one to try again, one to give up.
  answers({"6", "1", "2"});
  rt::invoke(PROMENA_KASIRA, {});
  const std::vector<std::string> named = held_tables_named();
  // The box named the table once per attempt, so twice.
  ASSERT_EQ(named.size(), 2u) << transcript();
  for (const std::string& n : named) EXPECT_TRUE(n.ends_with("USER.CFG")) << n;
  EXPECT_EQ(user_tmp(), "01|KASIR|1");
  EXPECT_EQ(titles().size(), 1u);
}

TEST_F(Operator, ChangeThatCannotBeStoredSaysSo) {
  std::vector<Row> rows(5);
  for (int i = 0; i < 5; ++i) rows[i] = {{"POSTBR_", i + 1}, {"USERID_", "Kasir " + std::to_string(i + 1)}};
  make_user_cfg(rows);
  // A folder in USER.TMP's place: the file cannot be written.
  std::filesystem::create_directories(program_ + "/USER.TMP/busy");
  // Then the operator cannot be read back either: told, and the program
  // ends rather than run under no operator.
  answers({"5", "1", "1"});
  // ProgramEnd propagates out of PROMENA_KASIRA itself, so the call throws here.
  EXPECT_THROW(rt::invoke(PROMENA_KASIRA, {}), rt::ProgramEnd);
  ASSERT_GE(ui_log().size(), 3u);
  // The third entry comes after the prompt and the write box.
  EXPECT_EQ(ui_log()[2].title, "USER.TMP");
  EXPECT_EQ(ui_log()[2].lines.front(), "Fajl izabranog kasira");
  EXPECT_EQ(ui_log()[1].kind, Kind::Box);
  EXPECT_EQ(ui_log()[1].title, "USER.TMP");
  EXPECT_EQ(ui_log()[1].lines.front(), "Izabrani kasir nije upisan:");
  // and why.
  EXPECT_EQ(ui_log()[1].lines.back(), program_ + "/USER.TMP: to je folder, a ne datoteka");
  // The folder is left as it was.
  EXPECT_TRUE(std::filesystem::is_directory(program_ + "/USER.TMP/busy"));
}

TEST_F(Operator, RestaurantModeAsksForTheWaiter) {
  set_ini("cModRada", "restoranski mod rada");
  make_user_cfg({{{"POSTBR_", 1}},
                 {{"POSTBR_", 2}},
                 {{"POSTBR_", 3}},
                 {{"POSTBR_", 4}},
                 {{"POSTBR_", 8}, {"USERID_", "Konobar"}}});
  answers({"5"});
  rt::invoke(PROMENA_KASIRA, {});
  // In restaurant mode the prompt asks for the waiter.
  EXPECT_EQ(ui_log().front().lines, std::vector<std::string>{"KONOBAR BROJ"});
  // Position 5 holds POSTBR_ 8, so the waiter form shows "KONOBAR: 08".
  EXPECT_EQ(var("KASANASLOV"), rt::Value("KASA BROJ 03 | KONOBAR: 08"));
}

}  // namespace
}  // namespace mostran::setup
