#include "settings/dialogs/dialogs_exports.h"

#include "settings/dialogs/printer_choice.h"
#include "settings/dialogs/receipt_settings.h"
#include "settings/dialogs/sale_settings.h"

namespace settings::dialogs {

const std::vector<rt::ExportEntry>& dialogs_exports() {
  static const std::vector<rt::ExportEntry> entries = {
      // Printer and sale modes.
      {"MOD_RADA_FISKALNOG_PRINTERA", &MOD_RADA_FISKALNOG_PRINTERA, ""},
      {"FISKALNI_PRINTER__DISPLAY", &FISKALNI_PRINTER__DISPLAY, ""},
      {"FISKALNI_PRINTER__DISPLAY_ZBIR", &FISKALNI_PRINTER__DISPLAY_ZBIR, ""},
      {"PRODAJA_ARTIKALA_BEZ_ZALIHA", &PRODAJA_ARTIKALA_BEZ_ZALIHA, ""},
      {"STAMPA_RACUNA_FAKTURE_KUPCU", &STAMPA_RACUNA_FAKTURE_KUPCU, ""},
      {"RAD_SA_EVIDENCIJOM_KUPACA", &RAD_SA_EVIDENCIJOM_KUPACA, ""},
      {"UPIS_KOLICINE_POSLE_SKENERA", &UPIS_KOLICINE_POSLE_SKENERA, ""},
      {"KASA_RADI_SA_PRINTEROM", &KASA_RADI_SA_PRINTEROM, ""},
      {"MOD_PRODAJE_RACUNARA_KASE", &MOD_PRODAJE_RACUNARA_KASE, ""},
      {"FISKALNI_PRINTER_DIALOG_", &FISKALNI_PRINTER_DIALOG_, ""},
      {"NEFISKALNI_PRINTER_DIALOG_", &NEFISKALNI_PRINTER_DIALOG_, ""},
      // Receipts, archives and links.
      {"ZABRANI_BRISANJE", &ZABRANI_BRISANJE, ""},
      {"DIALOG_ARHIVA_NEFISKALNI", &DIALOG_ARHIVA_NEFISKALNI, ""},
      {"DIALOG_ARHIVA_KASABLOK", &DIALOG_ARHIVA_KASABLOK, ""},
      {"ARHIVA_NEFISKALNI", &ARHIVA_NEFISKALNI, ""},
      {"STAMPA_RACUNA_KUPCU", &STAMPA_RACUNA_KUPCU, ""},
      {"STAMPA_RACUNA_KUPCU_TIP", &STAMPA_RACUNA_KUPCU_TIP, ""},
      {"STAMPA_RACUNA_UGOSTITELJA", &STAMPA_RACUNA_UGOSTITELJA, ""},
      {"DATUM_FP2COMPUTER", &DATUM_FP2COMPUTER, ""},
      {"DATUM_UPIS2COMPUTER", &DATUM_UPIS2COMPUTER, ""},
      {"KASA_APOTEKA", &KASA_APOTEKA, ""},
      {"KASA_RACUNAR", &KASA_RACUNAR, ""},
      {"TREMILA_CFG", &TREMILA_CFG, ""},
      {"KASA_TOUCH_MOD", &KASA_TOUCH_MOD, ""},
      {"DIALOG_KUPAC_PLATIO", &DIALOG_KUPAC_PLATIO, ""},
      {"TOTAL___PO_ARTIKLU", &TOTAL___PO_ARTIKLU, ""},
  };
  return entries;
}

}  // namespace settings::dialogs
