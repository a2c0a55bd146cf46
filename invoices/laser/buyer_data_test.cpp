/*
 * Checks the four buyer look-ups against small tables made fresh for each test: KUP and DOB
 * partners indexed by code, the pupil register UCENICI, and SPISAK, a one-record document table
 * that stands as the caller's selected area. Results are compared as the thirteen texts joined in
 * brackets, and the caller's area must still be selected afterwards. A scripted front end records
 * the boxes and wait notices a look-up shows, so a test can require that a failure is told, that a
 * build is announced, or that nothing appears. Some tests also change the tables from outside the
 * program to show that no look-up takes another partner's data.
 */
#include "invoices/laser/buyer_data.h"

#include <gtest/gtest.h>

#include <functional>

#include "invoices/laser/laser_folder_fixture.h"
#include "platform/ui/scripted_front_end.h"
#include "runtime/cp1250.h"
#include "runtime/xbase_text.h"
#include "testing/outside_writers.h"
#include "testing/status_checks.h"

namespace invoices::laser {
namespace {

using testing::make_table;
using testing::Row;

// The school case expects the first 37 characters of this name, so the look-up's own cut shows
// apart from the field's cut to 40.
const std::string kLongName = "Osnovna skola Vuk Karadzic Novi Beograd 1";  // 41 bytes, cut to 40 by the field

// Every partner has the same fields apart from code and name, so one expected tail fits any found
// partner. The spaces around TFON_, TLEX_ and MBR_ show the trimming of the Trimmed fields.
Row partner(const std::string& code, const std::string& name) {
  return {{"KUDS_", code},         {"KUDO_", "K"},
          {"KUDN_", name},         {"POST_", "11000"},
          {"MEST_", "Beograd"},    {"ADRE_", "Bulevar kralja Aleksandra 1"},
          {"REPU_", "Srbija"},     {"LICE_", "Petar Petrovic"},
          {"TFON_", "  011/123 "}, {"TLEX_", " 011/456"},
          {"PIB_", "100200300"},   {"MBR_", " 07654321 "}};
}

// Field values as they come out of a C field of that width.
std::string w(const std::string& text, int width) { return rt::padr(text, width); }

// Brackets around each element keep a single blank, an empty text and padding distinct in the
// compared string. The overload below builds the expected side the same way.
std::string joined(const BuyerData& d) {
  std::string out;
  for (const std::string& e : d) out += "[" + e + "]";
  return out;
}

std::string joined(std::initializer_list<std::string> items) {
  std::string out;
  for (const std::string& e : items) out += "[" + e + "]";
  return out;
}

// What the look-ups showed: the boxes, each as its lines joined by "|".
std::vector<std::string> boxes_shown(const ui::ScriptedFrontEnd& script) {
  std::vector<std::string> out;
  for (const ui::LogEntry& e : script.log()) {
    if (e.kind != ui::LogEntry::Kind::Box) continue;
    std::string text;
    // Lines are joined with "|" so that one prefix can match a box's first line and the start of
    // its cause on the next line.
    for (const std::string& line : e.lines) text += (text.empty() ? "" : "|") + line;
    out.push_back(text);
  }
  return out;
}

// ... and the wait notices of the index builds they said.
std::vector<std::string> builds_said(const ui::ScriptedFrontEnd& script) {
  std::vector<std::string> out;
  for (const ui::LogEntry& e : script.log())
    if (e.kind == ui::LogEntry::Kind::Wait) out.push_back(e.title);
  return out;
}

class BuyerDataTest : public ::testing::Test {
 protected:
  // SPISAK is opened shared and left selected, standing for the document a caller is on when it
  // asks for a buyer.
  void SetUp() override {
    make_table("KUP", testing::partner_fields(), {partner("0101", "Prodavnica Jelena"), partner("0051", kLongName)},
               "KUP_S", "KUDS_");
    make_table("DOB", testing::partner_fields(), {partner("0007", "Izdavac Zavod")}, "DOB_S", "KUDS_");
    // P22 appears twice, and the first of the two has spaces around its name parts. The pupil case
    // therefore shows both that the first match is taken and that PREZIME_ and IME_ are trimmed
    // into "Ilic Marko".
    make_table("UCENICI", testing::pupil_fields(),
               {{{"KUDS_", "P1"}, {"PREZIME_", "Jovanovic"}, {"IME_", "Ana"}, {"MESTO_", "Nis"}},
                {{"KUDS_", "P22"},
                 {"PREZIME_", " Ilic "},
                 {"IME_", " Marko "},
                 {"POSTA_", "18000"},
                 {"MESTO_", "Nis"},
                 {"ADRESA_", "Obilicev venac 2"},
                 {"KONTAKT_", "majka Vera"},
                 {"TEL3_", "064/111"},
                 {"TEL1_", "018/222"},
                 {"JMBG_", "0101005730011"}},
                {{"KUDS_", "P22"}, {"PREZIME_", "Drugi"}, {"IME_", "Isti"}}});
    // DOBS_ "0101" makes an empty code in customer_data resolve to a customer that exists. DOBN_
    // is the name every customer case expects, padded to 40.
    make_table("SPISAK", {{"DOBS_", 'C', 4}, {"DOBN_", 'C', 40}},
               {{{"DOBS_", "0101"}, {"DOBN_", "Kupac iz dokumenta"}}});
    tables::select_area(0);
    EXPECT_OK(tables::use("SPISAK", {.alias = "SPISAK", .exclusive = false}));
  }
  testing::LaserFolder folder_;
};

TEST_F(BuyerDataTest, EachVariantFoundNotFoundAndEmpty) {
  const std::string kupac = w("Kupac iz dokumenta", 40);
  // The First37 fields come back padded to their field widths (24 and 30 here) because each width
  // is under 37, so left(…, 37) keeps the padding. Telex and phone come back trimmed.
  const std::string found_tail = "[" + w("11000", 5) + "][" + w("Beograd", 24) + "][" +
                                 w("Bulevar kralja Aleksandra 1", 30) + "][" + w("Srbija", 30) + "][" +
                                 w("Petar Petrovic", 30) + "][011/456][011/123]";
  struct Case {
    const char* name;
    std::function<BuyerData()> call;
    std::string expected;
  };
  // Case notes: a customer keeps DOBN_ as its name even when not found. A blank code of four
  // spaces gives all blanks, with no code kept. Publisher "0101" exists only in KUP, so DOB
  // reports it not found. The publisher name is the left 37 of its 40-wide padded field. Bare
  // "P22" misses because KUDS_ is compared as stored, with padding to 6.
  const Case cases[] = {
      {"customer found: the name is the document's", [] { return customer_data("0101"); },
       "[0101][K][" + kupac + "]" + found_tail + "[ZA KUPCA][100200300][07654321]"},
      {"customer, no code: the document's buyer", [] { return customer_data(""); },
       "[0101][K][" + kupac + "]" + found_tail + "[ZA KUPCA][100200300][07654321]"},
      {"customer not found", [] { return customer_data("9999"); },
       joined({"9999", " ", kupac, " ", " ", " ", " ", " ", " ", " ", "ZA KUPCA", " ", " "})},
      {"school found: name cut to 37", [] { return school_data("0051"); },
       "[0051][K][" + kLongName.substr(0, 37) + "]" + found_tail + "[ZA KUPCA][100200300][07654321]"},
      {"school not found (all schools)", [] { return school_data("0000"); },
       joined({"0000", " ", " ", " ", " ", " ", " ", " ", " ", " ", "ZA KUPCA", " ", " "})},
      {"school, blank code", [] { return school_data("    "); },
       joined({" ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " "})},
      {"publisher found in DOB", [] { return publisher_data("0007"); },
       "[0007][K][" + w("Izdavac Zavod", 37) + "]" + found_tail + "[ZA IZDAVAČA][100200300][07654321]"_w},
      {"publisher not found", [] { return publisher_data("0101"); },
       joined({"0101", " ", " ", " ", " ", " ", " ", " ", " ", " ", "ZA IZDAVAČA"_w, " ", " "})},
      {"pupil found: the first of two", [] { return pupil_data(w("P22", 6)); },
       joined({w("P22", 6), " ", "Ilic Marko", "18000", "Nis", "Obilicev venac 2", "SRBIJA", "majka Vera", "064/111",
               "018/222", "KUPAC", "0101005730011", "0101005730011"})},
      {"pupil code matched only after trimming: not found", [] { return pupil_data("P22"); },
       joined({"P22", " ", " ", " ", " ", " ", " ", " ", " ", " ", "ZA KUPCA", " ", " "})},
      {"pupil, empty code", [] { return pupil_data(""); },
       joined({" ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " "})},
  };
  tables::select_area(0);
  // The pupil register is opened under the alias SIF, the alias pupil_data selects.
  ASSERT_TRUE(tables::use("UCENICI", {.alias = "SIF", .exclusive = false}).ok());
  tables::select_alias("SPISAK");
  // The recorded area is the caller's, checked after each call.
  const int caller = tables::current_area();
  for (const Case& c : cases) {
    EXPECT_EQ(joined(c.call()), c.expected) << c.name;
    EXPECT_EQ(tables::current_area(), caller) << c.name;
  }
}

// pupil_data moves SIF and leaves it there: on the match, or at end of file when a search fails.
TEST_F(BuyerDataTest, PupilRegisterIsLeftOnThePupilOrAtItsEnd) {
  tables::select_area(0);
  ASSERT_TRUE(tables::use("UCENICI", {.alias = "SIF", .exclusive = false}).ok());
  tables::select_alias("SPISAK");
  pupil_data(w("P22", 6));
  tables::select_alias("SIF");
  // Record 2 is the first of the two P22 records, so the locate stops at the first match.
  EXPECT_EQ(tables::recno(), 2u);
  tables::select_alias("SPISAK");
  pupil_data("NEMA");
  tables::select_alias("SIF");
  // A code that is not in the register runs the locate to end of file.
  EXPECT_TRUE(tables::eof());
}

TEST_F(BuyerDataTest, TablesMissingBusyOrNotOpenGiveTheNotFoundValues) {
  const std::string not_found_school =
      joined({"0051", " ", " ", " ", " ", " ", " ", " ", " ", " ", "ZA KUPCA", " ", " "});
  const std::string not_found_pupil = joined({"P1", " ", " ", " ", " ", " ", " ", " ", " ", " ", "ZA KUPCA", " ", " "});
  // The pupil register not open.
  EXPECT_EQ(joined(pupil_data("P1")), not_found_pupil);
  // KUP held exclusively by another open.
  tables::select_area(0);
  // Another area holds KUP exclusively, so the look-up's shared open fails and must give the
  // not-found values.
  ASSERT_TRUE(tables::use("KUP", {.alias = "DRZI", .exclusive = true}).ok());
  tables::select_alias("SPISAK");
  EXPECT_EQ(joined(school_data("0051")), not_found_school);
  // open_partner clears neterr after the failed open, so a caller's later check of neterr does not
  // see this failure.
  EXPECT_FALSE(tables::neterr());
  tables::select_alias("DRZI");
  EXPECT_OK(tables::close_area());
  // The alias "KUP" already taken by another table.
  tables::select_area(0);
  // With DOB opened under the alias KUP, the look-up's own open under that alias fails, which must
  // also give not found.
  ASSERT_TRUE(tables::use("DOB", {.alias = "KUP", .exclusive = false}).ok());
  tables::select_alias("SPISAK");
  EXPECT_EQ(joined(school_data("0051")), not_found_school);
  tables::select_alias("KUP");
  EXPECT_OK(tables::close_area());
  tables::select_alias("SPISAK");
  // KUP.DBF missing.
  std::filesystem::remove(folder_.file("KUP.DBF"));
  // Without KUP.DBF, look_up_partner returns before opening anything.
  EXPECT_EQ(joined(school_data("0051")), not_found_school);
  // The customer's name is set from DOBN_ after the look-up, whatever the look-up found.
  EXPECT_EQ(customer_data("0101")[kBuyerName], w("Kupac iz dokumenta", 40));
}

// A copy of the data folder (a backup restored, a folder moved to another
// computer) keeps its indexes: nothing is built again, and the buyer's data
// are there.
TEST_F(BuyerDataTest, ACopiedDataFolderKeepsTheBuyersData) {
  // Both copies, cp -a and a tar round trip, must leave the copied index judged to fit its copied
  // table.
  const std::vector<std::vector<std::string>> copiers[] = {
      {{"cp", "-a", "KUP.DBF", "KUP_S.NTX", "DOB.DBF", "DOB_S.NTX", "KOPIJA"}},
      {{"tar", "-cf", "kopija.tar", "KUP.DBF", "KUP_S.NTX", "DOB.DBF", "DOB_S.NTX"},
       {"tar", "-xf", "kopija.tar", "-C", "KOPIJA"}},
  };
  auto& script = ui::install_script({});
  // These are the index bytes before copying, compared after the look-ups to show that no rebuild
  // rewrote the copy.
  const std::string index = tables::testing::slurp("KUP_S.NTX");
  for (const auto& commands : copiers) {
    SCOPED_TRACE(commands[0][0]);
    // Each round starts from the data folder, since the previous round ended inside KOPIJA.
    std::filesystem::current_path(folder_.path());
    std::filesystem::remove_all("KOPIJA");
    std::filesystem::create_directory("KOPIJA");
    for (const auto& command : commands) ASSERT_EQ(testkit::run(command).status, 0) << command[0];
    // From here the look-ups work on the copies in KOPIJA.
    std::filesystem::current_path(folder_.file("KOPIJA"));
    EXPECT_EQ(school_data("0051")[kBuyerTaxNumber], "100200300");
    EXPECT_EQ(publisher_data("0007")[kBuyerTaxNumber], "100200300");
    EXPECT_EQ(tables::testing::slurp("KUP_S.NTX"), index);
  }
  // An empty log means no wait notice and no box: no index was built and no look-up failed.
  EXPECT_TRUE(script.log().empty());
}

// An index left behind by a PACK of its table, or missing, is built again
// for the lookup, and the build is said while it runs; when that cannot be
// done a box says so, naming the code looked up.
TEST_F(BuyerDataTest, AnIndexThatDoesNotServeItsTableIsBuiltAgainOrTold) {
  auto& script = ui::install_script({});
  // Opens KUP in another area and deletes and packs away its first record, so the record numbers
  // in KUP_S.NTX no longer match the table. It then closes the table, and KeepSelection restores
  // the selection.
  const auto pack_alone = [] {
    tables::KeepSelection keep;
    tables::select_area(0);
    ASSERT_TRUE(tables::use("KUP").ok());
    ASSERT_TRUE(tables::go_top().ok());
    ASSERT_TRUE(tables::delete_record().ok());  // 0101: 0051 becomes record 1
    ASSERT_TRUE(tables::pack().ok());
    ASSERT_TRUE(tables::close_area().ok());
  };
  pack_alone();
  // This disagreement is what sends open_partner into rebuild_code_index.
  ASSERT_FALSE(tables::index_agrees("KUP", "KUP_S"));
  // The rebuild runs inside the look-up, so 0051 is found at its new record number.
  EXPECT_EQ(school_data("0051")[kBuyerTaxNumber], "100200300");
  EXPECT_TRUE(tables::index_agrees("KUP", "KUP_S"));
  std::filesystem::remove(folder_.file("KUP_S.NTX"));
  // A missing index also fails index_agrees, so the same rebuild creates it.
  EXPECT_EQ(school_data("0051")[kBuyerTaxNumber], "100200300");
  // There is one wait notice per build, worded differently for a misfit index and a missing one.
  // No box appears because both builds succeeded.
  EXPECT_EQ(builds_said(script), (std::vector<std::string>{"Indeks KUP_S.NTX ne odgovara tabeli KUP.DBF: indeks se formira ponovo",
                                                           "Nema indeksa KUP_S.NTX: indeks se formira ponovo"}));
  EXPECT_TRUE(boxes_shown(script).empty());

  // Left behind again while another register holds the table: it cannot be
  // built again now.
  const std::string before_pack = tables::testing::slurp("KUP_S.NTX");
  pack_alone();
  // Writing back the pre-pack index bytes after a second pack makes the index misfit the table
  // again.
  tables::testing::spit("KUP_S.NTX", before_pack);
  tables::select_area(0);
  // A shared hold in another area makes the rebuild's exclusive open fail, so the look-up can only
  // tell the cause.
  ASSERT_TRUE(tables::use("KUP", {.alias = "DRUGA_KASA", .exclusive = false}).ok());
  tables::select_alias("SPISAK");
  // Queues the answer that closes the box.
  script.add("1");
  EXPECT_EQ(school_data("0051")[kBuyerTaxNumber], " ");
  std::vector<std::string> shown = boxes_shown(script);
  ASSERT_EQ(shown.size(), 1u);
  // The box names the code looked up, and its second line begins with the cause, which names
  // KUP.DBF.
  EXPECT_TRUE(shown[0].starts_with("Podaci za šifru 0051 iz KUP.DBF nisu pročitani:|KUP.DBF"_w)) << shown[0];
  EXPECT_FALSE(tables::neterr());

  // A damaged index is told too.
  tables::select_alias("DRUGA_KASA");
  EXPECT_OK(tables::close_area());
  tables::select_alias("SPISAK");
  // Junk bytes replace the index while the table is free again; the second box must name the index
  // file.
  tables::testing::spit("KUP_S.NTX", "spoiled");
  script.add("1");
  EXPECT_EQ(school_data("0051")[kBuyerTaxNumber], " ");
  shown = boxes_shown(script);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[1].find("KUP_S.NTX"), std::string::npos) << shown[1];
}

// The customers' table changed where it lies by another program while the
// register runs, its indexes left as they were: packed with a customer
// appended after it, or emptied with one appended (the count and the
// header's other bytes as they were). No look-up takes another partner's
// data: the first that meets the change says so, naming the code looked up
// (the record it met may be under another key, the opening's first one),
// and marks the table's indexes, the one by name too; the next builds them
// all again, says each build, and finds every customer.
TEST_F(BuyerDataTest, ATableChangedInPlaceElsewhereNeverGivesAnotherPartnersData) {
  // Skips where the helpers that write the table from outside the program are not available.
  if (const char* missing = testkit::missing_writers()) GTEST_SKIP() << missing;
  struct Case {
    const char* name;
    std::function<void(const std::string&)> change;
    const char* code;  // looked up first
    std::string cause;  // in the first look-up's box
    std::vector<std::string> found;  // codes found afterwards
    const char* gone;  // a code no longer there
  };
  // The expected cause names the index key where the change was met. After the pack this is the
  // code looked up; after the emptying it is 0101, the index's first key, though 5877 was sought.
  const std::vector<Case> cases = {
      {"packed, one appended",
       [](const std::string& t) {
         testkit::mark_deleted_elsewhere(t, {2}, true);
         testkit::append_elsewhere(t, {{"KUDS_", "NOVI"}, {"KUDN_", "Novi kupac"}});
       },
       "SZHN", "KUP_S.NTX: stavka sa ključem \"SZHN\""_w, {"SZHN", "ZNDJ", "NOVI"}, "DUGA"},
      {"emptied, one appended",
       [](const std::string& t) {
         testkit::empty_elsewhere(t);
         testkit::append_elsewhere(t, {{"KUDS_", "5877"}, {"KUDN_", "Novi kupac"}});
       },
       "5877", "KUP_S.NTX: stavka sa ključem \"0101\""_w, {"5877"}, "0101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& script = ui::install_script({});
    // The table is made afresh in each round, with KUP_N by name built beside KUP_S. This shows
    // that marking reaches an index the look-up never opened.
    make_table("KUP", testing::partner_fields(),
               {partner("0101", "Prodavnica Jelena"), partner("DUGA", "Obrisani kupac"),
                partner("SZHN", "Skola Sezona"), partner("ZNDJ", "Zanatska radnja")},
               "KUP_S", "KUDS_");
    {
      tables::KeepSelection keep;
      tables::select_area(0);
      ASSERT_OK(tables::use("KUP"));
      ASSERT_OK(tables::index_on("KUDN_", "KUP_N"));
      ASSERT_OK(tables::close_area());
    }
    c.change(folder_.file("KUP.DBF"));
    script.add("1");
    // The first look-up gives only the not-found values, never the data of the record it met.
    EXPECT_EQ(joined(school_data(c.code)),
              joined({c.code, " ", " ", " ", " ", " ", " ", " ", " ", " ", "ZA KUPCA", " ", " "}));
    std::vector<std::string> shown = boxes_shown(script);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].starts_with("Podaci za šifru "_w + c.code + " iz KUP.DBF nisu pročitani:|"_w + c.cause))
        << shown[0];
    EXPECT_EQ(tables::index_state("KUP", "KUP_N"), tables::IndexState::Misfit);
    // The next look-up rebuilds both indexes. Then every remaining code, including the appended
    // one, is found, and the removed code is not.
    for (const std::string& code : c.found) EXPECT_EQ(school_data(code)[kBuyerCode], code);
    EXPECT_EQ(school_data(c.gone)[kBuyerName], " ");
    // There is still only the first box: the look-ups after the rebuild show nothing.
    EXPECT_EQ(boxes_shown(script).size(), 1u);
    EXPECT_EQ(builds_said(script),
              (std::vector<std::string>{"Indeks KUP_S.NTX ne odgovara tabeli KUP.DBF: indeks se formira ponovo",
                                        "Indeks KUP_N.NTX ne odgovara tabeli KUP.DBF: indeks se formira ponovo"}));
    for (const char* index : {"KUP_S.NTX", "KUP_N.NTX"}) {
      // An outside checker verifies each rebuilt index against the table file.
      const testkit::RunResult r = testkit::ntx_oracle(folder_.file("KUP.DBF"), folder_.file(index));
      EXPECT_EQ(r.status, 0) << index << ": " << r.out << r.err;
    }
  }
}

// OTIP "M3" counts as a material store, so nothing is looked up. The code shown is the document's
// DOBS_, here also 0101, beside MAG and MAG_NAZ. With "M8" the same code goes to KUP.DBF.
TEST_F(BuyerDataTest, MaterialStoreGetsItsOwnData) {
  rt::vars::set_public("MAG", "07");
  rt::vars::set_public("MAG_NAZ", "Magacin Zemun");
  rt::vars::set_public("OTIP", "M3");
  EXPECT_EQ(joined(customer_data("0101")), joined({"0101", " ", w("Kupac iz dokumenta", 40), "Magacin materijala 07",
                                                   " ", " ", "Magacin Zemun", " ", " ", " ", "ZA POGON", " ", " "}));
  rt::vars::set_public("OTIP", "M8");
  EXPECT_EQ(customer_data("0101")[kBuyerCaption], "ZA KUPCA");
  EXPECT_EQ(customer_data("0101")[kBuyerTaxNumber], "100200300");
}

TEST_F(BuyerDataTest, ExportsGiveThirteenTexts) {
  // The export must give the thirteen elements as an array even with no arguments. OZNAKE_OBJEKTA
  // gives an empty text.
  const rt::Value v = PODACI__O__KUPCU__IZDAVAC(rt::Args{});
  ASSERT_TRUE(v.is_array());
  EXPECT_EQ(v.as_array().size(), 13u);
  EXPECT_EQ(OZNAKE_OBJEKTA(rt::Args{}).as_text(), "");
}

}  // namespace
}  // namespace invoices::laser
