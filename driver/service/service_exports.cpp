#include "driver/service/service_exports.h"

#include "driver/export_entry.h"
#include "driver/service/article_counters.h"
#include "driver/service/daily_reports.h"
#include "driver/service/device_clock.h"
#include "driver/service/device_vat_rates.h"
#include "driver/service/periodic_reports.h"
#include "driver/service/running_totals.h"
#include "driver/service/service_family.h"
#include "driver/service/status_decoding.h"

namespace driver::service {

const std::vector<rt::ExportEntry>& service_exports() {
  static const std::vector<rt::ExportEntry> entries = {
      // Service commands and the on-line checks
      KASA_EXPORT(FP550_BEEP, ""),
      KASA_EXPORT(FP550_DIAGNOSTIKA, ""),
      KASA_EXPORT(FP550_FIOKA, ""),
      KASA_EXPORT(FP550_IBFM, ""),
      KASA_EXPORT(FP550_IBFM_BROJ, ""),
      KASA_EXPORT(FP550_TESTMEM, "c"),
      KASA_EXPORT(PRINTER_NA_LINIJI, "n"),
      KASA_EXPORT(FP_JAVISE, "n"),
      KASA_EXPORT(FP550_OK, "n"),
      KASA_EXPORT(DP35_OK, "n"),
      // Clock
      KASA_EXPORT(FP550_PROCITAJ_DATUM, ""),
      KASA_EXPORT(FP550_PROCITAJ_DATUM_TEST, ""),
      KASA_EXPORT(FP550_LETNJEZIMSKOVREME, ""),
      KASA_EXPORT(FP550_UPIS_DATUMA_SATA, ""),
      KASA_EXPORT(FP550_UPISI_DATUM, ""),
      // VAT rates
      KASA_EXPORT(FP550_PDVSTOPE, "n"),
      // Z and X reports
      KASA_EXPORT(FP550_DNEVNI_IZVESTAJ, "n"),
      KASA_EXPORT(FP550_PRESEK_STANJA, "n"),
      KASA_EXPORT(DNEVNI_IZVESTAJI_STAMPA_REZULTATA, "cc"),
      // Periodic and per-article reports, article counters
      KASA_EXPORT(FP550_PERIODICNI_IZVESTAJ, "dd"),
      KASA_EXPORT(FP550_PERIODICNI_IZVESTAJ_TEST, ""),
      KASA_EXPORT(FP550_IZVESTAJ_PO_ARTIKLIMA, "n"),
      KASA_EXPORT(FP550_IZVESTAJ_PO_ARTIKLIMA_TEST0, ""),
      KASA_EXPORT(FP550_IZVESTAJ_PO_ARTIKLIMA_TEST1, ""),
      KASA_EXPORT(FP550_ART_IZBROJI, ""),
      // Status
      KASA_EXPORT(FP550_STATUS, "n"),
      KASA_EXPORT(FP550_STATUS_PROCITAJ, "cl"),
      // Running totals, summaries and the Z-report check
      KASA_EXPORT(FP550_DNEVNI_SALDO, ""),
      KASA_EXPORT(FP550_DNEVNI_POPUST, ""),
      KASA_EXPORT(FP550_DNEVNI_PDV, ""),
      KASA_EXPORT(FP550_ZADNJI_DNEVNI_IZVESTAJ, ""),
      KASA_EXPORT(FP550_DNEVNI_SALDO_MSG, ""),
      KASA_EXPORT(FP550_DNEVNI_POPUST_MSG, ""),
      KASA_EXPORT(FP550_DNEVNI_PDV_MSG, ""),
      KASA_EXPORT(FP550_ZADNJI_DNEVNI_IZVESTAJ_MSG, ""),
      KASA_EXPORT(FP550_DNEVNI_IZVESTAJ_PROVERI, "n"),
      KASA_EXPORT(FP550_DNEVNI_IZVESTAJ_PROVERI_TEST, ""),
  };
  return entries;
}

#undef KASA_EXPORT

}  // namespace driver::service
