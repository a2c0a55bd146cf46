#include "invoices/laser/laser_exports.h"

#include "invoices/laser/buyer_data.h"
#include "invoices/laser/contract_clauses.h"
#include "invoices/laser/invoice_footer.h"
#include "invoices/laser/laser_driver.h"

namespace invoices::laser {

const std::vector<rt::ExportEntry>& laser_exports() {
  static const std::vector<rt::ExportEntry> entries = {
      {"STAMPA_LASER", STAMPA_LASER, "c"},
      {"POTPIS", POTPIS, "n"},
      {"PRELAZ_NA_NOVU_STRANU", PRELAZ_NA_NOVU_STRANU, "xn"},
      {"PODACI__O__KUPCU__KUPAC", PODACI__O__KUPCU__KUPAC, "c"},
      {"PODACI__O__KUPCU__UCENIK", PODACI__O__KUPCU__UCENIK, "c"},
      {"PODACI__O__KUPCU__SKOLA", PODACI__O__KUPCU__SKOLA, "c"},
      {"PODACI__O__KUPCU__IZDAVAC", PODACI__O__KUPCU__IZDAVAC, "c"},
      {"OZNAKE_OBJEKTA", OZNAKE_OBJEKTA, ""},
      {"FKK_TXT", FKK_TXT, "nn"},
      {"STAMPA_TEKSTA3", STAMPA_TEKSTA3, "x"},
      {"STAMPA_TEKSTA4", STAMPA_TEKSTA4, "n"},
  };
  return entries;
}

}  // namespace invoices::laser
