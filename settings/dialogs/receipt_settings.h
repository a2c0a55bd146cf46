// The receipt, archive and link settings dialogs: fifteen settings dialogs
// of the typed form (setting_dialog.h), each on one key of KASA.INI, with the
// help shown inline. Only the host acts on these settings; of these keys the
// reload of the settings loads only cStampaRacunaKupcu, datum_rada_kase_auto
// and datum_rada_kase, so the other dialogs' variables keep what they wrote.
//
// Each export takes no arguments, runs its dialog modally and gives true
// (false only when KASA.INI is missing: its error box, no dialog).
#pragma once

#include "runtime/value.h"
#include "settings/dialogs/setting_dialog.h"

namespace settings::dialogs {

// Customer bills: deletion by hand, questions before posting, posting.
rt::Value ZABRANI_BRISANJE(const rt::Args& args);
rt::Value DIALOG_ARHIVA_NEFISKALNI(const rt::Args& args);
rt::Value DIALOG_ARHIVA_KASABLOK(const rt::Args& args);
rt::Value ARHIVA_NEFISKALNI(const rt::Args& args);
// The customer invoice and the working date.
rt::Value STAMPA_RACUNA_KUPCU(const rt::Args& args);
rt::Value STAMPA_RACUNA_KUPCU_TIP(const rt::Args& args);
rt::Value STAMPA_RACUNA_UGOSTITELJA(const rt::Args& args);
rt::Value DATUM_FP2COMPUTER(const rt::Args& args);
rt::Value DATUM_UPIS2COMPUTER(const rt::Args& args);
// Pharmacy buttons and the register-computer marker (marker files), the
// document set-up switch.
rt::Value KASA_APOTEKA(const rt::Args& args);
rt::Value KASA_RACUNAR(const rt::Args& args);
rt::Value TREMILA_CFG(const rt::Args& args);
// Touch mode, the paid-amount screen, merging equal articles.
rt::Value KASA_TOUCH_MOD(const rt::Args& args);
rt::Value DIALOG_KUPAC_PLATIO(const rt::Args& args);
rt::Value TOTAL___PO_ARTIKLU(const rt::Args& args);

// The description behind each export, by export name (tests); nullptr for
// another name.
const SettingDialog* receipt_setting(std::string_view name);

}  // namespace settings::dialogs
