#include "invoices/documents/item_filling.h"

#include <gtest/gtest.h>

#include "invoices/documents/documents_fixture.h"
#include "invoices/documents/work_tables.h"
#include "platform/base/temp_names.h"
#include "runtime/cp1250.h"
#include "runtime/xbase_date.h"
#include "testing/english_words.h"

namespace invoices::documents {
namespace {

class ItemFillingTest : public testing::ShopFolders {
 protected:
  // The buyer 0042's list: A1 plain, A2 undelivered, A3 already invoiced,
  // A4 with its code among blanks; then another buyer's and a longer code's.
  void list() {
    articles({
        {{"ROBS_", "A1"},
         {"ROBN_", "Prvi"},
         {"ROBK_", " 8600001 "},
         {"DOBK_", "KAT-1"},
         {"VEZA_", "V1"},
         {"VEZA1_", "0042"},
         {"VEZA2_", "N1"},
         {"DOBS_", "D1"},
         {"PPUP_", 20},
         {"CENA_MPR_", 120},
         {"ZALI_", 2}},
        {{"ROBS_", "A2"}, {"FLAG_", "X"}, {"VEZA1_", "0042"}, {"PPUP_", 10}, {"CENA_VPR_", 50}, {"ZALI_", 1}},
        {{"ROBS_", "A3"}, {"FLAG_", "F"}, {"VEZA1_", "0042"}, {"PPUP_", 0}, {"CENA_VPR_", 10}, {"ZALI_", 1}},
        {{"ROBS_", "A4"}, {"VEZA1_", " 0042 "}, {"PPUP_", 20}, {"CENA_VPR_", 100}, {"CENA_NAB_", 70}, {"ZALI_", 1}},
        {{"ROBS_", "B1"}, {"VEZA1_", "0001"}, {"PPUP_", 20}, {"CENA_VPR_", 100}, {"ZALI_", 1}},
        {{"ROBS_", "B2"}, {"VEZA1_", "00420"}, {"PPUP_", 20}, {"CENA_VPR_", 100}, {"ZALI_", 1}},
    });
  }
  // Fills a new items table for the buyer on the selected record; its rows.
  std::vector<testing::Record> fill(const std::string& store = "20", const std::string& kind = "R1",
                                    bool expect = true) {
    const std::string items = base::GDE_TMP("f2");
    NAPRAVI_STAVKE_FAKTURA(rt::Args{rt::Value(items)});
    rt::vars::set_public("broj_fakture", "F20-0042");
    rt::vars::set_public("datum_fakture", rt::Value(rt::Date::from_ymd(2024, 3, 15)));
    rt::vars::set_public("xMAG", rt::Value(store));
    rt::vars::set_public("xTIP", rt::Value(kind));
    EXPECT_EQ(NAPUNI_STAVKE_FAKTURA(rt::Args{rt::Value(items)}), rt::Value(expect));
    EXPECT_EQ(tables::current_area(), 3);
    return expect ? read_table(tables::table_path(items)) : std::vector<testing::Record>{};
  }
  static std::vector<std::string> labels(const std::vector<testing::Record>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows) out.push_back(r.at("DISPLAY_"));
    return out;
  }
};

TEST_F(ItemFillingTest, OptionsChooseTheArticlesAndTheirNumbers) {
  if (const char* why = tables::testing::missing_readers()) GTEST_SKIP() << why;
  list();
  stores();
  buyer_selected();
  struct Case {
    const char* ini;
    std::vector<std::string> want;
  };
  const Case cases[] = {
      {"", {"(1) A1", "(2) A4"}},
      {"[FAKTURA]\nneisporuceno=DA\nfakturisano=NE\nbrojacstavki=DA\n", {"(1) A1", "(2) A2", "(4) A4"}},
      {"[FAKTURA]\nneisporuceno=NE\nfakturisano=da\nbrojacstavki=NE\n", {"(1) A1", "(2) A3", "(3) A4"}},
      {"[FAKTURA]\nneisporuceno=x\nfakturisano=DA\npolje_sifra=brojac\n", {"(1)", "(2)", "(3)", "(4)"}},
      {"[FAKTURA]\npolje_sifra=sifra-barkod\n", {"(1) A1   -8600001", "(2) A4   -"}},
      {"[FAKTURA]\npolje_sifra=BARKOD\n", {"(1) A1", "(2) A4"}},  // capitals: no known value
  };
  for (const Case& c : cases) {
    ini(c.ini);
    EXPECT_EQ(labels(fill()), c.want) << c.ini;
  }
}

TEST_F(ItemFillingTest, RowsCarryTheArticleThePricesAndTheTotal) {
  if (const char* why = tables::testing::missing_readers()) GTEST_SKIP() << why;
  list();
  stores({{"05", "R0"}, {"20", "R1"}, {"20", "K2"}});  // the last match wins
  buyer_selected();
  const std::string before = data.read("CROBA.DBF");
  auto rows = fill("20", "R0");
  EXPECT_EQ(rt::vars::get("xTIP"), rt::Value("K2"));
  ASSERT_EQ(rows.size(), 2u);
  const testing::Record& a1 = rows[0];
  EXPECT_EQ(a1.at("BRJ0_"), "F20-0042");
  EXPECT_EQ(a1.at("DAT0_"), "20240315");
  EXPECT_EQ(a1.at("VAL1_"), "20240315");
  EXPECT_EQ(a1.at("BRJ1_"), "N1 D1");
  EXPECT_EQ(a1.at("DOBS_"), "0042");
  EXPECT_EQ(a1.at("DOBO_"), "K");
  EXPECT_EQ(a1.at("MAGS_"), "20");
  EXPECT_EQ(a1.at("ROBK_"), " 8600001");
  EXPECT_EQ(a1.at("KOLI_"), "2.000");
  // No wholesale price: 120.00 less its VAT is 100.00, the sale price of a
  // wholesale store; purchase price none, so the wholesale one.
  EXPECT_EQ(a1.at("CENA_DEV_"), "100.00");
  EXPECT_EQ(a1.at("CENA_VPR_"), "100.00");
  EXPECT_EQ(a1.at("CENA_NAB_"), "100.00");
  EXPECT_EQ(a1.at("CENA_FAK_"), "95.00");
  EXPECT_EQ(a1.at("DKUR_"), "240.00");
  // Only the invoice price missing: the article's purchase price.
  const testing::Record& a4 = rows[1];
  EXPECT_EQ(a4.at("CENA_FAK_"), "70.00");
  EXPECT_EQ(a4.at("CENA_FBR_"), "70.00");
  EXPECT_EQ(a4.at("DKUR_"), "120.00");
  EXPECT_DOUBLE_EQ(rt::vars::get("ZBIR").as_number(), 360);
  EXPECT_EQ(data.read("CROBA.DBF"), before);  // the list is never changed

  // A retail store sells at the retail price, completed from the wholesale one.
  stores({{"05", "R0"}});
  rows = fill("05", "R0");
  EXPECT_EQ(rows[1].at("CENA_MPR_"), "120.00");
  EXPECT_EQ(rows[1].at("CENA_DEV_"), "120.00");
  EXPECT_DOUBLE_EQ(rt::vars::get("ZBIR").as_number(), 360);
}

TEST_F(ItemFillingTest, BuyerWithoutArticles) {
  if (const char* why = tables::testing::missing_readers()) GTEST_SKIP() << why;
  list();
  stores();
  buyer_selected("0777");
  EXPECT_TRUE(fill("20", "XX").empty());
  EXPECT_EQ(rt::vars::get("xTIP"), rt::Value("XX"));
  EXPECT_DOUBLE_EQ(rt::vars::get("ZBIR").as_number(), 0);
}

TEST_F(ItemFillingTest, MissingOrBusyListGivesItsBoxAndKeepsTheSelection) {
  buyer_selected();
  engine.script().add("1");
  fill("20", "R1", false);
  ASSERT_EQ(engine.script().log().size(), 1u);
  EXPECT_EQ(engine.script().log()[0].title, "STOP");
  EXPECT_EQ(engine.script().log()[0].lines, std::vector<std::string>{"NEMA LISTE ARTIKALA ZA FAKTURISANJE"});
  EXPECT_DOUBLE_EQ(rt::vars::get("ZBIR").as_number(), 0);

  list();
  tables::select_area(9);
  ASSERT_TRUE(tables::use("CROBA.DBF", {.alias = "DRUGI", .exclusive = true}).ok());  // another user's
  tables::select_area(3);
  engine.script().add("1");
  fill("20", "R1", false);
  EXPECT_EQ(engine.script().log().back().detail.rfind("network", 0), 0u);
  EXPECT_EQ(engine.script().log().back().lines.back(), "LISTE ARTIKALA ZA FAKTURISANJE");
}

// An amount no field of the items table can hold stops the invoice with a
// box that names, in Serbian, the record of the buyer's article list it
// came from, the field and the amount; never the temporary work table.
TEST_F(ItemFillingTest, AnAmountTheItemsTableCannotHoldIsToldByItsArticle) {
  articles({{{"ROBS_", "B1"}, {"VEZA1_", "0007"}, {"PPUP_", 20}, {"CENA_VPR_", 1}, {"ZALI_", 1}},
            {{"ROBS_", "A0"}, {"VEZA1_", "0042"}, {"PPUP_", 20}, {"CENA_VPR_", 1}, {"ZALI_", 1}},
            {{"ROBS_", "A1"}, {"VEZA1_", "0042"}, {"PPUP_", 20}, {"CENA_VPR_", 99999999}, {"ZALI_", 99999}}});
  stores();
  buyer_selected();
  engine.script().add("1");
  fill("20", "R1", false);
  ASSERT_EQ(engine.script().log().size(), 1u) << engine.script().transcript();
  const std::vector<std::string>& lines = engine.script().log()[0].lines;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Radna tabela fakture nije napravljena:"_w);
  EXPECT_EQ(lines[1].rfind("zapis 3 iz CROBA.DBF: polje ", 0), 0u) << rt::cp1250_to_utf8(lines[1]);
  EXPECT_NE(lines[1].find(") ne može da primi broj "_w), std::string::npos) << rt::cp1250_to_utf8(lines[1]);
  EXPECT_EQ(lines[1].find(".DBF", lines[1].find("CROBA.DBF") + 9), std::string::npos) << "no temporary table";
  EXPECT_EQ(testkit::english_words(lines[1]), std::vector<std::string>{}) << rt::cp1250_to_utf8(lines[1]);
}

}  // namespace
}  // namespace invoices::documents
