// SLOVIMA: an amount in words, as an invoice writes it under its total.
//
// The dinars in Serbian words, written together without blanks (so nothing
// can be slipped in between), the word "dinar" or "dinara" as the number
// asks, then "i" and the para as two digits over 100:
//   0          "nula dinara i 00/100"
//   21         "dvadesetjedan dinar i 00/100"
//   1001       "hiljadujedan dinar i 00/100"
//   2000000.55 "dvamiliona dinara i 55/100"
//   -5         "minus pet dinara i 00/100"
// The amount is first rounded to the para, halves away from zero.
#pragma once

#include <string>

namespace package {

std::string SLOVIMA(double amount);

}  // namespace package
