// Tests only: a data folder of its own with the partner tables, the pupil
// register and a document list, as the school-book documents leave them
// before a laser print; the process-wide state reset before and after; the
// steps that put a store's stored document and the print settings in place.
#pragma once

#include <string>
#include <vector>

#include "invoices/documents/store_tables.h"
#include "invoices/laser/laser_driver.h"
#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "runtime/cp1250.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "testing/status_checks.h"

namespace invoices::laser::testing {

using Row = std::vector<std::pair<std::string, rt::Value>>;

// The six layouts by the names STAMPA_LASER takes.
inline constexpr const char* kLayouts[] = {"MALA", "VELIKA", "MEMORANDUM", "DUGACKA", "DUGACKALANDSCAPE", "VOZILA"};

// Creates the table, appends the rows and, when key is given, builds an index.
inline void make_table(const std::string& name, const std::vector<tables::FieldInfo>& fields,
                       const std::vector<Row>& rows, const std::string& index = {}, const std::string& key = {}) {
  tables::KeepSelection keep;
  if (!tables::dbcreate(name, fields).ok()) throw std::runtime_error("dbcreate " + name);
  tables::select_area(0);
  if (!tables::use(name).ok()) throw std::runtime_error("use " + name);
  for (const Row& row : rows) {
    EXPECT_OK(tables::append_blank());
    for (const auto& [field, value] : row) testkit::must(tables::replace(field, value));
  }
  if (!index.empty()) testkit::must(tables::index_on(key, index));
  EXPECT_OK(tables::close_area());
}

inline const std::vector<tables::FieldInfo>& partner_fields() {
  static const std::vector<tables::FieldInfo> fields = {
      {"KUDS_", 'C', 4},  {"KUDO_", 'C', 1},  {"KUDN_", 'C', 40}, {"POST_", 'C', 5},
      {"MEST_", 'C', 24}, {"ADRE_", 'C', 30}, {"REPU_", 'C', 30}, {"LICE_", 'C', 30},
      {"TFON_", 'C', 30}, {"TLEX_", 'C', 30}, {"PIB_", 'C', 9},   {"MBR_", 'C', 30},
  };
  return fields;
}

inline const std::vector<tables::FieldInfo>& pupil_fields() {
  static const std::vector<tables::FieldInfo> fields = {
      {"KUDS_", 'C', 6},   {"KUDO_", 'C', 1},     {"PREZIME_", 'C', 20}, {"IME_", 'C', 15},     {"POSTA_", 'C', 5},
      {"MESTO_", 'C', 20}, {"ADRESA_", 'C', 30},  {"KONTAKT_", 'C', 20}, {"TEL3_", 'C', 15},    {"TEL1_", 'C', 15},
      {"JMBG_", 'C', 13},  {"WEBSITE_", 'C', 20}, {"KONTO_", 'C', 4},    {"NADIMAK_", 'C', 30},
  };
  return fields;
}

// An item row as a stored document holds it: the value (all of it to pay,
// no discount) and the VAT in it from the quantity, the price with VAT and
// the rate; quantity and amounts signed by `sign` (-1: a returns document).
inline Row item_row(const std::string& code, const std::string& name, double quantity, double price, double rate,
                    double sign = 1) {
  const double value = rt::round_half_away(quantity * price, 2);
  const double vat = rt::round_half_away(value * rate / (100 + rate), 2);
  return {{"ROBS_", code},
          {"ROBN_", name},
          {"KOLI_", sign * quantity},
          {"CENA_MPR_", price},
          {"PPUP_", rate},
          {"VRED_MPR_", sign * value},
          {"DKUR_", sign * value},
          {"PPOD_", sign * vat},
          {"VRED_VPR_", sign * (value - vat)}};
}

// Appends the rows to a table opened shared in a free area.
inline void append_rows(const std::string& table, const std::vector<Row>& rows) {
  tables::KeepSelection keep;
  tables::select_area(0);
  ASSERT_TRUE(tables::use(table, {.exclusive = false}).ok()) << table;
  for (const Row& row : rows) {
    EXPECT_OK(tables::append_blank());
    for (const auto& [field, value] : row) EXPECT_OK(tables::replace(field, value));
  }
  EXPECT_OK(tables::close_area());
}

// A fresh data folder and the process state of testing/process_state.h for
// one test (the table folder's).
class LaserFolder : public tables::testing::TestFolder {
 public:
  // KASA.INI [STAMPA_A4] with these lines in a program folder of the
  // test's own; the page printer opens its own destinations.
  void print_settings(const std::string& lines) {
    std::filesystem::create_directories(file("program"));
    tables::testing::spit(file("program/KASA.INI"), "[STAMPA_A4]\r\n" + lines);
    rt::set_program_dir(file("program"));
    set_printer_opener({});
  }
  // Prints go to PDF files in pdf/ of the folder.
  void print_to_pdf() { print_settings("odrediste=PDF\r\nfolder=" + file("pdf") + "\r\n"); }

