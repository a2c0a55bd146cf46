#include "driver/receipts/receipts_exports.h"

#include "driver/export_entry.h"
#include "driver/receipts/amount_display.h"
#include "driver/receipts/article_commands.h"
#include "driver/receipts/customer_display.h"
#include "driver/receipts/demo_receipts.h"
#include "driver/receipts/entry_dialog.h"
#include "driver/receipts/fiscal_receipt.h"
#include "driver/receipts/non_fiscal_demos.h"
#include "driver/receipts/non_fiscal_receipt.h"
#include "driver/receipts/paper.h"
#include "driver/receipts/pos_printer.h"
#include "driver/receipts/status_demos.h"
#include "driver/receipts/stuck_receipt.h"
#include "driver/receipts/viewer_settings.h"

namespace driver::receipts {

const std::vector<rt::ExportEntry>& receipts_exports() {
  static const std::vector<rt::ExportEntry> entries = {
      // Fiscal receipt
      KASA_EXPORT(FP550_OTVORI_FISKALNI, "ccc"),
      KASA_EXPORT(FP550_STAMPAJ_FISKALNI, "cccc"),
      KASA_EXPORT(FP550_NAPLATI_FISKALNI, "ccc"),
      KASA_EXPORT(FP550_DOPLATI_FISKALNI, ""),
      KASA_EXPORT(FP550_ZATVORI_FISKALNI, ""),
      KASA_EXPORT(FP550_SABERI_FISKALNI, ""),
      KASA_EXPORT(FP550_POSLEDNJI_BROJ_ISECKA, ""),
      KASA_EXPORT(FP550_POSLEDNJI_BROJ_ISECKA_TEST, ""),
      // Paper and stuck receipts
      KASA_EXPORT(FP550_CUTTER, ""),
      KASA_EXPORT(FP550_LINE, "cc"),
      KASA_EXPORT(FP550_IZBACI_FISKALNI, ""),
      KASA_EXPORT(FP550_OTKLONI_ZAGLAVU, ""),
      // Customer display
      KASA_EXPORT(FP550_DISPLAY_BRISI, ""),
      KASA_EXPORT(FP550_DISPLAY_GORE, "c"),
      KASA_EXPORT(FP550_DISPLAY_DOLE, "c"),
      KASA_EXPORT(FP550_DISPLAY_FULL, "c"),
      KASA_EXPORT(FP550_DISPLAY_DATUM, ""),
      KASA_EXPORT(FP550_DISPLAY_GORE_TEST, "c"),
      KASA_EXPORT(FP550_DISPLAY_DOLE_TEST, "c"),
      KASA_EXPORT(FP550_DISPLAY_FULL_TEST, "c"),
      KASA_EXPORT(FP550_DISPLAY_DATUM_TEST, ""),
      KASA_EXPORT(FP550_ARTIKAL_DISPLAY, "c"),
      KASA_EXPORT(RACUN_DISPLAY_PRINTERA, "a"),
      // Non-fiscal receipts
      KASA_EXPORT(FP550_OTVORI_NEFISKALNI, ""),
      KASA_EXPORT(FP550_STAMPAJ_NEFISKALNI, "c"),
      KASA_EXPORT(FP550_ZATVORI_NEFISKALNI, ""),
      KASA_EXPORT(FP550_NEFISKALNI_BON, "t"),
      KASA_EXPORT(FP550_NEFISKALNI_TEST, "n"),
      KASA_EXPORT(FP550_NEFISKALNI_BON_TEST, ""),
      // Text views
      KASA_EXPORT(NOTEPAD2, "ccn"),
      KASA_EXPORT(LIST_HELP, "N"),
      KASA_EXPORT(LIST_BON, "x"),
      KASA_EXPORT(LIST_FUL, ""),
      // POS printer
      KASA_EXPORT(LPT_POS_PRINTER, "c"),
      // On-screen amounts
      KASA_EXPORT(XALERT, "n"),
      KASA_EXPORT(XALERTBOX, "xcaxc"),
      KASA_EXPORT(HEL, "n"),
      KASA_EXPORT(DRAWCOLOREDSTRING, "oac"),
      KASA_EXPORT(INITIALIZECOLORS, "o"),
      // Demo receipts
      KASA_EXPORT(FP550_FISKALNI_BON_TEST1, ""),
      KASA_EXPORT(FP550_FISKALNI_BON_TEST2, ""),
      KASA_EXPORT(FP550_FISKALNI_BON_TEST3, ""),
      KASA_EXPORT(FP550_FISKALNI_BON_ZAGLAVI, ""),
      KASA_EXPORT(UNESI_PODATKE, ""),
      KASA_EXPORT(FP550_STATUS_FISKALNE_TRANSAKCIJE_TEST1, ""),
      KASA_EXPORT(FP550_STATUS_FISKALNE_TRANSAKCIJE_TEST2, ""),
      // Device articles used by the demo receipts
      KASA_EXPORT(FP550_ART_UPISI, "ccccn"),
      KASA_EXPORT(FP550_ART_CENA, "CC"),
  };
  return entries;
}

#undef KASA_EXPORT

}  // namespace driver::receipts
