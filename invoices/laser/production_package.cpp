/*
 * Implements the package services by forwarding each call to the package's own library functions,
 * translating only where the shapes differ: switches are read by name into a PrintSwitches, the
 * firm data is unwrapped from an array value, extraction codes fold into Extraction, and RowPart
 * becomes the row printer's kind string. The breakdowns and advances get job_page_break, which
 * reaches the print in progress through current_job, so they break pages with the same rule and
 * caption as the laser blocks. make_package_services hands out a fresh instance each call.
 */
#include "invoices/laser/production_package.h"

#include "invoices/laser/current_job.h"
#include "invoices/laser/page_grid.h"

#include "platform/package/amount_in_words.h"
#include "platform/package/catalogue.h"
#include "platform/package/document_extraction.h"
#include "platform/package/invoice_print.h"
#include "platform/package/print_settings.h"

namespace invoices::laser {

namespace {

// The page break of the print in progress, for the package's blocks.
double job_page_break(double row) {
  PrintJob* job = current_job();
  // With no print in progress the row comes back unchanged, so a package block called outside a
  // print never ejects a page.
  return job == nullptr ? row : page_break(*job, row);
}

// The switch's number, with 0 where number_or finds none; 0 turns a switch off.
int switch_of(const char* function) { return static_cast<int>(package::print_switch(function).number_or(0)); }

class Package : public PackageServices {
 public:
  std::string language() override { return package::STAMPA_LANGUAGE(); }
  PrintSwitches switches() override {
    // The catalogue switch alone comes from its own settings function rather than by name.
    return {.printer_dialog = switch_of("STAMPA_PRINTER_DIALOG"),
            .seller_block = switch_of("STAMPA_OZNAKA_FIRME"),
            .logo = switch_of("STAMPA_LOGO_SLIKE"),
            .banner = switch_of("STAMPA_BANER_SLIKE"),
            .catalogue = package::STAMPA_KATALOSKOG_BROJA(),
            .vat_table = switch_of("STAMPA_PDV_TABELE"),
            .stamp = switch_of("STAMPA_PECAT_POTPIS"),
            .descriptions = switch_of("STAMPA__OPISA_ARTIKLA")};
  }
  rt::ValueList firm_data() override {
    const rt::Value data = package::PODACI__O__FIRMI();
    // Anything but an array gives an empty list, so callers must check the count before reading
    // the sixteen fields.
    return data.is_array() ? data.as_array() : rt::ValueList{};
  }

  std::string store_marks() override { return package::OZNAKE_OBJEKTA_UCITAVANJE("FK"); }

  Extraction extract_document(const std::string& number) override {
    // A missing archive and an unlisted document both read as NoDocument; any code not named here
    // counts as Done.
    switch (package::DOKUMENT_IZDVAJANJE_NAPRAVI(number)) {
      case package::kNoArchive:
      case package::kNotListed:
        return Extraction::NoDocument;
      case package::kNoItems:
        return Extraction::Empty;
      case package::kFailed:
        return Extraction::Failed;
      default:
        return Extraction::Done;
    }
  }
  void remove_extracted() override { package::DOKUMENT_IZDVAJANJE_UKLONI(); }

  void catalogue_open(bool open) override { package::ROX_OPEN(open); }
  std::string catalogue_entry(const std::string& article) override { return package::ROX_PRINT(article); }
  void item_values(bool services) override { services ? package::US_CENA_VRED_KUPAC() : package::CENA_VRED_KUPAC(); }
  void document_totals(bool services) override { services ? package::US_VRED_KUPAC() : package::VRED_KUPAC(); }
  std::string amount_in_words(double amount) override { return package::SLOVIMA(amount); }

  bool has_advances() override { return package::AVANS(); }
  double print_advances(printing::PagePrinter& printer, double row) override {
    return package::SPECIFIKACIJA_AVANSA(printer, row, job_page_break);
  }

  double item_rows(printing::PagePrinter& printer, const package::ItemColumns& columns, RowPart part,
                   double row) override {
    // Title, Row and Total become "title", "row" and "total" for the package's row printer.
    const char* kind = part == RowPart::Title ? "title" : part == RowPart::Row ? "row" : "total";
    return package::item_rows(printer, columns, kind, row);
  }
  double article_description(printing::PagePrinter& printer, double row, double column) override {
    return package::_OPIS_ARTIKLA_STAMPA_LASER(printer, row, column);
  }
  double vat_breakdown(printing::PagePrinter& printer, const std::string& table, double row) override {
    return package::_POREZ_SPECIFIKACIJA_STAMPA_LASER(printer, table, row, job_page_break);
  }
  double currency_breakdown(printing::PagePrinter& printer, const std::string& table, double row) override {
    return package::_VALUTA_SPECIFIKACIJA_STAMPA_LASER(printer, table, row, job_page_break);
  }
};

}  // namespace

std::unique_ptr<PackageServices> make_package_services() { return std::make_unique<Package>(); }

}  // namespace invoices::laser
