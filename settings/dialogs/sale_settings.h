// The printer and sale-mode settings dialogs (setting_dialog.h): eight of the
// text form on texts of KASA.INI [KASA_CFG] and [PRINTER_CFG], the two
// receipt-confirmation switches of the typed form, whose help buttons run
// help functions as the text form's do, and the device choice, which has a
// dialog of its own (printer_choice.h).
//
// Each export takes no arguments, runs its dialog modally and gives true,
// or false (after INI_OTVORI's error box, no dialog) when KASA.INI is
// missing. The reload that ends each run sets the derived settings (ModFP,
// ModZaliha, Radsaracunom, Radsakupcima, Upis_Kolicine, ModRada, fpdisplay,
// fpdisplayZbir, fiskalni_printer_dialog) from the key just written.
#pragma once

#include <string_view>
#include <vector>

#include "runtime/exports.h"
#include "settings/dialogs/setting_dialog.h"

namespace settings::dialogs {

// The family's exports, in the order of its members.
std::vector<rt::ExportEntry> sale_exports();

// The description behind a settings-dialog export, by export name (tests);
// nullptr for another name and for the device choice.
const SettingDialog* sale_setting(std::string_view name);

}  // namespace settings::dialogs
