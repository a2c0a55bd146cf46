#include "invoices/laser/laser_exports.h"

#include "invoices/laser/buyer_data.h"
#include "invoices/laser/contract_clauses.h"
#include "invoices/laser/invoice_footer.h"
#include "invoices/laser/laser_driver.h"

namespace invoices::laser {

const std::vector<rt::ExportEntry>& laser_exports() {
  static const std::vector<rt::ExportEntry> entries = {
      {"STAMPA_LASER", STAMPA_LASER},
      {"POTPIS", POTPIS},
      {"PRELAZ_NA_NOVU_STRANU", PRELAZ_NA_NOVU_STRANU},
      {"PODACI__O__KUPCU__KUPAC", PODACI__O__KUPCU__KUPAC},
      {"PODACI__O__KUPCU__UCENIK", PODACI__O__KUPCU__UCENIK},
      {"PODACI__O__KUPCU__SKOLA", PODACI__O__KUPCU__SKOLA},
      {"PODACI__O__KUPCU__IZDAVAC", PODACI__O__KUPCU__IZDAVAC},
      {"OZNAKE_OBJEKTA", OZNAKE_OBJEKTA},
      {"FKK_TXT", FKK_TXT},
      {"STAMPA_TEKSTA3", STAMPA_TEKSTA3},
      {"STAMPA_TEKSTA4", STAMPA_TEKSTA4},
  };
  return entries;
}

}  // namespace invoices::laser
