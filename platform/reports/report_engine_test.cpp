// The report engine plug-in as the report manager drives it: a fixture
// invoice previewed through the retail template and read back from the PDF,
// printing through the chosen queue, and what it does with a file that is
// not a template and with the designer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "platform/printing/print_fixture.h"
#include "platform/reports/engine_library.h"
#include "platform/tables/work_areas.h"
#include "runtime/cp1250.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_date.h"
#include "testing/status_checks.h"
#include "testing/process_state.h"
#include "testing/files.h"
#include "testing/run_program.h"

namespace reports {
namespace {

std::string template_path(const char* name) {
  return testkit::source_file("platform/reports/REPORT/" + std::string(name));
}

class ReportEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    handle_ = load_engine(std::string(std::getenv("KASA_LIB")) + "/report_engine.so").handle;
    ASSERT_NE(handle_, 0);
    call("InitSyst");
  }
  void TearDown() override {
    call("CloseSyst");
    unload_engine(handle_);
  }

  double call(std::string_view entry, const rt::ValueList& args = {}) { return call_entry(handle_, entry, args); }

  // TABELA: `items` items at the rates 20 and 10, in rate order as the
  // invoice sums leave it, the first ones discounted as `discounts` gives;
  // PDV: one row per rate.
  void make_invoice(int items = 30, const std::vector<double>& discounts = {}) {
    const std::vector<tables::FieldInfo> fields = {
        {"DISPLAY_", 'C', 35, 0}, {"ROBN_", 'C', 25, 0},     {"MERA_", 'C', 3, 0},
        {"KOLI_", 'N', 13, 3},    {"CENA_DEV_", 'N', 13, 2}, {"RABP_", 'N', 5, 1},
        {"PPUP_", 'N', 5, 1},     {"DKUR_", 'N', 13, 2},     {"PPOD_", 'N', 15, 2}};
    ASSERT_TRUE(tables::dbcreate("STAVKE", fields).ok());
    ASSERT_TRUE(tables::use("STAVKE", {.alias = "TABELA", .new_area = true}).ok());
    for (int i = 1; i <= items; ++i) {
      EXPECT_OK(tables::append_blank());
      if (static_cast<size_t>(i) <= discounts.size())
        EXPECT_OK(tables::replace("RABP_", rt::Value(discounts[static_cast<size_t>(i - 1)])));
      EXPECT_OK(tables::replace("DISPLAY_", rt::Value("(" + std::to_string(i) + ") " + std::to_string(1000 + i))));
      EXPECT_OK(tables::replace("ROBN_", rt::Value("Knjiga " + std::to_string(i))));
      EXPECT_OK(tables::replace("MERA_", rt::Value("KOM")));
      EXPECT_OK(tables::replace("KOLI_", rt::Value(2)));
      EXPECT_OK(tables::replace("CENA_DEV_", rt::Value(110.0)));
      EXPECT_OK(tables::replace("PPUP_", rt::Value(i % 3 == 0 ? 20 : 10)));
      EXPECT_OK(tables::replace("DKUR_", rt::Value(220.0)));
      EXPECT_OK(tables::replace("PPOD_", rt::Value(i % 3 == 0 ? 36.67 : 20)));
    }
    ASSERT_TRUE(tables::index_on("PPUP_", "STAVKE_P").ok());
    tabela_ = tables::current_area();
    ASSERT_TRUE(tables::total_on("PPUP_", "PDV_SUM", {"DKUR_", "PPOD_"}).ok());
    ASSERT_TRUE(tables::use("PDV_SUM", {.alias = "PDV", .new_area = true}).ok());
    pdv_ = tables::current_area();
    for (testkit::must(tables::go_top()); !tables::eof(); testkit::must(tables::skip(1))) {
      bool general = tables::field_get("PPUP_").as_number() == 20;
      EXPECT_OK(
          tables::replace("ROBN_", rt::Value(general ? "TOTAL ZA OPŠTU PDV STOPU"_w : "TOTAL ZA POSEB PDV STOPU")));
    }
    for (auto [name, value] :
         std::initializer_list<std::pair<const char*, rt::Value>>{{"naziv_mag", rt::Value("Knjižara Centar"_w)},
                                                                  {"znak_fakture", rt::Value("Maloprodaja")},
                                                                  {"naziv_fakture", rt::Value("FAKTURA")},
                                                                  {"broj_fakture", rt::Value("F11-0042")},
                                                                  {"datum_fakture", rt::Value(rt::stod("20240131"))},
                                                                  {"datum_valute", rt::Value(rt::stod("20240215"))},
                                                                  {"sifra_kupca", rt::Value("0042")},
                                                                  {"naziv_kupca", rt::Value("Željko Šićević"_w)},
                                                                  {"adresa_kupca", rt::Value("Đorđa Stanojevića 3"_w)},
                                                                  {"posta_kupca", rt::Value("11070")},
                                                                  {"mesto_kupca", rt::Value("Beograd")},
                                                                  {"pib_kupca", rt::Value("0101990710000")},
                                                                  {"telef_kupca", rt::Value("011 123")},
                                                                  {"tekst_gore", rt::Value("Tekst gore")},
                                                                  {"rok_placanja", rt::Value("Rok plaćanja: "_w)},
                                                                  {"tekst_dole", rt::Value("Tekst dole")},
                                                                  {"f_i", rt::Value("kasa")},
                                                                  {"VRED_MPR", rt::Value(6600.0)},
                                                                  {"RABD", rt::Value(0)},
                                                                  {"pdv_osnovica", rt::Value(6066.6)},
                                                                  {"PPOD", rt::Value(533.4)},
                                                                  {"DKUR", rt::Value(6600.0)}}) {
      rt::vars::declare_private(name, value);
    }
  }

