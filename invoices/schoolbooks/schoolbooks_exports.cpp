#include "invoices/schoolbooks/schoolbooks_exports.h"

#include "invoices/schoolbooks/delivered_goods.h"
#include "invoices/schoolbooks/entry_prompts.h"
#include "invoices/schoolbooks/order_documents.h"
#include "invoices/schoolbooks/pupil_invoice.h"

namespace invoices::schoolbooks {
namespace {

rt::Value SIFRA__IZDAVACA_(const rt::Args&) { return rt::Value(SIFRA__IZDAVACA()); }
rt::Value SIFRA__SKOLE_(const rt::Args&) { return rt::Value(SIFRA__SKOLE()); }
rt::Value BROJ__FAKTURE_(const rt::Args& args) {
  return rt::Value(BROJ__FAKTURE(args[0].text_or(""), args[1].text_or("")));
}

}  // namespace

const std::vector<rt::ExportEntry>& schoolbooks_exports() {
  static const std::vector<rt::ExportEntry> entries = {
      {"SIFRA__IZDAVACA", SIFRA__IZDAVACA_, ""},
      {"SIFRA__SKOLE", SIFRA__SKOLE_, ""},
      {"BROJ__FAKTURE", BROJ__FAKTURE_, "cc"},
      {"FAKTURA_STAMPA_ISPORUCENO", FAKTURA_STAMPA_ISPORUCENO, "c"},
      {"FAKTURA_STAMPA__ISPORUCENO", FAKTURA_STAMPA__ISPORUCENO, "cc"},
      {"FAKTURA_FR_STAMPA_ISPORUCENO", FAKTURA_FR_STAMPA_ISPORUCENO, "n"},
      {"STAMPA__FAKTURE__KUPCU", STAMPA__FAKTURE__KUPCU, "c"},
      {"STAMPA__FAKTURE__SKOLI", STAMPA__FAKTURE__SKOLI, "c"},
      {"STAMPA__FAKTURE__IZDAVACU", STAMPA__FAKTURE__IZDAVACU, "cc"},
  };
  return entries;
}

}  // namespace invoices::schoolbooks
