// The table creators, checked through python3-dbfread: the layouts other
// programs read, the walk-in customer, replacing a table, and leaving a table
// that is in use alone.
#include <functional>
#include <string>
#include <vector>

#include "platform/tables/work_areas.h"
#include "register/register_fixture.h"
#include "register/tables/article_table.h"
#include "register/tables/customer_tables.h"
#include "register/tables/item_tables.h"
#include "register/tables/receipt_headers.h"
#include "runtime/cp1250.h"
#include "testing/status_checks.h"

namespace mostran::db {
namespace {

using test::RegisterFolder;
using test::Row;

using Creator = rt::Value (*)(const rt::Args&);

// The layout each table must have on disk ("NAME TYPE LENGTH DECIMALS"),
// written out here apart from the code that creates them.
const std::string kItemLayout =
    "BRJ0_ C 12 0;DAT0_ D 8 0;BRJ1_ C 12 0;DAT1_ D 8 0;VAL1_ D 8 0;DOBS_ C 4 0;DOBO_ C 1 0;MAGS_ C 2 0;"
    "OPST_ C 2 0;ZNAK_ C 1 0;FLAG_ C 1 0;STAT_ C 1 0;GRUP_ C 2 0;ROBS_ C 5 0;ROBN_ C 25 0;MERA_ C 3 0;"
    "KOLI_ N 13 3;CENA_FBR_ N 13 2;VRED_FBR_ N 15 2;RABP_ N 5 1;RABD_ N 15 2;CENA_FAK_ N 13 2;"
    "VRED_FAK_ N 15 2;EXTP_ N 5 1;EXTD_ N 15 2;INTP_ N 5 1;INTD_ N 15 2;CENA_NAB_ N 13 2;VRED_NAB_ N 15 2;"
    "RUCP_ N 13 4;RUCD_ N 15 2;CENA_VPR_ N 13 2;VRED_VPR_ N 15 2;TARI_ C 1 0;PPUP_ N 5 1;PPAP_ N 10 2;"
    "PPUD_ N 15 2;PPZD_ N 15 2;PPOD_ N 15 2;CENA_MPR_ N 13 2;VRED_MPR_ N 15 2;DKUR_ N 13 2;"
    "CENA_DEV_ N 13 2;KIVO_ N 7 0";
// The header layout shares the item layout's first seven fields, then adds the partner, address
// and store fields; DKUR_ and ZBIR_ are its only numbers.
const std::string kHeaderLayout =
    "BRJ0_ C 12 0;DAT0_ D 8 0;BRJ1_ C 12 0;DAT1_ D 8 0;VAL1_ D 8 0;DOBS_ C 4 0;DOBO_ C 1 0;DOBN_ C 40 0;"
    "DOBE_ C 40 0;MBR_ C 30 0;MAGS_ C 2 0;MAGN_ C 25 0;OPST_ C 2 0;ZNAK_ C 1 0;FLAG_ C 1 0;STAT_ C 1 0;"
    "DKUR_ N 13 2;ZBIR_ N 15 2;ADRESA_ C 30 0;MESTO_ C 30 0;PIB_ C 30 0;OBNAZIV_ C 30 0;OBADRESA_ C 30 0;"
    "OBMESTO_ C 30 0;OBPROD1_ C 30 0;OBPROD2_ C 30 0;OBKUP1_ C 30 0;OBKUP2_ C 30 0;DOBI_ C 4 0;"
    "DOBM_ C 40 0;DOBU_ C 40 0;DOBMES_ C 40 0;DOBADR_ C 40 0;DOBTEL_ C 40 0;DOBPIB_ C 40 0;DOBMBR_ C 40 0";
// The article table is the one file here named for the store ("05") rather than the register.
const std::string kArticleLayout =
    "GRUP_ C 2 0;ROBS_ C 5 0;ROBN_ C 25 0;ROBK_ C 25 0;MERA_ C 3 0;TARI_ C 1 0;PPUP_ N 5 1;PPAP_ N 10 2;"
    "CENA_FAK_ N 13 2;CENA_NAB_ N 13 2;CENA_VPR_ N 13 2;CENA_MPR_ N 13 2;CENA_DEV_ N 13 2;ZALI_ N 15 3;"
    "DAT0_ D 8 0;MAGS_ C 2 0;ZNAK_ C 1 0;FLAG_ C 1 0;STAT_ C 1 0;CENA_PRO_ N 13 3;OSNO_AKC_ N 13 3;"
    "ROK_ N 3 0;DOBS_ C 4 0;DOBK_ C 25 0;VEZA_ C 15 0";
// TFON_ is described as C 30 with one decimal; a text field keeps no
// decimals in the file.
const std::string kPartnerLayout =
    "KUDS_ C 4 0;KUDO_ C 1 0;VEZA_ C 13 0;BARC_ C 13 0;KUDN_ C 40 0;KUDU_ C 40 0;ADRE_ C 30 0;POST_ C 5 0;"
    "MEST_ C 24 0;REPU_ C 30 0;LICE_ C 30 0;TFON_ C 30 0;TFAX_ C 30 0;TLEX_ C 30 0;ZIRO_ C 30 0;"
    "MBR_ C 30 0;PIB_ C 9 0;SDEL_ C 5 0;IBAN_ C 30 0;ACOD_ C 30 0;MAIL_ C 40 0;WEBS_ C 40 0;DATO_ D 8 0;"
    "DATR_ D 8 0;ROK_ N 8 0;RABAT_ N 6 2;GRUPA_ C 4 0;STATU_ C 4 0;NOTES_ C 40 0;KONT_ C 10 0;"
    "FLAG_ C 1 0;ZNAK_ C 1 0";
// The account layout; the second account layout below is this one without OPIS_, STAV_ and VDOK_.
const std::string kAccountLayout =
    "BRJ0_ C 12 0;VEZA_ C 12 0;DAT0_ D 8 0;VAL1_ D 8 0;KUDS_ C 4 0;KUDO_ C 1 0;FLAG_ C 1 0;"
    "DUGUJE_ N 18 2;PLATIO_ N 18 2;OPIS_ C 40 0;KIVO_ N 7 0;STAV_ C 12 0;VDOK_ C 2 0";
const std::string kSecondAccountLayout =
    "BRJ0_ C 12 0;VEZA_ C 12 0;DAT0_ D 8 0;VAL1_ D 8 0;KUDS_ C 4 0;KUDO_ C 1 0;FLAG_ C 1 0;"
    "DUGUJE_ N 18 2;PLATIO_ N 18 2;KIVO_ N 7 0";

// One creator, the file name it must produce under name_tables("02", "05") and the layout and row
// count expected afterwards.
struct CreatorCase {
  const char* name;
  Creator creator;
  const char* file;  // for register 02 of store 05
  const std::string* layout;
  // Only KUP writes a row into its new table (the walk-in customer); every other creator leaves it
  // empty.
  int rows;  // rows of the new table
};

const CreatorCase kCreators[] = {
    {"KASASTAV", &KASASTAV, "KASA_02.DBF", &kItemLayout, 0},
    {"KASADEL", &KASADEL, "KASO_02.DBF", &kItemLayout, 0},
    {"KASABON", &KASABON, "KBON_02.DBF", &kItemLayout, 0},
    {"KASABLOK", &KASABLOK, "KBLOK_02.DBF", &kHeaderLayout, 0},
    {"ROBA", &ROBA, "KROBA_05.DBF", &kArticleLayout, 0},
    {"KUP", &KUP, "KUP.DBF", &kPartnerLayout, 1},
    {"KUPCI", &KUPCI, "KUPCI.DBF", &kAccountLayout, 0},
    {"KUPCIOS", &KUPCIOS, "KUPCI_OS.DBF", &kSecondAccountLayout, 0},
};

class TableCreators : public RegisterFolder {};

TEST_F(TableCreators, MakeTheLayoutsOtherProgramsRead) {
  name_tables("02", "05");
  for (const CreatorCase& c : kCreators) {
    SCOPED_TRACE(c.name);
    ::tables::select_area(3);
    // The creator's NIL result is ignored; what it made is read back from the file.
    c.creator({});
    // Creating must not change the caller's selected work area.
    EXPECT_EQ(::tables::current_area(), 3);
    // For example, KUP must give its 32 fields followed by " RECORDS 1 DELETED 0".
    EXPECT_EQ(layout_of(c.file), *c.layout + " RECORDS " + std::to_string(c.rows) + " DELETED 0");
  }
  // No creator touches an index, and none shows anything.
  for (const auto& entry : std::filesystem::directory_iterator(data_))
    EXPECT_NE(entry.path().extension(), ".NTX") << entry.path();
  // A successful create shows no box.
  EXPECT_TRUE(ui_log().empty()) << transcript();
}

TEST_F(TableCreators, NewCustomerListHoldsOnlyTheWalkInCustomer) {
  name_tables();
  KUP({});
  add_rows("KUP.DBF", {{{"KUDS_", "0042"}, {"KUDN_", "OLD CUSTOMER"}}});
  // KUP replaces a list that exists, then writes the walk-in customer.
  KUP({});
  // Fields are joined by "|" and padded to their widths; the eight spaces are the empty DATO_
  // date. The row KUDS_ "0042" is gone because the second call replaced the file.
  EXPECT_EQ(rows_of("KUP.DBF", "KUDS_,KUDO_,KUDN_,KONT_,KUDU_,DATO_"),
            std::vector<std::string>{"0001|2|DNEVNI PAZAR - SVI PROLAZNI KUPCI       |2020      |" +
                                     std::string(40, ' ') + "|        "});
}

TEST_F(TableCreators, ReplaceTheirTableButNotItsIndexes) {
  name_tables();
  KASASTAV({});
  add_rows("KASA_11.DBF", {{{"BRJ0_", "1"}}, {{"BRJ0_", "2"}}});
  ASSERT_TRUE(KASASTAV_NTX({}).as_logical());
  // Taken before the table is replaced, so the comparison below shows that creating a table never
  // rewrites its index.
  std::string index = bytes_of("KASAB_11.NTX");
  KASASTAV({});
  EXPECT_EQ(layout_of("KASA_11.DBF"), kItemLayout + " RECORDS 0 DELETED 0");
  EXPECT_EQ(bytes_of("KASAB_11.NTX"), index);
}

TEST_F(TableCreators, LeaveATableInUseAsItIs) {
  name_tables("02", "05");
  for (const CreatorCase& c : kCreators) {
    SCOPED_TRACE(c.name);
    c.creator({});
    // The added row makes a replaced file differ from the saved bytes.
    add_rows(c.file, {Row{}});
    std::string before = bytes_of(c.file);
    // Another user has the table open (shared, as the sales screen does).
    ::tables::select_area(9);
    // The shared open in area 9 makes the creator's exclusive create fail as Locked.
    ASSERT_TRUE(::tables::use(c.file, {.exclusive = false}).ok());
    ::tables::select_area(3);
    // The queued answer to the network box the creator shows.
    answers({"1"});
    c.creator({});
    EXPECT_EQ(::tables::current_area(), 3);
    EXPECT_EQ(bytes_of(c.file), before);
    ASSERT_EQ(ui_log().size(), 1u) << transcript();
    EXPECT_EQ(ui_log()[0].detail.substr(0, 7), "network");
    // The network box names the file that could not be replaced, here the file name itself.
    EXPECT_EQ(ui_log()[0].lines.back(), c.file);
    ::tables::select_area(9);
    // The other user's table is closed so the next creator finds its file free.
    EXPECT_OK(::tables::close_area());
  }
}

}  // namespace
}  // namespace mostran::db
