/*
 * Registers the school-book commands with the runtime. The three prompts are wrapped here as
 * functions over Values, calling the typed functions of the same names. The six list and document
 * commands are registered by their own names. Each entry gives one letter per argument, the
 * arguments' names and a description.
 */
#include "invoices/schoolbooks/schoolbooks_exports.h"

#include "invoices/schoolbooks/delivered_goods.h"
#include "invoices/schoolbooks/entry_prompts.h"
#include "invoices/schoolbooks/order_documents.h"
#include "invoices/schoolbooks/pupil_invoice.h"

namespace invoices::schoolbooks {
namespace {

// The exports over the typed functions of the same names.
rt::Value SIFRA__IZDAVACA(const rt::Args&) { return rt::Value(schoolbooks::SIFRA__IZDAVACA()); }
rt::Value SIFRA__SKOLE(const rt::Args&) { return rt::Value(schoolbooks::SIFRA__SKOLE()); }
// Both arguments, the store and the code, are passed on as text; an argument that holds no text is
// passed as an empty string.
rt::Value BROJ__FAKTURE(const rt::Args& args) {
  return rt::Value(schoolbooks::BROJ__FAKTURE(args[0].text_or(""), args[1].text_or("")));
}

}  // namespace

// The table is built on the first call, and every later call returns the same vector.
const std::vector<rt::ExportEntry>& schoolbooks_exports() {
  static const std::vector<rt::ExportEntry> entries = {
      KASA_EXPORT(SIFRA__IZDAVACA, "", "", "Asks a publisher's code"),
      KASA_EXPORT(SIFRA__SKOLE, "", "", "Asks a school's code"),
      KASA_EXPORT(BROJ__FAKTURE, "cc", "store, code", "Asks an order's ordinal and forms its number"),
      KASA_EXPORT(FAKTURA_STAMPA_ISPORUCENO, "c", "view",
                  "Lists the delivered and undelivered goods of the selected buyer"),
      KASA_EXPORT(FAKTURA_STAMPA__ISPORUCENO, "cc", "list file, items file",
                  "The delivered and undelivered goods list's preview"),
      KASA_EXPORT(FAKTURA_FR_STAMPA_ISPORUCENO, "n", "template number",
                  "The goods list's preview through the report engine"),
      KASA_EXPORT(STAMPA__FAKTURE__KUPCU, "c", "document kind", "An invoice to a pupil"),
      KASA_EXPORT(STAMPA__FAKTURE__SKOLI, "c", "document kind", "An order or receipt for a school"),
      KASA_EXPORT(STAMPA__FAKTURE__IZDAVACU, "cc", "document kind, order scope", "An order or receipt for a publisher"),
  };
  return entries;
}

}  // namespace invoices::schoolbooks
