/*
 * Holds the fifteen two-radio settings dialogs of the receipt family as data and exposes each one
 * as an export that runs the shared dialog over its entry. build_receipt_table fills a map keyed
 * by export name, and receipt_table builds it once, on first use, so every later lookup reads the
 * same map. receipt_setting finds an entry by name, run_receipt_dialog hands the found entry to
 * run_setting_dialog, and each export calls run_receipt_dialog with its own name. An entry gives
 * the INI section and key of the setting, the named variable that holds it, the value each radio
 * stores, the window texts, and the help text and title.
 */
#include "settings/dialogs/receipt_settings.h"

#include <map>
#include <string>

#include "runtime/cp1250.h"
#include "settings/dialogs/kasa_ini_sections.h"
#include "settings/dialogs/receipt_settings_help.h"

namespace settings::dialogs {
namespace {

// Every dialog of the family, one row each, by export name.
std::map<std::string, SettingDialog, std::less<>> build_receipt_table() {
  // Shared by both DIALOG_ARHIVA_* entries, which differ only in key, variable, heading, help text
  // and help title.
  const std::string archive_title = "DIALOG DA-NE ZA UPIS RAČUNA U DNEVNI PAZAR"_w;
  // frame_texts_test.cpp expects this explanation exactly as it is spelt here, for both entries.
  const std::string archive_explanation = "Traži se ogovor DA ili NE za upis računa u danevni pazar"_w;
  // Radio 1's caption. Captions and stored values are listed in the same radio order, as the note
  // on the date switches shows, so this caption pairs with false.
  const std::string archive_no_question = "&1. Ne prikazuj dijalog i upiši račun u dnevni pazar"_w;
  // Radio 2's caption, paired with true.
  const std::string archive_question = "&2. Prikaži dijalog i odluči o upisu računa u dnevni pazar"_w;
  // Each value is a SettingDialog built with designated initialisers, so its fields must appear in
  // the struct's declaration order, and any field left out keeps its default. Only some entries
  // set compared_radio, the marker fields or help_style. Every entry uses KeyForm::Typed, and its
  // type letter matches its stored pair: L with false and true, C with two strings, N with two
  // numbers. Each help_* function is called here, once, while the table is built.
  return {
      {"ZABRANI_BRISANJE",
       {.form = KeyForm::Typed,
        .type = "L",
        .section = kPrinterCfg,
        .key = "ZABRANI_BRISANJE",
        .variable = "ZABRANI_BRISANJE",
        .stored = {rt::Value(false), rt::Value(true)},
        .title = "ZABRANA BRISANJA",
        .heading = "ZABRANA BRISANJA RAČUNA ZA KUPCA"_w,
        .explanation = "Brisanje Računa za kupca ako račun nije štampan:"_w,
        .captions = {"&1. Brisanje Računa za kupca je dozvoljeno"_w, "&2. Brisanje računa za kupca nije dozvoljeno"_w},
        .help_text = help_zabrani_brisanje(),
        .help_title = "ZABRANA BRISANJA RAČUNA ZA KUPCA"_w}},
      {"DIALOG_ARHIVA_NEFISKALNI",
       {.form = KeyForm::Typed,
        .type = "L",
        .section = kPrinterCfg,
        .key = "DIALOG_ARHIVA_NEFISKALNI",
        .variable = "DIALOG_ARHIVA_NEFISKALNI",
        .stored = {rt::Value(false), rt::Value(true)},
        .title = archive_title,
        .heading = "DIALOG ZA UPIS NEFISKALNOG ISEČKA U DNEVNI PAZAR"_w,
        .explanation = archive_explanation,
        .captions = {archive_no_question, archive_question},
        .help_text = help_dialog_arhiva_nefiskalni(),
        .help_title = "KNJIŽENJE NEFISKALNOG ISEČKA U DNEVNI PAZAR"_w}},
      {"DIALOG_ARHIVA_KASABLOK",
       {.form = KeyForm::Typed,
        .type = "L",
        .section = kPrinterCfg,
        .key = "DIALOG_ARHIVA_KASABLOK",
        .variable = "DIALOG_ARHIVA_KASABLOK",
        .stored = {rt::Value(false), rt::Value(true)},
        .title = archive_title,
        .heading = "DIALOG ZA UPIS KASABLOKA U DNEVNI PAZAR",
        .explanation = archive_explanation,
        .captions = {archive_no_question, archive_question},
        .help_text = help_dialog_arhiva_kasablok(),
        .help_title = "KNJIŽENJE KASABLOKA U DNEVNI PAZAR"_w}},
      {"ARHIVA_NEFISKALNI",
       {.form = KeyForm::Typed,
        .type = "L",
        .section = kPrinterCfg,
        .key = "ARHIVA_NEFISKALNI",
        .variable = "ARHIVA_NEFISKALNI",
        .stored = {rt::Value(false), rt::Value(true)},
        .title = "AUTOMATSKI UPIS NEFISKALNOG ISEČKA U DNEVNI PAZAR"_w,
        .heading = "AUTOMATSKI UPIS NEFISKALNOG ISEČKA U DNEVNI PAZAR"_w,
        .explanation = "Posle štampe nefiskalni isečak se automatski upisuje u dnevni pazar"_w,
        .captions = {"&1. Ne Upisuj odštampani nefiskalni isečak u dnevni pazar"_w,
                     "&2. Upiši odštampani nefiskalni isečak u dnevni pazar automatski"_w},
        .help_text = help_arhiva_nefiskalni(),
        .help_title = "AUTOMATSKI UPIS NEFISKALNOG ISEČKA U DNEVNI PAZAR"_w}},
      {"STAMPA_RACUNA_KUPCU",
       {.form = KeyForm::Typed,
        .type = "C",
        .section = kKasaCfg,
        .key = "cStampaRacunaKupcu",
        .variable = "cStampaRacunaKupcu",
        .stored = {rt::Value("printer nefiskalni"), rt::Value("printer fiskalni")},
        .title = "ŠTAMPA FAKTURE ZA KUPCA NA FISKALNOM PRINTERU"_w,
        .heading = "ŠTAMPA FAKTURE ZA KUPCA NA FISKALNOM PRINTERU"_w,
        .explanation = "Standardno na laserskom ili nestandardno na fiskalnom printeru",
        .captions = {"&1. Faktura-Račun za kupca štampa se na laserskom printeru"_w,
                     "&2. Faktura-Račun za kupca štampa se na fiskalnom printeru"_w},
        .help_text = help_stampa_racuna_kupcu(),
        .help_title = "ŠTAMPA FAKTURE ZA KUPCA NA FISKALNOM PRINTERU"_w}},
      {"STAMPA_RACUNA_KUPCU_TIP",
       {.form = KeyForm::Typed,
        .type = "C",
        .section = kKasaCfg,
        .key = "cStampaRacunaKupcuTip",
        .variable = "cStampaRacunaKupcuTip",
        .stored = {rt::Value("fk"), rt::Value("kasa")},
        .title = "ŠTAMPA FAKTURE ZA KUPCA U DVE RAZLIČITE FORME"_w,
        .heading = "ŠTAMPA FAKTURE ZA KUPCA U DVE RAZLIČITE FORME"_w,
        .explanation = "Standardna račun-iz-kase forma i knjigovodstvena forma"_w,
        .captions = {"&1. Faktura-Račun se štampa u formi za knjigovodstvo"_w,
                     "&2. Faktura-Račun se štampa u formi za račun-iz-kase"_w},
        .help_text = help_stampa_racuna_kupcu_tip(),
        .help_title = "ŠTAMPA FAKTURE ZA KUPCA U DVE RAZLIČITE FORME"_w}},
      {"STAMPA_RACUNA_UGOSTITELJA",
       {.form = KeyForm::Typed,
        .type = "N",
        .section = kKasaCfg,
        .key = "cStampaRacunaUgostitelja",
        .variable = "nStampaRacunaUgostitelja",
        .stored = {rt::Value(0), rt::Value(1)},
        .title = "ŠTAMPA UGOSTITELJSKE FAKTURE ZA GOSTA KUPCA"_w,
        .heading = "ŠTAMPA UGOSTITELJSKE FAKTURE ZA GOSTA KUPCA"_w,
        .explanation = "Puna faktura sa svim stavkama ili zbirna faktura sa jednom stavkom",
        .captions = {"&1. Faktura-Račun se štampa sa svim stavkama artikala"_w,
                     "&2. Faktura-Račun se štampa sa jednom zbirnom stavkom"_w},
        .help_text = help_stampa_racuna_ugostitelja(),
        .help_title = "ŠTAMPA UGOSTITELJSKE FAKTURE ZA GOSTA KUPCA"_w}},
      // The two date switches store 1 for off and 2 for on, and only 2 counts as on.
      {"DATUM_FP2COMPUTER",
       {.form = KeyForm::Typed,
        .type = "N",
        .section = kKasaCfg,
        .key = "datum_rada_kase_auto",
        .variable = "ndatum_rada_kase_auto",
        .stored = {rt::Value(1), rt::Value(2)},
        .compared_radio = 2,
        .title = "PREPIS DATUMA IZ FISKALNOG PRINTERA U RAČUNAR"_w,
        .heading = "PREPIS DATUMA IZ FISKALNOG PRINTERA U RAČUNAR"_w,
        .explanation = "Sistemski datum računara postavlja se na datum fiskalnog printera"_w,
        .captions = {"&1. Prepis datuma iz fiskalnog printera u računar isključen"_w,
                     "&2. Prepis datuma iz fiskalnog printera u računar uključen"_w},
        .help_text = help_datum_fp2computer(),
        .help_title = "PREPIS DATUMA IZ FISKALNOG PRINTERA U RAČUNAR"_w}},
      {"DATUM_UPIS2COMPUTER",
       {.form = KeyForm::Typed,
        .type = "N",
        .section = kKasaCfg,
        .key = "datum_rada_kase",
        .variable = "ndatum_rada_kase",
        .stored = {rt::Value(1), rt::Value(2)},
        .compared_radio = 2,
        .title = "RUČNA IZMENA SISTEMSKOG DATUMA U RAČUNARU"_w,
        .heading = "RUČNA IZMENA SISTEMSKOG DATUMA U RAČUNARU"_w,
        .explanation = "Sistemski datum računara postavlja se na zadati datum"_w,
        .captions = {"&1. Ručni upis sistemskog datuma u računar isključen"_w,
                     "&2. Ručni upis sistemskog datuma u računar uključen"_w},
        .help_text = help_datum_upis2computer(),
        .help_title = "RUČNA IZMENA SISTEMSKOG DATUMA U RAČUNARU"_w}},
      {"KASA_APOTEKA",
       {.form = KeyForm::Typed,
        .type = "N",
        .section = kKasaCfg,
        .key = "kasa_apoteka",
        .variable = "nKasa_apoteka",
        .stored = {rt::Value(0), rt::Value(1)},
        .title = "PRIKAZ KOMANDNIH TASTERA ZA RAD SA LEKOVIMA",
        .heading = "PRIKAZ KOMANDNIH TASTERA ZA RAD SA LEKOVIMA",
        .explanation = "komandni tasteri za lekove: Kada se kasa koristi u apoteci",
        .captions = {"&1. Ne prikazuj komandne tastere za rad sa lekovima",
                     "&2. Prikaži komandne tastere za rad sa lekovima"_w},
        .help_text = help_kasa_apoteka(),
        .help_title = "PRIKAZ KOMANDNIH TASTERA ZA RAD SA LEKOVIMA",
        .marker_folder = MarkerFolder::Program,
        .marker_name = "kasa_apoteka.cfg"}},
      {"KASA_RACUNAR",
       {.form = KeyForm::Typed,
        .type = "N",
        .section = kKasaCfg,
        .key = "kasa_racunar",
        .variable = "nKasa_racunar",
        .stored = {rt::Value(0), rt::Value(1)},
        .title = "PREUZIMANJE PODATAKA IZ KNJIGOVODSTVA U KASU",
        .heading = "PREUZIMANJE PODATAKA IZ KNJIGOVODSTVA U KASU",
        .explanation = "Samo računar kasa može da preuzme podatke iz knjigovodstva"_w,
        .captions = {"&1. Ne preuzimaj podatke iz knjigovodstva u kasu",
                     "&2. Preuzimaj podatke iz knjigovodstva u kasu"},
        .help_text = help_kasa_racunar(),
        .help_title = "PREUZIMANJE PODATAKA IZ KNJIGOVODSTVA U KASU",
        .marker_folder = MarkerFolder::Data,
        .marker_name = "kasaracunar"}},
      {"TREMILA_CFG",
       {.form = KeyForm::Typed,
        .type = "N",
        .section = "DOKUMENTA",
        .key = "dok_podesi",
        .variable = "nDok_podesi",
        .stored = {rt::Value(0), rt::Value(1)},
        .title = "PODEŠAVANJE RADA SA DOKUMENTIMA KASE"_w,
        .heading = "PODEŠAVANJE RADA SA DOKUMENTIMA KASE"_w,
        .explanation = "Operacija [Podesi rad sa dokumentima] je uključena/isključena"_w,
        .captions = {"&1. Isključena operacija: Podesi rad sa dokumentima kase"_w,
                     "&2. Uključena operacija: Podesi rad sa dokumentima kase"_w},
        .help_text = help_tremila_cfg(),
        .help_title = "PODEŠAVANJE RADA SA DOKUMENTIMA KASE"_w}},
      // These three test for radio 2's value.
      {"KASA_TOUCH_MOD",
       {.form = KeyForm::Typed,
        .type = "C",
        .section = kKasaCfg,
        .key = "KASA",
        .variable = "cKasaT",
        .stored = {rt::Value("NOTOUCH"), rt::Value("TOUCH")},
        .compared_radio = 2,
        .title = "PODEŠAVANJE TOUCH SCREEN MODA RADA KASE"_w,
        .heading = "PODEŠAVANJE TOUCH SCREEN MODA RADA KASE"_w,
        .explanation = "Uključi/isključi TouchScreen mod rada kase"_w,
        .captions = {"&1. Isključen rad kase u modu rada TouchScreen"_w,
                     "&2. Uključen rad kase u modu rada TouchScreen"_w},
        .help_text = help_kasa_touch_mod(),
        .help_title = "PODEŠAVANJE TOUCH SCREEN MODA RADA KASE"_w}},
      {"DIALOG_KUPAC_PLATIO",
       {.form = KeyForm::Typed,
        .type = "L",
        .section = "SCREEN",
        .key = "KUPAC_PLATIO",
        .variable = "DIALOG_KUPAC_PLATIO",
        .stored = {rt::Value(false), rt::Value(true)},
        .compared_radio = 2,
        .title = "PRIKAZ DIALOGA ZA UPIS IZNOSA: KUPAC PLATIO",
        .heading = "PRIKAZ DIALOGA ZA UPIS IZNOSA KUPAC PLATIO:",
        .explanation = "Uključi/isključi dialog za iznos KUPAC PLATIO:"_w,
        .captions = {"&1. Isključen dialog za upis iznosa uplate kupca"_w,
                     "&2. Uključen dialog za upis iznosa uplate kupca"_w},
        .help_text = help_dialog_kupac_platio(),
        .help_title = "PRIKAZ DIALOGA ZA UPIS IZNOSA: KUPAC PLATIO"}},
      {"TOTAL___PO_ARTIKLU",
       {.form = KeyForm::Typed,
        .type = "L",
        .section = "BI",
        .key = "total_po_artiklu",
        .variable = "total_po_artiklu",
        .stored = {rt::Value(false), rt::Value(true)},
        .compared_radio = 2,
        .title = "ŠTAMPA FISKALNOG ISEČKA ZBIRNO"_w,
        .heading = "ŠTAMPA FISKALNOG ISEČKA SA VIŠE ISTIH ARTIKALA:"_w,
        .explanation = "Uključi/isključi sabiranje više artikala u jedan:"_w,
        .captions = {"&1. Isključeno sabiranje artikala u jedan"_w, "&2. Uključeno sabiranje artikala u jedan"_w},
        .help_text = help_total___po_artiklu(),
        .help_title = "ŠTAMPA FISKALNOG ISEČKA ZBIRNO"_w,
        .help_style = "V"}},
  };
}

// A function-local static: the map is built on the first call, once even when callers race, and is
// never changed afterwards, so references and pointers into it stay valid until the program ends.
const std::map<std::string, SettingDialog, std::less<>>& receipt_table() {
  static const auto t = build_receipt_table();
  return t;
}

// name must be one of the table's keys, because the entry is dereferenced just as it is found.
// Every export below passes its own key.
rt::Value run_receipt_dialog(std::string_view name) { return run_setting_dialog(*receipt_setting(name)); }

}  // namespace

// Lookup for callers outside this file. A name that is not in the table gives nullptr, not an
// entry.
const SettingDialog* receipt_setting(std::string_view name) {
  // std::less<> makes the map's comparison transparent, so the string_view is compared without
  // building a std::string.
  auto it = receipt_table().find(name);
  // Points into the static map, which is built once and never changed, so the pointer stays valid
  // for the whole run.
  return it == receipt_table().end() ? nullptr : &it->second;
}

// Each export ignores its arguments and returns whatever run_setting_dialog gives for its entry.
// The literal must equal the table key, which matches the export's name. Here radio 1 stores false
// and radio 2 stores true in [PRINTER_CFG] ZABRANI_BRISANJE.
rt::Value ZABRANI_BRISANJE(const rt::Args&) { return run_receipt_dialog("ZABRANI_BRISANJE"); }
// This entry and the next two are logical keys of [PRINTER_CFG] whose key name equals the variable
// name.
rt::Value DIALOG_ARHIVA_NEFISKALNI(const rt::Args&) { return run_receipt_dialog("DIALOG_ARHIVA_NEFISKALNI"); }
rt::Value DIALOG_ARHIVA_KASABLOK(const rt::Args&) { return run_receipt_dialog("DIALOG_ARHIVA_KASABLOK"); }
rt::Value ARHIVA_NEFISKALNI(const rt::Args&) { return run_receipt_dialog("ARHIVA_NEFISKALNI"); }
// Stores one of two strings in [KASA_CFG] cStampaRacunaKupcu: "printer nefiskalni" for radio 1,
// "printer fiskalni" for radio 2.
rt::Value STAMPA_RACUNA_KUPCU(const rt::Args&) { return run_receipt_dialog("STAMPA_RACUNA_KUPCU"); }
// Stores "fk" for radio 1 and "kasa" for radio 2 in [KASA_CFG] cStampaRacunaKupcuTip.
rt::Value STAMPA_RACUNA_KUPCU_TIP(const rt::Args&) { return run_receipt_dialog("STAMPA_RACUNA_KUPCU_TIP"); }
// A numeric entry whose INI key cStampaRacunaUgostitelja differs from its variable
// nStampaRacunaUgostitelja. Only the table links the two, and it stores 0 or 1.
rt::Value STAMPA_RACUNA_UGOSTITELJA(const rt::Args&) { return run_receipt_dialog("STAMPA_RACUNA_UGOSTITELJA"); }
// Stores 1 or 2 in [KASA_CFG] datum_rada_kase_auto and sets compared_radio to 2.
rt::Value DATUM_FP2COMPUTER(const rt::Args&) { return run_receipt_dialog("DATUM_FP2COMPUTER"); }
// The same pair, 1 and 2, in datum_rada_kase, also with compared_radio 2.
rt::Value DATUM_UPIS2COMPUTER(const rt::Args&) { return run_receipt_dialog("DATUM_UPIS2COMPUTER"); }
// Besides [KASA_CFG] kasa_apoteka (0 or 1), this entry names the marker file kasa_apoteka.cfg in
// the program folder. Only this entry and KASA_RACUNAR set marker fields.
rt::Value KASA_APOTEKA(const rt::Args&) { return run_receipt_dialog("KASA_APOTEKA"); }
// Its marker, kasaracunar, has no extension and sits in the data folder, not the program folder.
rt::Value KASA_RACUNAR(const rt::Args&) { return run_receipt_dialog("KASA_RACUNAR"); }
// Writes section DOKUMENTA, one of three sections here given as literals rather than as the
// constants of kasa_ini_sections.h; the other two are SCREEN and BI.
rt::Value TREMILA_CFG(const rt::Args&) { return run_receipt_dialog("TREMILA_CFG"); }
// Stores "NOTOUCH" or "TOUCH" under [KASA_CFG] KASA, held in variable cKasaT, with compared_radio
// 2.
rt::Value KASA_TOUCH_MOD(const rt::Args&) { return run_receipt_dialog("KASA_TOUCH_MOD"); }
// Logical key KUPAC_PLATIO in [SCREEN], held in variable DIALOG_KUPAC_PLATIO, with compared_radio
// 2.
rt::Value DIALOG_KUPAC_PLATIO(const rt::Args&) { return run_receipt_dialog("DIALOG_KUPAC_PLATIO"); }
// Logical key total_po_artiklu in [BI], with compared_radio 2. It is the only entry that sets
// help_style, to "V".
rt::Value TOTAL___PO_ARTIKLU(const rt::Args&) { return run_receipt_dialog("TOTAL___PO_ARTIKLU"); }

}  // namespace settings::dialogs
