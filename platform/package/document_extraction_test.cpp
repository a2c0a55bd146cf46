/*
 * Tests how one archived invoice is extracted into work tables, and the fixed-column catalogue
 * entry. The fixture writes the store table SP_OB with store 05 and sets MAG to 05, so extraction
 * looks in FS_05 and FT_05. Those two tables exist only after a test calls archive(). rows() reads
 * a work table back through the variable that names it. Each test checks the result and also
 * checks that the caller's selected work area is unchanged.
 */
#include "platform/package/document_extraction.h"

#include <gtest/gtest.h>

#include "platform/package/catalogue.h"
#include "platform/package/document_records.h"
#include "platform/package/package_fixture.h"
#include "platform/ui/scripted_front_end.h"
#include "runtime/cp1250.h"
#include "runtime/folders.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"
#include "testing/files.h"
#include "testing/status_checks.h"

namespace package {
namespace {

using testing::make_table;

class ExtractionTest : public ::testing::Test {
 protected:
  ExtractionTest() {
    make_table("SP_OB.DBF", {{"SIFRA_", 'C', 2, 0}, {"NAZIV1_", 'C', 30, 0}, {"OZNAK_", 'C', 2, 0}},
               {{{"SIFRA_", "05"}, {"OZNAK_", "R0"}}});
    rt::vars::set_public("MAG", "05");
  }
  // Document 7 is listed and has three items. Document 8 has an item but no list row, and document
  // 9 is listed but has no items. Between them they produce each result checked in the first test.
  void archive() {
    make_table("FS_05.DBF", document_list_record(), {{{"BRJ0_", "7"}}, {{"BRJ0_", "9"}}});
    make_table("FT_05.DBF", invoice_item_record(),
               // The first item 10 % off: the buyer pays 108.00 with 18.00 VAT.
               {{{"BRJ0_", "7"}, {"PPUP_", 20}, {"VRED_MPR_", 120}, {"RABD_", 12}, {"DKUR_", 108}, {"VRED_VPR_", 100},
                 {"PPOD_", 18}},
                {{"BRJ0_", "8"}, {"PPUP_", 20}, {"VRED_MPR_", 999}, {"DKUR_", 999}},
                {{"BRJ0_", "7"}, {"PPUP_", 10}, {"VRED_MPR_", 55}, {"DKUR_", 55}, {"VRED_VPR_", 50}, {"PPOD_", 5}},
                {{"BRJ0_", "7"}, {"PPUP_", 20}, {"VRED_MPR_", 60}, {"DKUR_", 60}, {"VRED_VPR_", 50}, {"PPOD_", 10}}});
  }
  // The rows of a work table, each as "field=value ..." of the given fields.
  std::vector<std::string> rows(const char* var, std::vector<const char*> fields) {
    std::vector<std::string> out;
    EXPECT_OK(tables::use(rt::vars::get(var).text_or(""), {.new_area = true}));
    for (testkit::must(tables::go_top()); !tables::eof(); testkit::must(tables::skip())) {
      std::string row;
      for (const char* f : fields)
        row += (row.empty() ? "" : " ") +
               rt::alltrim(tables::field_get(f).text_or(rt::num_text(tables::field_get(f).number_or(0))));
      out.push_back(row);
    }
    EXPECT_OK(tables::close_area());
    return out;
  }
  testing::DataFolder data{"extraction"};
};

TEST_F(ExtractionTest, ResultsForMissingUnlistedAndEmptyDocuments) {
  // Before archive() neither FS_05 nor FT_05 exists, so the same number gives kNoArchive.
  EXPECT_EQ(DOKUMENT_IZDVAJANJE_NAPRAVI("7"), kNoArchive);
  archive();
  EXPECT_EQ(DOKUMENT_IZDVAJANJE_NAPRAVI("8"), kNotListed);  // items but no list row
  EXPECT_EQ(DOKUMENT_IZDVAJANJE_NAPRAVI("9"), kNoItems);
  // None of these results leaves a work table named in radni_DOK.
  EXPECT_TRUE(rt::vars::get("radni_DOK").is_nil());
}

// A list or items table that cannot be read through is a failure told in a
// box naming it, not a missing or empty document; no work table is left.
TEST_F(ExtractionTest, ADamagedArchiveIsAFailureNamedInABox) {
  for (const char* damaged : {"FS_05.DBF", "FT_05.DBF"}) {
    SCOPED_TRACE(damaged);
    archive();
    // Cutting off the last 20 bytes leaves a table whose records cannot all be read. Each pass
    // damages one table, and archive() first rewrites both.
    std::string bytes = testkit::slurp(damaged);
    bytes.resize(bytes.size() - 20);
    testkit::spit(damaged, bytes);
    // The script supplies the single answer the box asks for, so the test never waits on input.
    ui::ScriptedFrontEnd& fe = ui::install_script({"1"});
    EXPECT_EQ(DOKUMENT_IZDVAJANJE_NAPRAVI("7"), kFailed);
    ASSERT_EQ(fe.log().size(), 1u);
    EXPECT_EQ(fe.log()[0].lines.at(0), "Tabela je oštećena:"_w);
    EXPECT_EQ(fe.log()[0].lines.at(1).rfind(damaged, 0), 0u) << fe.log()[0].lines.at(1);
    EXPECT_TRUE(rt::vars::get("radni_DOK").is_nil());
    EXPECT_EQ(tables::current_area(), 1);
  }
}

TEST_F(ExtractionTest, ItemsRatesAndCurrenciesOfTheDocument) {
  archive();
  // EUR at 117.5 gets a currency row; USD, with rate 0, gets none.
  make_table("VALUTE.DBF", {{"VALU_", 'C', 3, 0}, {"KURS_", 'N', 10, 4}},
             {{{"VALU_", "EUR"}, {"KURS_", 117.5}}, {{"VALU_", "USD"}, {"KURS_", 0}}});
  // Selecting area 4 first shows that the extraction gives the caller's area back.
  tables::select_area(4);
  // The number is matched with its surrounding spaces trimmed.
  EXPECT_EQ(DOKUMENT_IZDVAJANJE_NAPRAVI("  7 "), kExtracted);
  EXPECT_EQ(tables::current_area(), 4);
  // Only document 7's items appear, in table order; document 8's item is left out.
  EXPECT_EQ(rows("radni_DOK", {"BRJ0_", "VRED_MPR_"}), (std::vector<std::string>{"7 120", "7 55", "7 60"}));
  // Per rate what the buyer pays, the VAT in it and the difference.
  EXPECT_EQ(rows("radni_TAR", {"PPUP_", "OSNOVICA_", "PPOD_", "VRED_MPR_"}),
            (std::vector<std::string>{"10 50 5 55", "20 140 28 168"}));
  // The whole document pays 108+55+60 = 223, and 223 / 117.5 = 1.8979, shown as 1.90.
  EXPECT_EQ(rows("radni_VAL", {"VALU_", "IZNOS_"}), (std::vector<std::string>{"EUR 1.90"}));
  DOKUMENT_IZDVAJANJE_UKLONI();
  for (const char* var : {"radni_DOK", "radni_TAR", "radni_VAL"})
    EXPECT_FALSE(rt::file_exists(rt::vars::get(var).text_or("") + ".DBF")) << var;
}

TEST_F(ExtractionTest, CatalogueEntryInFixedColumns) {
  make_table(
      "KATALOG.DBF",
      {{"ROBS_", 'C', 5, 0},
       {"NAZIV_", 'C', 25, 0},
       {"IZDAVAC_", 'C', 25, 0},
       {"ISBN_", 'C', 15, 0},
       {"GODINA_", 'C', 5, 0}},
      {{{"ROBS_", "00002"}, {"NAZIV_", "Citanka"}, {"IZDAVAC_", "Zavod"}, {"ISBN_", "978-86"}, {"GODINA_", "2024"}}});
  // Before ROX_OPEN the entry is 79 blanks.
  EXPECT_EQ(ROX_PRINT("00002"), std::string(79, ' '));  // closed
  tables::select_area(2);
  ROX_OPEN(true);
  EXPECT_EQ(tables::current_area(), 2);
  // Columns are code 0-4, name 6-30, publisher 32-56, ISBN 58-72 and year 74-78, each padded right
  // with one blank between. Fields of 5+25+25+15+5 plus 4 gaps make 79.
  const std::string entry = ROX_PRINT("00002");
  ASSERT_EQ(entry.size(), 79u);
  EXPECT_EQ(entry.substr(0, 5), "00002");
  EXPECT_EQ(entry.substr(6, 25), rt::padr("Citanka", 25));
  EXPECT_EQ(entry.substr(32, 25), rt::padr("Zavod", 25));
  EXPECT_EQ(entry.substr(58, 15), rt::padr("978-86", 15));
  EXPECT_EQ(entry.substr(74, 5), "2024 ");
  // A code with no catalogue row also gives 79 blanks.
  EXPECT_EQ(ROX_PRINT("00009"), std::string(79, ' '));
  ROX_OPEN(false);
  // Area 0 for the alias shows that ROX_OPEN(false) closed the catalogue.
  EXPECT_EQ(tables::area_of("ROX_KAT"), 0);
}

}  // namespace
}  // namespace package
