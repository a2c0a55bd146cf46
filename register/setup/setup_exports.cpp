#include "register/setup/setup_exports.h"

#include "register/setup/block_number.h"
#include "register/setup/current_operator.h"
#include "register/setup/database_activation.h"
#include "register/setup/deletion_lock.h"
#include "register/setup/item_variables.h"
#include "register/setup/list_ini_writers.h"
#include "register/setup/operator_change.h"
#include "register/setup/quantity_text.h"
#include "register/setup/sales_screen_restart.h"
#include "register/setup/setup_dialog.h"
#include "register/setup/setup_help.h"
#include "register/setup/start_log.h"
#include "register/setup/store_object.h"
#include "register/setup/text_window.h"

namespace mostran {

const std::vector<rt::ExportEntry>& setup_exports() {
  using namespace setup;
  static const std::vector<rt::ExportEntry> entries = {
      {"SETUP_KASE", SETUP_KASE, ""},
      {"KASA_KONTROLA", KASA_KONTROLA, "ccc"},
      {"KASA_CREATE", KASA_CREATE, "ccc"},
      {"HELP_KONFIGURACIJE_KASE", HELP_KONFIGURACIJE_KASE, "c"},
      {"POSTAVLJENA_KONFIGURACIJA_KASE", POSTAVLJENA_KONFIGURACIJA_KASE, ""},
      {"RESTART_KASE", RESTART_KASE, "x"},
      {"KASA_KONTROLA_OBJEKTA", KASA_KONTROLA_OBJEKTA, ""},
      {"LISTBOX_IOB", LISTBOX_IOB, ""},
      {"NAZIV_OBJEKTA", NAZIV_OBJEKTA, ""},
      {"UPIS_OBJEKAT_BROJKASE_U_KASA_INI", UPIS_OBJEKAT_BROJKASE_U_KASA_INI, ""},
      {"PROMENA_OBJEKAT_BROJKASE", PROMENA_OBJEKAT_BROJKASE, "xn"},
      {"BROJ_KASA_BLOKA", BROJ_KASA_BLOKA, ""},
      {"PRGSTART", PRGSTART, "cc"},
      {"KASADELCFG", KASADELCFG, "ncc"},
      {"XKASIR", XKASIR, "x"},
      {"XKONOBAR", XKONOBAR, "x"},
      {"XKONOBARCBROJ", XKONOBARCBROJ, ""},
      {"RESTORANSKI_MOD_DA_NE", RESTORANSKI_MOD_DA_NE, ""},
      {"PROMENA_KASIRA", PROMENA_KASIRA, ""},
      {"VIDIGA_TXT", VIDIGA_TXT, "ccxxx"},
      {"XVIDIGA_TXT", XVIDIGA_TXT, "cccnn"},
      {"LIST_BON", LIST_BON, "x"},
      {"LIST_NALOG", LIST_NALOG, "x"},
      {"LIST_RACUN", LIST_RACUN, "x"},
      {"LIST_RESTORAN", LIST_RESTORAN, "x"},
      {"LIST_FUL", LIST_FUL, ""},
      {"S_DOK_01", S_DOK_01, "xn"},
      {"S_DOK_02", S_DOK_02, "x"},
      {"S_DOK_03", S_DOK_03, "x"},
      {"S_DOK_00", S_DOK_00, "x"},
      {"S_ART_02", S_ART_02, "x"},
      {"XKOLICINA_DECIMALI", XKOLICINA_DECIMALI, "cn"},
      {"PUNIPUNI", PUNIPUNI, ""},
  };
  return entries;
}

}  // namespace mostran
