/*
 * Reads the invoice print's settings and the firm's data from the package settings file through
 * the typed INI reader, one key per read, and turns them into plain texts or values. A missing
 * text comes back empty, and the language falls back to "srb".
 */
#include "platform/package/print_settings.h"

#include <utility>

#include "platform/ini/typed_ini.h"
#include "runtime/folders.h"
#include "runtime/xbase_date.h"
#include "runtime/xbase_text.h"

namespace package {

namespace {

// Every lookup goes through here, so all of them read the same file that rt::package_settings_path
// names. The type letter ("C" text, "N" number) decides what INI_READ returns.
rt::Value read(const char* type, const char* section, const char* key) {
  return ini::INI_READ(type, section, key, rt::package_settings_path());
}

}  // namespace

std::string STAMPA_LANGUAGE() {
  // Surrounding blanks are trimmed first, so a "jezik=" holding only spaces also gives "srb".
  std::string language = rt::alltrim(read("C", "STAMPA", "jezik").text_or(""));
  return language.empty() ? "srb" : language;
}

rt::Value print_switch(std::string_view function) {
  // Maps each public function name to its [STAMPA] key; a linear search is enough for these
  // entries.
  static const std::pair<std::string_view, const char*> kSwitches[] = {
      {"STAMPA_PRINTER_DIALOG", "printer_dialog"}, {"STAMPA_OZNAKA_FIRME", "oznaka_firme"},
      {"STAMPA_LOGO_SLIKE", "logo_slike"},         {"STAMPA_BANER_SLIKE", "baner_slike"},
      {"STAMPA_PDV_TABELE", "pdv_tabele"},         {"STAMPA_PECAT_POTPIS", "pecat_potpis"},
      {"STAMPA__OPISA_ARTIKLA", "opis_artikla"},   {"STAMPA_KATALOSKOG_BROJA", "kataloski_broj"},
  };
  for (const auto& [name, key] : kSwitches)
    if (name == function) return read("N", "STAMPA", key);
  return {};
}

std::string firm_web() { return read("C", "FIRMA", "web").text_or(""); }

std::string OZNAKE_OBJEKTA_UCITAVANJE(const char* module) { return read("C", "OZNAKE", module).text_or(""); }

rt::Value PODACI__O__FIRMI() {
  static const char* const kKeys[] = {"naziv", "lice",  "adresa", "mesto",  "telefon",    "tracun",
                                      "pib",   "mbroj", "rbroj",  "sifdel", "racun_broj", "racun_datum",
                                      "a0",    "a1",    "a2",     "a3"};
  rt::ValueList firm;
  for (const char* key : kKeys) {
    std::string text = read("C", "FIRMA", key).text_or("");
    // Only racun_datum is not kept as text: rt::stod turns its YYYYMMDD text into a date, e.g.
    // "20240131" into 31 January 2024.
    if (std::string_view(key) == "racun_datum")
      firm.push_back(rt::Value(rt::stod(text)));
    else
      firm.push_back(rt::Value(text));
  }
  return rt::Value::array(std::move(firm));
}

}  // namespace package
