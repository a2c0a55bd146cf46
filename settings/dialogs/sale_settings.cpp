/*
 * Defines the sale-and-printer family of settings dialogs as one constant table of SettingDialog
 * rows, plus two lookups over it. Each ordinary row ties an export name to a KASA.INI key, its
 * form (Text or Typed), the variable, the two stored values, and the dialog's texts, captions and
 * help function. The device-choice row carries only an own_dialog pointer instead. sale_exports
 * turns the whole table into export entries in row order, and sale_setting hands back one ordinary
 * row by export name. The table is the only state here and, being const, is never changed after
 * static initialization.
 */
#include "settings/dialogs/sale_settings.h"

#include <string>

#include "runtime/cp1250.h"
#include "settings/dialogs/printer_choice.h"
#include "settings/dialogs/sale_settings_help.h"

namespace settings::dialogs {
namespace {

// Shared title for the eight text-form rows. It is defined above the table because dynamic
// initialization inside one translation unit runs in definition order, so the rows read a string
// that is already built. In every row stored[0] sits with caption &1 and stored[1] with &2. For
// example, FISKALNI_PRINTER_DISPLAY pairs "1" with the "Uključen" caption, and the two typed rows
// pair false with "Ne prikazuj dijalog".
const std::string kSaleTitle = "PODEŠAVANJE KASE"_w;

// Every member of the family, one row each, in the order of the host's
// settings menu (and of the exports). The text-form ones are titled
// "PODEŠAVANJE KASE" and compare the read value with radio 1's text; the
// receipt-confirmation switches are logicals.
const SettingDialog kSaleMembers[] = {
    {.export_name = "MOD_RADA_FISKALNOG_PRINTERA",
     .purpose = "Settings dialog: the fiscal printer's mode",
     .key = &store::kasa_ini_key("cModFP"),
     .form = KeyForm::Text,
     .variable = "cModFP",
     .stored = {rt::Value("prodaja iz racunara"), rt::Value("prodaja iz printera")},
     .title = kSaleTitle,
     .heading = "MOD RADA FISKALNOG PRINTERA",
     .explanation = "Artikli se moraju ili ne moraju prethodno učitati u fiskalni uređaj"_w,
     .captions = {"&1. Prodaja iz računara - ne zahteva postojanje artikala u fiskalnom printeru"_w,
                  "&2. Prodaja iz printera - zahteva postojanje artikala u fiskalnom printeru"},
     .help_function = &HLP_MODFP},
    {.export_name = "FISKALNI_PRINTER__DISPLAY",
     .purpose = "Settings dialog: what the customer display shows",
     .key = &store::kasa_ini_key("FISKALNI_PRINTER_DISPLAY"),
     .form = KeyForm::Text,
     .variable = "xFISKALNI_PRINTER_DISPLAY",
     .stored = {rt::Value("1"), rt::Value("0")},
     .title = kSaleTitle,
     .heading = "PRIKAZ ARTIKALA NA DISPLEJU ZA KUPCA",
     .explanation = "Prikaz svakog prodatog artikla na displeju za kupca",
     .captions = {"&1. Uključen prikaz svakog prodatog artikla na displeju za kupca"_w,
                  "&2. Isključen prikaz svakog prodatog artikla na displeju za kupca"_w},
     .help_function = &HLP_DISP},
    {.export_name = "FISKALNI_PRINTER__DISPLAY_ZBIR",
     .purpose = "Settings dialog: the total on the customer display",
     .key = &store::kasa_ini_key("FISKALNI_PRINTER_DISPLAY_ZBIR"),
     .form = KeyForm::Text,
     .variable = "xFISKALNI_PRINTER_DISPLAY_ZBIR",
     .stored = {rt::Value("1"), rt::Value("0")},
     .title = kSaleTitle,
     .heading = "PRIKAZ ZBIRA RAČUNA NA DISPLEJU ZA KUPCA"_w,
     .explanation = "Prikaz zbira računa za kupca na displeju za kupca"_w,
     .captions = {"&1. Uključen prikaz zbira računa za kupca na displeju za kupca"_w,
                  "&2. Isključen prikaz zbira računa za kupca na displeju za kupca"_w},
     .help_function = &HLP_DISP1},
    {.export_name = "PRODAJA_ARTIKALA_BEZ_ZALIHA",
     .purpose = "Settings dialog: sale of articles out of stock",
     .key = &store::kasa_ini_key("cModZaliha"),
     .form = KeyForm::Text,
     .variable = "cModZaliha",
     .stored = {rt::Value("dozvola prodaje robe bez zaliha"), rt::Value("zabrana prodaje robe bez zaliha")},
     .title = kSaleTitle,
     .heading = "PRODAJA ARTIKALA BEZ ZALIHA",
     .explanation = "Artikli koji nemaju zalihe mogu se prodavati - ne mogu se prodavati",
     .captions = {"&1. Moguća je prodaja artikala kojih nema na zalihama (zalihe nula ili manje od nule)"_w,
                  "&2. Nije Moguća prodaja artikala kojih nema na zalihama (zalihe nula ili manje od nule)"_w},
     .help_function = &HLP_MODZALIHA},
    {.export_name = "STAMPA_RACUNA_FAKTURE_KUPCU",
     .purpose = "Settings dialog: a bill or invoice for the customer",
     .key = &store::kasa_ini_key("cRadSaRacunom"),
     .form = KeyForm::Text,
     .variable = "cRadSaRacunom",
     .stored = {rt::Value("rad sa racunom kupca iskljucen"), rt::Value("rad sa racunom kupca ukljucen")},
     .title = kSaleTitle,
     .heading = "ŠTAMPA RAČUNA-FAKTURE KUPCU"_w,
     .explanation = "Na posebnom Windows Printeru štampa se PDV Račun-Faktura za kupca"_w,
     .captions = {"&1. Štampanje Računa ili Fakture, uz izdati fiskalni isečak za kupca - isključeno"_w,
                  "&2. Štampanje Računa ili Fakture, uz izdati fiskalni isečak za kupca - uključeno"_w},
     .help_function = &HLP_RADSARACUNOM},
    {.export_name = "RAD_SA_EVIDENCIJOM_KUPACA",
     .purpose = "Settings dialog: work with the customer records",
     .key = &store::kasa_ini_key("cRadSaKupcima"),
     .form = KeyForm::Text,
     .variable = "cRadSaKupcima",
     .stored = {rt::Value("rad sa kupcima iskljucen"), rt::Value("rad sa kupcima ukljucen")},
     .title = kSaleTitle,
     .heading = "RAD SA EVIDENCIJOM KUPACA",
     .explanation = "Evidencija kupaca: Spisak svih Kupaca i Finansijski Račun za svakog Kupca"_w,
     .captions = {"&1. Vođenje Evidencije i finansijske analitike Kupaca - isključeno"_w,
                  "&2. Vođenje Evidencije i finansijske analitike Kupaca - uključeno"_w},
     .help_function = &HLP_RADSAKUPCIMA},
    {.export_name = "UPIS_KOLICINE_POSLE_SKENERA",
     .purpose = "Settings dialog: quantity entry after the scanner",
     .key = &store::kasa_ini_key("cUpis_Kolicine"),
     .form = KeyForm::Text,
     .variable = "cUpis_Kolicine",
     .stored = {rt::Value("ima upisa kolicine posle skenera"), rt::Value("nema upisa kolicine posle skenera")},
     .title = kSaleTitle,
     .heading = "UPIS KOLIČINE POSLE SKENERA"_w,
     .explanation = "Skenerom BarCod-a vrši se upis artikala u fiskalni isečak sa količinom 1"_w,
     .captions = {"&1. Upis količine artikla posle upisa artikla skenerom BarCoda - uključen"_w,
                  "&2. Upis količine artikla posle upisa artikla skenerom BarCoda - isključen"_w},
     .help_function = &HLP_UPIS_KOLICINE},
    // The device choice has a dialog of its own.
    {.export_name = "KASA_RADI_SA_PRINTEROM",
     .purpose = "Settings dialog: the device the register works with",
     .own_dialog = &KASA_RADI_SA_PRINTEROM},
    {.export_name = "MOD_PRODAJE_RACUNARA_KASE",
     .purpose = "Settings dialog: trade or restaurant mode",
     .key = &store::kasa_ini_key("cModRada"),
     .form = KeyForm::Text,
     .variable = "cModRada",
     .stored = {rt::Value("trgovacki mod rada"), rt::Value("restoranski mod rada")},
     .title = kSaleTitle,
     .heading = "MOD PRODAJE RAČUNARA KASE"_w,
     .explanation = "Kasa radi na dva različita načina, u dva moda rada:"_w,
     .captions = {"&1. Kasa radi u Trgovačkom modu rada"_w, "&2. Kasa radi u Restoranskom modu rada"},
     .help_function = &HLP_MODRADA},
    {.export_name = "FISKALNI_PRINTER_DIALOG_",
     .purpose = "Settings dialog: confirmation of a fiscal receipt",
     .key = &store::kasa_ini_key("FISKALNI_PRINTER_DIALOG"),
     .form = KeyForm::Typed,
     .variable = "fiskalni_printer_dialog",
     .stored = {rt::Value(false), rt::Value(true)},
     .title = "DIALOG ZA ŠTAMPU FISKALNOG ISEČKA"_w,
     .heading = "DIALOG ZA FISKALNI PRINTER I FISKALNI ISEČAK"_w,
     .explanation = "Posle komande za štampu fiskalnog bona - isečka:"_w,
     .captions = {"&1. Ne prikazuj dijalog: FISKALNI BON (DA) (NE) (Vidi)",
                  "&2. Prikaži dijalog: FISKALNI BON (DA) (NE) (Vidi)"_w},
     .help_function = &HLP_KRADA},
    {.export_name = "NEFISKALNI_PRINTER_DIALOG_",
     .purpose = "Settings dialog: confirmation of a non-fiscal receipt",
     .key = &store::kasa_ini_key("NEFISKALNI_PRINTER_DIALOG"),
     .form = KeyForm::Typed,
     .variable = "NEFISKALNI_PRINTER_DIALOG",
     .stored = {rt::Value(false), rt::Value(true)},
     .title = "DIALOG ZA ŠTAMPU NEFISKALNOG ISEČKA"_w,
     .heading = "DIALOG ZA FISKALNI PRINTER I NEFISKALNI ISEČAK"_w,
     .explanation = "Posle komande za štampu nefiskalnog bona - isečka:"_w,
     .captions = {"&1. Ne prikazuj dijalog: NEFISKALNI BON (DA) (NE) (Vidi)",
                  "&2. Prikaži dijalog: NEFISKALNI BON (DA) (NE) (Vidi)"_w},
     .help_function = &HLP_RRADA},
};

}  // namespace

// Scans the table from the first row in order and compares export names exactly, so no prefix or
// case folding is done. "MOD_RADA_FISKALNOG_PRINTERA" returns the first row.
// "KASA_RADI_SA_PRINTEROM" gives nullptr even though it is in the table, because the own_dialog
// test skips it. The pointer refers into the static table, so it stays valid for the whole run.
const SettingDialog* sale_setting(std::string_view name) {
  // Export names in the shown table are all distinct. If two rows ever shared a name, the earlier
  // one would win.
  for (const SettingDialog& d : kSaleMembers)
    if (name == d.export_name && d.own_dialog == nullptr) return &d;
  // Reached for any name not in the table and for the device-choice row.
  return nullptr;
}

// Passes the table itself as a template argument, which the language allows because it is a
// namespace-scope object with static storage duration. Entries follow row order, so the device
// choice stays eighth among the eleven exports.
std::vector<rt::ExportEntry> sale_exports() { return member_exports<kSaleMembers>(); }

}  // namespace settings::dialogs
