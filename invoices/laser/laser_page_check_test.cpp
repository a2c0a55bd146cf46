// Every laser layout over stored documents made to stress the page (1, 27
// and 300 items, long buyer data, amounts up to 999,999,999.99, six
// currencies, the VAT table on and off, a returns document), printed by
// STAMPA_LASER through the package's own services to a PDF and checked as a
// reader sees the pages: nothing overprinted, crossing a frame or cut, and
// every item, VAT rate, currency and the total in words exactly once.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>

#include "invoices/laser/laser_driver.h"
#include "invoices/laser/laser_folder_fixture.h"
#include "platform/package/amount_in_words.h"
#include "platform/ui/scripted_front_end.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"
#include "testing/page_check.h"
#include "testing/pdf_pages.h"
#include "testing/status_checks.h"

namespace invoices::laser {
namespace {

using testing::kLayouts;
using testing::make_table;
using testing::Row;

const std::vector<std::pair<std::string, double>> kCurrencies = {{"EUR", 117.2}, {"USD", 108.4}, {"CHF", 121.9},
                                                                 {"GBP", 136.5}, {"RUB", 1.15},  {"BAM", 59.9}};

struct Item {
  std::string code, name;  // Windows-1250
  double quantity, price, vat;
};

struct Document {
  const char* name;
  std::vector<Item> items;
  bool vat_table = true;
  bool returns = false;
};

// n items with Serbian letters in their names, rates 20, 10 and 0 in turn,
// prices from 1,000 up.
std::vector<Item> items(int n, double price = 1234.56) {
  std::vector<Item> out;
  const double rates[] = {20, 10, 0};
  for (int i = 1; i <= n; ++i)
    out.push_back({rt::strzero(i, 5), "Čaj Šumadija Žito Đak "_w + rt::strzero(i, 3), static_cast<double>(1 + i % 4),
                   price + i, rates[i % 3]});
  return out;
}

const Document kDocuments[] = {
    {.name = "one item", .items = items(1)},
    {.name = "27 items", .items = items(27)},
    {.name = "300 items", .items = items(300)},
    {.name = "largest amount", .items = {{"00001", "Građevinska mašina Ž-9"_w, 1, 999999999.99, 20}}},
    {.name = "no VAT table", .items = items(27), .vat_table = false},
    {.name = "returns", .items = items(27), .returns = true},
};

class LaserPageCheckTest : public ::testing::Test, public testing::LaserFolder {
 protected:
  LaserPageCheckTest() {
    store_05(kCurrencies);
    buyer_0101(std::string(40, 'X'));
    // A vehicle card for every tenth article.
    std::vector<Row> vehicles;
    for (int i = 1; i <= 300; ++i)
      vehicles.push_back({{"ROBS_", rt::strzero(i, 5)}, {"FLAG_", i % 10 == 1 ? "X" : ""}, {"ROBN_", "Golf 7"}});
    make_table("VOZILA", {{"ROBS_", 'C', 5}, {"FLAG_", 'C', 1}, {"ROBN_", 'C', 30}, {"BRSASIJE_", 'C', 20}}, vehicles);
    print_to_pdf();
    ui::install_script({});
  }

  void settings(const Document& d) {
    tables::testing::spit(file("VALMERIX.INI"),
                          std::string("[STAMPA]\r\njezik=srb\r\noznaka_firme=1\r\npdv_tabele=") +
                              (d.vat_table ? "1" : "0") +
                              "\r\n[FIRMA]\r\nnaziv=Knjižara Slovo d.o.o.\r\nadresa=Knez Mihailova 12\r\n"_w
                              "mesto=Beograd\r\npib=101234567\r\nmbroj=07012345\r\ntracun=160-123456-78\r\n"
                              "a0=RAČUN\r\na1=Račun po ugovoru\r\na2=Isporuka: Beograd\r\n"_w);
  }

  // The store's invoice tables with the document listed and its items.
  void store(const Document& d, const std::string& buyer = "Trgovinsko preduzeće Šumadija-Promet d.o"_w) {
    settings(d);
    const double sign = d.returns ? -1 : 1;
    std::vector<Row> rows;
    for (const Item& it : d.items) {
      rows.push_back(testing::item_row(it.code, it.name, it.quantity, it.price, it.vat, sign));
      rows.back().push_back({"BRJ0_", "7"});
    }
    store_documents({{{"BRJ0_", "7"},
                      {"OPST_", d.returns ? "PO" : "01"},
                      {"DAT0_", rt::Date::from_ymd(2024, 9, 2)},
                      {"DOBS_", "0101"},
                      {"DOBN_", buyer}}},
                    rows);
    select_document("7");
  }

