// Laser prints of stored documents as a reader turns their pages: no page
// that holds only what the page before still had room for, frames with
// room around their texts, the second bank-account line clear of the boxes
// and names of the widest letters inside their column.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "invoices/laser/laser_driver.h"
#include "invoices/laser/laser_folder_fixture.h"
#include "platform/ui/scripted_front_end.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/xbase_number.h"
#include "testing/page_check.h"

namespace invoices::laser {
namespace {

using testing::kLayouts;
using testing::make_table;
using testing::Row;

// An item whose code is its place on the document.
struct NumberedItem {
  std::string name;  // Windows-1250
  double quantity, price, vat;
};

std::vector<NumberedItem> numbered_items(int n, const std::string& name = "Čaj Šumadija "_w) {
  std::vector<NumberedItem> out;
  const double rates[] = {20, 10, 0};
  for (int i = 1; i <= n; ++i) out.push_back({name + rt::strzero(i, 3), 1.0 + i % 4, 1234.56 + i, rates[i % 3]});
  return out;
}

class LaserPageUseTest : public ::testing::Test, public testing::LaserFolder {
 protected:
  LaserPageUseTest() {
    store_05({{"EUR", 117.2}, {"USD", 108.4}, {"CHF", 121.9}, {"GBP", 136.5}, {"RUB", 1.15}, {"BAM", 59.9}});
    make_table("KUP", testing::partner_fields(),
               {{{"KUDS_", "0101"},
                 {"KUDN_", "Trgovinsko preduzeće Šumadija-Promet"_w},
                 {"POST_", "11000"},
                 {"MEST_", "Beograd"},
                 {"ADRE_", "Bulevar kralja Aleksandra 123/4"},
                 {"REPU_", "Srbija"},
                 {"LICE_", "Đorđe Živković"_w},
                 {"PIB_", "100200300"},
                 {"MBR_", "07654321"}}},
               "KUP_S", "KUDS_");
    std::vector<Row> vehicles;
    for (int i = 1; i <= 99; ++i)
      vehicles.push_back({{"ROBS_", rt::strzero(i, 5)}, {"FLAG_", i % 10 == 1 ? "X" : ""}, {"ROBN_", "Golf 7"}});
    make_table("VOZILA", {{"ROBS_", 'C', 5}, {"FLAG_", 'C', 1}, {"ROBN_", 'C', 30}}, vehicles);
    print_to_pdf();
    ui::install_script({});
  }

  // Every seller field set, the second bank-account line too; `more`
  // adds print settings.
  void store(const std::vector<NumberedItem>& list, bool vat_table = true, const std::string& more = "") {
    tables::testing::spit(file("VALMERIX.INI"),
                          std::string("[STAMPA]\r\njezik=srb\r\noznaka_firme=1\r\n") + more + "pdv_tabele=" +
                              (vat_table ? "1" : "0") +
                              "\r\n[FIRMA]\r\nnaziv=Knjižara Slovo d.o.o.\r\nlice=Milan Perić\r\n"_w
                              "adresa=Knez Mihailova 12\r\nmesto=Beograd\r\ntelefon=011/123-4567\r\n"
                              "pib=101234567\r\nmbroj=07012345\r\nsifdel=4761\r\ntracun=160-123456-78\r\n"
                              "rbroj=RS35 2050 0071 2345 6789 01\r\na0=RAČUN\r\na1=Račun po ugovoru\r\n"_w
                              "a2=Isporuka: Beograd\r\n");
    std::vector<Row> rows;
    int i = 0;
    for (const NumberedItem& it : list) {
      rows.push_back(testing::item_row(rt::strzero(++i, 5), it.name, it.quantity, it.price, it.vat));
      rows.back().push_back({"BRJ0_", "7"});
    }
    store_documents({{{"BRJ0_", "7"},
                      {"OPST_", "01"},
                      {"DAT0_", rt::Date::from_ymd(2024, 9, 2)},
                      {"DOBS_", "0101"},
                      {"DOBN_", "Trgovinsko preduzeće Šumadija-Promet"_w}}},
                    rows);
    select_document("7");
  }

