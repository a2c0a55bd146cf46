// The item variables against a real item table and article table, and the
// quantity texts.
#include "register/setup/item_variables.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/tables/work_areas.h"
#include "register/register_fixture.h"
#include "register/setup/quantity_text.h"
#include "register/tables/article_table.h"
#include "register/tables/item_tables.h"
#include "runtime/exports.h"
#include "runtime/named_vars.h"
#include "testing/status_checks.h"
#include "testing/process_state.h"

namespace mostran::setup {
namespace {

// Each test gets an item table with two rows and an article table with one row in the register
// folder, and starts with area 1 selected.
class ItemVariables : public test::RegisterFolder {
 protected:
  void SetUp() override {
    RegisterFolder::SetUp();
    ASSERT_TRUE(::tables::dbcreate("KBON_01.DBF", db::item_record()).ok());
    ASSERT_TRUE(::tables::dbcreate("KROBA_01.DBF", db::article_record()).ok());
    // Row 1 stores KIVO_ 77, so a later store shows whether KIVO_ was rewritten from the record
    // number.
    add_rows("KBON_01.DBF", {
                                {{"BRJ0_", "BLOK1"}, {"ROBS_", "00001"}, {"KOLI_", 1.5}, {"KIVO_", 77}},
                                {{"BRJ0_", "BLOK2"},
                                 {"ROBS_", "00002"},
                                 {"ROBN_", "Hleb"},
                                 {"KOLI_", 2},
                                 {"CENA_MPR_", 55.5},
                                 {"DAT0_", rt::Date::from_ymd(2024, 3, 5)}},
                            });
    add_rows("KROBA_01.DBF", {{{"ROBS_", "00009"},
                               {"ROBN_", "Mleko"},
                               {"ZALI_", 12.345},
                               {"CENA_MPR_", 99.99},
                               {"DOBS_", "0042"},
                               {"TARI_", "2"},
                               {"DAT0_", rt::Date::from_ymd(2023, 1, 2)}}});
    ::tables::select_area(1);
  }

