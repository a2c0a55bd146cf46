/*
 * Builds the table that hands MOSTRAN the set-up and operator functions. Each entry pairs a
 * function with a type string, its argument names and a one-line description. The type string has
 * one letter per listed argument, as "ccc" for folder, store and register, and is empty for
 * functions that take none. The vector is a function-local static: it is built on the first call
 * and then returned by reference, so every caller sees the same entries.
 */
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

// The static's initialisation runs once, and C++ guarantees that even with concurrent first calls.
// The returned reference stays valid for the rest of the program.
const std::vector<rt::ExportEntry>& setup_exports() {
  using namespace setup;
  // KASA_EXPORT names each function directly, and `using namespace setup` resolves it, so a new
  // entry needs its header included above. XKONOBAR keeps one argument in its signature, which its
  // description marks as ignored, and PUNIPUNI is listed though it does nothing.
  static const std::vector<rt::ExportEntry> entries = {
      KASA_EXPORT(SETUP_KASE, "", "", "The register set-up dialog"),
      KASA_EXPORT(KASA_KONTROLA, "ccc", "folder, store, register", "Checks whether a register can be activated"),
      KASA_EXPORT(KASA_CREATE, "ccc", "folder, store, register", "Activates a register: KASA.INI, data folder, tables"),
      KASA_EXPORT(HELP_KONFIGURACIJE_KASE, "c", "title", "The help of the register set-up"),
      KASA_EXPORT(POSTAVLJENA_KONFIGURACIJA_KASE, "", "", "Shows the register's configuration"),
      KASA_EXPORT(RESTART_KASE, "x", "controls", "Rebuilds the sales screen's state in place"),
      KASA_EXPORT(KASA_KONTROLA_OBJEKTA, "", "", "Checks the register's store against the firm's store list"),
      KASA_EXPORT(LISTBOX_IOB, "", "", "Chooses the store object from a list"),
      KASA_EXPORT(NAZIV_OBJEKTA, "", "", "The recorded store object's code and name"),
      KASA_EXPORT(UPIS_OBJEKAT_BROJKASE_U_KASA_INI, "", "", "Writes the recorded store object into KASA.INI"),
      KASA_EXPORT(PROMENA_OBJEKAT_BROJKASE, "xn", "controls, mode", "Changes the store and register"),
      KASA_EXPORT(BROJ_KASA_BLOKA, "", "", "The number of a new receipt block"),
      KASA_EXPORT(PRGSTART, "cc", "file, program", "Appends a start record to the program log"),
      KASA_EXPORT(KASADELCFG, "ncc", "mode, text, title", "Whether deleting data is allowed"),
      KASA_EXPORT(XKASIR, "x", "mode", "The operator's title of the register window"),
      KASA_EXPORT(XKONOBAR, "x", "ignored", "The waiter's title of the register window"),
      KASA_EXPORT(XKONOBARCBROJ, "", "", "The waiter's number"),
      KASA_EXPORT(RESTORANSKI_MOD_DA_NE, "", "", "Whether the register works in restaurant mode"),
      KASA_EXPORT(PROMENA_KASIRA, "", "", "Changes the operator"),
      KASA_EXPORT(VIDIGA_TXT, "ccxxx", "file, kind, further, further, further",
                  "Shows a text file in the outside viewer"),
      KASA_EXPORT(XVIDIGA_TXT, "cccnn", "fajl_txt, title, font, width, height",
                  "Shows a text file in a window of its own"),
      KASA_EXPORT(LIST_BON, "x", "width", "Writes LIST.INI for the receipt view"),
      KASA_EXPORT(LIST_NALOG, "x", "width", "Writes LIST.INI for the order view"),
      KASA_EXPORT(LIST_RACUN, "x", "width", "Writes LIST.INI for the bill view"),
      KASA_EXPORT(LIST_RESTORAN, "x", "width", "Writes LIST.INI for the restaurant view"),
      KASA_EXPORT(LIST_FUL, "", "", "Writes LIST.INI for the full-screen view"),
      KASA_EXPORT(S_DOK_01, "xn", "zona, ukljuci", "Declares or releases the item variables"),
      KASA_EXPORT(S_DOK_02, "x", "zona", "The item variables from the current row"),
      KASA_EXPORT(S_DOK_03, "x", "zona", "The current row from the item variables"),
      KASA_EXPORT(S_DOK_00, "x", "zona", "Blanks the current row's fields"),
      KASA_EXPORT(S_ART_02, "x", "zona", "The item variables from the current article row"),
      KASA_EXPORT(XKOLICINA_DECIMALI, "cn", "unit, quantity", "A quantity as text with the unit's decimals"),
      KASA_EXPORT(PUNIPUNI, "", "", "Does nothing"),
  };
  return entries;
}

}  // namespace mostran