  // What the pages must carry, from the document as the test wrote it.
  static std::vector<std::string> wanted(const Document& d) {
    std::vector<std::string> want;
    double total = 0;
    std::map<double, double> rates;
    for (const Item& it : d.items) {
      want.push_back(rt::cp1250_to_utf8(it.name));
      const double value = rt::round_half_away(it.quantity * it.price, 2);
      total += value;
      rates[it.vat] += value;
    }
    total = rt::round_half_away(total, 2);
    want.push_back(rt::cp1250_to_utf8(package::SLOVIMA(total)));
    if (d.vat_table) {
      want.push_back("SPECIFIKACIJA PDV");
      for (const auto& [rate, value] : rates) want.push_back("Stopa " + rt::num_text(rate) + " %");
    }
    for (const auto& [code, rate] : kCurrencies) {
      want.push_back("Iznos u valuti " + code);
      want.push_back(rt::alltrim(rt::transform(rt::round_half_away(total / rate, 2), "999,999,999.99")) + " " + code);
    }
    want.push_back("Račun po ugovoru Isporuka: Beograd");
    return want;
  }
};

TEST_F(LaserPageCheckTest, EveryLayoutReadsRight) {
  for (const Document& d : kDocuments) {
    store(d);
    for (const char* layout : kLayouts) {
      testkit::pages::PageTap tap;
      const rt::Value printed = rt::invoke(STAMPA_LASER, rt::Args{std::string(layout)});
      const std::string name = std::string(layout) + ", " + d.name;
      ASSERT_TRUE(printed.is_logical() && printed.as_logical()) << name;
      const testkit::pages::Drawing drawing = tap.drawing();
      std::vector<std::string> faults = testkit::pages::layout_faults(drawing);
      EXPECT_TRUE(faults.empty()) << name << ": " << faults.size() << " faults\n" << testkit::pages::listed(faults);
      std::vector<std::string> lost = testkit::pages::content_faults(drawing, wanted(d));
      EXPECT_TRUE(lost.empty()) << name << ":\n" << testkit::pages::listed(lost);
      // Every amount reads positive, a returns document's too.
      static const std::regex negative(R"((^|\s)-[0-9][0-9,]*\.[0-9]{2})");
      for (const testkit::pages::TextRun& run : drawing.runs)
        EXPECT_FALSE(std::regex_search(run.text, negative)) << name << ": " << run.text;

      // The PDF reads back.
      const std::string text = testkit::pdf_text(file("pdf/RAČUN 7.pdf"));
      EXPECT_NE(text.find(rt::cp1250_to_utf8(d.items.back().name)), std::string::npos) << name << "\n" << text;
    }
  }
}

// A buyer's name of 40 wide capitals is fitted into its box on every
// layout: a smaller size, never below the smallest the layouts print, and
// cut with "…" only where even that is too wide (the portrait layouts'
// box); never past the frame or the page.
TEST_F(LaserPageCheckTest, AWideBuyerNameIsFittedIntoItsBox) {
  struct Case {
    std::string name;
    bool cut_on_portrait;
  };
  const Case cases[] = {
      {std::string(40, 'X'), false}, {std::string(40, 'W'), true}, {"ŠŽĐ"_w + std::string(37, 'M'), true}};
  const std::string mark = "…";
  for (const Case& c : cases) {
    store({.name = "one item", .items = items(1)}, c.name);
    const std::string name = rt::cp1250_to_utf8(c.name);
    for (const char* layout : kLayouts) {
      SCOPED_TRACE(std::string(layout) + ", " + name);
      testkit::pages::PageTap tap;
      const rt::Value printed = rt::invoke(STAMPA_LASER, rt::Args{std::string(layout)});
      ASSERT_TRUE(printed.is_logical() && printed.as_logical());
      const testkit::pages::Drawing drawing = tap.drawing();
      std::vector<std::string> faults = testkit::pages::layout_faults(drawing);
      EXPECT_TRUE(faults.empty()) << testkit::pages::listed(faults);
      const testkit::pages::TextRun* shown = nullptr;
      for (const testkit::pages::TextRun& run : drawing.runs)
        if (run.page == 1 && run.text.substr(0, 6) == name.substr(0, 6)) shown = &run;
      ASSERT_NE(shown, nullptr);
      EXPECT_GE(shown->points, 7) << "no smaller than the layouts print elsewhere";
      EXPECT_LE(shown->points, 10);
      const bool cut = shown->text.ends_with(mark);
      if (cut) {
        EXPECT_EQ(shown->points, 7) << "cut only at the smallest size";
        EXPECT_TRUE(name.starts_with(shown->text.substr(0, shown->text.size() - mark.size()))) << shown->text;
      } else {
        EXPECT_EQ(shown->text, name);
      }
      const bool portrait = drawing.pages.at(0).width < drawing.pages.at(0).height;
      if (portrait) {
        // None fits the portrait box at the name's own size.
        EXPECT_LT(shown->points, 10) << "a smaller size first";
        EXPECT_EQ(cut, c.cut_on_portrait) << shown->text << " at " << shown->points;
      }
    }
  }
}

}  // namespace
}  // namespace invoices::laser
