#include "settings/store/factory_keys.h"

#include "runtime/named_vars.h"

namespace settings::store {

const char* const kDefaultDataFolder = "C:\\VALMERIX\\FIRME\\FIRMA-01\\2001";
const char* const kFactoryDeviceCode = "POST";
const char* const kFactoryDeviceName = "POS printer termalni";

namespace {

constexpr bool kIdentity = true;

}  // namespace

std::vector<IniKey> factory_keys(const std::string& data_folder) {
  return {
      {"KASA_CFG", "cLokacija_Prijema", data_folder, kIdentity},
      {"KASA_CFG", "cLokacija_Slanja", data_folder},
      {"KASA_CFG", "cObjekat_Kase", "11", kIdentity},
      {"KASA_CFG", "cBroj_Kase", "11", kIdentity},
      {"KASA_CFG", "cModFP", "prodaja iz racunara"},
      {"KASA_CFG", "cModZaliha", "dozvola prodaje robe bez zaliha"},
      {"KASA_CFG", "cRadSaRacunom", "rad sa racunom kupca iskljucen"},
      {"KASA_CFG", "cRadSaKupcima", "rad sa kupcima iskljucen"},
      {"KASA_CFG", "cModRada", "trgovacki mod rada"},
      {"KASA_CFG", "cUpis_Kolicine", "ima upisa kolicine posle skenera"},
      {"EPSON_CFG", "cPreskok_Redova", "0 - preskok redova za EPSON TM"},
      {"EPSON_CFG", "cTipStampe", "40 znakova CONDENSED za EPSON TM"},
      {"EPSON_CFG", "cTipRacuna", "jedna roba JEDAN RED za EPSON TM"},
      {"EPSON_CFG", "cFiokaPin", "5 - otvaranje na PIN za EPSON TM"},
      {"PRINTER_CFG", "cFiskalni_Printer", kFactoryDeviceName},
      {"PRINTER_CFG", "cFP", kFactoryDeviceCode},
      {"KASA_CFG", "cStampaRacunaKupcu", "printer nefiskalni"},
      {"PRINTER_CFG", "FISKALNI_PRINTER_DISPLAY", "0"},
      {"PRINTER_CFG", "FISKALNI_PRINTER_DISPLAY_ZBIR", "0"},
  };
}

std::string factory_data_folder() {
  rt::Value v = rt::vars::get("DB_adresa");
  return v.is_text() ? v.as_text() : std::string(kDefaultDataFolder);
}

}  // namespace settings::store
