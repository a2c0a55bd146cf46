#include "settings/dialogs/sale_settings.h"

#include <map>
#include <string>

#include "runtime/cp1250.h"
#include "settings/dialogs/sale_settings_help.h"

namespace settings::dialogs {
namespace {

const char* const kKasaCfg = "KASA_CFG";
const char* const kPrinterCfg = "PRINTER_CFG";

// A text-form dialog: titled "PODEŠAVANJE KASE", radio 1's text the one the
// read value is compared with.
SettingDialog text_key(std::string section, std::string key, std::string variable, std::string stored1,
                       std::string stored2, std::string heading, std::string explanation, std::string caption1,
                       std::string caption2, void (*help)()) {
  SettingDialog d;
  d.form = KeyForm::Text;
  d.type = "C";
  d.section = std::move(section);
  d.key = std::move(key);
  d.variable = std::move(variable);
  d.stored[0] = rt::Value(std::move(stored1));
  d.stored[1] = rt::Value(std::move(stored2));
  d.title = "PODEŠAVANJE KASE"_w;
  d.heading = std::move(heading);
  d.explanation = std::move(explanation);
  d.captions[0] = std::move(caption1);
  d.captions[1] = std::move(caption2);
  d.help_function = help;
  return d;
}

// A receipt-confirmation switch: a logical of [PRINTER_CFG] with a help
// function.
SettingDialog confirmation(std::string key, std::string title, std::string heading, std::string explanation,
                           std::string caption1, std::string caption2, void (*help)()) {
  SettingDialog d;
  d.form = KeyForm::Typed;
  d.type = "L";
  d.section = kPrinterCfg;
  d.key = key;
  d.variable = key;
  d.stored[0] = rt::Value(false);
  d.stored[1] = rt::Value(true);
  d.title = std::move(title);
  d.heading = std::move(heading);
  d.explanation = std::move(explanation);
  d.captions[0] = std::move(caption1);
  d.captions[1] = std::move(caption2);
  d.help_function = help;
  return d;
}

std::map<std::string, SettingDialog, std::less<>> build_table() {
  std::map<std::string, SettingDialog, std::less<>> t;
  t["MOD_RADA_FISKALNOG_PRINTERA"] = text_key(
      kKasaCfg, "cModFP", "cModFP", "prodaja iz racunara", "prodaja iz printera", "MOD RADA FISKALNOG PRINTERA",
      "Artikli se moraju ili ne moraju prethodno učitati u fiskalni uređaj"_w,
      "&1. Prodaja iz računara - ne zahteva postojanje artikala u fiskalnom printeru"_w,
      "&2. Prodaja iz printera - zahteva postojanje artikala u fiskalnom printeru", &HLP_MODFP);

  t["FISKALNI_PRINTER__DISPLAY"] = text_key(
      kPrinterCfg, "FISKALNI_PRINTER_DISPLAY", "xFISKALNI_PRINTER_DISPLAY", "1", "0",
      "PRIKAZ ARTIKALA NA DISPLEJU ZA KUPCA", "Prikaz svakog prodatog artikla na displeju za kupca",
      "&1. Uključen prikaz svakog prodatog artikla na displeju za kupca"_w,
      "&2. Isključen prikaz svakog prodatog artikla na displeju za kupca"_w, &HLP_DISP);
  t["FISKALNI_PRINTER__DISPLAY_ZBIR"] = text_key(
      kPrinterCfg, "FISKALNI_PRINTER_DISPLAY_ZBIR", "xFISKALNI_PRINTER_DISPLAY_ZBIR", "1", "0",
      "PRIKAZ ZBIRA RAČUNA NA DISPLEJU ZA KUPCA"_w, "Prikaz zbira računa za kupca na displeju za kupca"_w,
      "&1. Uključen prikaz zbira računa za kupca na displeju za kupca"_w,
      "&2. Isključen prikaz zbira računa za kupca na displeju za kupca"_w, &HLP_DISP1);

  t["PRODAJA_ARTIKALA_BEZ_ZALIHA"] = text_key(
      kKasaCfg, "cModZaliha", "cModZaliha", "dozvola prodaje robe bez zaliha", "zabrana prodaje robe bez zaliha",
      "PRODAJA ARTIKALA BEZ ZALIHA", "Artikli koji nemaju zalihe mogu se prodavati - ne mogu se prodavati",
      "&1. Moguća je prodaja artikala kojih nema na zalihama (zalihe nula ili manje od nule)"_w,
      "&2. Nije Moguća prodaja artikala kojih nema na zalihama (zalihe nula ili manje od nule)"_w, &HLP_MODZALIHA);
  t["STAMPA_RACUNA_FAKTURE_KUPCU"] = text_key(
      kKasaCfg, "cRadSaRacunom", "cRadSaRacunom", "rad sa racunom kupca iskljucen", "rad sa racunom kupca ukljucen",
      "ŠTAMPA RAČUNA-FAKTURE KUPCU"_w, "Na posebnom Windows Printeru štampa se PDV Račun-Faktura za kupca"_w,
      "&1. Štampanje Računa ili Fakture, uz izdati fiskalni isečak za kupca - isključeno"_w,
      "&2. Štampanje Računa ili Fakture, uz izdati fiskalni isečak za kupca - uključeno"_w, &HLP_RADSARACUNOM);
  t["RAD_SA_EVIDENCIJOM_KUPACA"] = text_key(
      kKasaCfg, "cRadSaKupcima", "cRadSaKupcima", "rad sa kupcima iskljucen", "rad sa kupcima ukljucen",
      "RAD SA EVIDENCIJOM KUPACA", "Evidencija kupaca: Spisak svih Kupaca i Finansijski Račun za svakog Kupca"_w,
      "&1. Vođenje Evidencije i finansijske analitike Kupaca - isključeno"_w,
      "&2. Vođenje Evidencije i finansijske analitike Kupaca - uključeno"_w, &HLP_RADSAKUPCIMA);
  t["UPIS_KOLICINE_POSLE_SKENERA"] = text_key(
      kKasaCfg, "cUpis_Kolicine", "cUpis_Kolicine", "ima upisa kolicine posle skenera",
      "nema upisa kolicine posle skenera", "UPIS KOLIČINE POSLE SKENERA"_w,
      "Skenerom BarCod-a vrši se upis artikala u fiskalni isečak sa količinom 1"_w,
      "&1. Upis količine artikla posle upisa artikla skenerom BarCoda - uključen"_w,
      "&2. Upis količine artikla posle upisa artikla skenerom BarCoda - isključen"_w, &HLP_UPIS_KOLICINE);

  t["MOD_PRODAJE_RACUNARA_KASE"] = text_key(
      kKasaCfg, "cModRada", "cModRada", "trgovacki mod rada", "restoranski mod rada", "MOD PRODAJE RAČUNARA KASE"_w,
      "Kasa radi na dva različita načina, u dva moda rada:"_w, "&1. Kasa radi u Trgovačkom modu rada"_w,
      "&2. Kasa radi u Restoranskom modu rada", &HLP_MODRADA);

  t["FISKALNI_PRINTER_DIALOG_"] = confirmation(
      "FISKALNI_PRINTER_DIALOG", "DIALOG ZA ŠTAMPU FISKALNOG ISEČKA"_w,
      "DIALOG ZA FISKALNI PRINTER I FISKALNI ISEČAK"_w, "Posle komande za štampu fiskalnog bona - isečka:"_w,
      "&1. Ne prikazuj dijalog: FISKALNI BON (DA) (NE) (Vidi)", "&2. Prikaži dijalog: FISKALNI BON (DA) (NE) (Vidi)"_w,
      &HLP_KRADA);
  t["NEFISKALNI_PRINTER_DIALOG_"] = confirmation(
      "NEFISKALNI_PRINTER_DIALOG", "DIALOG ZA ŠTAMPU NEFISKALNOG ISEČKA"_w,
      "DIALOG ZA FISKALNI PRINTER I NEFISKALNI ISEČAK"_w, "Posle komande za štampu nefiskalnog bona - isečka:"_w,
      "&1. Ne prikazuj dijalog: NEFISKALNI BON (DA) (NE) (Vidi)",
      "&2. Prikaži dijalog: NEFISKALNI BON (DA) (NE) (Vidi)"_w, &HLP_RRADA);
  return t;
}

const std::map<std::string, SettingDialog, std::less<>>& table() {
  static const auto t = build_table();
  return t;
}

rt::Value run(std::string_view name) { return run_setting_dialog(*sale_setting(name)); }

}  // namespace

const SettingDialog* sale_setting(std::string_view name) {
  auto it = table().find(name);
  return it == table().end() ? nullptr : &it->second;
}

rt::Value MOD_RADA_FISKALNOG_PRINTERA(const rt::Args&) { return run("MOD_RADA_FISKALNOG_PRINTERA"); }
rt::Value FISKALNI_PRINTER__DISPLAY(const rt::Args&) { return run("FISKALNI_PRINTER__DISPLAY"); }
rt::Value FISKALNI_PRINTER__DISPLAY_ZBIR(const rt::Args&) { return run("FISKALNI_PRINTER__DISPLAY_ZBIR"); }
rt::Value PRODAJA_ARTIKALA_BEZ_ZALIHA(const rt::Args&) { return run("PRODAJA_ARTIKALA_BEZ_ZALIHA"); }
rt::Value STAMPA_RACUNA_FAKTURE_KUPCU(const rt::Args&) { return run("STAMPA_RACUNA_FAKTURE_KUPCU"); }
rt::Value RAD_SA_EVIDENCIJOM_KUPACA(const rt::Args&) { return run("RAD_SA_EVIDENCIJOM_KUPACA"); }
rt::Value UPIS_KOLICINE_POSLE_SKENERA(const rt::Args&) { return run("UPIS_KOLICINE_POSLE_SKENERA"); }
rt::Value MOD_PRODAJE_RACUNARA_KASE(const rt::Args&) { return run("MOD_PRODAJE_RACUNARA_KASE"); }
rt::Value FISKALNI_PRINTER_DIALOG_(const rt::Args&) { return run("FISKALNI_PRINTER_DIALOG_"); }
rt::Value NEFISKALNI_PRINTER_DIALOG_(const rt::Args&) { return run("NEFISKALNI_PRINTER_DIALOG_"); }

}  // namespace settings::dialogs
