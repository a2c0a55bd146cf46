// Loading KASA.INI into the process-wide named variables the register, the
// driver and the host read their settings from.
//
// KASA_INI_UCITAJ reads the keys the table of keys (kasa_ini_keys.h) marks as
// loaded into the public variables it names, derives the short codes
// (derived_settings.h), mirrors thirteen of them into KASA.DBF (kasa_dbf.h)
// and, with 1, shows the configuration summary. Every settings dialog calls it after writing its key, so the
// variables always follow the file.
#pragma once

#include <string>
#include <string_view>

#include "runtime/status.h"
#include "runtime/value.h"
#include "settings/store/kasa_ini_keys.h"
#include "settings/store/loaded_settings.h"

namespace settings {
class TIniFile;
}

namespace settings::store {

// KASA.INI in the program folder.
std::string kasa_ini_path();

// The error box for a key that could not be written into KASA.INI.
void report_kasa_ini_write_failure(std::string_view section, std::string_view key);
void report_kasa_ini_write_failure(const KasaIniKey& key);

// The settings as the file holds them now, with the derived codes.
LoadedSettings read_settings(const TIniFile& ini);

// Sets every named variable of a load from s (publics, overwriting).
void publish_settings(const LoadedSettings& s);
void publish_derived(const DerivedSettings& d);

// True when KASA.INI exists and can be read; otherwise shows the KASA.INI
// error box and gives false.
bool kasa_ini_usable();

// The box for a settings file that is there but cannot be read as one
// ("INI fajl", the path, "NE MOŽE SE PROČITATI.", the reason), titled with
// the file's name.
void unreadable_settings_box(const std::string& path, std::string_view title, const rt::Status& why);
// The same box for a file of another kind, named by `kind` in place of
// "INI fajl".
void unreadable_file_box(std::string_view kind, const std::string& path, std::string_view title,
                         const rt::Status& why);

// KASA_INI_UCITAJ([nMode]): false (after the error box) when KASA.INI is
// missing or cannot be read, with no variable and no table touched; NIL
// otherwise. nMode 1 shows the summary after the load.
rt::Value KASA_INI_UCITAJ(const rt::Args& args);

// INI_OTVORI(): puts a TIniFile on KASA.INI into the visible IniFile and
// gives true; false (after the error box) when the file is missing or cannot
// be read. An argument (callers pass @IniFile) is ignored.
rt::Value INI_OTVORI(const rt::Args& args);

// DUZINA_REDA_NEFISKALNOG_ISECKA(): the line width of a non-fiscal receipt
// for [PRINTER_CFG] cFP (30, 20 or 40); sets the visible fp to that code.
rt::Value DUZINA_REDA_NEFISKALNOG_ISECKA(const rt::Args& args);

}  // namespace settings::store
