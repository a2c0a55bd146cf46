// Tests only: package services over fixture data. The document's items are
// written into the extraction's work tables; the row printers print the
// item's code, name, quantity, price and value on one row, the heading and
// totals likewise, and record every call so tests can see what was asked.
#pragma once

#include <string>
#include <vector>

#include "invoices/laser/laser_folder_fixture.h"
#include "invoices/laser/package_services.h"
#include "platform/base/temp_names.h"
#include "platform/package/invoice_print.h"
#include "platform/printing/page_printer.h"
#include "platform/tables/work_areas.h"
#include "runtime/cp1250.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"

namespace invoices::laser::testing {

// One item of the fixture document; extract_document writes each into a row of the item work
// table, scaled by the package's sign.
struct FixtureItem {
  std::string code;
  std::string name;
  double quantity = 1;
  double price = 0;  // with VAT
  double vat = 20;   // percent
};

// Gives name, type, width and decimals for each column of the item work table. The vector is a
// function-local static, so it is built once and every extraction reuses it.
inline const std::vector<tables::FieldInfo>& item_fields() {
  static const std::vector<tables::FieldInfo> fields = {
      {"ROBS_", 'C', 5},         {"ROBN_", 'C', 25},        {"KOLI_", 'N', 13, 3},     {"CENA_MPR_", 'N', 13, 2},
      {"PPUP_", 'N', 5, 1},      {"VRED_FBR_", 'N', 15, 2}, {"RABD_", 'N', 15, 2},     {"VRED_FAK_", 'N', 15, 2},
      {"EXTD_", 'N', 15, 2},     {"INTD_", 'N', 15, 2},     {"VRED_NAB_", 'N', 15, 2}, {"RUCD_", 'N', 15, 2},
      {"VRED_VPR_", 'N', 15, 2}, {"PPUD_", 'N', 15, 2},     {"PPZD_", 'N', 15, 2},     {"PPOD_", 'N', 15, 2},
      {"VRED_MPR_", 'N', 15, 2}, {"DKUR_", 'N', 15, 2},
  };
  return fields;
}

// Tests set the public fields before a print and read calls, removed and extracted afterwards.
// Only the extraction's work tables and the script variables it assigns are shared with the code
// under test.
class FixturePackage : public PackageServices {
 public:
  std::vector<FixtureItem> items;
  // Fills the currency work table and the lines of currency_breakdown; a test may replace the list
  // before the print.
  std::vector<std::pair<std::string, double>> currencies = {{"EUR", 117.2}};
  std::string lang = "srb";
  PrintSwitches print_switches;
  // Any value other than Done makes extract_document return it at once, with no tables written and
  // extracted left as it was.
  Extraction extraction = Extraction::Done;
  bool advances = false;
  double sign = 1;  // -1: the stored document is a returns document
  // Each recorded call is appended in the order it happened, so tests can check both which
  // services ran and their sequence.
  std::vector<std::string> calls;
  // Lists only the files that erase_file reported as erased, not every file that was tried.
  std::vector<std::string> removed;
  // Not cleared by remove_extracted, so a second removal tries the same three names again.
  std::vector<std::string> extracted;  // the work tables of the last extraction

  std::string language() override { return lang; }
  PrintSwitches switches() override { return print_switches; }
  // Returns the same sixteen values, including a fixed date, on every call, so the printed seller
  // data never varies between runs.
  rt::ValueList firm_data() override {
    return {"Knjižara Slovo d.o.o.   "_w,
            "Direktor: Milan Perić"_w,
            "Knez Mihailova 12",
            "11000 Beograd",
            "011/2620-100",
            "160-123456-78",
            "101234567",
            "07012345",
            "RS35160000000123456789",
            "4761",
            "F11-0042",
            rt::Value(rt::Date::from_ymd(2024, 1, 15)),
            "RAČUN"_w,
            "Račun po ugovoru"_w,
            "Isporuka: Beograd",
            "Rok plaćanja 15 dana"_w};
  }

  // Records the call with the number trimmed, e.g. "extract 42", before the extraction check, so a
  // refused extraction still shows up in calls.
  Extraction extract_document(const std::string& number) override {
    calls.push_back("extract " + rt::alltrim(number));
    if (extraction != Extraction::Done) return extraction;
    std::vector<Row> rows;
    for (const FixtureItem& it : items) {
      rows.push_back(item_row(it.code, it.name, it.quantity, it.price, it.vat, sign));
      // The item's value is quantity times price rounded to two places, times sign; e.g. quantity
      // 2 at 105 gives 210, or -210 for a returns document.
      rows.back().push_back({"DKUR_", sign * rt::round_half_away(it.quantity * it.price, 2)});
      // Each item gets the same 0.5 here, negated for a returns document.
      rows.back().push_back({"EXTD_", sign * 0.5});
    }
    // In the process's work folder, as the package's own extraction makes them.
    extracted = {base::GDE_TMP("RDOK"), base::GDE_TMP("RTAR"), base::GDE_TMP("RVAL")};
    make_table(extracted[0], item_fields(), rows);
    // One fixed VAT row, rate 20 with 10 of VAT times sign, whatever rates the items carry.
    make_table(extracted[1], {{"PPUP_", 'N', 5, 1}, {"PPOD_", 'N', 15, 2}}, {{{"PPUP_", 20.0}, {"PPOD_", sign * 10.0}}});
    std::vector<Row> val;
    for (const auto& [code, rate] : currencies) val.push_back({{"VALU_", code}, {"KURS_", rate}});
    // One row per currency; with an empty list the table is created with no rows.
    make_table(extracted[2], {{"VALU_", 'C', 3}, {"KURS_", 'N', 10, 4}}, val);
    // The table names are published under these variables so that code reading the variables finds
    // this extraction's tables.
    rt::vars::assign("radni_DOK", extracted[0]);
    rt::vars::assign("radni_TAR", extracted[1]);
    rt::vars::assign("radni_VAL", extracted[2]);
    return Extraction::Done;
  }
  // Appends ".DBF" to each name from the last extraction. Before any successful extraction
  // extracted is empty, so nothing is erased or recorded.
  void remove_extracted() override {
    for (const std::string& table : extracted)
      if (rt::erase_file(table + ".DBF")) removed.push_back(table + ".DBF");
  }