  // Store 05 as a print of its stored documents finds it: the store list,
  // the currency rates, MAG and the data folder's address.
  void store_05(const std::vector<std::pair<std::string, double>>& currencies) {
    make_table("SP_OB.DBF", {{"SIFRA_", 'C', 2}, {"NAZIV1_", 'C', 30}, {"OZNAK_", 'C', 2}},
               {{{"SIFRA_", "05"}, {"NAZIV1_", "Prodavnica 05"}, {"OZNAK_", "R0"}}});
    std::vector<Row> rates;
    for (const auto& [code, rate] : currencies) rates.push_back({{"VALU_", code}, {"KURS_", rate}});
    make_table("VALUTE.DBF", {{"VALU_", 'C', 3}, {"KURS_", 'N', 10, 4}}, rates);
    rt::vars::set_public("MAG", "05");
    rt::vars::set_public("DB_adresa", path());
  }

  // Buyer 0101 in the partner table KUP (index KUP_S), its name `name` and
  // every other field the print shows filled to its width.
  static void buyer_0101(const std::string& name) {
    make_table("KUP", partner_fields(),
               {{{"KUDS_", "0101"},
                 {"KUDN_", name},
                 {"POST_", "11000"},
                 {"MEST_", "Sremska Mitrovica-Laćarak"_w},
                 {"ADRE_", "Bulevar kralja Aleksandra 123/4"},
                 {"REPU_", "Republika Srbija, Južnobački okrug"_w},
                 {"LICE_", "Đorđe Živković"_w},
                 {"TFON_", "+381 11 2345-678, 063/123-4567"},
                 {"PIB_", "100200300"},
                 {"MBR_", "07654321"}}},
               "KUP_S", "KUDS_");
  }

  // The store's invoice tables as the invoice road makes them (made anew),
  // the list rows and item rows stored in them.
  void store_documents(const std::vector<Row>& list, const std::vector<Row>& items) {
    EXPECT_OK(tables::close_all());
    for (const char* f : {"FS_05.DBF", "FT_05.DBF"}) std::filesystem::remove(file(f));
    ASSERT_TRUE(rt::invoke(documents::FAKTURA_DATABASE, {false}).as_logical());
    append_rows("FS_05", list);
    append_rows("FT_05", items);
  }
  // The store's document list open in area 3 on the document, as the
  // document list a print takes.
  static void select_document(const std::string& number) {
    tables::select_area(3);
    ASSERT_TRUE(tables::use("FS_05", {.alias = "SPI", .exclusive = false}).ok());
    EXPECT_OK(tables::locate([&]() -> bool { return tables::field_text_trimmed("BRJ0_") == number; }));
    rt::vars::set_public("Spi_dok_s", 3);
  }
};

// A 2 x 2 picture in the BMP format (24 bits, bottom-up rows).
inline void write_bmp(const std::string& path) {
  auto le = [](uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
  };
  const std::string pixels =
      std::string("\x00\x00\xff\xff\xff\xff\x00\x00", 8) + std::string("\xff\x00\x00\x00\xff\x00\x00\x00", 8);
  std::string bmp = "BM" + le(54 + 16, 4) + le(0, 4) + le(54, 4) + le(40, 4) + le(2, 4) + le(2, 4) + le(1, 2) +
                    le(24, 2) + le(0, 4) + le(16, 4) + le(2835, 4) + le(2835, 4) + le(0, 4) + le(0, 4) + pixels;
  tables::testing::spit(path, bmp);
}

}  // namespace invoices::laser::testing
