// The period of dates that reports and documents work on: PERIOD_DATUMA2
// asks for it, PERIOD_IZ_TABELE takes the one the package keeps.
#pragma once

namespace base {

// Shows a form with the first and the last date, starting from the public
// DATUM1 and DATUM2 when they hold dates (else the first of this month and
// today). On "Potvrdi" with two dates, the first not after the last, sets the
// publics DATUM1 and DATUM2 and returns true; Esc, "Odustani" or the close box
// return false and leave both as they were.
bool PERIOD_DATUMA2();

// PERIOD_IZ_TABELE(n): sets the publics DATUM1 and DATUM2, without a prompt,
// to the work period the package keeps in the data folder's VALMERIX.INI,
// section [PERIOD], keys datum1 and datum2 (dates as YYYYMMDD); a key that
// is missing or holds no date gives the first of this month and today.
// Every n does the same. True.
bool PERIOD_IZ_TABELE();

}  // namespace base
