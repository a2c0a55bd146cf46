/*
 * Reads and writes the [FAKTURA] option keys, and turns their texts into the decisions the invoice
 * builder needs. option_keys holds the one table of keys and choices, built once, and option_key
 * finds an entry by its exact name. read_option and write_option go through the INI layer and
 * fetch the settings path on every call. The other helpers are pure functions of the texts passed
 * to them.
 */
#include "invoices/options/invoice_options.h"

#include <algorithm>
#include <stdexcept>

#include "platform/base/boxes.h"
#include "platform/base/table_failure.h"
#include "runtime/folders.h"
#include "platform/ini/typed_ini.h"
#include "runtime/cp1250.h"
#include "runtime/xbase_text.h"

namespace invoices::options {
namespace {

constexpr std::string_view kSection = "FAKTURA";
constexpr size_t kDisplayWidth = 35;

// The order of the keys follows the one-key writers, and the order of the choices is the order of
// the radios in the dialogs.
std::vector<OptionKey> make_option_keys() {
  return {
      {"polje_sifra",
       {{"sifra", "Šifru artikla"_w},
        {"barkod", "Barcod artikla"},
        {"katalog", "Kataloški broj artikla"_w},
        {"veza", "Vezu sa artiklom"},
        {"brojac", "Redni broj stavke"},
        {"sifra-katalog", "Šifru i kataloški broj"_w},
        {"sifra-barkod", "Šifru i barcod"_w},
        {"sifra-barkod-katalog", "Šifru, barcod i kataloški broj"_w},
        {"barkod-katalog", "Barcod i kataloški broj"_w}}},
      {"neisporuceno",
       {{"NE", "Ne uzimaj u fakturu neisporučene artikle"_w}, {"DA", "Uzmi u fakturu i neisporučene artikle"_w}}},
      {"fakturisano",
       {{"NE", "Ne uzimaj u fakturu već fakturisane artikle"_w}, {"DA", "Uzmi u fakturu i već fakturisane artikle"_w}}},
      {"brojacstavki",
       {{"NE", "Prikaži redni broj stavke u Fakturi"_w}, {"DA", "Prikaži redni broj stavke u Listi artikala"_w}}},
      {"logoslika",
       {{"NE", "Prikaži tekst umesto logo slike na fakturi"_w},
        {"DA", "Prikaži logo sliku umesto teksta na fakturi"_w}}},
      {"listarobe",
       {{"NEISPORUCENO", "Lista neisporučenih artikala"_w},
        {"ISPORUCENO", "Lista isporučenih artikala"_w},
        {"ISPORUCENO-NEISPORUCENO", "Lista isporučenih i neisporučenih artikala"_w}}},
  };
}

std::string both_trimmed(std::string_view text) { return rt::alltrim(text); }

}  // namespace

const std::vector<OptionKey>& option_keys() {
  static const std::vector<OptionKey> keys = make_option_keys();
  return keys;
}

// Linear search by exact name; a name not in the table throws logic_error instead of yielding a
// default.
const OptionKey& option_key(std::string_view key) {
  for (const OptionKey& k : option_keys())
    if (k.key == key) return k;
  throw std::logic_error("no invoice option " + std::string(key));
}

std::string read_option(std::string_view key) {
  // An absent key reads as "", which the helpers below treat as blank.
  return ini::INI_READ("C", kSection, key, rt::package_settings_path()).text_or("");
}

void write_option(std::string_view key, std::string_view value) {
  // Returns on success; on failure the box names the file, the section and the key, and nothing is
  // retried.
  if (ini::INI_WRITE("C", kSection, key, rt::Value(std::string(value)), rt::package_settings_path())) return;
  base::ini_write_failure_box("VALMERIX.INI", kSection, key, rt::package_settings_path());
}

// True for an empty view as well; only the space character counts as blank, not tabs.
bool is_blank(std::string_view value) {
  return std::all_of(value.begin(), value.end(), [](char c) { return c == ' '; });
}

// Example: ordinal 7, "sifra-barkod", code "A1   " and barcode " 9 " give "(7) A1   -9".
std::string display_identifier(std::string_view polje_sifra, long ordinal, const ArticleIds& ids) {
  const std::string number = "(" + std::to_string(ordinal) + ")";
  // The barcode, the catalogue number and the link are trimmed on both sides; the code is used as
  // stored.
  const std::string barcode = both_trimmed(ids.barcode);
  const std::string catalogue = both_trimmed(ids.catalogue);
  std::string id;
  // "brojac" returns the parenthesised ordinal alone, with no trailing blank.
  if (polje_sifra == "brojac") return number.substr(0, kDisplayWidth);
  if (polje_sifra == "barkod")
    id = barcode;
  else if (polje_sifra == "katalog")
    id = catalogue;
  else if (polje_sifra == "veza")
    id = both_trimmed(ids.link);
  else if (polje_sifra == "sifra-katalog")
    id = ids.code + "-" + catalogue;
  else if (polje_sifra == "sifra-barkod")
    id = ids.code + "-" + barcode;
  else if (polje_sifra == "sifra-barkod-katalog")
    id = ids.code + "-" + barcode + "-" + catalogue;
  else if (polje_sifra == "barkod-katalog")
    id = barcode + "-" + catalogue;
  else
    id = ids.code;
  // The cut counts bytes, so "(7) 00123-" with a 25-byte barcode already fills all 35 and the
  // catalogue number is dropped.
  return (number + " " + id).substr(0, kDisplayWidth);
}

bool article_taken(std::string_view flag, std::string_view neisporuceno, std::string_view fakturisano) {
  // Only "NE" or a blank text refuses; any other text, "ne" included, takes the article.
  const auto refuses = [](std::string_view option) { return option == "NE" || is_blank(option); };
  // Flags other than "X" and "F" are always taken.
  if (flag == "X" && refuses(neisporuceno)) return false;
  if (flag == "F" && refuses(fakturisano)) return false;
  return true;
}

long item_ordinal(std::string_view brojacstavki, long row_position, long taken_count) {
  // Example: row 5 of the list, the third article taken; "NE" or blank gives 3, and any other text
  // gives 5.
  return brojacstavki == "NE" || is_blank(brojacstavki) ? taken_count : row_position;
}

std::string invoice_template(int layout, std::string_view logoslika) {
  if (layout != 1 && layout != 2) return "";
  // Layout 2 with "DA" gives FAKTURA_KNJIGE2L.FR3; "da" or "DA " add no L.
  return "FAKTURA_KNJIGE" + std::to_string(layout) + (logoslika == "DA" ? "L" : "") + ".FR3";
}

std::string goods_list_mode(std::string_view listarobe) {
  // A non-blank text is passed on unchanged, even one that matches none of the choices.
  return is_blank(listarobe) ? std::string("NEISPORUCENO") : std::string(listarobe);
}

}  // namespace invoices::options
