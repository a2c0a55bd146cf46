// KASA.INI [PDV] on disk: the program folder's settings file, read afresh on
// every call (nothing is cached), with the factory repair the VAT units make
// when the keys are missing or empty. Only the two keys of [PDV] are ever
// written here; every other section and key of the file stays as it was.
#pragma once

#include <string>
#include <string_view>

namespace settings::vat {

// The key's value in [PDV], trimmed of blanks; "" when the file, the section
// or the key is missing.
std::string read_pdv_key(std::string_view key);
// Writes the key into [PDV], creating the file and the section as needed;
// false when the write failed.
[[nodiscard]] bool write_pdv_key(std::string_view key, std::string_view value);

// The rate table as the rate conversions load it:
//  - a missing KASA.INI is created holding PDVgrupe with the factory rates,
//    silently (PDVflag is not written);
//  - an empty PDVgrupe gets the factory rates written back and the
//    information box "Ažurirane PDV stope i grupe" / "KASA.INI".
// Returns the trimmed PDVgrupe text; when a repair could not be written the
// error box "Upis u KASA.INI nije uspeo:" takes the information box's place
// and the work goes on with the factory rates.
std::string load_rate_table();

struct PdvKeys {
  std::string rates;  // PDVgrupe, trimmed
  std::string flags;  // PDVflag, trimmed
};

// Both keys as the VAT check and the dialog load them: when either is empty
// (a missing file or section included) both are reset to the factory values
// and the information box "Ažurirane PDV stope i grupe" / "KASA.INI" is shown
// (the error box in its place when a key cannot be written).
PdvKeys load_pdv_keys();

}  // namespace settings::vat
