// Numbers as the xBase runtime shows and rounds them.
//
// Every rounding in the system goes through round_half_away(): the double is
// first taken to 15 significant digits, then rounded half away from zero on
// that decimal value, so 20/120*0.21 (0.034999999999999996) gives 0.04.
// STR, STRZERO, TRANSFORM and the number-to-text helpers round through it too.
//
// Numbers are plain doubles and carry no width or decimal count of their own;
// where the old runtime took the decimals from the value, the caller says how
// many it wants (str(n, 13, 2) for an amount).
#pragma once

#include <string>
#include <string_view>

namespace rt {

// ROUND(n, decimals); decimals may be negative (ROUND(1250, -2) = 1300).
// Never gives -0: a result of zero is +0.
double round_half_away(double n, int decimals);

// INT(n): the whole part, truncated toward zero, of n taken to 15 significant
// digits (INT(0.57 * 100) is 57, as a person computes it).
double int_part(double n);

// VAL(text): leading blanks and tabs skipped, then an optional sign, digits and
// at most one decimal point; reading stops at the first other byte. No number
// at the start gives 0 ("12.5kg" gives 12.5, "1,5" gives 1, "abc" gives 0).
double val(std::string_view text);

// STR(n, width, decimals): n rounded to `decimals` places, right-aligned in
// `width` bytes; `width` asterisks when it does not fit. Negative decimals
// count as 0; a width below 1 takes the default width.
std::string str(double n, int width, int decimals);
// Whether text holds no number in the way STR() and other programs write
// none: asterisks, alone or with blanks (or NULs), at least one of them (a
// number too wide for its place, or another program's empty number field).
bool is_asterisks(std::string_view text);

// STR(n, width): no decimals.
std::string str(double n, int width);
// STR(n): a whole n in 10 positions (20 beyond 10 digits); any other n with
// 2 decimals behind the 10 (or 20) positions, 13 (23) bytes in all.
std::string str(double n);

// STRZERO(n, width, decimals): STR with the leading blanks turned into zeros;
// a minus sign moves to the front ("-005"). Asterisks on overflow as STR.
std::string strzero(double n, int width, int decimals = 0);

// n rounded to `decimals` places with exactly that many decimals, a point as
// separator, no blanks, no width limit: the trimmed STR(n, w, d) of amounts
// ("1234.50") and counts ("7").
std::string num_text(double n, int decimals);

// The general number-to-text conversion: a whole number without decimals
// ("360"), any other with at least two decimals and as many more as its 15
// significant digits need ("12.50", "0.125"). No blanks.
std::string num_text(double n);

// TRANSFORM(n, picture) for numeric pictures: a leading "@..." function part
// ends at the first blank and is ignored; in the template "9" and "#" are digit
// positions, the first "." the decimal point, "," a thousands separator shown
// only after a digit; any other byte is copied. A number that does not fit
// fills the digit and separator positions with asterisks. An empty template
// gives str(n).
// "999,999,999,999.99" of 1234567.891 gives "      1,234,567.89".
std::string transform(double n, std::string_view picture);

}  // namespace rt
