#include "settings/vat/vat_store.h"

#include "platform/base/boxes.h"
#include "platform/ini/typed_ini.h"
#include "runtime/cp1250.h"
#include "runtime/folders.h"
#include "settings/store/settings_loader.h"
#include "runtime/xbase_text.h"
#include "settings/vat/vat_table.h"

namespace settings::vat {
namespace {

void tell_repaired() { base::C_PORUKA("Ažurirane PDV stope i grupe"_w, "KASA.INI"); }

// A repaired key that still reads empty (the write failed): the factory value.
std::string or_factory(std::string value, std::string_view factory) {
  return value.empty() ? std::string(factory) : value;
}

}  // namespace

using store::kasa_ini_path;

namespace {

// Writes a key's factory value; false after the KASA.INI box when it cannot.
bool repaired(std::string_view key, std::string_view factory) {
  if (write_pdv_key(key, factory)) return true;
  store::report_kasa_ini_write_failure(kSection, key);
  return false;
}

}  // namespace

std::string read_pdv_key(std::string_view key) {
  const rt::Value value = ini::INI_READ("C", kSection, key, kasa_ini_path());
  return rt::alltrim(value.text_or(""));
}

bool write_pdv_key(std::string_view key, std::string_view value) {
  return ini::INI_WRITE("C", kSection, key, rt::Value(value), kasa_ini_path());
}

std::string load_rate_table() {
  // The work goes on with the factory rates whether or not they are kept;
  // a failed write has had its box.
  if (!rt::file_exists(kasa_ini_path())) (void)repaired(kRatesKey, kFactoryRates);
  std::string rates = read_pdv_key(kRatesKey);
  if (rates.empty()) {
    if (repaired(kRatesKey, kFactoryRates)) tell_repaired();
    rates = or_factory(read_pdv_key(kRatesKey), kFactoryRates);
  }
  return rates;
}

PdvKeys load_pdv_keys() {
  PdvKeys keys{read_pdv_key(kRatesKey), read_pdv_key(kFlagsKey)};
  if (keys.rates.empty() || keys.flags.empty()) {
    if (repaired(kRatesKey, kFactoryRates) && repaired(kFlagsKey, kFactoryFlags)) tell_repaired();
    keys.rates = or_factory(read_pdv_key(kRatesKey), kFactoryRates);
    keys.flags = or_factory(read_pdv_key(kFlagsKey), kFactoryFlags);
  }
  return keys;
}

}  // namespace settings::vat
