// The keys of KASA.INI, the one table of them: a row per key holds every fact
// about it that any part of the system acts on. Everything else derives from
// these rows: the factory file and its writing order (factory_keys.h), the
// repair of a damaged file, the start's identity rule (kasa_ini_identity.h),
// the load into named variables (settings_loader.h) and which settings dialog
// edits the key (settings/dialogs). Code that reads or writes a key names it
// through kasa_ini_key("..."), which does not compile for a key the table
// lacks. The print settings of [STAMPA_A4] are the page printer's, read below
// this layer, and are not rows here.
//
// A new setting is a new row; one with a dialog adds the dialog's row to its
// family (settings/dialogs) and its help text. The static checks below hold
// the rows together; the table's tests hold them to the loader (every loaded
// row is published), the factory file (byte for byte) and the dialogs (each
// row's dialog edits exactly that key, shows its help, and is exported).
//
// Rows are grouped by section, in the order the sections are documented;
// a factory file is written in the order of `factory.place`, which is not
// the rows' order.
#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

#include "runtime/ascii_case.h"
#include "runtime/value.h"
#include "settings/store/loaded_settings.h"

namespace settings::store {

inline constexpr const char* kKasaCfg = "KASA_CFG";
inline constexpr const char* kEpsonCfg = "EPSON_CFG";
inline constexpr const char* kPrinterCfg = "PRINTER_CFG";
inline constexpr const char* kDokumenta = "DOKUMENTA";
inline constexpr const char* kScreen = "SCREEN";
inline constexpr const char* kBi = "BI";
inline constexpr const char* kPdv = "PDV";

// How a value is kept: a text as written; a number in decimal digits (a
// missing key reads as 0); a logical as a number, true for any other than 0
// (a missing key reads as false).
enum class KeyKind { Text, Number, Logical };

// What a factory KASA.INI writes for the key.
struct FactoryValue {
  int place = 0;  // 1.. in the factory file's writing order; 0: not in a factory file
  const char* text = nullptr;
  bool data_folder = false;  // the value is the factory data folder (factory_data_folder())
};

// Where a load puts the key: the public named variable and the member of
// LoadedSettings of the key's kind. No variable: the load does not read it.
struct LoadedAs {
  const char* variable = nullptr;
  std::string LoadedSettings::*text = nullptr;
  int LoadedSettings::*number = nullptr;
  bool LoadedSettings::*logical = nullptr;
};

struct KasaIniKey {
  const char* section = nullptr;
  const char* key = nullptr;
  KeyKind kind = KeyKind::Text;
  FactoryValue factory = {};
  // Says which register this is and where its tables are (store code,
  // register number, data folder): a start never puts a factory value in
  // place of one the file holds.
  bool identity = false;
  LoadedAs loaded = {};
  // The export name of the settings dialog that edits the key; nullptr: none.
  const char* dialog = nullptr;
};

inline constexpr KasaIniKey kKasaIniKeys[] = {
    // [KASA_CFG]
    {.section = kKasaCfg, .key = "cLokacija_Prijema", .factory = {.place = 1, .data_folder = true}, .identity = true,
     .loaded = {.variable = "cLokacija_Prijema", .text = &LoadedSettings::cLokacija_Prijema}},
    {.section = kKasaCfg, .key = "cLokacija_Slanja", .factory = {.place = 2, .data_folder = true},
     .loaded = {.variable = "cLokacija_Slanja", .text = &LoadedSettings::cLokacija_Slanja}},
    {.section = kKasaCfg, .key = "cObjekat_Kase", .factory = {.place = 3, .text = "11"}, .identity = true,
     .loaded = {.variable = "cObjekat_Kase", .text = &LoadedSettings::cObjekat_Kase}},
    {.section = kKasaCfg, .key = "cBroj_Kase", .factory = {.place = 4, .text = "11"}, .identity = true,
     .loaded = {.variable = "cBroj_Kase", .text = &LoadedSettings::cBroj_Kase}},
    // Copies written at the register's set-up; nothing reads them back.
    {.section = kKasaCfg, .key = "cObjekat_Kase_fix"},
    {.section = kKasaCfg, .key = "cBroj_Kase_fix"},
    // The article table the device's work list was last built from.
    {.section = kKasaCfg, .key = "cRadna_Lista_Kase"},
    {.section = kKasaCfg, .key = "cModFP", .factory = {.place = 5, .text = "prodaja iz racunara"},
     .loaded = {.variable = "cModFP", .text = &LoadedSettings::cModFP}, .dialog = "MOD_RADA_FISKALNOG_PRINTERA"},
    {.section = kKasaCfg, .key = "cModZaliha", .factory = {.place = 6, .text = "dozvola prodaje robe bez zaliha"},
     .loaded = {.variable = "cModZaliha", .text = &LoadedSettings::cModZaliha}, .dialog = "PRODAJA_ARTIKALA_BEZ_ZALIHA"},
    {.section = kKasaCfg, .key = "cRadSaRacunom", .factory = {.place = 7, .text = "rad sa racunom kupca iskljucen"},
     .loaded = {.variable = "cRadSaRacunom", .text = &LoadedSettings::cRadSaRacunom},
     .dialog = "STAMPA_RACUNA_FAKTURE_KUPCU"},
    {.section = kKasaCfg, .key = "cRadSaKupcima", .factory = {.place = 8, .text = "rad sa kupcima iskljucen"},
     .loaded = {.variable = "cRadSaKupcima", .text = &LoadedSettings::cRadSaKupcima},
     .dialog = "RAD_SA_EVIDENCIJOM_KUPACA"},
    {.section = kKasaCfg, .key = "cModRada", .factory = {.place = 9, .text = "trgovacki mod rada"},
     .loaded = {.variable = "cModRada", .text = &LoadedSettings::cModRada}, .dialog = "MOD_PRODAJE_RACUNARA_KASE"},
    {.section = kKasaCfg, .key = "cUpis_Kolicine", .factory = {.place = 10, .text = "ima upisa kolicine posle skenera"},
     .loaded = {.variable = "cUpis_Kolicine", .text = &LoadedSettings::cUpis_Kolicine},
     .dialog = "UPIS_KOLICINE_POSLE_SKENERA"},
    // Written into the existing [KASA_CFG] after [PRINTER_CFG] has begun, so
    // it ends that section; a load that finds it blank writes the default.
    {.section = kKasaCfg, .key = "cStampaRacunaKupcu", .factory = {.place = 17, .text = "printer nefiskalni"},
     .loaded = {.variable = "cStampaRacunaKupcu", .text = &LoadedSettings::cStampaRacunaKupcu},
     .dialog = "STAMPA_RACUNA_KUPCU"},
    {.section = kKasaCfg, .key = "cStampaRacunaKupcuTip", .dialog = "STAMPA_RACUNA_KUPCU_TIP"},
    // Read by the configuration summary alone.
    {.section = kKasaCfg, .key = "cStampaRacunaUgostitelja", .kind = KeyKind::Number,
     .dialog = "STAMPA_RACUNA_UGOSTITELJA"},
    {.section = kKasaCfg, .key = "datum_rada_kase_auto", .kind = KeyKind::Number,
     .loaded = {.variable = "datum_rada_kase_auto", .number = &LoadedSettings::datum_rada_kase_auto},
     .dialog = "DATUM_FP2COMPUTER"},
    {.section = kKasaCfg, .key = "datum_rada_kase", .kind = KeyKind::Number,
     .loaded = {.variable = "datum_rada_kase", .number = &LoadedSettings::datum_rada_kase},
     .dialog = "DATUM_UPIS2COMPUTER"},
    {.section = kKasaCfg, .key = "kasa_apoteka", .kind = KeyKind::Number, .dialog = "KASA_APOTEKA"},
    {.section = kKasaCfg, .key = "kasa_racunar", .kind = KeyKind::Number, .dialog = "KASA_RACUNAR"},
    {.section = kKasaCfg, .key = "KASA", .dialog = "KASA_TOUCH_MOD"},

    // [EPSON_CFG]: the POS printer's options.
    {.section = kEpsonCfg, .key = "cPreskok_Redova", .factory = {.place = 11, .text = "0 - preskok redova za EPSON TM"},
     .loaded = {.variable = "cPreskok_Redova", .text = &LoadedSettings::cPreskok_Redova}},
    {.section = kEpsonCfg, .key = "cTipStampe", .factory = {.place = 12, .text = "40 znakova CONDENSED za EPSON TM"},
     .loaded = {.variable = "cTipStampe", .text = &LoadedSettings::cTipStampe}},
    {.section = kEpsonCfg, .key = "cTipRacuna", .factory = {.place = 13, .text = "jedna roba JEDAN RED za EPSON TM"},
     .loaded = {.variable = "cTipRacuna", .text = &LoadedSettings::cTipRacuna}},
    {.section = kEpsonCfg, .key = "cFiokaPin", .factory = {.place = 14, .text = "5 - otvaranje na PIN za EPSON TM"},
     .loaded = {.variable = "cFiokaPin", .text = &LoadedSettings::cFiokaPin}},

    // [PRINTER_CFG]. The device's display name and code agree with the
    // factory device of the default ComPort.INI.
    {.section = kPrinterCfg, .key = "cFiskalni_Printer", .factory = {.place = 15, .text = "POS printer termalni"},
     .loaded = {.variable = "cFiskalni_Printer", .text = &LoadedSettings::cFiskalni_Printer},
     .dialog = "KASA_RADI_SA_PRINTEROM"},
    // Blank or missing: the start repairs the file.
    {.section = kPrinterCfg, .key = "cFP", .factory = {.place = 16, .text = "POST"},
     .loaded = {.variable = "fp", .text = &LoadedSettings::fp}, .dialog = "KASA_RADI_SA_PRINTEROM"},
    {.section = kPrinterCfg, .key = "FISKALNI_PRINTER_DISPLAY", .factory = {.place = 18, .text = "0"},
     .loaded = {.variable = "FISKALNI_PRINTER_DISPLAY", .text = &LoadedSettings::FISKALNI_PRINTER_DISPLAY},
     .dialog = "FISKALNI_PRINTER__DISPLAY"},
    {.section = kPrinterCfg, .key = "FISKALNI_PRINTER_DISPLAY_ZBIR", .factory = {.place = 19, .text = "0"},
     .loaded = {.variable = "FISKALNI_PRINTER_DISPLAY_ZBIR", .text = &LoadedSettings::FISKALNI_PRINTER_DISPLAY_ZBIR},
     .dialog = "FISKALNI_PRINTER__DISPLAY_ZBIR"},
    {.section = kPrinterCfg, .key = "FISKALNI_PRINTER_DIALOG", .kind = KeyKind::Logical,
     .loaded = {.variable = "fiskalni_printer_dialog", .logical = &LoadedSettings::fiskalni_printer_dialog},
     .dialog = "FISKALNI_PRINTER_DIALOG_"},
    {.section = kPrinterCfg, .key = "NEFISKALNI_PRINTER_DIALOG", .kind = KeyKind::Logical,
     .dialog = "NEFISKALNI_PRINTER_DIALOG_"},
    {.section = kPrinterCfg, .key = "ZABRANI_BRISANJE", .kind = KeyKind::Logical, .dialog = "ZABRANI_BRISANJE"},
    {.section = kPrinterCfg, .key = "DIALOG_ARHIVA_NEFISKALNI", .kind = KeyKind::Logical,
     .dialog = "DIALOG_ARHIVA_NEFISKALNI"},
    {.section = kPrinterCfg, .key = "DIALOG_ARHIVA_KASABLOK", .kind = KeyKind::Logical,
     .dialog = "DIALOG_ARHIVA_KASABLOK"},
    {.section = kPrinterCfg, .key = "ARHIVA_NEFISKALNI", .kind = KeyKind::Logical, .dialog = "ARHIVA_NEFISKALNI"},
    // The device operator's password (operator_password.h); never written here.
    {.section = kPrinterCfg, .key = "lozinka_operatera"},

    // [DOKUMENTA], [SCREEN], [BI]
    {.section = kDokumenta, .key = "dok_podesi", .kind = KeyKind::Number, .dialog = "TREMILA_CFG"},
    {.section = kScreen, .key = "KUPAC_PLATIO", .kind = KeyKind::Logical, .dialog = "DIALOG_KUPAC_PLATIO"},
    {.section = kBi, .key = "total_po_artiklu", .kind = KeyKind::Logical, .dialog = "TOTAL___PO_ARTIKLU"},

    // [PDV]: the VAT groups, kept by the VAT store, which writes its own
    // defaults when they are empty.
    {.section = kPdv, .key = "PDVgrupe"},
    {.section = kPdv, .key = "PDVflag"},
};

inline constexpr size_t kKasaIniKeyCount = std::size(kKasaIniKeys);

// The row of a key (exact spelling). Evaluated by the compiler: a key the
// table lacks does not compile.
consteval const KasaIniKey& kasa_ini_key(std::string_view key) {
  for (const KasaIniKey& k : kKasaIniKeys)
    if (key == k.key) return k;
  throw "not a key of KASA.INI: add its row to kKasaIniKeys";
}

// The type letter of the base library's typed INI read and write.
constexpr const char* type_letter(KeyKind kind) {
  switch (kind) {
    case KeyKind::Number:
      return "N";
    case KeyKind::Logical:
      return "L";
    case KeyKind::Text:
      break;
  }
  return "C";
}

// The key's value in the KASA.INI at `path`, read as its kind says (a
// missing key: empty text, 0 or false).
rt::Value read_kasa_ini(const KasaIniKey& key, std::string_view path);
// Writes the key's value into the KASA.INI at `path`; false when it could not.
[[nodiscard]] bool write_kasa_ini(const KasaIniKey& key, const rt::Value& value, std::string_view path);

// Checks of the rows, run by the compiler.
namespace key_checks {

// Each row names its section and key, and no key stands twice in a section.
constexpr bool keys_are_named_once() {
  for (size_t i = 0; i < kKasaIniKeyCount; ++i) {
    const KasaIniKey& k = kKasaIniKeys[i];
    if (k.section == nullptr || k.key == nullptr || *k.key == '\0') return false;
    for (size_t j = i + 1; j < kKasaIniKeyCount; ++j)
      if (rt::equal_ignoring_case(k.section, kKasaIniKeys[j].section) &&
          rt::equal_ignoring_case(k.key, kKasaIniKeys[j].key))
        return false;
  }
  return true;
}

// The factory places are 1..n, each once; a factory row has a value.
constexpr bool factory_places_are_one_to_n() {
  int n = 0;
  for (const KasaIniKey& k : kKasaIniKeys) {
    if (k.factory.place < 0) return false;
    if (k.factory.place == 0) continue;
    if ((k.factory.text != nullptr) == k.factory.data_folder) return false;
    ++n;
  }
  for (int place = 1; place <= n; ++place) {
    int holders = 0;
    for (const KasaIniKey& k : kKasaIniKeys)
      if (k.factory.place == place) ++holders;
    if (holders != 1) return false;
  }
  return true;
}

// The identity rule tells a value that names a register from the factory
// one: an identity key has a factory value.
constexpr bool identity_keys_have_factory_values() {
  for (const KasaIniKey& k : kKasaIniKeys)
    if (k.identity && k.factory.place == 0) return false;
  return true;
}

// A loaded key has its variable and one member, of its kind.
constexpr bool loaded_members_fit_kinds() {
  for (const KasaIniKey& k : kKasaIniKeys) {
    const LoadedAs& l = k.loaded;
    const int members = (l.text != nullptr) + (l.number != nullptr) + (l.logical != nullptr);
    if (l.variable == nullptr) {
      if (members != 0) return false;
      continue;
    }
    if (members != 1) return false;
    const bool fits = (k.kind == KeyKind::Text && l.text != nullptr) || (k.kind == KeyKind::Number && l.number) ||
                      (k.kind == KeyKind::Logical && l.logical);
    if (!fits) return false;
  }
  return true;
}

}  // namespace key_checks

static_assert(key_checks::keys_are_named_once(), "every row names a section and a key, each key once per section");
static_assert(key_checks::factory_places_are_one_to_n(), "factory places are 1..n, each once, each with a value");
static_assert(key_checks::identity_keys_have_factory_values(), "an identity key has a factory value");
static_assert(key_checks::loaded_members_fit_kinds(), "a loaded key has a variable and one member of its kind");

}  // namespace settings::store
