/*
 * Lists the laser print's functions for the host as export entries. Each entry gives the function,
 * its argument kinds as letters, the argument names and a one-line description. The vector is
 * built on the first call, and the same reference is returned after that.
 */
#include "invoices/laser/laser_exports.h"

#include "invoices/laser/buyer_data.h"
#include "invoices/laser/contract_clauses.h"
#include "invoices/laser/invoice_footer.h"
#include "invoices/laser/laser_driver.h"

namespace invoices::laser {

const std::vector<rt::ExportEntry>& laser_exports() {
  // Each letter string has one letter per argument, in the order of the names: "xn" pairs with
  // "printer, row", and OZNAKE_OBJEKTA's empty strings mean it takes none.
  static const std::vector<rt::ExportEntry> entries = {
      KASA_EXPORT(STAMPA_LASER, "c", "layout", "Prints the current stored document on the page printer"),
      KASA_EXPORT(POTPIS, "n", "row", "Prints the signature captions"),
      KASA_EXPORT(PRELAZ_NA_NOVU_STRANU, "xn", "printer, row", "The page break when the row is past the page"),
      KASA_EXPORT(PODACI__O__KUPCU__KUPAC, "c", "code", "The buyer's data of a customer"),
      KASA_EXPORT(PODACI__O__KUPCU__UCENIK, "c", "code", "The buyer's data of a pupil"),
      KASA_EXPORT(PODACI__O__KUPCU__SKOLA, "c", "code", "The buyer's data of a school"),
      KASA_EXPORT(PODACI__O__KUPCU__IZDAVAC, "c", "code", "The buyer's data of a publisher"),
      KASA_EXPORT(OZNAKE_OBJEKTA, "", "", "The store's marks on the invoice; empty"),
      KASA_EXPORT(FKK_TXT, "nn", "part, row", "Prints a part of the contract clauses"),
      KASA_EXPORT(STAMPA_TEKSTA3, "x", "row", "The seller's extra text; prints nothing"),
      KASA_EXPORT(STAMPA_TEKSTA4, "n", "row", "The text under the items"),
  };
  return entries;
}

}  // namespace invoices::laser
