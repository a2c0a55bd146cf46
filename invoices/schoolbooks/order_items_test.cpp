#include "invoices/schoolbooks/order_items.h"

#include "invoices/documents/work_tables.h"
#include "invoices/schoolbooks/schoolbook_fixture.h"
#include "runtime/exports.h"
#include "runtime/xbase_number.h"

namespace invoices::schoolbooks {
namespace {

using testing::Record;

using Filler = bool (*)(const std::string&, documents::InvoiceContext&);

class OrderItemsTest : public testing::SchoolbookFolder {
 protected:
  void SetUp() override {
    SchoolbookFolder::SetUp();
    register_on("0124");
    rt::vars::set_public("broj_fakture", "F20-5107");
    rt::vars::set_public("datum_fakture", testing::day(15, 9));
    rt::vars::set_public("xMAG", "20");
  }
  // The items the filler wrote into a fresh items table: "publisher/article
  // copies retail-value VAT value-without-VAT" each.
  // The order's number, date and store come from the variables SetUp sets.
  std::vector<std::string> fill(Filler filler, bool expect = true) {
    const std::string items = data_file("ITEMS");
    std::filesystem::remove(items + ".DBF");
    rt::invoke(documents::NAPRAVI_STAVKE_FAKTURA, rt::Args{rt::Value(items)});
    documents::InvoiceContext invoice = documents::context_from_variables();
    EXPECT_EQ(filler(items, invoice), expect);
    EXPECT_DOUBLE_EQ(invoice.total, rt::vars::get("ZBIR").number_or(-1));
    EXPECT_EQ(tables::current_area(), 3);
    EXPECT_EQ(tables::index_ord(), 1);
    last_ = read_table(items);
    std::vector<std::string> out;
    for (const Record& r : last_)
      out.push_back(r.at("BRJ1_") + "/" + r.at("ROBS_") + " " + r.at("KOLI_") + " " + r.at("VRED_MPR_") + " " +
                    r.at("PPOD_") + " " + r.at("VRED_FAK_"));
    return out;
  }
  static std::vector<std::string> schools() {
    std::vector<std::string> out;
    for (const rt::Value& e : rt::vars::get("aREZ").as_array()) {
      const rt::ValueList& s = e.as_array();
      out.push_back(s[0].as_text() + "|" + s[1].as_text() + "|" + s[2].as_text() + "|" +
                    rt::num_text(s[3].as_number()) + "|" + rt::num_text(s[4].as_number()));
    }
    return out;
  }
  double zbir() const { return rt::vars::get("ZBIR").number_or(-1); }
  std::vector<Record> last_;
};

// A school's order: the school's pupils' books, per publisher and article.
TEST_F(OrderItemsTest, SchoolOrder) {
  rt::vars::set_public("sifra_skole", "0051");
  EXPECT_EQ(fill(fill_school_order_items), (std::vector<std::string>{"0051 0007/A2 1.000 110.00 10.00 100.00",
                                                                     "0051 0044/A1 3.000 300.00 50.00 250.00"}));
  EXPECT_DOUBLE_EQ(zbir(), 410);
  const Record& a1 = last_[1];
  EXPECT_EQ(a1.at("BRJ0_"), "F20-5107");
  EXPECT_EQ(a1.at("DAT0_"), "20240915");
  EXPECT_EQ(a1.at("VAL1_"), "20240915");
  EXPECT_EQ(a1.at("DOBS_"), "0051");  // the buyer: the school
  EXPECT_EQ(a1.at("DOBO_"), "S");
  EXPECT_EQ(a1.at("CENA_FBR_"), "70.00");  // the purchase price
  EXPECT_EQ(a1.at("CENA_FAK_"), "70.00");
  EXPECT_EQ(a1.at("VRED_FBR_"), "210.00");
  EXPECT_EQ(a1.at("DKUR_"), "300.00");
  EXPECT_EQ(a1.at("VRED_VPR_"), "250.00");
  EXPECT_EQ(a1.at("VRED_NAB_"), "250.00");
  EXPECT_EQ(a1.at("CENA_DEV_"), "100.00");  // a retail store: the retail price
  EXPECT_EQ(a1.at("DISPLAY_"), "");
  EXPECT_FALSE(rt::vars::exists("aREZ"));
}

// Publishers' orders: which rows, how grouped, and the per-school summary.
TEST_F(OrderItemsTest, PublisherOrders) {
  struct Case {
    const char* name;
    const char* publisher;
    const char* school;
    const char* fag;
    std::vector<std::string> items;
    double total;
    std::vector<std::string> schools;
  };
  const Case cases[] = {
      {"all publishers, all schools",
       "0000",
       "0000",
       "",
       {"0051 0044/A1 5.000 500.00 83.33 416.67", "0051 0007/A2 1.000 110.00 10.00 100.00",
        " 0044/A3 1.000 20.00 3.33 16.67"},
       630,
       {"|* KONTO ŠKOLE *|* NAZIV ŠKOLE *|1|20"_w, "0051|K-51|OŠ Vuk Karadžić|4|410"_w, "0052|K-52|OŠ Njegoš|2|190"_w}},
      // One school: its items only (not those of a pupil without a school),
      // every school in the summary.
      {"one publisher, one school",
       "0044",
       "0051",
       "",
       {"0051 0044/A1 3.000 300.00 50.00 250.00"},
       300,
       {"|* KONTO ŠKOLE *|* NAZIV ŠKOLE *|1|20"_w, "0051|K-51|OŠ Vuk Karadžić|3|300"_w, "0052|K-52|OŠ Njegoš|1|100"_w}},
      // FAG "P": the rows of the work period only, both ends included.
      {"work period",
       "0000",
       "0000",
       "P",
       {"0051 0044/A1 3.000 300.00 50.00 250.00", " 0044/A3 1.000 20.00 3.33 16.67"},
       320,
       {"|* KONTO ŠKOLE *|* NAZIV ŠKOLE *|1|20"_w, "0051|K-51|OŠ Vuk Karadžić|3|300"_w}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rt::vars::set_public("sifra_izdavaca", c.publisher);
    rt::vars::set_public("koja__skola", c.school);
    rt::vars::set_public("FAG", c.fag);
    EXPECT_EQ(fill(fill_publisher_order_items), c.items);
    EXPECT_DOUBLE_EQ(zbir(), c.total);
    EXPECT_EQ(schools(), c.schools);
    EXPECT_EQ(last_[0].at("DOBS_"), c.publisher);
    EXPECT_EQ(last_[0].at("DOBO_"), std::string(c.publisher) == "0044" ? "D" : "");
  }
}

// The store's kind decides the price in CENA_DEV_; the last entry of the
// store in the list counts.
TEST_F(OrderItemsTest, StoreKindChoosesTheCurrencyPrice) {
  rt::vars::set_public("sifra_skole", "0052");
  const std::pair<std::vector<const char*>, const char*> cases[] = {
      {{"P6"}, "100.00"}, {{"M1"}, "99.00"}, {{}, "100.00"}, {{"M1", "R0"}, "100.00"}, {{"R0", "M1"}, "99.00"}};
  for (const auto& [kinds, price] : cases) {
    std::vector<testing::Row> stores;
    for (const char* k : kinds) stores.push_back({{"SIFRA_", "20"}, {"OZNAK_", k}});
    testing::make_table("SP_OB.DBF", {{"SIFRA_", 'C', 2, 0}, {"OZNAK_", 'C', 2, 0}}, stores);
    fill(fill_school_order_items);
    ASSERT_FALSE(last_.empty());
    EXPECT_EQ(last_.back().at("ROBS_"), "A1");
    EXPECT_EQ(last_.back().at("CENA_DEV_"), price) << kinds.size();
  }
}

// Without the list of subscribed articles: the filler's box, no items, no
// total, the register selected again.
TEST_F(OrderItemsTest, MissingArticleList) {
  std::filesystem::remove(data_file("CROBA.DBF"));
  rt::vars::set_public("sifra_skole", "0051");
  rt::vars::set_public("sifra_izdavaca", "0000");
  rt::vars::set_public("koja__skola", "0000");
  const std::pair<Filler, std::string> cases[] = {
      {fill_school_order_items, "NEMA LISTE ARTIKALA ZA FAKTURISANJE"},
      {fill_publisher_order_items, "NEMA LISTE ARTIKALA ZA NARUDŽBENICU"_w}};
  for (const auto& [filler, text] : cases) {
    fe().add("1");
    EXPECT_TRUE(fill(filler, false).empty());
    EXPECT_DOUBLE_EQ(zbir(), 0);
    auto boxes = logged(ui::LogEntry::Kind::Box);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back()->lines, std::vector<std::string>{text});
    EXPECT_EQ(boxes.back()->title, "STOP");
  }
}

}  // namespace
}  // namespace invoices::schoolbooks