  testkit::ProcessStateGuard state_;
  printing::testing::PrintFolder out_;
  double handle_ = 0;
  int tabela_ = 0;
  int pdv_ = 0;
};

// The texts must come in this order in the PDF (each may hold several words).
void expect_in_order(const std::string& text, const std::vector<std::string>& expected) {
  size_t at = 0;
  for (const std::string& e : expected) {
    size_t found = text.find(e, at);
    ASSERT_NE(found, std::string::npos) << "\"" << e << "\" after offset " << at << " in:\n" << text;
    at = found + e.size();
  }
}

TEST_F(ReportEngine, AnInvoicePreviewReadsBackInOrder) {
  rt::vars::PrivateFrame frame;
  make_invoice();
  tables::select_area(tabela_);
  EXPECT_OK(tables::go_top());
  EXPECT_OK(tables::skip(4));
  uint32_t record = tables::recno();
  tables::select_area(pdv_);
  out_.script().add("1");  // the box naming the PDF (no viewer)

  EXPECT_EQ(call("SetTitle", {rt::Value("KIVO")}), 1);
  EXPECT_EQ(call("SetWorkArea", {rt::Value("TABELA"), rt::Value(tabela_), rt::Value(0), rt::Value(0)}), 1);
  EXPECT_EQ(call("SetWorkArea", {rt::Value("PDV"), rt::Value(pdv_), rt::Value(0), rt::Value(0)}), 1);
  EXPECT_EQ(call("LoadFromFile", {rt::Value(template_path("FAKTURA_KNJIGE1.FR3"))}), 1);
  EXPECT_EQ(call("ShowReport", {rt::Value(0)}), 1);

  // The file is named by the document's number and date (the template's
  // file line); the next preview of it is a file of its own.
  std::string pdf = out_.file("PDF/F11-0042 31.01.2024.pdf");
  ASSERT_TRUE(std::filesystem::exists(pdf)) << out_.script().transcript();
  out_.script().add("1");
  EXPECT_EQ(call("ShowReport", {rt::Value(0)}), 1);
  EXPECT_TRUE(std::filesystem::exists(out_.file("PDF/F11-0042 31.01.2024 (2).pdf"))) << out_.script().transcript();
  std::vector<std::string> expected = {"Knjižara Centar", "Maloprodaja",
                                       "FAKTURA",         "Broj: F11-0042",
                                       "Datum: 31.01.2024", "Valuta: 15.02.2024",
                                       "Željko Šićević",  "Đorđa Stanojevića 3",
                                       "11070 Beograd",   "Šifra Naziv artikla JM Količina Cena"};
  // Rate 10 first (items not divisible by 3), then rate 20.
  std::vector<int> order;
  for (int i = 1; i <= 30; ++i) {
    if (i % 3 != 0) order.push_back(i);
  }
  for (int i = 3; i <= 30; i += 3) order.push_back(i);
  for (size_t k = 0; k < order.size(); ++k) {
    if (k == 29) {
      expected.insert(expected.end(), {"Strana 1/2", "Šifra Naziv artikla"});
    }
    int i = order[k];
    expected.push_back("(" + std::to_string(i) + ") " + std::to_string(1000 + i) + " Knjiga " + std::to_string(i) +
                       " KOM 2.000 110.00");
  }
  expected.insert(expected.end(), {"Vrednost robe: 6,600.00", "TOTAL ZA POSEB PDV STOPU", "TOTAL ZA OPŠTU PDV STOPU",
                                   "ZA UPLATU: 6,600.00", "Strana 2/2"});
  expect_in_order(out_.pdf_text(pdf, true), expected);

  // The caller's area, TABELA's order and record as they were.
  EXPECT_EQ(tables::current_area(), pdv_);
  tables::select_area(tabela_);
  EXPECT_EQ(tables::recno(), record);
  EXPECT_EQ(tables::index_ord(), 1);
}