  void catalogue_open(bool open) override { calls.push_back(open ? "catalogue open" : "catalogue close"); }
  // Builds a fixed-width line: code padded to 5, a name made from the trimmed code padded to 25,
  // then publisher 25, ISBN 15 and a year. Each field is followed by one space.
  std::string catalogue_entry(const std::string& article) override {
    return rt::padr(article, 5) + " " + rt::padr("Katalog " + rt::alltrim(article), 25) + " " +
           rt::padr("Izdavac Zavod", 25) + " " + rt::padr("978-86-17", 15) + " " + "2024 ";
  }
  // Reads the current record's value and quantity. It sets xKupac to the value and XCENA to the
  // value per unit, rounded to two places: DKUR_ 210 with KOLI_ 2 gives 105. A zero quantity gives
  // 0 instead of dividing.
  void item_values(bool services) override {
    if (services) calls.push_back("service item");
    const double value = tables::field_number("DKUR_");
    const double quantity = tables::field_number("KOLI_");
    rt::vars::assign("xKupac", value);
    rt::vars::assign("XCENA", quantity == 0 ? 0.0 : rt::round_half_away(value / quantity, 2));
  }
  // Copies the two summed totals into ZKUPAC and ZVRED, each 0 when its source variable is unset.
  void document_totals(bool services) override {
    if (services) calls.push_back("service totals");
    rt::vars::assign("ZKUPAC", rt::vars::get("Z_VRED_MPR").number_or(0));
    rt::vars::assign("ZVRED", rt::vars::get("Z_VRED_VPR").number_or(0));
  }
  std::string amount_in_words(double amount) override { return "slovima: " + rt::num_text(amount); }

  bool has_advances() override { return advances; }
  // Prints one fixed line at column 4, whatever the document holds, and returns the next row.
  double print_advances(printing::PagePrinter& p, double row) override {
    p.say(row, 4, "AVANSI PO DOKUMENTU");
    return row + 1;
  }

  // Chooses the long form when the columns show values without VAT. Each part records "long " or
  // "short " plus its name, prints one line at column 2.8 and returns the row below.
  double item_rows(printing::PagePrinter& p, const package::ItemColumns& columns, RowPart part, double row) override {
    const bool long_form = columns.values_without_vat();
    const std::string form = long_form ? "long " : "short ";
    const std::string oblik = rt::vars::get("oblik").text_or("?");
    switch (part) {
      case RowPart::Title:
        calls.push_back(form + "title " + oblik);
        // The heading is in English only when the language variable is exactly "eng"; any other
        // value, or none, gives the Serbian heading.
        p.say(row, 2.8,
              rt::vars::get("language").text_or("") == "eng" ? "Code  Article  Quantity  Price  Value"
                                                             : "Šifra  Naziv  Količina  Cena  Iznos"_w);
        return row + 1;
      case RowPart::Row:
        calls.push_back(form + "row " + rt::num_text(rt::vars::get("br_stavki").number_or(0)));
        // Prints the quantity from the table but the unit price and value from the variables set
        // by item_values. The long form adds CENA_BEZ_PDV, shown as -1 when that variable is
        // unset.
        p.say(row, 2.8,
              tables::field_text_trimmed("ROBS_") + "  " + tables::field_text_trimmed("ROBN_") + "  " +
                  rt::num_text(tables::field_number("KOLI_")) + "  " +
                  rt::num_text(rt::vars::get("XCENA").number_or(0)) + "  " +
                  rt::num_text(rt::vars::get("xKupac").number_or(0)) +
                  (long_form ? "  bez PDV " + rt::num_text(rt::vars::get("CENA_BEZ_PDV").number_or(-1)) : ""));
        return row + 1;
      case RowPart::Total:
        calls.push_back(form + "total");
        p.say(row, 2.8, "UKUPNO  " + rt::num_text(rt::vars::get("Z_VRED_MPR").number_or(0)));
        return row + 1;
    }
    // Reached only for a part outside the three cases above; the row is returned unchanged and
    // nothing is printed.
    return row;
  }
  double article_description(printing::PagePrinter& p, double row, double column) override {
    p.say(row, column, "Opis artikla " + tables::field_text_trimmed("ROBS_"));
    tables::select_area(0);  // the package may leave another area selected
    return row + 1;
  }
  // Records the table name but prints one fixed line, ignoring the table's rows; only the last
  // word follows the language variable.
  double vat_breakdown(printing::PagePrinter& p, const std::string& table, double row) override {
    calls.push_back("vat " + table);
    p.say(row, 4,
          "SPECIFIKACIJA PDV 20%: " + std::string(rt::vars::get("language").text_or("") == "eng" ? "VAT" : "PDV"));
    tables::select_area(0);
    return row + 1;
  }
  // Prints one line per currency, each on its own row; with an empty list the starting row is
  // returned unchanged.
  double currency_breakdown(printing::PagePrinter& p, const std::string& table, double row) override {
    calls.push_back("currency " + table);
    for (const auto& [code, rate] : currencies) p.say(row++, 4, "Valuta " + code + " kurs " + rt::num_text(rate));
    return row;
  }
};

}  // namespace invoices::laser::testing
