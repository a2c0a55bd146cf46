/*
 * Turns KASA.INI [PDV] into the data of the device's VAT programming command. The keys are loaded
 * (and reset when empty), then their texts are checked for shape and the rate sum is checked, and
 * only then is the data formatted. Any failure shows the same error box and gives an empty result,
 * which the script entry turns into one blank.
 */
#include "settings/vat/vat_check.h"

#include "platform/base/boxes.h"
#include "runtime/cp1250.h"
#include "settings/vat/vat_store.h"
#include "settings/vat/vat_table.h"

namespace settings::vat {
namespace {

// The factory rates 20 + 10 reach exactly 30, while 19 + 10 = 29 is refused.
constexpr double kMinimumRateSum = 30;

void refuse() {
  base::C__GRESKA(
      "GEŠKA: ;"_w
      "OPŠTA PDV STOPA I/ILI POSEBNA PDV STOPA,;"_w
      "NISU ISPRAVNO UPISANE U TABELU PDV STOPA;"
      " ;"
      "Iz operacije programa: [ Konfiguracija ];"
      "pa zatim iz operacije [PDV stope i grupe];"
      "upišite ispravne obe PDV stope, i takođe;"_w
      "ispravno čekirajte stope koje su upisane;"_w
      "(fiskalizovane) u vaš fiskalni printer,;"_w
      "ili koje će te upisati u fiskalni printer;"_w
      " ",
      "STOP::PDV stope su neispravne", rt::Value(), "CB", "R");
}

}  // namespace

std::string checked_device_vat_data() {
  const PdvKeys keys = load_pdv_keys();
  if (!flags_well_formed(keys.flags) || !rate_fields_well_formed(keys.rates)) {
    refuse();
    return "";
  }
  const Rates rates = rates_from_text(keys.rates);
  double sum = 0;
  for (double rate : rates) sum += rate;
  if (sum < kMinimumRateSum) {
    refuse();
    return "";
  }
  return device_vat_data(keys.flags, rates);
}

rt::Value PDV_STOPE_GRUPE_KONTROLA(const rt::Args&) {
  const std::string data = checked_device_vat_data();
  return rt::Value(data.empty() ? std::string(" ") : data);
}

}  // namespace settings::vat
