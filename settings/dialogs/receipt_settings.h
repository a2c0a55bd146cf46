// The receipt, archive and link settings dialogs: fifteen settings dialogs
// of the typed form (setting_dialog.h), each on one key of KASA.INI, with the
// help shown inline. Only the host acts on these settings; of these keys the
// reload of the settings loads only cStampaRacunaKupcu, datum_rada_kase_auto
// and datum_rada_kase, so the other dialogs' variables keep what they wrote.
//
// Each export takes no arguments, runs its dialog modally and gives true
// (false only when KASA.INI is missing: its error box, no dialog).
#pragma once

#include <string_view>
#include <vector>

#include "runtime/exports.h"
#include "settings/dialogs/setting_dialog.h"

namespace settings::dialogs {

// The family's exports, in the order of its members: customer bills
// (deletion by hand, questions before posting, posting), the customer
// invoice and the working date, the pharmacy buttons and the
// register-computer marker (marker files), the document set-up switch, touch
// mode, the paid-amount screen and the merging of equal articles.
std::vector<rt::ExportEntry> receipt_exports();

// The description behind each export, by export name (tests); nullptr for
// another name.
const SettingDialog* receipt_setting(std::string_view name);

}  // namespace settings::dialogs
