// The check of a proposed register database (a data folder, a store code, a
// register number) and the activation of a register on it.
//
// Store code and register number are taken as numbers and written with two
// digits ("7" gives "07", "" gives "00"); the folder loses its surrounding
// blanks. The check tests the folder, its KROBA_ss.DBF and its KASA_rr.DBF.
//
// The activation changes lasting state in this order: KASA.INI, the server
// registration, the data folder (made the current folder), KASA.DBF and the
// register tables; then the program ends so that it starts again on the new
// database.
#pragma once

#include <array>
#include <string>

#include "runtime/value.h"

namespace mostran::setup {

// The two-digit form of a store code or register number.
std::string two_digit_code(const rt::Value& entry);

// KASA_KONTROLA(folder, store, register): shows the check report and returns
// {activation possible, folder exists, article table exists, item table
// exists}.
rt::Value KASA_KONTROLA(const rt::Args& args);

// KASA_CREATE(folder, store, register): sets MAG and KAS, runs the check and,
// with the folder present, a Yes to the question and the level-9 access code,
// writes the six KASA.INI keys, registers the database, makes the folder the
// data folder, forms the tables and ends the program. Returns NIL when it
// stops before that (nothing written). A store code or register number that
// cannot name a file (three digits, a sign) is refused with a box.
rt::Value KASA_CREATE(const rt::Args& args);

}  // namespace mostran::setup
