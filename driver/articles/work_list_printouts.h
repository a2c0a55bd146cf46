// Printouts of the ARTIKLI work list as text files shown in the outside
// viewer, and the two demo functions that fill the list with ten articles and
// move all its prices.
//
// A printout file starts with a line break: each line is written as CR LF,
// two blanks of margin and the text, with no line break after the last one.
// The plain list sets the process's date format to day.month.year with
// four-digit years, the framed table to "dd.mm.yyyy"; neither sets it back.
// Every function selects the caller's work area again before it returns.
#pragma once

#include <string>
#include <vector>

#include "runtime/value.h"

namespace driver::articles {

// The text of a printout file from its lines.
std::string printout_text(const std::vector<std::string>& lines);

// ARTIKLI_PRINT(title = "", layout = 0, go = .T.): the plain list; layout 1
// (the number) adds quantity, value and VAT with totals. False when go is
// false, the list is missing (error box) or in use (network box); else NIL.
rt::Value ARTIKLI_PRINT(const rt::Args& args);
// RADNU_LISTU_STAMPAJ(): the framed table in name order, with the list's
// source; a missing list is created empty first. True when shown, false
// when the list is in use (network box).
rt::Value RADNU_LISTU_STAMPAJ(const rt::Args& args);
// RADNU_LISTU_ARTIKALA_VIDI(): the short plain list, "POSTOJEĆI SPISAK
// ARTIKALA". NIL.
rt::Value RADNU_LISTU_ARTIKALA_VIDI(const rt::Args& args);
// TEST_SPISAK_ARTIKALA_NAPRAVI(): after a yes, the list made anew with ten
// demo articles, then shown. False when the list did not open; else NIL.
rt::Value TEST_SPISAK_ARTIKALA_NAPRAVI(const rt::Args& args);
// TEST_SPISAK_ARTIKALA_PROMENI_CENE(): after a yes, every price + 1 when the
// first record's price rounds to 0, else - 1. False when the list did not
// open; else NIL.
rt::Value TEST_SPISAK_ARTIKALA_PROMENI_CENE(const rt::Args& args);

}  // namespace driver::articles
