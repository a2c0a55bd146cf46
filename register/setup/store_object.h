// The register's store object: the firm's register of store objects
// (SP_OB.DBF in the data folder, kept by the bookkeeping, only read here),
// the store object recorded per user, and the move of the register to it.
//
// The store-object file KASAOBJEKAT.CFG lies in a folder named after the
// user inside the program folder and holds one line with no line end:
// code, blank, name padded or cut to 25, blank, kind ("05 Prodavnica
// Centar         R0"). Readers take the number at its start as a two-digit
// code and its text from the fourth character on. A user name that cannot
// be a folder name (empty, ".", "..", or holding "/", "\" or NUL) has no
// file: it reads as missing and the writers return false.
#pragma once

#include <string>

#include "runtime/value.h"

namespace mostran::setup {

// The store-object file of the current user (base::USER_NAME); empty when
// the user name is refused.
std::string store_object_file();
// The store-object line of one store object.
std::string store_object_line(const std::string& code, const std::string& name, const std::string& kind);
// Writes the line into the user's file, making the user's folder when
// missing; false after an error box when it cannot be written.
[[nodiscard]] bool record_store_object(const std::string& line);

// KASA_KONTROLA_OBJEKTA(): true when the register's data folder is the
// firm's bookkeeping folder, SP_OB.DBF is there and holds the configured
// store code exactly; the store object is then recorded. Otherwise a tone,
// an error box and false, the file untouched.
rt::Value KASA_KONTROLA_OBJEKTA(const rt::Args& args);
// LISTBOX_IOB(): the store objects of kinds R0, P0, K1, U1 in a list
// dialog; true when one was chosen and recorded.
rt::Value LISTBOX_IOB(const rt::Args& args);
// NAZIV_OBJEKTA(): code, blank, the rest of the recorded line ("" code for
// "00"); a single blank when nothing is recorded.
rt::Value NAZIV_OBJEKTA(const rt::Args& args);
// UPIS_OBJEKAT_BROJKASE_U_KASA_INI(): the recorded store code ("00" gives
// "11") becomes store code and register number in KASA.INI, with the
// receipt location as both locations, when KROBA_cc.DBF and KASA_cc.DBF
// exist in that location; otherwise a refusal box and KASA.INI unchanged.
// Returns NIL.
rt::Value UPIS_OBJEKAT_BROJKASE_U_KASA_INI(const rt::Args& args);
// PROMENA_OBJEKAT_BROJKASE(controls, mode): the list dialog; nothing chosen
// gives false. Then KASA.INI follows the choice and, with mode 2, the sales
// screen restarts with `controls`. True.
rt::Value PROMENA_OBJEKAT_BROJKASE(const rt::Args& args);

}  // namespace mostran::setup