  // Opens `table` exclusively under `alias` in a new area, then selects area 1.
  static void open(const std::string& table, const std::string& alias) {
    // A new area keeps area 1 free; the exports are then called from area 1 to check that they
    // select it again.
    ASSERT_TRUE(::tables::use(table, {.alias = alias, .new_area = true}).ok());
    ::tables::select_area(1);
  }
  static rt::Value var(const char* name) { return rt::vars::get(name); }
};

TEST_F(ItemVariables, CreateGivesBlankValuesAndReleaseRemovesThem) {
  // Set beforehand to show that creating overwrites an existing variable.
  rt::vars::set_public("YROBS", "X");
  rt::invoke(S_DOK_01, {1, 1});
  ASSERT_EQ(item_variables().size(), 44u);
  EXPECT_EQ(var("YROBS"), rt::Value(std::string(100, ' ')));
  EXPECT_EQ(var("YDAT1"), rt::Value(rt::Date{}));
  EXPECT_EQ(var("YKIVO"), rt::Value(0));
  // The number 0, the number 2 and a missing second argument each release all 44 variables.
  for (const rt::Args& off : {rt::Args{1, 0}, rt::Args{1, 2}, rt::Args{1}}) {
    rt::invoke(S_DOK_01, {1, 1});
    rt::invoke(S_DOK_01, off);
    for (const ItemVariable& v : item_variables()) EXPECT_FALSE(rt::vars::exists(v.variable)) << v.variable;
  }
}

TEST_F(ItemVariables, LoadThenStoreWritesTheRecordNumberIntoKIVO) {
  open("KBON_01.DBF", "RACUN");
  rt::invoke(S_DOK_01, {"RACUN", 1});
  ::tables::select_alias("RACUN");
  EXPECT_OK(::tables::go_to(2));
  ::tables::select_area(1);
  rt::invoke(S_DOK_02, {"RACUN"});
  // Loading through the alias still leaves area 1 selected.
  EXPECT_EQ(::tables::current_area(), 1);
  // ROBN_ comes back with its field width, 4 letters and 21 blanks, 25 in all.
  EXPECT_EQ(var("YROBN").text_or(""), "Hleb" + std::string(21, ' '));
  EXPECT_EQ(var("YKOLI"), rt::Value(2));
  EXPECT_EQ(var("YKIVO"), rt::Value(2));
  EXPECT_EQ(var("YDAT0"), rt::Value(rt::Date::from_ymd(2024, 3, 5)));

  // Passing the area number instead of the alias reaches the same table.
  rt::invoke(S_DOK_03, {::tables::area_of("RACUN")});
  ::tables::select_alias("RACUN");
  EXPECT_OK(::tables::go_to(1));
  rt::invoke(S_DOK_02, {"RACUN"});
  EXPECT_EQ(var("YKIVO"), rt::Value(1));
  rt::invoke(S_DOK_03, {"RACUN"});
  EXPECT_OK(::tables::close_all());
  // Row 1's KIVO_ 77 was replaced by its record number 1, and row 2 holds 2.
  EXPECT_EQ(rows_of("KBON_01.DBF", "BRJ0_,ROBS_,KIVO_"),
            (std::vector<std::string>{"BLOK1       |00001|      1", "BLOK2       |00002|      2"}));
}

TEST_F(ItemVariables, LoadWithoutVariablesLeavesNothingBehind) {
  open("KBON_01.DBF", "RACUN");
  // Loading assigns only to variables that exist, so none are created here.
  rt::invoke(S_DOK_02, {"RACUN"});
  EXPECT_FALSE(rt::vars::exists("YROBS"));
  // Storing without variables writes nothing.
  rt::invoke(S_DOK_03, {"RACUN"});
  EXPECT_OK(::tables::close_all());
  // Nothing was stored, so row 1 keeps KIVO_ 77.
  EXPECT_EQ(rows_of("KBON_01.DBF", "KIVO_")[0], "     77");
}

TEST_F(ItemVariables, BlankRowAndPastTheEnd) {
  open("KBON_01.DBF", "RACUN");
  rt::invoke(S_DOK_01, {"RACUN", 1});
  rt::vars::set_public("YROBS", "ZZZZZ");
  // The table is freshly opened, so its first row is current; blanking its fields leaves YROBS at
  // "ZZZZZ".
  rt::invoke(S_DOK_00, {"RACUN"});  // first row
  EXPECT_EQ(var("YROBS"), rt::Value("ZZZZZ"));
  ::tables::select_alias("RACUN");
  EXPECT_OK(::tables::go_bottom());
  // One skip past the last row puts the table at its end, where the store and the blanking below
  // do nothing.
  EXPECT_OK(::tables::skip(1));  // past the end: nothing written, nothing appended
  rt::invoke(S_DOK_03, {"RACUN"});
  rt::invoke(S_DOK_00, {"RACUN"});
  EXPECT_OK(::tables::close_all());
  const auto rows = rows_of("KBON_01.DBF", "BRJ0_,ROBS_,KOLI_,KIVO_,DAT0_");
  ASSERT_EQ(rows.size(), 2u);
  // Row 1 blanked: empty texts, quantity 0.000, KIVO_ 0 and an empty date shown as blanks.
  EXPECT_EQ(rows[0], "            |     |        0.000|      0|        ");
  // Row 2 is untouched and the count of 2 shows nothing was appended.
  EXPECT_EQ(rows[1].substr(0, 19), "BLOK2       |00002|");
}

TEST_F(ItemVariables, ArticleFillsSeventeenVariables) {
  open("KROBA_01.DBF", "ARTIKLI");
  rt::invoke(S_DOK_01, {1, 1});
  // Neither variable has an article field, so both must keep these values through S_ART_02.
  rt::vars::set_public("YDAT1", rt::Date::from_ymd(2020, 1, 1));
  rt::vars::set_public("YVRED_MPR", 5);
  rt::invoke(S_ART_02, {"ARTIKLI"});
  // YKOLI is filled from the article's stock field ZALI_.
  EXPECT_EQ(var("YKOLI"), rt::Value(12.345));
  EXPECT_EQ(var("YCENA_MPR"), rt::Value(99.99));
  EXPECT_EQ(var("YROBN").text_or(""), "Mleko" + std::string(20, ' '));
  EXPECT_EQ(var("YDOBS"), rt::Value("0042"));
  EXPECT_EQ(var("YTARI"), rt::Value("2"));
  EXPECT_EQ(var("YDAT0"), rt::Value(rt::Date::from_ymd(2023, 1, 2)));
  EXPECT_EQ(var("YDAT1"), rt::Value(rt::Date::from_ymd(2020, 1, 1)));
  EXPECT_EQ(var("YVRED_MPR"), rt::Value(5));
  // YBRJ0 has no article field and keeps its created blank.
  EXPECT_EQ(var("YBRJ0"), rt::Value(std::string(100, ' ')));
  int from_article = 0;
  for (const ItemVariable& v : item_variables()) from_article += v.article_field != nullptr;
  EXPECT_EQ(from_article, 17);
}

// Each result is five places wide: KG gives two decimals, L one, pak none, and 12.5 LIT does not
// fit, so it shows asterisks; negatives keep their sign.
TEST(QuantityText, DecimalsFollowTheUnit) {
  struct Case {
    const char* unit;
    double quantity;
    const char* text;
  };
  const Case cases[] = {
      {" kom ", 12, "   12"}, {"KG", 1.5, " 1.50"},  {"L", 2.25, "  2.3"},   {"BOX", 2.5, "    3"},
      {"KOMAD", 7, "    7"},  {"", 7, "    7"},      {"LIT", 12.5, "*****"}, {"KG", -1.5, "-1.50"},
      {"pak", 1.49, "    1"}, {"M", -0.05, " -0.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.unit) + " " + std::to_string(c.quantity));
    EXPECT_EQ(quantity_text(c.unit, c.quantity), c.text);
  }
}

TEST(QuantityText, ExportAssignsItsWorkingNames) {
  // Restores the process state the export changes when the test ends.
  testkit::ProcessStateGuard state;
  rt::vars::set_public("cKOLI", "");
  EXPECT_EQ(rt::invoke(XKOLICINA_DECIMALI, {"KG", 3}), rt::Value(" 3.00"));
  // The export also assigns its result to cKOLI and leaves no NN behind.
  EXPECT_EQ(rt::vars::get("cKOLI"), rt::Value(" 3.00"));
  EXPECT_FALSE(rt::vars::exists("NN"));
  EXPECT_EQ(rt::invoke(PUNIPUNI, {}), rt::Value());
}

}  // namespace
}  // namespace mostran::setup
