#include "settings/dialogs/sale_settings.h"

#include <map>
#include <string>

#include "runtime/cp1250.h"
#include "settings/dialogs/kasa_ini_sections.h"
#include "settings/dialogs/sale_settings_help.h"

namespace settings::dialogs {
namespace {

// Every dialog of the family, one row each, by export name. The text-form
// ones are titled "PODEŠAVANJE KASE" and compare the read value with radio
// 1's text; the receipt-confirmation switches are logicals of [PRINTER_CFG].
std::map<std::string, SettingDialog, std::less<>> build_table() {
  const std::string sale_title = "PODEŠAVANJE KASE"_w;
  return {
      {"MOD_RADA_FISKALNOG_PRINTERA",
       {.form = KeyForm::Text,
        .type = "C",
        .section = kKasaCfg,
        .key = "cModFP",
        .variable = "cModFP",
        .stored = {rt::Value("prodaja iz racunara"), rt::Value("prodaja iz printera")},
        .title = sale_title,
        .heading = "MOD RADA FISKALNOG PRINTERA",
        .explanation = "Artikli se moraju ili ne moraju prethodno učitati u fiskalni uređaj"_w,
        .captions = {"&1. Prodaja iz računara - ne zahteva postojanje artikala u fiskalnom printeru"_w,
                     "&2. Prodaja iz printera - zahteva postojanje artikala u fiskalnom printeru"},
        .help_function = &HLP_MODFP}},
      {"FISKALNI_PRINTER__DISPLAY",
       {.form = KeyForm::Text,
        .type = "C",
        .section = kPrinterCfg,
        .key = "FISKALNI_PRINTER_DISPLAY",
        .variable = "xFISKALNI_PRINTER_DISPLAY",
        .stored = {rt::Value("1"), rt::Value("0")},
        .title = sale_title,
        .heading = "PRIKAZ ARTIKALA NA DISPLEJU ZA KUPCA",
        .explanation = "Prikaz svakog prodatog artikla na displeju za kupca",
        .captions = {"&1. Uključen prikaz svakog prodatog artikla na displeju za kupca"_w,
                     "&2. Isključen prikaz svakog prodatog artikla na displeju za kupca"_w},
        .help_function = &HLP_DISP}},
      {"FISKALNI_PRINTER__DISPLAY_ZBIR",
       {.form = KeyForm::Text,
        .type = "C",
        .section = kPrinterCfg,
        .key = "FISKALNI_PRINTER_DISPLAY_ZBIR",
        .variable = "xFISKALNI_PRINTER_DISPLAY_ZBIR",
        .stored = {rt::Value("1"), rt::Value("0")},
        .title = sale_title,
        .heading = "PRIKAZ ZBIRA RAČUNA NA DISPLEJU ZA KUPCA"_w,
        .explanation = "Prikaz zbira računa za kupca na displeju za kupca"_w,
        .captions = {"&1. Uključen prikaz zbira računa za kupca na displeju za kupca"_w,
                     "&2. Isključen prikaz zbira računa za kupca na displeju za kupca"_w},
        .help_function = &HLP_DISP1}},
      {"PRODAJA_ARTIKALA_BEZ_ZALIHA",
       {.form = KeyForm::Text,
        .type = "C",
        .section = kKasaCfg,
        .key = "cModZaliha",
        .variable = "cModZaliha",
        .stored = {rt::Value("dozvola prodaje robe bez zaliha"), rt::Value("zabrana prodaje robe bez zaliha")},
        .title = sale_title,
        .heading = "PRODAJA ARTIKALA BEZ ZALIHA",
        .explanation = "Artikli koji nemaju zalihe mogu se prodavati - ne mogu se prodavati",
        .captions = {"&1. Moguća je prodaja artikala kojih nema na zalihama (zalihe nula ili manje od nule)"_w,
                     "&2. Nije Moguća prodaja artikala kojih nema na zalihama (zalihe nula ili manje od nule)"_w},
        .help_function = &HLP_MODZALIHA}},
      {"STAMPA_RACUNA_FAKTURE_KUPCU",
       {.form = KeyForm::Text,
        .type = "C",
        .section = kKasaCfg,
        .key = "cRadSaRacunom",
        .variable = "cRadSaRacunom",
        .stored = {rt::Value("rad sa racunom kupca iskljucen"), rt::Value("rad sa racunom kupca ukljucen")},
        .title = sale_title,
        .heading = "ŠTAMPA RAČUNA-FAKTURE KUPCU"_w,
        .explanation = "Na posebnom Windows Printeru štampa se PDV Račun-Faktura za kupca"_w,
        .captions = {"&1. Štampanje Računa ili Fakture, uz izdati fiskalni isečak za kupca - isključeno"_w,
                     "&2. Štampanje Računa ili Fakture, uz izdati fiskalni isečak za kupca - uključeno"_w},
        .help_function = &HLP_RADSARACUNOM}},
      {"RAD_SA_EVIDENCIJOM_KUPACA",
       {.form = KeyForm::Text,
        .type = "C",
        .section = kKasaCfg,
        .key = "cRadSaKupcima",
        .variable = "cRadSaKupcima",
        .stored = {rt::Value("rad sa kupcima iskljucen"), rt::Value("rad sa kupcima ukljucen")},
        .title = sale_title,
        .heading = "RAD SA EVIDENCIJOM KUPACA",
        .explanation = "Evidencija kupaca: Spisak svih Kupaca i Finansijski Račun za svakog Kupca"_w,
        .captions = {"&1. Vođenje Evidencije i finansijske analitike Kupaca - isključeno"_w,
                     "&2. Vođenje Evidencije i finansijske analitike Kupaca - uključeno"_w},
        .help_function = &HLP_RADSAKUPCIMA}},
      {"UPIS_KOLICINE_POSLE_SKENERA",
       {.form = KeyForm::Text,
        .type = "C",
        .section = kKasaCfg,
        .key = "cUpis_Kolicine",
        .variable = "cUpis_Kolicine",
        .stored = {rt::Value("ima upisa kolicine posle skenera"), rt::Value("nema upisa kolicine posle skenera")},
        .title = sale_title,
        .heading = "UPIS KOLIČINE POSLE SKENERA"_w,
        .explanation = "Skenerom BarCod-a vrši se upis artikala u fiskalni isečak sa količinom 1"_w,
        .captions = {"&1. Upis količine artikla posle upisa artikla skenerom BarCoda - uključen"_w,
                     "&2. Upis količine artikla posle upisa artikla skenerom BarCoda - isključen"_w},
        .help_function = &HLP_UPIS_KOLICINE}},
      {"MOD_PRODAJE_RACUNARA_KASE",
       {.form = KeyForm::Text,
        .type = "C",
        .section = kKasaCfg,
        .key = "cModRada",
        .variable = "cModRada",
        .stored = {rt::Value("trgovacki mod rada"), rt::Value("restoranski mod rada")},
        .title = sale_title,
        .heading = "MOD PRODAJE RAČUNARA KASE"_w,
        .explanation = "Kasa radi na dva različita načina, u dva moda rada:"_w,
        .captions = {"&1. Kasa radi u Trgovačkom modu rada"_w, "&2. Kasa radi u Restoranskom modu rada"},
        .help_function = &HLP_MODRADA}},
      {"FISKALNI_PRINTER_DIALOG_",
       {.form = KeyForm::Typed,
        .type = "L",
        .section = kPrinterCfg,
        .key = "FISKALNI_PRINTER_DIALOG",
        .variable = "fiskalni_printer_dialog",
        .stored = {rt::Value(false), rt::Value(true)},
        .title = "DIALOG ZA ŠTAMPU FISKALNOG ISEČKA"_w,
        .heading = "DIALOG ZA FISKALNI PRINTER I FISKALNI ISEČAK"_w,
        .explanation = "Posle komande za štampu fiskalnog bona - isečka:"_w,
        .captions = {"&1. Ne prikazuj dijalog: FISKALNI BON (DA) (NE) (Vidi)",
                     "&2. Prikaži dijalog: FISKALNI BON (DA) (NE) (Vidi)"_w},
        .help_function = &HLP_KRADA}},
      {"NEFISKALNI_PRINTER_DIALOG_",
       {.form = KeyForm::Typed,
        .type = "L",
        .section = kPrinterCfg,
        .key = "NEFISKALNI_PRINTER_DIALOG",
        .variable = "NEFISKALNI_PRINTER_DIALOG",
        .stored = {rt::Value(false), rt::Value(true)},
        .title = "DIALOG ZA ŠTAMPU NEFISKALNOG ISEČKA"_w,
        .heading = "DIALOG ZA FISKALNI PRINTER I NEFISKALNI ISEČAK"_w,
        .explanation = "Posle komande za štampu nefiskalnog bona - isečka:"_w,
        .captions = {"&1. Ne prikazuj dijalog: NEFISKALNI BON (DA) (NE) (Vidi)",
                     "&2. Prikaži dijalog: NEFISKALNI BON (DA) (NE) (Vidi)"_w},
        .help_function = &HLP_RRADA}},
  };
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