// A word of a PDF page and its box, as pdftotext -bbox reads it (points).
struct PdfWord {
  std::string text;
  double left = 0, top = 0, right = 0;
};

std::vector<PdfWord> pdf_words(const std::string& pdf) {
  const testkit::RunResult r = testkit::run({"/usr/bin/pdftotext", "-bbox", pdf, "-"});
  static const std::regex word(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)re");
  std::vector<PdfWord> out;
  for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), word); it != std::sregex_iterator(); ++it)
    out.push_back({.text = (*it)[4], .left = std::stod((*it)[1]), .top = std::stod((*it)[2]), .right = std::stod((*it)[3])});
  return out;
}

// Every discount from none to the whole price prints as a number in the
// "Rabat %" column, in both item tables: right-aligned under the column's
// heading and clear of the price column before it.
TEST_F(ReportEngine, EveryDiscountPrintsAsANumberInItsColumn) {
  const std::vector<double> discounts = {0, 0.5, 9.9, 10, 33.3, 99.9, 100};
  const std::vector<std::string> printed = {"0.0", "0.5", "9.9", "10.0", "33.3", "99.9", "100.0"};
  for (const char* layout : {"FAKTURA_KNJIGE1.FR3", "FAKTURA_KNJIGE2.FR3"}) {
    SCOPED_TRACE(layout);
    EXPECT_OK(tables::close_all());
    std::filesystem::remove_all(out_.file("PDF"));
    rt::vars::PrivateFrame frame;
    make_invoice(static_cast<int>(discounts.size()), discounts);
    out_.script().add("1");  // the box naming the PDF
    call("SetWorkArea", {rt::Value("TABELA"), rt::Value(tabela_), rt::Value(0), rt::Value(0)});
    call("SetWorkArea", {rt::Value("PDV"), rt::Value(pdv_), rt::Value(0), rt::Value(0)});
    ASSERT_EQ(call("LoadFromFile", {rt::Value(template_path(layout))}), 1);
    ASSERT_EQ(call("ShowReport", {rt::Value(0)}), 1);
    const std::vector<PdfWord> words = pdf_words(out_.file("PDF/F11-0042 31.01.2024.pdf"));

    auto the_word = [&](const std::string& text) -> const PdfWord* {
      for (const PdfWord& w : words)
        if (w.text == text) return &w;
      return nullptr;
    };
    const PdfWord* heading = the_word("Rabat");
    ASSERT_NE(heading, nullptr);
    const PdfWord* percent = nullptr;  // the heading's "%", where the column ends
    for (const PdfWord& w : words)
      if (w.text == "%" && std::abs(w.top - heading->top) < 1 && w.left > heading->right &&
          (percent == nullptr || w.left < percent->left))
        percent = &w;
    ASSERT_NE(percent, nullptr);
    for (size_t i = 0; i < discounts.size(); ++i) {
      const PdfWord* label = the_word("(" + std::to_string(i + 1) + ")");
      ASSERT_NE(label, nullptr) << i;
      // On the item's line: the price ends the column before, the discount
      // is the word that ends nearest the heading's end.
      const PdfWord* price = nullptr;
      const PdfWord* discount = nullptr;
      for (const PdfWord& w : words) {
        if (std::abs(w.top - label->top) > 1) continue;
        if (w.text == "110.00") price = &w;
        if (discount == nullptr || std::abs(w.right - percent->right) < std::abs(discount->right - percent->right))
          discount = &w;
      }
      ASSERT_NE(price, nullptr) << i;
      ASSERT_NE(discount, nullptr) << i;
      EXPECT_EQ(discount->text, printed[i]);
      EXPECT_NEAR(discount->right, percent->right, 0.5) << printed[i] << ": right-aligned under the heading";
      EXPECT_GT(discount->left, price->right + 2) << printed[i] << ": clear of the price";
      EXPECT_GT(discount->left, heading->left - 2) << printed[i] << ": within the heading's width";
    }
  }
}

