// The school-book entry prompts: the publisher's code, the school's code and
// the order's ordinal, each asked with the documents' one-field prompt in a
// four-character field. An answer is taken by its numeric value and written
// as four digits ("7" 0007, "12AB" 0012); an empty answer, one without a
// digit ("AB") or the exit button is a cancel and gives the empty text. The ranges the labels show are advice,
// not checked.
//
// Public named variables they set (each prompt resets its own before asking):
//   sifra_izdavaca      "0000", then the publisher code
//   sifra_skole         "0000", then the school code
//   koja__skola         four blanks, then the school code ("" after a cancel)
//   tekst__koja__skola  the all-schools line, or the one-school line
//   broj_fakture        "", then "F" + store + "-" + serial
//   datum_fakture       today, then DATUM2 of the work period
#pragma once

#include <string>
#include <string_view>

namespace invoices::schoolbooks {

// The code that stands for all publishers or all schools.
inline const std::string kAllCodes = "0000";
// tekst__koja__skola for all schools.
std::string all_schools_line();

// The answer's numeric value as four digits with leading zeros.
std::string four_digits(std::string_view answer);

// The documents' entry prompt over a four-blank field with this help text:
// the trimmed answer, or "" for a cancel (the exit button, an empty answer,
// one without a digit, which would otherwise stand for all publishers or all
// schools).
std::string ask_code(std::string_view title, std::string_view label, const std::string& help);

// The prompts; each returns what it set, or "" on a cancel.
std::string SIFRA__IZDAVACA();
std::string SIFRA__SKOLE();
std::string BROJ__FAKTURE(std::string_view store, std::string_view code);

}  // namespace invoices::schoolbooks
