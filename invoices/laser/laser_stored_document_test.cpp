// A document stored by the invoice road (the store's invoice tables made by
// FAKTURA_DATABASE, the list and item rows in them) printed by STAMPA_LASER
// through the package's own services to a PDF, read back with pdftotext.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "invoices/laser/laser_driver.h"
#include "invoices/laser/laser_folder_fixture.h"
#include "platform/base/temp_names.h"
#include "platform/package/amount_in_words.h"
#include "platform/package/document_records.h"
#include "platform/ui/scripted_front_end.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/folder_fixture.h"
#include "runtime/folders.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"
#include "testing/folder_copy.h"
#include "testing/outside_writers.h"
#include "testing/pdf_pages.h"
#include "testing/status_checks.h"

namespace invoices::laser {
namespace {

using testing::make_table;
using testing::Row;

struct StoredItem {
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
  void store_document(const std::string& number, const std::vector<StoredItem>& items, const std::string& buyer = "") {
    std::vector<Row> rows = {
        {{"BRJ0_", "999"}, {"ROBS_", "X9"}, {"ROBN_", "Tudja stavka"}, {"KOLI_", 1}, {"VRED_MPR_", 5}}};
    for (const StoredItem& it : items) {
      rows.push_back(testing::item_row(it.code, it.name, it.quantity, it.price, it.vat));
      rows.back().push_back({"BRJ0_", number});
    }
    store_documents(
        {{{"BRJ0_", number}, {"DAT0_", rt::Date::from_ymd(2024, 9, 2)}, {"DOBS_", buyer}, {"DOBN_", "Kupac Petar"}}},
        rows);
    select_document(number);
  }

  // The buyer 0101, second in the customers' table, with its index by code.
  static void customer_0101() {
    make_table("KUP", testing::partner_fields(),
               {{{"KUDS_", "0102"}, {"KUDN_", "Drugi kupac"}},
                {{"KUDS_", "0101"},
                 {"KUDN_", "Kupac Petar"},
                 {"ADRE_", "Bulevar kralja Aleksandra 1"},
                 {"MEST_", "Beograd"},
                 {"PIB_", "100200300"}}},
               "KUP_S", "KUDS_");
  }

