// A document stored by the invoice road (the store's invoice tables made by
// FAKTURA_DATABASE, the list and item rows in them) printed by STAMPA_LASER
// through the package's own services to a PDF, read back with pdftotext.
#include <gtest/gtest.h>

#include <filesystem>

#include "invoices/laser/laser_driver.h"
#include "invoices/laser/laser_folder_fixture.h"
#include "platform/base/temp_names.h"
#include "platform/package/amount_in_words.h"
#include "platform/package/document_records.h"
#include "platform/ui/scripted_front_end.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"
#include "testing/pdf_pages.h"
#include "testing/status_checks.h"

namespace invoices::laser {
namespace {

using testing::make_table;
using testing::Row;

struct Item {
  const char* code;
  const char* name;
  double quantity, price, vat;  // price with VAT, VAT in percent
};

class StoredDocumentTest : public ::testing::Test, public testing::LaserFolder {
 protected:
  StoredDocumentTest() {
    script_ = &ui::install_script({});
    store_05({{"EUR", 117.2}});
    tables::testing::spit(file("VALMERIX.INI"),
                          "[STAMPA]\r\njezik=srb\r\noznaka_firme=1\r\npdv_tabele=1\r\n"
                          "[FIRMA]\r\nnaziv=Knjizara Slovo\r\nadresa=Knez Mihailova 12\r\nmesto=Beograd\r\n"
                          "pib=101234567\r\n");
    print_to_pdf();
  }

  // The store's invoice tables as the invoice road makes them, with one
  // document listed and its items stored (and an item of another document).
  void store_document(const std::string& number, const std::vector<Item>& items) {
    std::vector<Row> rows = {
        {{"BRJ0_", "999"}, {"ROBS_", "X9"}, {"ROBN_", "Tudja stavka"}, {"KOLI_", 1}, {"VRED_MPR_", 5}}};
    for (const Item& it : items) {
      rows.push_back(testing::item_row(it.code, it.name, it.quantity, it.price, it.vat));
      rows.back().push_back({"BRJ0_", number});
    }
    store_documents({{{"BRJ0_", number}, {"DAT0_", rt::Date::from_ymd(2024, 9, 2)}, {"DOBN_", "Kupac Petar"}}}, rows);
  }

  std::string print_to_text(const char* layout) {
    const rt::Value printed = rt::invoke(STAMPA_LASER, rt::Args{std::string(layout)});
    EXPECT_TRUE(printed.is_logical() && printed.as_logical()) << layout;
    return testkit::pdf_text(file("pdf/RAČUN 7.pdf"));
  }

  size_t work_tables_left() {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(base::temp_folder()))
      if (e.path().filename().string().rfind("IZ", 0) == 0) ++n;
    return n;
  }

  ui::ScriptedFrontEnd* script_ = nullptr;
};

TEST_F(StoredDocumentTest, PrintsItemsTotalsVatAndWords) {
  store_document("7", {{"A1", "Hleb", 2, 120, 20}, {"A3", "Mleko", 3, 110, 10}, {"A2", "Knjiga", 1, 500, 0}});
  const std::string words = rt::cp1250_to_utf8(package::SLOVIMA(1070));
  const std::vector<std::string> both = {"Knjizara Slovo",
                                         "UKUPNO 1,070.00",
                                         words,
                                         "SPECIFIKACIJA PDV",
                                         "Stopa 0 % 500.00 0.00 500.00",
                                         "Stopa 10 % 300.00 30.00 330.00",
                                         "Stopa 20 % 200.00 40.00 240.00",
                                         "Iznos u valuti EUR po kursu 117.2000 9.13 EUR"};
  const std::pair<const char*, std::vector<std::string>> layouts[] = {
      {"MALA",
       {"1. A1 Hleb 2.000 120.00 240.00", "2. A3 Mleko 3.000 110.00 330.00", "3. A2 Knjiga 1.000 500.00 500.00"}},
      {"DUGACKA",
       {"1. A1 Hleb 2.000 100.00 20 120.00 240.00", "2. A3 Mleko 3.000 100.00 10 110.00 330.00",
        "3. A2 Knjiga 1.000 500.00 0 500.00 500.00"}},
  };
  for (const auto& [layout, rows] : layouts) {
    const std::string text = print_to_text(layout);
    for (const std::vector<std::string>* wanted : {&both, &rows})
      for (const std::string& want : *wanted)
        EXPECT_NE(text.find(want), std::string::npos) << layout << ": " << want << "\n" << text;
    EXPECT_EQ(text.find("Tudja stavka"), std::string::npos) << layout;
    EXPECT_EQ(work_tables_left(), 0u) << layout;
  }
}

TEST_F(StoredDocumentTest, MissingOrEmptyDocumentPrintsNothing) {
  store_document("7", {});
  script_->add("1");
  EXPECT_FALSE(rt::invoke(STAMPA_LASER, rt::Args{std::string("MALA")}).as_logical());
  EXPECT_FALSE(std::filesystem::exists(file("pdf/RAČUN 7.pdf")));
  EXPECT_EQ(script_->log().back().lines.at(0), "Nema podataka u dokumentu broj 7" + std::string(11, ' '));
  // A list that names a document the store's archive does not have.
  make_table("SPISAK.DBF", package::document_list_record(), {{{"BRJ0_", "8"}}});
  tables::select_area(3);
  ASSERT_TRUE(tables::use("SPISAK", {.exclusive = false}).ok());
  script_->add("1");
  EXPECT_FALSE(rt::invoke(STAMPA_LASER, rt::Args{std::string("MALA")}).as_logical());
  EXPECT_EQ(script_->log().back().lines.at(0), "Nema dokumenta broj 8" + std::string(11, ' '));
  EXPECT_EQ(work_tables_left(), 0u);
}

}  // namespace
}  // namespace invoices::laser
