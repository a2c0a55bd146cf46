// The report-engine invoice over documents made to stress the page (1, 27
// and 300 items, a long buyer name and address, amounts up to
// 999,999,999.99, every item-label option, retail and wholesale), made by
// FAKTURA through the report engine to a preview PDF and checked as a reader
// sees the pages: nothing overprinted, crossing a frame or cut, and every
// item, VAT rate line and the total in words exactly once.
#include <gtest/gtest.h>

#include <map>

#include "invoices/documents/documents_fixture.h"
#include "invoices/documents/invoice_pipeline.h"
#include "platform/package/amount_in_words.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"
#include "testing/page_check.h"
#include "testing/status_checks.h"

namespace invoices::documents {
namespace {

struct Article {
  std::string name;  // Windows-1250
  double quantity, price, vat;
};

struct Invoice {
  const char* name;
  std::vector<Article> articles;
  std::string options = {};  // VALMERIX.INI, besides the firm
  const char* store = "05";  // 05 retail, 20 wholesale
};

std::vector<Article> articles(int n, double price = 1234.56) {
  std::vector<Article> out;
  const double rates[] = {20, 10, 0};
  for (int i = 1; i <= n; ++i)
    out.push_back({"Čaj Šumadija Žito Đak "_w + rt::strzero(i, 3), static_cast<double>(1 + i % 4), price + i,
                   rates[i % 3]});
  return out;
}

// The invoices of the articles given; all_invoices() adds one per code column.
std::vector<Invoice> fixed_invoices() {
  return {
      {.name = "one item", .articles = articles(1)},
      {.name = "15 items", .articles = articles(15)},  // the totals end page 1
      {.name = "27 items", .articles = articles(27)},
      {.name = "300 items", .articles = articles(300)},
      {.name = "largest amount", .articles = {{"Građevinska mašina Ž-9"_w, 1, 999999999.99, 20}}},
      {.name = "millions", .articles = {{"Viljuškar"_w, 1, 1234567.89, 20}, {"Dizalica", 3, 45678901.23, 10}}},
      {.name = "wholesale", .articles = articles(27), .store = "20"},
      {.name = "wholesale, largest amount",
       .articles = {{"Građevinska mašina Ž-9"_w, 1, 999999999.99, 20}},
       .store = "20"},
      // Past a billion with its VAT: the line, the VAT total and the
      // amount to pay in figures all the same.
      {.name = "wholesale, a billion", .articles = {{"Građevinska mašina Ž-9"_w, 1, 1000000000.00, 20}}, .store = "20"},
      {.name = "retail, a billion", .articles = {{"Građevinska mašina Ž-9"_w, 1, 1000000000.00, 20}}},
  };
}

std::vector<Invoice> all_invoices() {
  std::vector<Invoice> v = fixed_invoices();
  for (const char* label : {"brojac", "barkod", "katalog", "veza", "sifra-katalog", "sifra-barkod",
                            "sifra-barkod-katalog", "barkod-katalog", "sifra"}) {
    v.push_back(
        {.name = label, .articles = articles(3), .options = std::string("[FAKTURA]\npolje_sifra=") + label + "\n"});
  }
  return v;
}

const std::vector<Invoice>& invoices() {
  static const std::vector<Invoice> all = all_invoices();
  return all;
}

class InvoicePageCheckTest : public testing::ShopFolders {
 protected:
  void SetUp() override {
    stores({{"05", "R0"}, {"20", "R1"}});
  }

  void articles_of(const Invoice& inv) {
    std::vector<testing::Row> rows;
    int i = 0;
    for (const Article& a : inv.articles) {
      ++i;
      rows.push_back({{"ROBS_", rt::strzero(i, 5)},
                      {"ROBN_", a.name},
                      {"ROBK_", "860012345678" + rt::strzero(i % 10, 1)},
                      {"DOBK_", "KAT-2024/" + rt::strzero(i, 5) + "-ŠĐ"_w},
                      {"VEZA_", "VEZA-" + rt::strzero(i, 5)},
                      {"MERA_", "kom"},
                      {"VEZA1_", "0042"},
                      {"PPUP_", a.vat},
                      {"CENA_MPR_", a.price},
                      {"ZALI_", a.quantity}});
    }
    articles(rows);
  }

  // A buyer with every text field filled to its width.
  void long_buyer() {
    testing::make_table("OSOBE.DBF", testing::buyer_fields(),
                        {{{"KUDS_", "0042"},
                          {"KUDO_", "K"},
                          {"IME_", "Aleksandra-Đurđina"_w},
                          {"PREZIME_", "Stojanović-Čolaković Šljivan"_w},
                          {"JMBG_", "0101990710001"},
                          {"ADRESA_", "Bulevar kralja Aleksandra 1234"},
                          {"POSTA_", "11000"},
                          {"MESTO_", "Sremska Mitrovica-Lać"_w},
                          {"TEL1_", "+381 11 2345-678"},
                          {"DRZAVA_", "Srbija"}}});
    tables::select_area(3);
    EXPECT_OK(tables::use("OSOBE.DBF", {.alias = "OSOBE", .exclusive = false}));
    EXPECT_OK(tables::go_to(1));
  }

