// The current operator (a cashier in trade mode, a waiter in restaurant
// mode) and the application window's title.
//
// The lasting state is USER.TMP in the program folder: one record
// "NN|name|status" with no line end, written whole. XKASIR rebuilds the
// public variables KORISNIK, KORISNIKIME and KORISNIKSTATUS from it on every
// call and, outside mode 2, reloads the settings, copies KAS and MAG and sets
// KASANASLOV and the window title:
//   APLIKACIJA | KASANASLOV | cFiskalni_Printer | broj_fiskalne_memorije
#pragma once

#include <string>

#include "runtime/value.h"

namespace mostran::setup {

// The record written when USER.TMP is missing.
inline constexpr const char* kDefaultOperatorRecord = "01|KASIR|1";

// USER.TMP in the program folder.
std::string user_tmp_path();

// XKASIR([mode]): mode 2 gives USER.TMP's text (written with the default
// record first when missing) and does nothing else; 3 leaves the waiter form
// "KASA BROJ kk | KONOBAR: nn" in KASANASLOV and the title; any other mode
// the cashier form "KASA BROJ kk | Kasir: name Br.nn". Returns KASANASLOV.
// A USER.TMP that is there but cannot be read as a file of at most 1 MiB
// (a folder, FIFO, device, link to nothing, one too large) gets a box naming
// it and the reason, is kept, and the program ends.
rt::Value XKASIR(const rt::Args& args);
// XKONOBAR([ignored]): XKASIR(3).
rt::Value XKONOBAR(const rt::Args& args);
// XKONOBARCBROJ(): the first two characters of USER.TMP, "05" when they are
// blank or the file is missing or cannot be read. Writes nothing.
rt::Value XKONOBARCBROJ(const rt::Args& args);
// RESTORANSKI_MOD_DA_NE(): reads KASA.INI [KASA_CFG] cModRada into the
// visible cModRada; true exactly when it is "restoranski mod rada".
rt::Value RESTORANSKI_MOD_DA_NE(const rt::Args& args);

}  // namespace mostran::setup
