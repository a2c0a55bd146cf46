// What laser printing takes from the package's libraries: the print
// switches and language, the firm's data, the stored document copied into
// work tables, the catalogue, the buyer's values of an item and of the
// document, the amount in words, advances, and the row printers that draw the
// item table's columns and the VAT and currency breakdowns.
//
// The row printers and value services read and write the named variables of
// the print (oblik, language, the item's XCENA..CENA_BEZ_PDV, the running
// sums Z_*, ZVRED, ZKUPAC) and draw on the printer they are given; each
// returns the next free row (the VAT breakdown: the row after its last line;
// the currency breakdown and advances: the last row used). The breakdowns
// and advances continue on a new page through the print's page break.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace package {
struct ItemColumns;
}
namespace printing {
class PagePrinter;
}

namespace invoices::laser {

// The package's print switches, each on (1) or off (0).
struct PrintSwitches {
  int printer_dialog = 0;
  int seller_block = 1;  // the firm's marks: any value but 0 is on
  int logo = 0;
  int banner = 0;
  int catalogue = 0;
  int vat_table = 1;
  int stamp = 0;
  int descriptions = 0;
};

// The result codes of the document extraction. Failed: a table could not be
// read or written, and the extraction's box has said so.
enum class Extraction { Done, NoDocument, Empty, Failed };

enum class RowPart { Title, Row, Total };

class PackageServices {
 public:
  virtual ~PackageServices() = default;

  virtual std::string language() = 0;  // "srb", "eng" or ""
  virtual PrintSwitches switches() = 0;
  // The firm's data: at least 16 values, FIRMA .. A3, RACUN_DATUM a date.
  virtual rt::ValueList firm_data() = 0;
  // The store's marks for the invoice module, kept for the print as they are.
  virtual std::string store_marks() { return {}; }

  // Copies document `number` into the work tables named by radni_DOK,
  // radni_TAR and radni_VAL.
  virtual Extraction extract_document(const std::string& number) = 0;
  virtual void remove_extracted() = 0;

  virtual void catalogue_open(bool open) = 0;
  // The article's catalogue entry: five fields at 1-5, 7-31, 33-57, 59-73
  // and 75-79.
  virtual std::string catalogue_entry(const std::string& article) = 0;
  // With the item work table selected on an item: XCENA, XVRED, xKupac,
  // vrednost_za_kupca, CENA_BEZ_PDV. `services` for a service invoice.
  virtual void item_values(bool services) = 0;
  // ZVRED and ZKUPAC of the document.
  virtual void document_totals(bool services) = 0;
  virtual std::string amount_in_words(double amount) = 0;

  // With the document list selected on the document.
  virtual bool has_advances() = 0;
  virtual double print_advances(printing::PagePrinter& printer, double row) = 0;

  // The item table's heading, the current item or the totals line in the
  // layout's columns.
  virtual double item_rows(printing::PagePrinter& printer, const package::ItemColumns& columns, RowPart part,
                           double row) = 0;
  virtual double article_description(printing::PagePrinter& printer, double row, double column) = 0;
  virtual double vat_breakdown(printing::PagePrinter& printer, const std::string& table, double row) = 0;
  virtual double currency_breakdown(printing::PagePrinter& printer, const std::string& table, double row) = 0;
};

// The services laser printing uses: the package's own until others are
// installed; nullptr when nullptr was.
// set_package_services returns the ones it replaced.
PackageServices* package_services();
std::unique_ptr<PackageServices> set_package_services(std::unique_ptr<PackageServices> services);

}  // namespace invoices::laser
