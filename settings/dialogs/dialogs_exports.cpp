#include "settings/dialogs/dialogs_exports.h"

#include "settings/dialogs/printer_choice.h"
#include "settings/dialogs/receipt_settings.h"
#include "settings/dialogs/sale_settings.h"

namespace settings::dialogs {

const std::vector<rt::ExportEntry>& dialogs_exports() {
  static const std::vector<rt::ExportEntry> entries = {
      // Printer and sale modes.
      KASA_EXPORT(MOD_RADA_FISKALNOG_PRINTERA, "", "", "Settings dialog: the fiscal printer's mode"),
      KASA_EXPORT(FISKALNI_PRINTER__DISPLAY, "", "", "Settings dialog: what the customer display shows"),
      KASA_EXPORT(FISKALNI_PRINTER__DISPLAY_ZBIR, "", "", "Settings dialog: the total on the customer display"),
      KASA_EXPORT(PRODAJA_ARTIKALA_BEZ_ZALIHA, "", "", "Settings dialog: sale of articles out of stock"),
      KASA_EXPORT(STAMPA_RACUNA_FAKTURE_KUPCU, "", "", "Settings dialog: a bill or invoice for the customer"),
      KASA_EXPORT(RAD_SA_EVIDENCIJOM_KUPACA, "", "", "Settings dialog: work with the customer records"),
      KASA_EXPORT(UPIS_KOLICINE_POSLE_SKENERA, "", "", "Settings dialog: quantity entry after the scanner"),
      KASA_EXPORT(KASA_RADI_SA_PRINTEROM, "", "", "Settings dialog: the device the register works with"),
      KASA_EXPORT(MOD_PRODAJE_RACUNARA_KASE, "", "", "Settings dialog: trade or restaurant mode"),
      KASA_EXPORT(FISKALNI_PRINTER_DIALOG_, "", "", "Settings dialog: confirmation of a fiscal receipt"),
      KASA_EXPORT(NEFISKALNI_PRINTER_DIALOG_, "", "", "Settings dialog: confirmation of a non-fiscal receipt"),
      // Receipts, archives and links.
      KASA_EXPORT(ZABRANI_BRISANJE, "", "", "Settings dialog: deletion of customer bills by hand"),
      KASA_EXPORT(DIALOG_ARHIVA_NEFISKALNI, "", "", "Settings dialog: ask before posting a non-fiscal bill"),
      KASA_EXPORT(DIALOG_ARHIVA_KASABLOK, "", "", "Settings dialog: ask before posting a POS-printer receipt"),
      KASA_EXPORT(ARHIVA_NEFISKALNI, "", "", "Settings dialog: post non-fiscal receipts to the daily takings"),
      KASA_EXPORT(STAMPA_RACUNA_KUPCU, "", "", "Settings dialog: the customer invoice"),
      KASA_EXPORT(STAMPA_RACUNA_KUPCU_TIP, "", "", "Settings dialog: the customer invoice's layout"),
      KASA_EXPORT(STAMPA_RACUNA_UGOSTITELJA, "", "", "Settings dialog: the caterer's bill"),
      KASA_EXPORT(DATUM_FP2COMPUTER, "", "", "Settings dialog: the working date from the device"),
      KASA_EXPORT(DATUM_UPIS2COMPUTER, "", "", "Settings dialog: the working date entered"),
      KASA_EXPORT(KASA_APOTEKA, "", "", "Settings dialog: the pharmacy buttons"),
      KASA_EXPORT(KASA_RACUNAR, "", "", "Settings dialog: the register computer"),
      KASA_EXPORT(TREMILA_CFG, "", "", "Settings dialog: the document set-up"),
      KASA_EXPORT(KASA_TOUCH_MOD, "", "", "Settings dialog: touch mode"),
      KASA_EXPORT(DIALOG_KUPAC_PLATIO, "", "", "Settings dialog: the paid-amount screen"),
      KASA_EXPORT(TOTAL___PO_ARTIKLU, "", "", "Settings dialog: merging equal articles on a receipt"),
  };
  return entries;
}

}  // namespace settings::dialogs
