// PERIOD_DATUMA2: asks for a period of dates.
#pragma once

namespace base {

// Shows a form with the first and the last date, starting from the public
// DATUM1 and DATUM2 when they hold dates (else the first of this month and
// today). On "Potvrdi" with two dates, the first not after the last, sets the
// publics DATUM1 and DATUM2 and returns true; Esc, "Odustani" or the close box
// return false and leave both as they were.
bool PERIOD_DATUMA2();

}  // namespace base
