/*
 * Asks the user, through documents::EZADAJ with a help text, for a publisher code, a school code
 * and an order number, and keeps the results in public variables. Each prompt first sets its
 * variables to defaults, so an answer without a digit leaves them in place and returns "".
 * Accepted answers become four digits. BROJ__FAKTURE joins the last two digits of a code and of
 * the answer into the document number, then takes the date from DATUM2.
 */
#include "invoices/schoolbooks/entry_prompts.h"

#include <vector>

#include "invoices/documents/entry_prompt.h"
#include "invoices/schoolbooks/document_texts.h"
#include "platform/base/period_prompt.h"
#include "platform/package/shared_variables.h"
#include "runtime/cp1250.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_date.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"

namespace invoices::schoolbooks {

namespace vars = package::vars;

namespace {

// This is both the entry field's starting text and the value koja__skola holds until the school
// prompt gets an answer.
const std::string kFourBlanks(4, ' ');

// The help texts, line by line; the lines keep their trailing blanks.
const std::vector<std::string>& sifra_izdavaca_help() {
  // ask joins these lines with ";" into one help text. The example of 0044 and 0077 giving 4477
  // matches the two-plus-two digits BROJ__FAKTURE takes.
  static const std::vector<std::string> lines = {
      "ŠIFRA IZDAVAČA - DOBAVLJAČA ZA ŠKOLSKE KNJIGE - UDŽBENIKE   "_w,
      std::string(60, '_'),
      std::string(" "),
      "Izdavači se vode kao dobavljači u registru dobavljača firme "_w,
      "sa šiframa od 0001 do 0050, koje se preporučuju za rad iz   "_w,
      "programa za vođenje evidencije pretplate na školske knjige  "_w,
      "Zbog auto-formiranja brojeva računa-porudžbenica-prijemnica "_w,
      "koje se formiraju i čuvaju za: učenike, škole i izdavače    "_w,
      std::string(" "),
      "Primer: ŠIFRA IZDAVAČA 0044 i redni broj porudžbenice 0077  "_w,
      "formiraju redni broj porudžbenice za izdavača: 4477"_w,
      std::string(" "),
      "Šifra izdavača = 0000 formira porudžbenicu za sve izdavače   "_w,
      "Šifre/brojevi se mogu upisivati kao 0,1,2,3... 33,123,1234..."_w,
      std::string(" "),
  };
  return lines;
}

const std::vector<std::string>& sifra_skole_help() {
  static const std::vector<std::string> lines = {
      "ŠIFRA ŠKOLE - NARUČIOCA ZA ŠKOLSKE KNJIGE - UDŽBENIKE       "_w,
      std::string(60, '_'),
      std::string(" "),
      "Škole se vode kao kupci u registru kupaca firme sa šiframa  "_w,
      "od 0051 do 0099 koje se preporučuju za rad iz ovog programa "_w,
      "za vođenje evidencije pretplate na školske knjige, i to     "_w,
      "Zbog auto-formiranja brojeva računa-porudžbenica-prijemnica "_w,
      "koje se formiraju i čuvaju za: učenike, škole i izdavače    "_w,
      std::string(" "),
      "Primer: ŠIFRA ŠKOLE 0099 i redni broj porudžbenice 0077     "_w,
      "formiraju redni broj porudžbenice za školu: 9977            "_w,
      std::string(" "),
      "Šifra škole = 0000 formira porudžbenicu za sve škole        "_w,
      "Šifre se mogu upisivati kao 0,1,2,3... 33,123,1234...       "_w,
      std::string(" "),
  };
  return lines;
}

const std::vector<std::string>& broj_fakture_help() {
  static const std::vector<std::string> lines = {
      "BROJ RAČUNA-NARUDŽBENICE-PRIJEMNICE ZA ŠKOLSKE KNJIGE       "_w,
      std::string(60, '_'),
      std::string(" "),
      "Redni brojevi računa-porudžbenica-prijemnica za škole i za  "_w,
      "izdavače, mogu biti samo brojevi od 0001 do 0099, što znači "_w,
      "da jedan izdavač i jedna škola mogu imati u arhivi najviše  "_w,
      "99 ovih dokumenata: računa-porudžbenica-prijemnica          "_w,
      std::string(" "),
      "Primer: ŠIFRA IZDAVAČA 0044 i redni broj porudžbenice 0077  "_w,
      "formiraju redni broj porudžbenice za izdavača: 4477         "_w,
      "Primer: ŠIFRA ŠKOLE 0099 i redni broj porudžbenice 0077     "_w,
      "formiraju redni broj porudžbenice za školu: 9977            "_w,
      std::string(" "),
      "Šifre/brojevi se mogu upisivati kao 0,1,2,3... 33,123,1234..."_w,
      std::string(" "),
  };
  return lines;
}

std::string ask(std::string_view title, std::string_view label, const std::vector<std::string>& help) {
  return ask_code(title, label, joined(help, ";"));
}

}  // namespace

std::string all_schools_line() { return "NARUDŽBENICA JE ZA KNJIGE SVIH ŠKOLA"_w; }

// The answer's numeric value, zero-padded to four places: "7" gives "0007" and "123" gives "0123".
std::string four_digits(std::string_view answer) { return rt::strzero(rt::val(answer), 4); }

// EZADAJ gets the four blanks as the value to edit, then the title, the label, NIL and the help.
// Its answer is trimmed, and one without any digit, such as blanks, becomes "" so the callers
// treat it as no answer.
std::string ask_code(std::string_view title, std::string_view label, const std::string& help) {
  const rt::Value answer = documents::EZADAJ(rt::Args{rt::Value(kFourBlanks), rt::Value(std::string(title)),
                                                      rt::Value(std::string(label)), rt::Value(), rt::Value(help)});
  const std::string text = rt::alltrim(answer.text_or(""));
  return text.find_first_of("0123456789") == std::string::npos ? std::string() : text;
}

std::string SIFRA__IZDAVACA() {
  // Set before asking, so an empty answer leaves kAllCodes in place.
  rt::vars::set_public(vars::sifra_izdavaca, rt::Value(kAllCodes));
  const std::string answer = ask("ŠIFRA IZDAVAČA:"_w, "0001-0050", sifra_izdavaca_help());
  if (answer.empty()) return "";
  const std::string code = four_digits(answer);
  rt::vars::set_public(vars::sifra_izdavaca, rt::Value(code));
  return code;
}

std::string SIFRA__SKOLE() {
  // The three school variables get their defaults first. koja__skola then takes the trimmed answer
  // as typed, even "", and only a usable answer turns it into the four-digit code.
  rt::vars::set_public("tekst__koja__skola", rt::Value(all_schools_line()));
  rt::vars::set_public(vars::sifra_skole, rt::Value(kAllCodes));
  rt::vars::set_public(vars::koja__skola, rt::Value(kFourBlanks));
  const std::string answer = ask("ŠIFRA ŠKOLE"_w, "0051-0099", sifra_skole_help());
  rt::vars::set_public(vars::koja__skola, rt::Value(answer));
  if (answer.empty()) return "";
  const std::string code = four_digits(answer);
  rt::vars::set_public(vars::koja__skola, rt::Value(code));
  rt::vars::set_public(vars::sifra_skole, rt::Value(code));
  rt::vars::set_public("tekst__koja__skola",
                       rt::Value(code == kAllCodes ? all_schools_line() : "NARUDŽBENICA JE ZA KNJIGE ŠKOLE "_w + code));
  return code;
}

std::string BROJ__FAKTURE(std::string_view store, std::string_view code) {
  // Cleared and dated today first, so an answer without a digit leaves no number and today's date.
  rt::vars::set_public(vars::broj_fakture, rt::Value(std::string()));
  rt::vars::set_public(vars::datum_fakture, rt::Value(rt::today()));
  const std::string answer = ask("PORUDŽBENICA:"_w, "BR. 0001-0099", broj_fakture_help());
  if (answer.empty()) return "";
  // Takes two digits of the code and two of the answer. Code "0044" and answer "77" (made "0077")
  // give "4477", so store "05" makes the number "F05-4477".
  const std::string serial = rt::right(code, 2) + rt::right(four_digits(answer), 2);
  const std::string number = "F" + std::string(store) + "-" + serial;
  rt::vars::set_public(vars::broj_fakture, rt::Value(number));
  // DATUM2 is read only after PERIOD_IZ_TABELE has run, and it replaces the date of today set at
  // the start.
  base::PERIOD_IZ_TABELE();
  rt::vars::set_public(vars::datum_fakture, rt::vars::get("DATUM2"));
  return number;
}

}  // namespace invoices::schoolbooks
