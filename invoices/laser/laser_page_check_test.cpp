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

#include "invoices/documents/store_tables.h"
#include "invoices/laser/laser_driver.h"
#include "invoices/laser/laser_folder_fixture.h"
#include "platform/package/amount_in_words.h"
#include "testing/run_program.h"
#include "platform/ui/scripted_front_end.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/program_end.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"
#include "testing/page_check.h"
#include "testing/status_checks.h"

namespace invoices::laser {
namespace {

using testing::make_table;
using testing::Row;

constexpr const char* kLayouts[] = {"MALA", "VELIKA", "MEMORANDUM", "DUGACKA", "DUGACKALANDSCAPE", "VOZILA"};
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
    rt::use_throwing_program_end();
    script_ = &ui::install_script({});
    make_table("SP_OB.DBF", {{"SIFRA_", 'C', 2}, {"NAZIV1_", 'C', 30}, {"OZNAK_", 'C', 2}},
               {{{"SIFRA_", "05"}, {"NAZIV1_", "Prodavnica 05"}, {"OZNAK_", "R0"}}});
    std::vector<Row> currencies;
    for (const auto& [code, rate] : kCurrencies) currencies.push_back({{"VALU_", code}, {"KURS_", rate}});
    make_table("VALUTE.DBF", {{"VALU_", 'C', 3}, {"KURS_", 'N', 10, 4}}, currencies);
    make_table("KUP", testing::partner_fields(),
               {{{"KUDS_", "0101"},
                 {"KUDN_", std::string(40, 'X')},
                 {"POST_", "11000"},
                 {"MEST_", "Sremska Mitrovica-Laćarak"_w},
                 {"ADRE_", "Bulevar kralja Aleksandra 123/4"},
                 {"REPU_", "Republika Srbija, Južnobački okrug"_w},
                 {"LICE_", "Đorđe Živković"_w},
                 {"TFON_", "+381 11 2345-678, 063/123-4567"},
                 {"PIB_", "100200300"},
                 {"MBR_", "07654321"}}},
               "KUP_S", "KUDS_");
    // A vehicle card for every tenth article.
    std::vector<Row> vehicles;
    for (int i = 1; i <= 300; ++i)
      vehicles.push_back({{"ROBS_", rt::strzero(i, 5)}, {"FLAG_", i % 10 == 1 ? "X" : ""}, {"ROBN_", "Golf 7"}});
    make_table("VOZILA", {{"ROBS_", 'C', 5}, {"FLAG_", 'C', 1}, {"ROBN_", 'C', 30}, {"BRSASIJE_", 'C', 20}}, vehicles);
    rt::vars::set_public("MAG", "05");
    rt::vars::set_public("DB_adresa", path());
    std::filesystem::create_directory(file("program"));
    tables::testing::spit(file("program/KASA.INI"), "[STAMPA_A4]\r\nodrediste=PDF\r\nfolder=" + file("pdf") + "\r\n");
    rt::set_program_dir(file("program"));
    set_printer_opener({});
  }
  ~LaserPageCheckTest() override {
    rt::set_program_dir("");
    rt::reset_program_end_hook();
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
  void store(const Document& d) {
    settings(d);
    EXPECT_OK(tables::close_all());
    for (const char* f : {"FS_05.DBF", "FT_05.DBF"}) std::filesystem::remove(file(f));
    ASSERT_TRUE(rt::invoke(documents::FAKTURA_DATABASE, {false}).as_logical());
    const double sign = d.returns ? -1 : 1;
    append("FS_05", {{"BRJ0_", "7"},
                     {"OPST_", d.returns ? "PO" : "01"},
                     {"DAT0_", rt::Date::from_ymd(2024, 9, 2)},
                     {"DOBS_", "0101"},
                     {"DOBN_", "Trgovinsko preduzeće Šumadija-Promet d.o"_w}});
    std::vector<Row> rows;
    for (const Item& it : d.items) {
      const double value = rt::round_half_away(it.quantity * it.price, 2);
      const double vat = rt::round_half_away(value * it.vat / (100 + it.vat), 2);
      rows.push_back({{"BRJ0_", "7"},
                      {"ROBS_", it.code},
                      {"ROBN_", it.name},
                      {"KOLI_", sign * it.quantity},
                      {"CENA_MPR_", it.price},
                      {"PPUP_", it.vat},
                      {"VRED_MPR_", sign * value},
                      {"PPOD_", sign * vat},
                      {"VRED_VPR_", sign * (value - vat)}});
    }
    append_all("FT_05", rows);
    tables::select_area(3);
    ASSERT_TRUE(tables::use("FS_05", {.alias = "SPI", .exclusive = false}).ok());
    rt::vars::set_public("Spi_dok_s", 3);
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

  ui::ScriptedFrontEnd* script_ = nullptr;

 private:
  static void append(const char* table, const Row& row) { append_all(table, {row}); }
  static void append_all(const char* table, const std::vector<Row>& rows) {
    tables::KeepSelection keep;
    tables::select_area(0);
    ASSERT_TRUE(tables::use(table, {.exclusive = false}).ok());
    for (const Row& row : rows) {
      EXPECT_OK(tables::append_blank());
      for (const auto& [field, value] : row) EXPECT_OK(tables::replace(field, value));
    }
    EXPECT_OK(tables::close_area());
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
      auto text = testkit::run({"pdftotext", "-raw", file("pdf/RAČUN 7.pdf"), "-"});
      EXPECT_EQ(text.status, 0) << name << text.err;
      EXPECT_NE(text.out.find(rt::cp1250_to_utf8(d.items.back().name)), std::string::npos) << name;
    }
  }
}

}  // namespace
}  // namespace invoices::laser
