#include "settings/dialogs/receipt_settings.h"

#include <map>
#include <string>

#include "runtime/cp1250.h"
#include "settings/dialogs/receipt_settings_help.h"

namespace settings::dialogs {
namespace {

const char* const kPrinterCfg = "PRINTER_CFG";
const char* const kKasaCfg = "KASA_CFG";

// A typed dialog whose key and settings variable bear the export's name.
SettingDialog logical_switch(std::string name, std::string title, std::string heading, std::string explanation,
                             std::string caption1, std::string caption2, std::string help, std::string help_title) {
  SettingDialog d;
  d.form = KeyForm::Typed;
  d.type = "L";
  d.section = kPrinterCfg;
  d.key = name;
  d.variable = name;
  d.stored[0] = rt::Value(false);
  d.stored[1] = rt::Value(true);
  d.title = std::move(title);
  d.heading = std::move(heading);
  d.explanation = std::move(explanation);
  d.captions[0] = std::move(caption1);
  d.captions[1] = std::move(caption2);
  d.help_text = std::move(help);
  d.help_title = std::move(help_title);
  return d;
}

// A typed dialog whose help box is titled with its heading, as most are.
SettingDialog typed(std::string type, std::string section, std::string key, std::string variable, rt::Value stored1,
                    rt::Value stored2, int compared_radio, std::string title, std::string heading,
                    std::string explanation, std::string caption1, std::string caption2, std::string help) {
  SettingDialog d;
  d.form = KeyForm::Typed;
  d.type = std::move(type);
  d.section = std::move(section);
  d.key = std::move(key);
  d.variable = std::move(variable);
  d.stored[0] = std::move(stored1);
  d.stored[1] = std::move(stored2);
  d.compared_radio = compared_radio;
  d.title = std::move(title);
  d.heading = std::move(heading);
  d.help_title = d.heading;
  d.explanation = std::move(explanation);
  d.captions[0] = std::move(caption1);
  d.captions[1] = std::move(caption2);
  d.help_text = std::move(help);
  return d;
}

std::map<std::string, SettingDialog, std::less<>> build_table() {
  std::map<std::string, SettingDialog, std::less<>> t;

  const std::string archive_title = "DIALOG DA-NE ZA UPIS RAČUNA U DNEVNI PAZAR"_w;
  const std::string archive_explanation = "Traži se ogovor DA ili NE za upis računa u danevni pazar"_w;
  const std::string archive_no_question = "&1. Ne prikazuj dijalog i upiši račun u dnevni pazar"_w;
  const std::string archive_question = "&2. Prikaži dijalog i odluči o upisu računa u dnevni pazar"_w;

  t["ZABRANI_BRISANJE"] = logical_switch(
      "ZABRANI_BRISANJE", "ZABRANA BRISANJA", "ZABRANA BRISANJA RAČUNA ZA KUPCA"_w,
      "Brisanje Računa za kupca ako račun nije štampan:"_w, "&1. Brisanje Računa za kupca je dozvoljeno"_w,
      "&2. Brisanje računa za kupca nije dozvoljeno"_w, help_zabrani_brisanje(), "ZABRANA BRISANJA RAČUNA ZA KUPCA"_w);
  t["DIALOG_ARHIVA_NEFISKALNI"] = logical_switch(
      "DIALOG_ARHIVA_NEFISKALNI", archive_title, "DIALOG ZA UPIS NEFISKALNOG ISEČKA U DNEVNI PAZAR"_w,
      archive_explanation, archive_no_question, archive_question, help_dialog_arhiva_nefiskalni(),
      "KNJIŽENJE NEFISKALNOG ISEČKA U DNEVNI PAZAR"_w);
  t["DIALOG_ARHIVA_KASABLOK"] = logical_switch(
      "DIALOG_ARHIVA_KASABLOK", archive_title, "DIALOG ZA UPIS KASABLOKA U DNEVNI PAZAR", archive_explanation,
      archive_no_question, archive_question, help_dialog_arhiva_kasablok(), "KNJIŽENJE KASABLOKA U DNEVNI PAZAR"_w);
  t["ARHIVA_NEFISKALNI"] = logical_switch(
      "ARHIVA_NEFISKALNI", "AUTOMATSKI UPIS NEFISKALNOG ISEČKA U DNEVNI PAZAR"_w,
      "AUTOMATSKI UPIS NEFISKALNOG ISEČKA U DNEVNI PAZAR"_w,
      "Posle štampe nefiskalni isečak se automatski upisuje u dnevni pazar"_w,
      "&1. Ne Upisuj odštampani nefiskalni isečak u dnevni pazar"_w,
      "&2. Upiši odštampani nefiskalni isečak u dnevni pazar automatski"_w, help_arhiva_nefiskalni(),
      "AUTOMATSKI UPIS NEFISKALNOG ISEČKA U DNEVNI PAZAR"_w);

  t["STAMPA_RACUNA_KUPCU"] =
      typed("C", kKasaCfg, "cStampaRacunaKupcu", "cStampaRacunaKupcu", rt::Value("printer nefiskalni"),
            rt::Value("printer fiskalni"), 1, "ŠTAMPA FAKTURE ZA KUPCA NA FISKALNOM PRINTERU"_w,
            "ŠTAMPA FAKTURE ZA KUPCA NA FISKALNOM PRINTERU"_w,
            "Standardno na laserskom ili nestandardno na fiskalnom printeru",
            "&1. Faktura-Račun za kupca štampa se na laserskom printeru"_w,
            "&2. Faktura-Račun za kupca štampa se na fiskalnom printeru"_w, help_stampa_racuna_kupcu());
  t["STAMPA_RACUNA_KUPCU_TIP"] =
      typed("C", kKasaCfg, "cStampaRacunaKupcuTip", "cStampaRacunaKupcuTip", rt::Value("fk"), rt::Value("kasa"), 1,
            "ŠTAMPA FAKTURE ZA KUPCA U DVE RAZLIČITE FORME"_w, "ŠTAMPA FAKTURE ZA KUPCA U DVE RAZLIČITE FORME"_w,
            "Standardna račun-iz-kase forma i knjigovodstvena forma"_w,
            "&1. Faktura-Račun se štampa u formi za knjigovodstvo"_w,
            "&2. Faktura-Račun se štampa u formi za račun-iz-kase"_w, help_stampa_racuna_kupcu_tip());
  t["STAMPA_RACUNA_UGOSTITELJA"] =
      typed("N", kKasaCfg, "cStampaRacunaUgostitelja", "nStampaRacunaUgostitelja", rt::Value(0), rt::Value(1), 1,
            "ŠTAMPA UGOSTITELJSKE FAKTURE ZA GOSTA KUPCA"_w, "ŠTAMPA UGOSTITELJSKE FAKTURE ZA GOSTA KUPCA"_w,
            "Puna faktura sa svim stavkama ili zbirna faktura sa jednom stavkom",
            "&1. Faktura-Račun se štampa sa svim stavkama artikala"_w,
            "&2. Faktura-Račun se štampa sa jednom zbirnom stavkom"_w, help_stampa_racuna_ugostitelja());
  // The two date switches store 1 for off and 2 for on, and only 2 counts as on.
  t["DATUM_FP2COMPUTER"] =
      typed("N", kKasaCfg, "datum_rada_kase_auto", "ndatum_rada_kase_auto", rt::Value(1), rt::Value(2), 2,
            "PREPIS DATUMA IZ FISKALNOG PRINTERA U RAČUNAR"_w, "PREPIS DATUMA IZ FISKALNOG PRINTERA U RAČUNAR"_w,
            "Sistemski datum računara postavlja se na datum fiskalnog printera"_w,
            "&1. Prepis datuma iz fiskalnog printera u računar isključen"_w,
            "&2. Prepis datuma iz fiskalnog printera u računar uključen"_w, help_datum_fp2computer());
  t["DATUM_UPIS2COMPUTER"] =
      typed("N", kKasaCfg, "datum_rada_kase", "ndatum_rada_kase", rt::Value(1), rt::Value(2), 2,
            "RUČNA IZMENA SISTEMSKOG DATUMA U RAČUNARU"_w, "RUČNA IZMENA SISTEMSKOG DATUMA U RAČUNARU"_w,
            "Sistemski datum računara postavlja se na zadati datum"_w,
            "&1. Ručni upis sistemskog datuma u računar isključen"_w,
            "&2. Ručni upis sistemskog datuma u računar uključen"_w, help_datum_upis2computer());

  t["KASA_APOTEKA"] =
      typed("N", kKasaCfg, "kasa_apoteka", "nKasa_apoteka", rt::Value(0), rt::Value(1), 1,
            "PRIKAZ KOMANDNIH TASTERA ZA RAD SA LEKOVIMA", "PRIKAZ KOMANDNIH TASTERA ZA RAD SA LEKOVIMA",
            "komandni tasteri za lekove: Kada se kasa koristi u apoteci",
            "&1. Ne prikazuj komandne tastere za rad sa lekovima",
            "&2. Prikaži komandne tastere za rad sa lekovima"_w, help_kasa_apoteka());
  t["KASA_APOTEKA"].marker_folder = MarkerFolder::Program;
  t["KASA_APOTEKA"].marker_name = "kasa_apoteka.cfg";
  t["KASA_RACUNAR"] =
      typed("N", kKasaCfg, "kasa_racunar", "nKasa_racunar", rt::Value(0), rt::Value(1), 1,
            "PREUZIMANJE PODATAKA IZ KNJIGOVODSTVA U KASU", "PREUZIMANJE PODATAKA IZ KNJIGOVODSTVA U KASU",
            "Samo računar kasa može da preuzme podatke iz knjigovodstva"_w,
            "&1. Ne preuzimaj podatke iz knjigovodstva u kasu", "&2. Preuzimaj podatke iz knjigovodstva u kasu",
            help_kasa_racunar());
  t["KASA_RACUNAR"].marker_folder = MarkerFolder::Data;
  t["KASA_RACUNAR"].marker_name = "kasaracunar";
  t["TREMILA_CFG"] =
      typed("N", "DOKUMENTA", "dok_podesi", "nDok_podesi", rt::Value(0), rt::Value(1), 1,
            "PODEŠAVANJE RADA SA DOKUMENTIMA KASE"_w, "PODEŠAVANJE RADA SA DOKUMENTIMA KASE"_w,
            "Operacija [Podesi rad sa dokumentima] je uključena/isključena"_w,
            "&1. Isključena operacija: Podesi rad sa dokumentima kase"_w,
            "&2. Uključena operacija: Podesi rad sa dokumentima kase"_w, help_tremila_cfg());

  // These three test for radio 2's value and title the help box with the
  // dialog's title.
  t["KASA_TOUCH_MOD"] =
      typed("C", kKasaCfg, "KASA", "cKasaT", rt::Value("NOTOUCH"), rt::Value("TOUCH"), 2,
            "PODEŠAVANJE TOUCH SCREEN MODA RADA KASE"_w, "PODEŠAVANJE TOUCH SCREEN MODA RADA KASE"_w,
            "Uključi/isključi TouchScreen mod rada kase"_w, "&1. Isključen rad kase u modu rada TouchScreen"_w,
            "&2. Uključen rad kase u modu rada TouchScreen"_w, help_kasa_touch_mod());
  t["DIALOG_KUPAC_PLATIO"] =
      typed("L", "SCREEN", "KUPAC_PLATIO", "DIALOG_KUPAC_PLATIO", rt::Value(false), rt::Value(true), 2,
            "PRIKAZ DIALOGA ZA UPIS IZNOSA: KUPAC PLATIO", "PRIKAZ DIALOGA ZA UPIS IZNOSA KUPAC PLATIO:",
            "Uključi/isključi dialog za iznos KUPAC PLATIO:"_w, "&1. Isključen dialog za upis iznosa uplate kupca"_w,
            "&2. Uključen dialog za upis iznosa uplate kupca"_w, help_dialog_kupac_platio());
  t["DIALOG_KUPAC_PLATIO"].help_title = "PRIKAZ DIALOGA ZA UPIS IZNOSA: KUPAC PLATIO";
  t["TOTAL___PO_ARTIKLU"] =
      typed("L", "BI", "total_po_artiklu", "total_po_artiklu", rt::Value(false), rt::Value(true), 2,
            "ŠTAMPA FISKALNOG ISEČKA ZBIRNO"_w, "ŠTAMPA FISKALNOG ISEČKA SA VIŠE ISTIH ARTIKALA:"_w,
            "Uključi/isključi sabiranje više artikala u jedan:"_w, "&1. Isključeno sabiranje artikala u jedan"_w,
            "&2. Uključeno sabiranje artikala u jedan"_w, help_total___po_artiklu());
  t["TOTAL___PO_ARTIKLU"].help_title = "ŠTAMPA FISKALNOG ISEČKA ZBIRNO"_w;
  t["TOTAL___PO_ARTIKLU"].help_style = "V";
  return t;
}

const std::map<std::string, SettingDialog, std::less<>>& table() {
  static const auto t = build_table();
  return t;
}

rt::Value run(std::string_view name) { return run_setting_dialog(*receipt_setting(name)); }

}  // namespace

const SettingDialog* receipt_setting(std::string_view name) {
  auto it = table().find(name);
  return it == table().end() ? nullptr : &it->second;
}

rt::Value ZABRANI_BRISANJE(const rt::Args&) { return run("ZABRANI_BRISANJE"); }
rt::Value DIALOG_ARHIVA_NEFISKALNI(const rt::Args&) { return run("DIALOG_ARHIVA_NEFISKALNI"); }
rt::Value DIALOG_ARHIVA_KASABLOK(const rt::Args&) { return run("DIALOG_ARHIVA_KASABLOK"); }
rt::Value ARHIVA_NEFISKALNI(const rt::Args&) { return run("ARHIVA_NEFISKALNI"); }
rt::Value STAMPA_RACUNA_KUPCU(const rt::Args&) { return run("STAMPA_RACUNA_KUPCU"); }
rt::Value STAMPA_RACUNA_KUPCU_TIP(const rt::Args&) { return run("STAMPA_RACUNA_KUPCU_TIP"); }
rt::Value STAMPA_RACUNA_UGOSTITELJA(const rt::Args&) { return run("STAMPA_RACUNA_UGOSTITELJA"); }
rt::Value DATUM_FP2COMPUTER(const rt::Args&) { return run("DATUM_FP2COMPUTER"); }
rt::Value DATUM_UPIS2COMPUTER(const rt::Args&) { return run("DATUM_UPIS2COMPUTER"); }
rt::Value KASA_APOTEKA(const rt::Args&) { return run("KASA_APOTEKA"); }
rt::Value KASA_RACUNAR(const rt::Args&) { return run("KASA_RACUNAR"); }
rt::Value TREMILA_CFG(const rt::Args&) { return run("TREMILA_CFG"); }
rt::Value KASA_TOUCH_MOD(const rt::Args&) { return run("KASA_TOUCH_MOD"); }
rt::Value DIALOG_KUPAC_PLATIO(const rt::Args&) { return run("DIALOG_KUPAC_PLATIO"); }
rt::Value TOTAL___PO_ARTIKLU(const rt::Args&) { return run("TOTAL___PO_ARTIKLU"); }

}  // namespace settings::dialogs
