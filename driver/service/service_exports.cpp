/*
 * Builds the table of exported service calls: the Z and X reports, the periodic and per-article
 * reports, the status, the clock, the VAT rates, the on-line checks, and the running totals with
 * their Z-report check. Each KASA_EXPORT entry pairs a function with a string of argument letters,
 * one letter for each argument named in the string after it, and a one-line description. The table
 * is built on the first call, and every later call returns the same vector.
 */
#include "driver/service/service_exports.h"

#include "driver/service/article_counters.h"
#include "driver/service/daily_reports.h"
#include "driver/service/device_clock.h"
#include "driver/service/device_vat_rates.h"
#include "driver/service/periodic_reports.h"
#include "driver/service/running_totals.h"
#include "driver/service/service_family.h"
#include "driver/service/status_decoding.h"

namespace driver::service {

// The letters go with the names in order. For example, "dd" takes the first and the last date, and
// "cl" takes the status and the all flag. Entries with no arguments have empty strings for both.
const std::vector<rt::ExportEntry>& service_exports() {
  // This is a function-local static, so C++ builds it once, on the first call, even when calls
  // race, and it lives until the program ends. A new export goes into this list under its group.
  static const std::vector<rt::ExportEntry> entries = {
      // Service commands and the on-line checks
      KASA_EXPORT(FP550_BEEP, "", "", "Makes the device beep"),
      KASA_EXPORT(FP550_DIAGNOSTIKA, "", "", "The device prints its diagnostic receipt"),
      KASA_EXPORT(FP550_FIOKA, "", "", "Opens the cash drawer"),
      KASA_EXPORT(FP550_IBFM, "", "", "The fiscal memory's number"),
      KASA_EXPORT(FP550_IBFM_BROJ, "", "", "Shows the fiscal memory's number"),
      KASA_EXPORT(FP550_TESTMEM, "c", "test kind", "The fiscal memory's write or read test"),
      KASA_EXPORT(PRINTER_NA_LINIJI, "n", "mode", "Whether the device is on line (it gives its fiscal memory number)"),
      KASA_EXPORT(FP_JAVISE, "n", "message mode", "Whether the device is on line"),
      KASA_EXPORT(FP550_OK, "n", "mode", "Whether the device answers"),
      KASA_EXPORT(DP35_OK, "n", "message mode", "Whether the device answers (the DP35 family)"),
      // Clock
      KASA_EXPORT(FP550_PROCITAJ_DATUM, "", "", "The device's date and time"),
      KASA_EXPORT(FP550_PROCITAJ_DATUM_TEST, "", "", "Shows the device's date and time"),
      KASA_EXPORT(FP550_LETNJEZIMSKOVREME, "", "", "Moves the device's clock between summer and winter time"),
      KASA_EXPORT(FP550_UPIS_DATUMA_SATA, "", "", "The dialog that sets the device's date and time"),
      KASA_EXPORT(FP550_UPISI_DATUM, "", "", "Sets the device's date and time and reads them back"),
      // VAT rates
      KASA_EXPORT(FP550_PDVSTOPE, "n", "mode", "Reads or programs the device's VAT rates"),
      // Z and X reports
      KASA_EXPORT(FP550_DNEVNI_IZVESTAJ, "n", "kind", "The daily (Z) report"),
      KASA_EXPORT(FP550_PRESEK_STANJA, "n", "kind", "The interim (X) report"),
      KASA_EXPORT(DNEVNI_IZVESTAJI_STAMPA_REZULTATA, "cc", "title, data", "The box with the results of a daily report"),
      // Periodic and per-article reports, article counters
      KASA_EXPORT(FP550_PERIODICNI_IZVESTAJ, "dd", "first date, last date", "The periodic report of the fiscal memory"),
      KASA_EXPORT(FP550_PERIODICNI_IZVESTAJ_TEST, "", "", "Demo: asks the period and prints its report"),
      KASA_EXPORT(FP550_IZVESTAJ_PO_ARTIKLIMA, "n", "report kind", "The report of articles sold today or programmed"),
      KASA_EXPORT(FP550_IZVESTAJ_PO_ARTIKLIMA_TEST0, "", "", "Demo: the report of articles sold today"),
      KASA_EXPORT(FP550_IZVESTAJ_PO_ARTIKLIMA_TEST1, "", "", "Demo: the report of programmed articles"),
      KASA_EXPORT(FP550_ART_IZBROJI, "", "", "The device's article counters"),
      // Status
      KASA_EXPORT(FP550_STATUS, "n", "mode", "Reads and shows the device's status"),
      KASA_EXPORT(FP550_STATUS_PROCITAJ, "cl", "status, all", "Shows what a device status means"),
      // Running totals, summaries and the Z-report check
      KASA_EXPORT(FP550_DNEVNI_SALDO, "", "", "The day's takings so far"),
      KASA_EXPORT(FP550_DNEVNI_POPUST, "", "", "The day's discounts and surcharges so far"),
      KASA_EXPORT(FP550_DNEVNI_PDV, "", "", "The day's totals per VAT group so far"),
      KASA_EXPORT(FP550_ZADNJI_DNEVNI_IZVESTAJ, "", "", "The number and date of the last daily report"),
      KASA_EXPORT(FP550_DNEVNI_SALDO_MSG, "", "", "Shows the day's takings so far"),
      KASA_EXPORT(FP550_DNEVNI_POPUST_MSG, "", "", "Shows the day's discounts and surcharges so far"),
      KASA_EXPORT(FP550_DNEVNI_PDV_MSG, "", "", "Shows the day's totals per VAT group so far"),
      KASA_EXPORT(FP550_ZADNJI_DNEVNI_IZVESTAJ_MSG, "", "", "Shows the number and date of the last daily report"),
      KASA_EXPORT(FP550_DNEVNI_IZVESTAJ_PROVERI, "n", "switch",
                  "Whether the day's Z report is made and nothing sold since"),
      KASA_EXPORT(FP550_DNEVNI_IZVESTAJ_PROVERI_TEST, "", "", "Demo: the Z-report check"),
  };
  // Returns a reference to that static, so a caller can keep it without copying the table.
  return entries;
}

}  // namespace driver::service