  // What the pages must carry, from the articles and buyer the test wrote.
  static std::vector<std::string> wanted(const Invoice& inv) {
    std::vector<std::string> want = {"Aleksandra-Đurđina Stojanović-Čolaković Šljivan",
                                     "Bulevar kralja Aleksandra 1234", "Rok plaćanja: 15.03.2024"};
    double total = 0;
    for (const Article& a : inv.articles) {
      want.push_back(rt::cp1250_to_utf8(a.name));
      total += rt::round_half_away(a.quantity * a.price, 2);
    }
    // A wholesale store values the items by its own rules; a retail one at
    // the prices written.
    if (std::string(inv.store) == "05") {
      want.push_back(rt::cp1250_to_utf8(package::SLOVIMA(rt::round_half_away(total, 2))));
      // The VAT base per rate: the rate's value less the VAT it contains.
      std::map<double, std::pair<double, double>> rates;  // rate -> value, VAT
      for (const Article& a : inv.articles) {
        const double value = rt::round_half_away(a.quantity * a.price, 2);
        rates[a.vat].first += value;
        rates[a.vat].second += rt::round_half_away(value * a.vat / (100 + a.vat), 2);
      }
      // (At 0 % the base is the rate's total, printed beside it.)
      for (const auto& [rate, sums] : rates)
        if (inv.articles.size() > 1 && rate > 0)
          want.push_back(rt::alltrim(rt::transform(sums.first - sums.second, "999,999,999.99")));
      if (rates.count(0) > 0) want.push_back("Napomena: na stavke po stopi 0 % PDV nije obračunat.");
    }
    // The seller, the place and dates of issue and of turnover.
    for (const char* part : {"Knjižara Slovo d.o.o., Knez Mihailova 12, Beograd", "PIB: 101234567",
                             "Matični broj: 07012345", "Tekući račun: 160-123456-78", "Mesto izdavanja: Beograd",
                             "Datum izdavanja: 15.03.2024", "Datum prometa: 15.03.2024"})
      want.push_back(part);
    return want;
  }
};

TEST_F(InvoicePageCheckTest, EveryInvoiceReadsRight) {
  for (const Invoice& inv : invoices()) {
    EXPECT_OK(tables::close_all());
    rt::vars::set_public("MAG", inv.store);
    ini(inv.options + "[FIRMA]\nnaziv=Knjižara Slovo d.o.o.\nadresa=Knez Mihailova 12\nmesto=Beograd\n"_w
                      "pib=101234567\nmbroj=07012345\ntracun=160-123456-78\n");
    articles_of(inv);
    long_buyer();
    testkit::pages::PageTap tap;
    if (!rt::file_exists("FS_" + std::string(inv.store) + ".DBF")) engine.script().add("Y");
    engine.script().add("set DATUM 15.03.2024");
    engine.script().add("press Potvrdi");
    engine.script().add("1");  // the box naming the preview's PDF
    EXPECT_TRUE(rt::invoke(FAKTURA, {}).is_nil()) << inv.name;
    engine.take_log();
    const testkit::pages::Drawing drawing = tap.drawing();
    ASSERT_FALSE(drawing.pages.empty()) << inv.name;
    const std::vector<std::string> faults = testkit::pages::layout_faults(drawing);
    EXPECT_TRUE(faults.empty()) << inv.name << ": " << faults.size() << " faults\n" << testkit::pages::listed(faults);
    const std::vector<std::string> lost = testkit::pages::content_faults(drawing, wanted(inv));
    EXPECT_TRUE(lost.empty()) << inv.name << ":\n" << testkit::pages::listed(lost);
    // No amount too wide for its picture, no placeholder text, and the
    // signatures on the page of the amount to pay.
    std::map<std::string, int> page_of;
    for (const testkit::pages::TextRun& run : drawing.runs) {
      EXPECT_EQ(run.text.find('*'), std::string::npos) << inv.name << ": " << run.text;
      for (const char* placeholder : {"Tekst gore", "Tekst dole"})
        EXPECT_EQ(run.text.find(placeholder), std::string::npos) << inv.name;
      for (const char* part : {"ZA UPLATU:", "Fakturisao:"})
        if (run.text.find(part) != std::string::npos) page_of[part] = run.page;
    }
    EXPECT_EQ(page_of["Fakturisao:"], page_of["ZA UPLATU:"]) << inv.name;
  }
}

}  // namespace
}  // namespace invoices::documents
