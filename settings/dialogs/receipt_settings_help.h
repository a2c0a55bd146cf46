// The help texts of the receipt, archive and link settings dialogs, one text
// per dialog: lines joined by ";", every blank kept (most lines are filled
// with blanks to one width).
#pragma once

#include <string>

namespace settings::dialogs {

std::string help_zabrani_brisanje();
std::string help_dialog_arhiva_nefiskalni();
std::string help_dialog_arhiva_kasablok();
std::string help_arhiva_nefiskalni();
std::string help_stampa_racuna_kupcu();
std::string help_stampa_racuna_kupcu_tip();
std::string help_stampa_racuna_ugostitelja();
std::string help_datum_fp2computer();
std::string help_datum_upis2computer();
std::string help_kasa_apoteka();
std::string help_kasa_racunar();
std::string help_tremila_cfg();
std::string help_kasa_touch_mod();
std::string help_dialog_kupac_platio();
std::string help_total___po_artiklu();

}  // namespace settings::dialogs
