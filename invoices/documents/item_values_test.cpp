#include "invoices/documents/item_values.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>

#include "invoices/documents/store_kinds.h"
#include "platform/package/document_records.h"
#include "platform/package/package_fixture.h"
#include "platform/tables/work_areas.h"
#include "runtime/named_vars.h"
#include "testing/every_store_kind.h"
#include "testing/status_checks.h"
#include "testing/test_seed.h"

namespace invoices::documents {
namespace {

using Fields = std::map<std::string, double>;

// One invoice item row with the given fields, current in the selected area.
class ItemRow : public ::testing::Test {
 protected:
  void row(const Fields& fields) {
    EXPECT_OK(tables::dbcreate("STAVKE.DBF", package::invoice_item_record()));
    ASSERT_TRUE(tables::use("STAVKE.DBF", {.alias = "STA", .new_area = true}).ok());
    EXPECT_OK(tables::append_blank());
    for (const auto& [name, value] : fields) EXPECT_OK(tables::replace(name, rt::Value(value)));
  }
  double field(const std::string& name) { return tables::field_get(name).number_or(-999); }
  package::testing::DataFolder data{"item-values"};
};

TEST_F(ItemRow, WorkedExamplesAndRoundingOnStoredFields) {
  struct Case {
    const char* name;
    const char* sale_kind;
    Fields given;
    Fields want;
  };
  const Case cases[] = {
      {"retail, no discount, no purchase or invoice price",
       "MALOPRODAJA ROBE",
       {{"PPUP_", 20}, {"CENA_DEV_", 120}, {"KOLI_", 2}},
       {{"CENA_MPR_", 120},
        {"CENA_VPR_", 100},
        {"VRED_MPR_", 240},
        {"VRED_VPR_", 200},
        {"CENA_NAB_", 95},
        {"CENA_FAK_", 95},
        {"VRED_NAB_", 190},
        {"VRED_FAK_", 190},
        {"PPOD_", 40},
        {"CENA_FBR_", 0},
        {"VRED_FBR_", 0},
        {"RABD_", 0},
        {"DKUR_", 240}}},
      {"retail with 10 % discount",
       "MALOPRODAJA ROBE",
       {{"PPUP_", 20}, {"CENA_DEV_", 120}, {"KOLI_", 1}, {"RABP_", 10}},
       {{"RABD_", 12}, {"RABP_", 10}, {"PPOD_", 18}, {"CENA_FBR_", 2}, {"VRED_FBR_", 0}, {"DKUR_", 108}}},
      {"wholesale with 10 % discount",
       "VELEPRODAJA ROBE",
       {{"PPUP_", 20}, {"CENA_DEV_", 100}, {"KOLI_", 2}, {"RABP_", 10}, {"CENA_FBR_", 7}, {"VRED_FBR_", 8}},
       {{"CENA_MPR_", 120},
        {"CENA_VPR_", 100},
        {"VRED_VPR_", 200},
        {"RABD_", 20},
        {"PPOD_", 36},
        {"DKUR_", 216},
        {"CENA_FBR_", 7},
        {"VRED_FBR_", 8}}},
      // 20/120*0.21 is 0.034999... as a double: VAT 0.04 as a person computes it.
      {"retail VAT of a small price",
       "MALOPRODAJA ROBE",
       {{"PPUP_", 20}, {"CENA_DEV_", 0.21}, {"KOLI_", 1}},
       {{"CENA_VPR_", 0.17}, {"PPOD_", 0.04}, {"DKUR_", 0.21}}},
      // 0.10 - 0.005 stored at two decimals is 0.10, and the value is taken
      // from the stored price.
      {"95 % of a wholesale price stored rounded",
       "VELEPRODAJA ROBE",
       {{"PPUP_", 20}, {"CENA_DEV_", 0.10}, {"KOLI_", 3}},
       {{"CENA_NAB_", 0.10}, {"CENA_FAK_", 0.10}, {"VRED_NAB_", 0.30}, {"PPOD_", 0.06}, {"DKUR_", 0.36}}},
      // The percent comes back from the rounded amount: 0.33 of 3.33.
      {"discount percent from the rounded amount",
       "MALOPRODAJA ROBE",
       {{"PPUP_", 20}, {"CENA_DEV_", 3.33}, {"KOLI_", 1}, {"RABP_", 10}},
       {{"RABD_", 0.33}, {"RABP_", 9.9}, {"DKUR_", 3.00}}},
      {"a negative discount computes none",
       "MALOPRODAJA ROBE",
       {{"PPUP_", 20}, {"CENA_DEV_", 120}, {"KOLI_", 1}, {"RABP_", -5}, {"RABD_", 3}},
       {{"RABP_", -5}, {"RABD_", 3}, {"PPOD_", 19.5}, {"DKUR_", 117}}},
      {"purchase and invoice prices kept",
       "VELEPRODAJA ROBE",
       {{"PPUP_", 10}, {"CENA_DEV_", 100}, {"KOLI_", 1}, {"CENA_NAB_", 80}, {"CENA_FAK_", 90}},
       {{"CENA_NAB_", 80}, {"CENA_FAK_", 90}, {"VRED_NAB_", 80}, {"VRED_FAK_", 90}, {"DKUR_", 110}}},
      {"no quantity",
       "MALOPRODAJA ROBE",
       {{"PPUP_", 20}, {"CENA_DEV_", 120}, {"KOLI_", 0}},
       {{"VRED_MPR_", 0}, {"PPOD_", 0}, {"DKUR_", 0}}},
      {"a sale kind with a trailing blank values nothing",
       "MALOPRODAJA ROBE ",
       {{"PPUP_", 20}, {"CENA_DEV_", 120}, {"KOLI_", 2}},
       {{"CENA_MPR_", 0}, {"VRED_MPR_", 0}, {"DKUR_", 0}}},
  };
  // A rate of -100 % is no fault (an item row's PPUP_, N 5.1, cannot hold
  // it; the rate comes to the valuation through vat_in_price).
  EXPECT_EQ(vat_in_price(rt::Exact(50), rt::Exact(-100)), rt::Exact());
  for (const Case& c : cases) {
    row(c.given);
    FAKTURISANJE_MALOPRODAJE_VELEPRODAJE(rt::Args{rt::Value(c.sale_kind)});
    for (const auto& [name, value] : c.want) EXPECT_DOUBLE_EQ(field(name), value) << c.name << ": " << name;
    EXPECT_OK(tables::close_area());
  }
}

// Rows valued against the same valuation worked in whole para (prices and
// amounts in para, quantities in thousandths, rates in percent, discounts in
// tenths of a percent as the row keeps them): discounts of 90 to 100 %,
// where what is left after the discount is a few para and its VAT often
// exactly half a para, and a few ordinary ones.
TEST_F(ItemRow, HighDiscountsValueAsWorkedInWholePara) {
  using Para = long long;
  auto rounded = [](Para num, Para den) {  // num / den, halves away from zero
    const Para q = num / den, r = num % den;
    return 2 * (r < 0 ? -r : r) >= den ? q + (num < 0 ? -1 : 1) : q;
  };
  const unsigned seed = testkit::seed_from_env("KASA_VALUES_SEED", 71);
  std::mt19937 random(seed);
  auto between = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(random); };
  row({});
  int half_paras = 0;
  for (int i = 0; i < 2400; ++i) {
    const bool retail = i % 2 == 0;
    const Para rate = std::array<Para, 4>{20, 20, 10, 0}[static_cast<size_t>(between(0, 3))];
    const Para milli = between(0, 2) == 0 ? 1000 * between(1, 12) : between(1, 250000);
    const Para price = between(0, 4) == 0 ? between(1, 99999999) : between(1, 99999);
    const Para discount = i % 10 == 9 ? between(1, 899) : between(900, 1000);
    EXPECT_OK(tables::replace_all({{"PPUP_", rt::Value(static_cast<double>(rate))},
                                   {"KOLI_", rt::Value(static_cast<double>(milli) / 1000)},
                                   {"CENA_DEV_", rt::Value(static_cast<double>(price) / 100)},
                                   {"RABP_", rt::Value(static_cast<double>(discount) / 10)},
                                   {"CENA_NAB_", rt::Value(0)},
                                   {"CENA_FAK_", rt::Value(0)}}));
    ASSERT_OK(value_item(retail ? "MALOPRODAJA ROBE" : "VELEPRODAJA ROBE"));

    const Para unit_vat = retail ? rounded(price * rate, rate + 100) : rounded(price * rate, 100);
    const Para retail_price = retail ? price : price + unit_vat, wholesale_price = retail ? price - unit_vat : price;
    const Para retail_value = rounded(milli * retail_price, 1000),
               wholesale_value = rounded(milli * wholesale_price, 1000);
    const Para value = retail ? retail_value : wholesale_value;
    const Para rebate = rounded(value * discount, 1000);
    const Para left = value - rebate, vat_den = retail ? rate + 100 : 100;
    const Para vat = rounded(left * rate, vat_den);
    half_paras += left * rate > 0 && 2 * (left * rate % vat_den) == vat_den;
    std::map<std::string, Para> want = {
        {"CENA_MPR_", retail_price},
        {"CENA_VPR_", wholesale_price},
        {"VRED_MPR_", retail_value},
        {"VRED_VPR_", wholesale_value},
        {"RABD_", rebate},
        {"RABP_", value == 0 ? 0 : rounded(rebate * 1000, value)},  // tenths of a percent
        {"PPOD_", vat},
        {"DKUR_", retail ? left : left + vat},
    };
    if (retail) want["CENA_FBR_"] = rounded(value * rate, rate + 100) - vat;  // the VAT in the discount
    for (const auto& [name, para] : want) {
      const double scale = name == "RABP_" ? 10 : 100;
      ASSERT_EQ(field(name), static_cast<double>(para) / scale)
          << name << " of " << (retail ? "retail" : "wholesale") << " row " << i << ": " << milli << " x " << price
          << " at " << rate << " %, discount " << discount << ", seed " << seed;
    }
  }
  // The sweep reached the rows it is for.
  EXPECT_GT(half_paras, 100);
}

TEST_F(ItemRow, BuyerPriceAndAmountVariables) {
  row({{"PPUP_", 20}, {"CENA_DEV_", 100}, {"KOLI_", 3}});
  FAKTURISANJE_MALOPRODAJE_VELEPRODAJE(rt::Args{rt::Value("VELEPRODAJA ROBE")});
  EXPECT_DOUBLE_EQ(rt::vars::get("VRED_KUPAC").as_number(), 360);
  EXPECT_DOUBLE_EQ(rt::vars::get("CENA_KUPAC").as_number(), 120);
  EXPECT_OK(tables::replace("KOLI_", rt::Value(0)));
  FAKTURISANJE_MALOPRODAJE_VELEPRODAJE(rt::Args{rt::Value("VELEPRODAJA ROBE")});
  EXPECT_DOUBLE_EQ(rt::vars::get("CENA_KUPAC").as_number(), 0);  // no quantity to divide by
  FAKTURISANJE_MALOPRODAJE_VELEPRODAJE(rt::Args{rt::Value("IZDAVANJE MATERIJALA")});
  EXPECT_DOUBLE_EQ(rt::vars::get("VRED_KUPAC").as_number(), 0);
}

// The store kinds: what sells at the retail price (on invoices and on
// school-book orders), the header mark, the material stores, and how an
// item of 100.00 at 20 % (a price that is the sale price) is valued. Every
// kind of the table, then codes that are no kind.
TEST_F(ItemRow, StoreKinds) {
  struct Case {
    const char* kind;
    bool retail_price;
    bool school_retail;
    char mark;
    bool material;
    const char* sale_kind;
    double dkur;      // the buyer's amount of one item
    double vred_vpr;  // its wholesale value
  };
  auto expect = [this](const Case& c) {
    EXPECT_EQ(sells_at_retail_price(c.kind), c.retail_price) << c.kind;
    EXPECT_EQ(school_order_at_retail_price(c.kind), c.school_retail) << c.kind;
    EXPECT_EQ(header_mark(c.kind), c.mark) << c.kind;
    EXPECT_EQ(is_material_store(c.kind), c.material) << c.kind;
    EXPECT_EQ(sale_kind_of(c.kind), c.sale_kind) << c.kind;
    const bool materials = std::string(c.sale_kind) == "VELEPRODAJA MATERIJALA";
    row({{"PPUP_", 20}, {"CENA_DEV_", 100}, {"CENA_VPR_", 100}, {"KOLI_", materials ? 2.5 : 1}});
    F_OBRACUN_ROBE(rt::Args{rt::Value(c.kind)});
    EXPECT_DOUBLE_EQ(field("DKUR_"), c.dkur) << c.kind;
    EXPECT_DOUBLE_EQ(field("VRED_VPR_"), c.vred_vpr) << c.kind;
    EXPECT_OK(tables::close_area());
  };
  const Case kinds[] = {
      {"R0", true, true, 'M', false, "MALOPRODAJA ROBE", 100, 83.33},
      {"R1", false, false, 'V', false, "VELEPRODAJA ROBE", 120, 100},
      {"R2", false, false, 'V', false, "VELEPRODAJA ROBE", 120, 100},
      {"R3", false, false, 'V', false, "VELEPRODAJA ROBE", 120, 100},
      {"R4", false, false, 'V', false, "VELEPRODAJA ROBE", 120, 100},
      {"R5", false, false, 'V', false, "VELEPRODAJA ROBE", 120, 100},
      {"R6", false, false, 'V', false, "VELEPRODAJA MATERIJALA", 0, 250},  // KOLI_ 2.5 x CENA_VPR_ 100
      {"R7", false, false, 'V', false, "VELEPRODAJA MATERIJALA", 0, 250},
      {"R8", false, false, 'V', false, "VELEPRODAJA MATERIJALA", 0, 250},
      {"R9", false, false, 'V', false, "VELEPRODAJA MATERIJALA", 0, 250},
      {"K1", true, true, 'M', false, "MALOPRODAJA KOMISION", 100, 83.33},
      {"K2", false, false, 'V', false, "VELEPRODAJA KOMISION", 120, 100},
      {"K3", false, false, 'V', false, "MALOPRODAJA KOMISION", 100, 83.33},
      {"K4", false, false, 'V', false, "VELEPRODAJA KOMISION", 120, 100},
      {"P1", false, false, 'V', false, "VELEPRODAJA PROIZVODA", 0, 0},
      {"P2", false, false, 'V', false, "VELEPRODAJA PROIZVODA", 0, 0},
      {"P3", false, false, 'V', false, "VELEPRODAJA PROIZVODA", 0, 0},
      {"P4", false, false, 'V', false, "VELEPRODAJA PROIZVODA", 0, 0},
      {"P5", false, false, 'V', false, "VELEPRODAJA PROIZVODA", 0, 0},
      {"P6", true, true, 'M', false, "MALOPRODAJA PROIZVODA", 100, 83.33},
      {"PJ", false, false, 'V', false, "IZDAVANJE MATERIJALA", 0, 0},
      {"M1", false, false, 'V', true, "IZDAVANJE MATERIJALA", 0, 0},
      {"M2", false, false, 'V', true, "IZDAVANJE MATERIJALA", 0, 0},
      {"M3", false, false, 'V', true, "IZDAVANJE MATERIJALA", 0, 0},
      {"M4", false, false, 'V', true, "IZDAVANJE MATERIJALA", 0, 0},
      {"M5", false, false, 'V', true, "IZDAVANJE MATERIJALA", 0, 0},
      {"M6", false, false, 'V', true, "IZDAVANJE MATERIJALA", 0, 0},
      {"M7", false, false, 'V', true, "IZDAVANJE MATERIJALA", 0, 0},
      {"M8", false, false, 'V', false, "VELEPRODAJA MATERIJALA", 0, 250},
      {"U1", false, true, 'M', false, "MALOPRODAJA ROBE", 100, 83.33},
  };
  testkit::for_every_store_kind(kinds, [&](const StoreKind&, const Case& c) { expect(c); });
  const Case no_kinds[] = {
      {"r0", false, false, 'V', false, "MALOPRODAJA ROBE", 100, 83.33},
      {"R0 ", false, false, 'V', false, "MALOPRODAJA ROBE", 100, 83.33},
      {"m1", false, false, 'V', false, "MALOPRODAJA ROBE", 100, 83.33},
      // The orders' test finds the kind in "R0,P6,U1,K1": a part of it passes.
      {"R", false, true, 'V', false, "MALOPRODAJA ROBE", 100, 83.33},
      {"0,P", false, true, 'V', false, "MALOPRODAJA ROBE", 100, 83.33},
      {"6,U", false, true, 'V', false, "MALOPRODAJA ROBE", 100, 83.33},
      {"K1,", false, false, 'V', false, "MALOPRODAJA ROBE", 100, 83.33},
      {"", false, false, 'V', false, "MALOPRODAJA ROBE", 100, 83.33},
  };
  for (const Case& c : no_kinds) expect(c);
}

// The VAT a price holds when it includes VAT, on the exact share: 0.03 at
// 20 % holds exactly half a para.
TEST(VatInPrice, Rates) {
  const char* cases[][3] = {{"300", "20", "50.00"}, {"300", "10", "27.27"},   {"300", "0", "0.00"},
                            {"110", "10", "10.00"}, {"100", "-100", "0.00"},  {"-120", "20", "-20.00"},
                            {"0.03", "20", "0.01"}, {"-0.03", "20", "-0.01"}, {"0.09", "20", "0.02"},
                            {"1.10", "8.5", "0.09"}};
  for (const auto& c : cases)
    EXPECT_EQ(vat_in_price(*rt::Exact::parse(c[0]), *rt::Exact::parse(c[1])).text(2), c[2]) << c[0] << " " << c[1];
}

}  // namespace
}  // namespace invoices::documents