TEST_F(ReportEngine, PrintReachesTheChosenQueueWithTheTitle) {
  rt::vars::PrivateFrame frame;
  make_invoice();
  out_.script().add("Kancelarija");
  call("SetTitle", {rt::Value("RAČUN F11-0042"_w)});
  call("SetWorkArea", {rt::Value("TABELA"), rt::Value(tabela_), rt::Value(0), rt::Value(0)});
  call("LoadFromFile", {rt::Value(template_path("FAKTURA_KNJIGE2.FR3"))});
  call("SetShowDialog", {rt::Value(1)});
  EXPECT_EQ(call("Print", {rt::Value(0)}), 1);
  EXPECT_EQ(out_.slurp("lp.args").rfind("-d\nKancelarija\n-t\nRAČUN F11-0042\n/", 0), 0u) << out_.slurp("lp.args");
  EXPECT_NE(out_.pdf_text(out_.file("lp.pdf")).find("Cena bez PDV"), std::string::npos);
}

// A print that cannot reach its queue fails with the cause in a box.
TEST_F(ReportEngine, PrintToAMissingQueueSaysWhy) {
  rt::vars::PrivateFrame frame;
  make_invoice();
  out_.set("odrediste", "CUPS");
  out_.set("red", "Kancelarjia");
  call("SetWorkArea", {rt::Value("TABELA"), rt::Value(tabela_), rt::Value(0), rt::Value(0)});
  call("LoadFromFile", {rt::Value(template_path("FAKTURA_KNJIGE2.FR3"))});
  out_.script().add("1");
  EXPECT_EQ(call("Print", {rt::Value(0)}), 0);
  ASSERT_FALSE(out_.script().log().empty());
  EXPECT_EQ(out_.script().log().back().lines,
            (std::vector<std::string>{"Štampač nije otvoren:"_w, "Kancelarjia: nema tog reda za štampu"_w,
                                      "Redovi za štampu: Kancelarija, Magacin"_w}));
  EXPECT_FALSE(std::filesystem::exists(out_.file("lp.args")));
}

// The engine stays mapped between loads; a new session keeps nothing of
// the last one's template.
TEST_F(ReportEngine, ALoadAfterAnUnloadStartsAfresh) {
  EXPECT_EQ(call("LoadFromFile", {rt::Value(template_path("FAKTURA_KNJIGE1.FR3"))}), 1);
  EXPECT_EQ(call("PrepareReport"), 1);
  call("CloseSyst");
  unload_engine(handle_);
  handle_ = load_engine(std::string(std::getenv("KASA_LIB")) + "/report_engine.so").handle;
  ASSERT_NE(handle_, 0);
  call("InitSyst");
  EXPECT_EQ(call("PrepareReport"), 0);
}

TEST_F(ReportEngine, AFileThatIsNoTemplateGivesABoxAndNoPreview) {
  out_.fake("stari.fr3", "<?xml version=\"1.0\"?><TfrxReport/>");
  out_.script().add("1");
  EXPECT_EQ(call("LoadFromFile", {rt::Value(out_.file("stari.fr3"))}), 0);
  // The cause in the box is Serbian.
  EXPECT_NE(out_.script().transcript().find(
                rt::cp1250_to_utf8("stari.fr3: nije šablon izveštaja (nema reda \"kasa-report 1\")"_w)),
            std::string::npos)
      << out_.script().transcript();
  EXPECT_EQ(call("ShowReport", {rt::Value(0)}), 0);
  EXPECT_EQ(call("Print", {rt::Value(0)}), 0);
  EXPECT_FALSE(std::filesystem::exists(out_.file("PDF")));
}

// What the engine's work throws (here: a box the script has no answer for)
// does not cross the C interface; the caller gets it when the entry returns.
TEST_F(ReportEngine, AnExceptionReachesTheCallerAfterTheEntry) {
  call("LoadFromFile", {rt::Value(template_path("FAKTURA_KNJIGE1.FR3"))});
  EXPECT_ANY_THROW(call("DesignReport"));
  out_.script().add("1");
  EXPECT_EQ(call("DesignReport"), 0) << "the engine goes on";
}

TEST_F(ReportEngine, TheDesignerIsABoxNamingTheTemplate) {
  call("LoadFromFile", {rt::Value(template_path("FAKTURA_KNJIGE1.FR3"))});
  out_.script().add("1");
  EXPECT_EQ(call("DesignReport"), 0);
  EXPECT_NE(out_.script().transcript().find("FAKTURA_KNJIGE1.FR3"), std::string::npos);
}

}  // namespace
}  // namespace reports