  // Prints the document on the list and reads back the PDF in the folder
  // `pdf_folder` (by default the one of the settings).
  std::string print_to_text(const char* layout, std::string pdf_folder = "") {
    const rt::Value printed = rt::invoke(STAMPA_LASER, rt::Args{std::string(layout)});
    EXPECT_TRUE(printed.is_logical() && printed.as_logical()) << layout;
    const std::string pdf = (pdf_folder.empty() ? file("pdf") : pdf_folder) + "/RAČUN 7.pdf";
    return testkit::pdf_text(pdf);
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

// A row of the archive marked deleted by another program (the package's
// programs delete by marking and pack later) is neither printed nor counted.
TEST_F(StoredDocumentTest, ARowMarkedDeletedIsNeitherPrintedNorCounted) {
  if (const char* missing = testkit::missing_writers()) GTEST_SKIP() << missing;
  store_document("7", {{"A1", "Hleb", 2, 120, 20}, {"A9", "Povuceno", 4, 250, 20}, {"A3", "Mleko", 3, 110, 10},
                       {"A2", "Knjiga", 1, 500, 0}});
  testkit::mark_deleted_elsewhere(file("FT_05.DBF"), {3});  // after the other document's row and A1
  for (const char* layout : {"MALA", "DUGACKA"}) {
    const std::string text = print_to_text(layout);
    for (const char* want : {"UKUPNO 1,070.00", "Stopa 20 % 200.00 40.00 240.00"})
      EXPECT_NE(text.find(want), std::string::npos) << layout << ": " << want << "\n" << text;
    EXPECT_EQ(text.find("Povuceno"), std::string::npos) << layout << "\n" << text;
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

// An items table of the archive that is damaged is said to be damaged, and
// one another user holds is said to be in use: never "the document is
// empty". Nothing prints and no work table is left.
TEST_F(StoredDocumentTest, ADamagedOrBusyArchiveIsToldAsSuch) {
  struct Case {
    const char* name;
    std::function<void()> spoil;
    std::string first_line;  // of the one box; "" for the network box
  };
  const auto rewrite = [](std::function<void(std::string&)> change) {
    return [change] {
      std::string bytes = tables::testing::slurp("FT_05.DBF");
      change(bytes);
      tables::testing::spit("FT_05.DBF", bytes);
    };
  };
  const Case cases[] = {
      {"truncated", rewrite([](std::string& b) { b.resize(b.size() - 40); }), "Tabela je oštećena:"_w},
      {"more records counted than held", rewrite([](std::string& b) { b[4] = 99; }), "Tabela je oštećena:"_w},
      {"garbage", rewrite([](std::string& b) { b.assign(b.size(), 'x'); }), "Tabela je oštećena:"_w},
      {"held by another user",
       [] {
         tables::KeepSelection keep;
         tables::select_area(9);
         ASSERT_OK(tables::use("FT_05", {.alias = "DRUGI", .exclusive = true}));
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store_document("7", {{"A1", "Hleb", 2, 120, 20}});
    c.spoil();
    script_->add("1");
    const size_t boxes = script_->log().size();  // what was shown before the print
    EXPECT_FALSE(rt::invoke(STAMPA_LASER, rt::Args{std::string("MALA")}).as_logical());
    ASSERT_EQ(script_->log().size(), boxes + 1) << script_->transcript();
    const ui::LogEntry& box = script_->log().back();
    if (!c.first_line.empty()) {
      EXPECT_EQ(box.lines.at(0), c.first_line);
      EXPECT_NE(box.lines.at(1).find("FT_05.DBF"), std::string::npos) << box.lines.at(1);
    } else {
      EXPECT_EQ(box.detail.rfind("network", 0), 0u) << box.detail;
      EXPECT_EQ(box.lines.back(), "FT_05.DBF");
    }
    EXPECT_FALSE(std::filesystem::exists(file("pdf/RAČUN 7.pdf")));
    EXPECT_EQ(work_tables_left(), 0u);
    EXPECT_EQ(tables::alias(), "SPI");
  }
}

// A data folder copied whole (a backup restored, a folder moved to another
// computer) prints the document with the buyer's data from the indexes as
// they came: none is built again.
TEST_F(StoredDocumentTest, ACopiedDataFolderPrintsFromItsOwnIndexes) {
  customer_0101();
  store_document("7", {{"A1", "Hleb", 2, 120, 20}}, "0101");
  ASSERT_EQ(print_to_text("VELIKA").find("PIB: 100200300") != std::string::npos, true);
  rt::testing::TestFolder copies("copies");
  for (const testkit::FolderCopier& copier : testkit::kFolderCopiers) {
    SCOPED_TRACE(copier.name);
    EXPECT_OK(tables::close_all());
    const std::string copy = copies.file(copier.name);
    ASSERT_EQ(testkit::copy_folder(copier, path(), copy), "");
    ASSERT_TRUE(rt::set_data_dir(copy));
    tables::testing::spit(copy + "/program/KASA.INI", "[STAMPA_A4]\r\nodrediste=PDF\r\nfolder=" + copy + "/pdf\r\n");
    rt::set_program_dir(copy + "/program");
    const auto indexes = testkit::index_files(copy);
    ASSERT_EQ(indexes.count("KUP_S.NTX"), 1u);
    select_document("7");
    const std::string text = print_to_text("VELIKA", copy + "/pdf");
    for (const char* want : {"ZA KUPCA 0101 | PIB: 100200300", "Bulevar kralja Aleksandra 1", "UKUPNO 240"})
      EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
    EXPECT_EQ(testkit::index_files(copy), indexes);
    EXPECT_TRUE(script_->log().empty());
    EXPECT_OK(tables::close_all());
    ASSERT_TRUE(rt::set_data_dir(path()));
  }
}

// The customers' index missing, left behind by a PACK of the table, or
// damaged: the document gets the buyer's data from an index built again, or
// a box says why it has none; it never prints without them unannounced.
TEST_F(StoredDocumentTest, ABuyerIndexThatCannotServeIsBuiltAgainOrTold) {
  struct Case {
    const char* name;
    std::function<void()> spoil;
    bool told;  // false: built again (said while it runs), the buyer's data printed
  };
  const Case cases[] = {
      {"missing", [] { std::filesystem::remove("KUP_S.NTX"); }, false},
      {"from before a PACK",
       [] {
         const std::string before = tables::testing::slurp("KUP_S.NTX");
         tables::KeepSelection keep;
         tables::select_area(0);
         ASSERT_OK(tables::use("KUP", {.exclusive = true}));
         ASSERT_OK(tables::go_to(1));  // 0101 becomes record 1
         ASSERT_OK(tables::delete_record());
         ASSERT_OK(tables::pack());
         ASSERT_OK(tables::close_area());
         tables::testing::spit("KUP_S.NTX", before);
       },
       false},
      {"damaged", [] { tables::testing::spit("KUP_S.NTX", "spoiled"); }, true},
  };
  store_document("7", {{"A1", "Hleb", 2, 120, 20}}, "0101");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    customer_0101();
    c.spoil();
    if (c.told) script_->add("1");
    const size_t boxes = script_->log().size();  // what was shown before the print
    const std::string text = print_to_text("VELIKA");
    EXPECT_NE(text.find("UKUPNO 240"), std::string::npos) << text;
    if (c.told) {
      ASSERT_EQ(script_->log().size(), boxes + 1);
      EXPECT_EQ(script_->log().back().lines.at(0), "Podaci za šifru 0101 iz KUP.DBF nisu pročitani:"_w);
      EXPECT_NE(script_->log().back().lines.at(1).find("KUP_S.NTX"), std::string::npos);
    } else {
      // The build's notice on and off, and no box.
      ASSERT_EQ(script_->log().size(), boxes + 2);
      EXPECT_EQ(script_->log()[boxes].kind, ui::LogEntry::Kind::Wait);
      EXPECT_NE(script_->log()[boxes].title.find("KUP_S.NTX"), std::string::npos);
      EXPECT_EQ(script_->log()[boxes + 1].kind, ui::LogEntry::Kind::WaitEnd);
      EXPECT_NE(text.find("ZA KUPCA 0101 | PIB: 100200300"), std::string::npos) << text;
      EXPECT_NE(text.find("Bulevar kralja Aleksandra 1"), std::string::npos) << text;
      EXPECT_TRUE(tables::index_agrees("KUP", "KUP_S"));
    }
  }
}

}  // namespace
}  // namespace invoices::laser