  testkit::pages::Drawing print(const char* layout) {
    testkit::pages::PageTap tap;
    const rt::Value printed = rt::invoke(STAMPA_LASER, rt::Args{std::string(layout)});
    EXPECT_TRUE(printed.is_logical() && printed.as_logical()) << layout;
    return tap.drawing();
  }
};

// A page's content ends where the page-break rule lets the last line start
// (row nRows - 4) plus that line: the top of row nRows - 3. The footer keeps
// two free rows above the signature captions.
testkit::pages::PageArea laser_area(const testkit::pages::Drawing::Page& page) {
  const int rows = page.width > page.height ? printing::kLandscapeRows : printing::kPortraitRows;
  const double row_height = (page.height - 2 * printing::kMargin) / rows;
  return {.content_bottom = printing::kMargin + (rows - 4) * row_height, .row_height = row_height};
}
constexpr double kGapRows = 2;

std::vector<std::string> faults_of(const testkit::pages::Drawing& d) {
  std::vector<std::string> faults = testkit::pages::layout_faults(d);
  for (const std::string& f : testkit::pages::page_use_faults(d, laser_area, kGapRows)) faults.push_back(f);
  return faults;
}

// Item counts around the page boundaries of every layout, with every seller
// field set (the second bank-account line too): nothing overprinted, near a
// frame or cut, and no page that the page before still had room for.
TEST_F(LaserPageUseTest, EveryLayoutTakesTheRoomItNeeds) {
  for (bool vat_table : {true, false}) {
    for (int n : {1, 2, 6, 12, 26, 27, 45}) {
      store(numbered_items(n), vat_table);
      for (const char* layout : kLayouts) {
        const testkit::pages::Drawing d = print(layout);
        const std::vector<std::string> faults = faults_of(d);
        EXPECT_TRUE(faults.empty()) << layout << ", " << n << " items, VAT table " << vat_table << ", "
                                    << d.pages.size() << " pages:\n"
                                    << testkit::pages::listed(faults);
      }
    }
  }
}

// The documents a reader counted pages of: the VAT and currency blocks
// continued onto page 2 leave no page behind them; one item in landscape
// keeps its signature captions on page 1.
TEST_F(LaserPageUseTest, PageCounts) {
  struct Case {
    const char* layout;
    int items;
    size_t pages;
  };
  const Case cases[] = {{"MALA", 26, 2},    {"MALA", 27, 2},    {"VELIKA", 27, 2},           {"DUGACKA", 26, 2},
                        {"DUGACKA", 27, 2}, {"MEMORANDUM", 27, 2}, {"DUGACKALANDSCAPE", 1, 1}, {"DUGACKALANDSCAPE", 6, 2}};
  for (const Case& c : cases) {
    store(numbered_items(c.items));
    EXPECT_EQ(print(c.layout).pages.size(), c.pages) << c.layout << ", " << c.items << " items";
  }
}

// Catalogue bands (shaded, never split) and article descriptions under
// the items: the band's text clear of its outline, no page wasted.
TEST_F(LaserPageUseTest, CatalogueBandsAndDescriptions) {
  std::vector<Row> catalogue, descriptions;
  for (int i = 1; i <= 40; ++i) {
    catalogue.push_back({{"ROBS_", rt::strzero(i, 5)},
                         {"NAZIV_", "Čitanka za 3. razred"_w},
                         {"IZDAVAC_", "Zavod za udžbenike"_w},
                         {"ISBN_", "978-86-17-1234"},
                         {"GODINA_", "2024"}});
    if (i % 3 == 0) descriptions.push_back({{"ROBS_", rt::strzero(i, 5)}, {"OPIS_", "Tvrd povez, 160 strana"}});
  }
  make_table("KATALOG", {{"ROBS_", 'C', 5}, {"NAZIV_", 'C', 25}, {"IZDAVAC_", 'C', 25}, {"ISBN_", 'C', 15}, {"GODINA_", 'C', 5}},
             catalogue);
  make_table("OPISI", {{"ROBS_", 'C', 5}, {"OPIS_", 'C', 40}}, descriptions);
  for (int n : {1, 14, 27}) {
    store(numbered_items(n), true, "kataloski_broj=1\r\nopis_artikla=1\r\n");
    for (const char* layout : kLayouts) {
      const testkit::pages::Drawing d = print(layout);
      const std::vector<std::string> faults = faults_of(d);
      EXPECT_TRUE(faults.empty()) << layout << ", " << n << " items, " << d.pages.size() << " pages:\n"
                                  << testkit::pages::listed(faults);
      // A band over every item; none with vehicle cards.
      const auto bands = std::count_if(d.runs.begin(), d.runs.end(), [](const testkit::pages::TextRun& r) {
        return r.text.find("978-86-17-1234") != std::string::npos;
      });
      EXPECT_EQ(bands, std::string(layout) == "VOZILA" ? 0 : n) << layout;
    }
  }
}

// Names of the widest letters at the full width of the name field stay in
// their column: condensed, never over the quantity.
TEST_F(LaserPageUseTest, WideNamesStayInTheirColumn) {
  const std::string wide[] = {std::string(25, 'W'), std::string(25, 'M'), "ŠĐŽŠĐŽŠĐŽŠĐŽŠĐŽŠĐŽŠĐŽŠĐŽŠ"_w,
                              "WŽMWŽMWŽMWŽMWŽMWŽMWŽMWŽM"_w};
  std::vector<NumberedItem> list;
  for (const std::string& name : wide) list.push_back({name, 9999999.999, 1.0, 20});
  store(list);
  for (const char* layout : kLayouts) {
    const testkit::pages::Drawing d = print(layout);
    const std::vector<std::string> faults = faults_of(d);
    EXPECT_TRUE(faults.empty()) << layout << ":\n" << testkit::pages::listed(faults);
    for (const std::string& name : wide)
      EXPECT_TRUE(testkit::pages::content_faults(d, {rt::cp1250_to_utf8(name)}).empty()) << layout;
  }
}

}  // namespace
}  // namespace invoices::laser
