// The printer and sale-mode settings dialogs (setting_dialog.h): eight of the
// text form on texts of KASA.INI [KASA_CFG] and [PRINTER_CFG], and the two
// receipt-confirmation switches of the typed form, whose help buttons run
// help functions as the text form's do. The device choice is apart
// (printer_choice.h).
//
// Each export takes no arguments, runs its dialog modally and gives true,
// or false (after INI_OTVORI's error box, no dialog) when KASA.INI is
// missing. The reload that ends each run sets the derived settings (ModFP,
// ModZaliha, Radsaracunom, Radsakupcima, Upis_Kolicine, ModRada, fpdisplay,
// fpdisplayZbir, fiskalni_printer_dialog) from the key just written.
#pragma once

#include <string_view>

#include "runtime/value.h"
#include "settings/dialogs/setting_dialog.h"

namespace settings::dialogs {

rt::Value MOD_RADA_FISKALNOG_PRINTERA(const rt::Args& args);
rt::Value FISKALNI_PRINTER__DISPLAY(const rt::Args& args);
rt::Value FISKALNI_PRINTER__DISPLAY_ZBIR(const rt::Args& args);
rt::Value PRODAJA_ARTIKALA_BEZ_ZALIHA(const rt::Args& args);
rt::Value STAMPA_RACUNA_FAKTURE_KUPCU(const rt::Args& args);
rt::Value RAD_SA_EVIDENCIJOM_KUPACA(const rt::Args& args);
rt::Value UPIS_KOLICINE_POSLE_SKENERA(const rt::Args& args);
rt::Value MOD_PRODAJE_RACUNARA_KASE(const rt::Args& args);
rt::Value FISKALNI_PRINTER_DIALOG_(const rt::Args& args);
rt::Value NEFISKALNI_PRINTER_DIALOG_(const rt::Args& args);

// The description behind each export, by export name (tests); nullptr for
// another name.
const SettingDialog* sale_setting(std::string_view name);

}  // namespace settings::dialogs
