// The 25 settings dialogs of the frame as the user sees them: window title,
// heading, explanation and the two radio captions, one row per dialog.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/cp1250.h"
#include "settings/dialogs/dialog_fixture.h"

namespace settings::dialogs {
namespace {

// One row per dialog: the export that opens it and the five texts it must show. The expected texts
// are written out as literals, so a caption changed in a dialog table fails this test until its
// row is changed too.
struct FrameTexts {
  // Export name passed to run(). SCOPED_TRACE also uses it to label each failure.
  const char* function;
  // title is compared with the logged form's title; heading and explanation with lines[0] and
  // lines[1]; radio1 and radio2 with the quoted text of lines[2] and lines[3].
  std::string title, heading, explanation, radio1, radio2;
};

// Rows follow the field order: function, title, heading, explanation, radio1, radio2. In these
// rows, literals with letters outside ASCII carry the _w suffix and pure ASCII literals do not.
// The last fifteen rows, from ZABRANI_BRISANJE on, are the dialogs of receipt_settings.cpp's
// table.
const std::vector<FrameTexts>& frame_texts() {
  // Built on the first call only. Later calls return the same vector.
  static const std::vector<FrameTexts> rows = {
      {"MOD_RADA_FISKALNOG_PRINTERA", "PODEŠAVANJE KASE"_w, "MOD RADA FISKALNOG PRINTERA",
       "Artikli se moraju ili ne moraju prethodno učitati u fiskalni uređaj"_w,
       "&1. Prodaja iz računara - ne zahteva postojanje artikala u fiskalnom printeru"_w,
       "&2. Prodaja iz printera - zahteva postojanje artikala u fiskalnom printeru"},
      {"FISKALNI_PRINTER__DISPLAY", "PODEŠAVANJE KASE"_w, "PRIKAZ ARTIKALA NA DISPLEJU ZA KUPCA",
       "Prikaz svakog prodatog artikla na displeju za kupca",
       "&1. Uključen prikaz svakog prodatog artikla na displeju za kupca"_w,
       "&2. Isključen prikaz svakog prodatog artikla na displeju za kupca"_w},
      {"FISKALNI_PRINTER__DISPLAY_ZBIR", "PODEŠAVANJE KASE"_w, "PRIKAZ ZBIRA RAČUNA NA DISPLEJU ZA KUPCA"_w,
       "Prikaz zbira računa za kupca na displeju za kupca"_w,
       "&1. Uključen prikaz zbira računa za kupca na displeju za kupca"_w,
       "&2. Isključen prikaz zbira računa za kupca na displeju za kupca"_w},
      {"PRODAJA_ARTIKALA_BEZ_ZALIHA", "PODEŠAVANJE KASE"_w, "PRODAJA ARTIKALA BEZ ZALIHA",
       "Artikli koji nemaju zalihe mogu se prodavati - ne mogu se prodavati",
       "&1. Moguća je prodaja artikala kojih nema na zalihama (zalihe nula ili manje od nule)"_w,
       "&2. Nije Moguća prodaja artikala kojih nema na zalihama (zalihe nula ili manje od nule)"_w},
      {"STAMPA_RACUNA_FAKTURE_KUPCU", "PODEŠAVANJE KASE"_w, "ŠTAMPA RAČUNA-FAKTURE KUPCU"_w,
       "Na posebnom Windows Printeru štampa se PDV Račun-Faktura za kupca"_w,
       "&1. Štampanje Računa ili Fakture, uz izdati fiskalni isečak za kupca - isključeno"_w,
       "&2. Štampanje Računa ili Fakture, uz izdati fiskalni isečak za kupca - uključeno"_w},
      {"RAD_SA_EVIDENCIJOM_KUPACA", "PODEŠAVANJE KASE"_w, "RAD SA EVIDENCIJOM KUPACA",
       "Evidencija kupaca: Spisak svih Kupaca i Finansijski Račun za svakog Kupca"_w,
       "&1. Vođenje Evidencije i finansijske analitike Kupaca - isključeno"_w,
       "&2. Vođenje Evidencije i finansijske analitike Kupaca - uključeno"_w},
      {"UPIS_KOLICINE_POSLE_SKENERA", "PODEŠAVANJE KASE"_w, "UPIS KOLIČINE POSLE SKENERA"_w,
       "Skenerom BarCod-a vrši se upis artikala u fiskalni isečak sa količinom 1"_w,
       "&1. Upis količine artikla posle upisa artikla skenerom BarCoda - uključen"_w,
       "&2. Upis količine artikla posle upisa artikla skenerom BarCoda - isključen"_w},
      {"MOD_PRODAJE_RACUNARA_KASE", "PODEŠAVANJE KASE"_w, "MOD PRODAJE RAČUNARA KASE"_w,
       "Kasa radi na dva različita načina, u dva moda rada:"_w, "&1. Kasa radi u Trgovačkom modu rada"_w,
       "&2. Kasa radi u Restoranskom modu rada"},
      {"FISKALNI_PRINTER_DIALOG_", "DIALOG ZA ŠTAMPU FISKALNOG ISEČKA"_w,
       "DIALOG ZA FISKALNI PRINTER I FISKALNI ISEČAK"_w, "Posle komande za štampu fiskalnog bona - isečka:"_w,
       "&1. Ne prikazuj dijalog: FISKALNI BON (DA) (NE) (Vidi)",
       "&2. Prikaži dijalog: FISKALNI BON (DA) (NE) (Vidi)"_w},
      {"NEFISKALNI_PRINTER_DIALOG_", "DIALOG ZA ŠTAMPU NEFISKALNOG ISEČKA"_w,
       "DIALOG ZA FISKALNI PRINTER I NEFISKALNI ISEČAK"_w, "Posle komande za štampu nefiskalnog bona - isečka:"_w,
       "&1. Ne prikazuj dijalog: NEFISKALNI BON (DA) (NE) (Vidi)",
       "&2. Prikaži dijalog: NEFISKALNI BON (DA) (NE) (Vidi)"_w},
      {"ZABRANI_BRISANJE", "ZABRANA BRISANJA", "ZABRANA BRISANJA RAČUNA ZA KUPCA"_w,
       "Brisanje Računa za kupca ako račun nije štampan:"_w, "&1. Brisanje Računa za kupca je dozvoljeno"_w,
       "&2. Brisanje računa za kupca nije dozvoljeno"_w},
      {"DIALOG_ARHIVA_NEFISKALNI", "DIALOG DA-NE ZA UPIS RAČUNA U DNEVNI PAZAR"_w,
       "DIALOG ZA UPIS NEFISKALNOG ISEČKA U DNEVNI PAZAR"_w,
       "Traži se ogovor DA ili NE za upis računa u danevni pazar"_w,
       "&1. Ne prikazuj dijalog i upiši račun u dnevni pazar"_w,
       "&2. Prikaži dijalog i odluči o upisu računa u dnevni pazar"_w},
      {"DIALOG_ARHIVA_KASABLOK", "DIALOG DA-NE ZA UPIS RAČUNA U DNEVNI PAZAR"_w,
       "DIALOG ZA UPIS KASABLOKA U DNEVNI PAZAR", "Traži se ogovor DA ili NE za upis računa u danevni pazar"_w,
       "&1. Ne prikazuj dijalog i upiši račun u dnevni pazar"_w,
       "&2. Prikaži dijalog i odluči o upisu računa u dnevni pazar"_w},
      {"ARHIVA_NEFISKALNI", "AUTOMATSKI UPIS NEFISKALNOG ISEČKA U DNEVNI PAZAR"_w,
       "AUTOMATSKI UPIS NEFISKALNOG ISEČKA U DNEVNI PAZAR"_w,
       "Posle štampe nefiskalni isečak se automatski upisuje u dnevni pazar"_w,
       "&1. Ne Upisuj odštampani nefiskalni isečak u dnevni pazar"_w,
       "&2. Upiši odštampani nefiskalni isečak u dnevni pazar automatski"_w},
      {"STAMPA_RACUNA_KUPCU", "ŠTAMPA FAKTURE ZA KUPCA NA FISKALNOM PRINTERU"_w,
       "ŠTAMPA FAKTURE ZA KUPCA NA FISKALNOM PRINTERU"_w,
       "Standardno na laserskom ili nestandardno na fiskalnom printeru",
       "&1. Faktura-Račun za kupca štampa se na laserskom printeru"_w,
       "&2. Faktura-Račun za kupca štampa se na fiskalnom printeru"_w},
      {"STAMPA_RACUNA_KUPCU_TIP", "ŠTAMPA FAKTURE ZA KUPCA U DVE RAZLIČITE FORME"_w,
       "ŠTAMPA FAKTURE ZA KUPCA U DVE RAZLIČITE FORME"_w, "Standardna račun-iz-kase forma i knjigovodstvena forma"_w,
       "&1. Faktura-Račun se štampa u formi za knjigovodstvo"_w,
       "&2. Faktura-Račun se štampa u formi za račun-iz-kase"_w},
      {"STAMPA_RACUNA_UGOSTITELJA", "ŠTAMPA UGOSTITELJSKE FAKTURE ZA GOSTA KUPCA"_w,
       "ŠTAMPA UGOSTITELJSKE FAKTURE ZA GOSTA KUPCA"_w,
       "Puna faktura sa svim stavkama ili zbirna faktura sa jednom stavkom",
       "&1. Faktura-Račun se štampa sa svim stavkama artikala"_w,
       "&2. Faktura-Račun se štampa sa jednom zbirnom stavkom"_w},
      {"DATUM_FP2COMPUTER", "PREPIS DATUMA IZ FISKALNOG PRINTERA U RAČUNAR"_w,
       "PREPIS DATUMA IZ FISKALNOG PRINTERA U RAČUNAR"_w,
       "Sistemski datum računara postavlja se na datum fiskalnog printera"_w,
       "&1. Prepis datuma iz fiskalnog printera u računar isključen"_w,
       "&2. Prepis datuma iz fiskalnog printera u računar uključen"_w},
      {"DATUM_UPIS2COMPUTER", "RUČNA IZMENA SISTEMSKOG DATUMA U RAČUNARU"_w,
       "RUČNA IZMENA SISTEMSKOG DATUMA U RAČUNARU"_w, "Sistemski datum računara postavlja se na zadati datum"_w,
       "&1. Ručni upis sistemskog datuma u računar isključen"_w,
       "&2. Ručni upis sistemskog datuma u računar uključen"_w},
      {"KASA_APOTEKA", "PRIKAZ KOMANDNIH TASTERA ZA RAD SA LEKOVIMA", "PRIKAZ KOMANDNIH TASTERA ZA RAD SA LEKOVIMA",
       "komandni tasteri za lekove: Kada se kasa koristi u apoteci",
       "&1. Ne prikazuj komandne tastere za rad sa lekovima", "&2. Prikaži komandne tastere za rad sa lekovima"_w},
      {"KASA_RACUNAR", "PREUZIMANJE PODATAKA IZ KNJIGOVODSTVA U KASU", "PREUZIMANJE PODATAKA IZ KNJIGOVODSTVA U KASU",
       "Samo računar kasa može da preuzme podatke iz knjigovodstva"_w,
       "&1. Ne preuzimaj podatke iz knjigovodstva u kasu", "&2. Preuzimaj podatke iz knjigovodstva u kasu"},
      {"TREMILA_CFG", "PODEŠAVANJE RADA SA DOKUMENTIMA KASE"_w, "PODEŠAVANJE RADA SA DOKUMENTIMA KASE"_w,
       "Operacija [Podesi rad sa dokumentima] je uključena/isključena"_w,
       "&1. Isključena operacija: Podesi rad sa dokumentima kase"_w,
       "&2. Uključena operacija: Podesi rad sa dokumentima kase"_w},
      {"KASA_TOUCH_MOD", "PODEŠAVANJE TOUCH SCREEN MODA RADA KASE"_w, "PODEŠAVANJE TOUCH SCREEN MODA RADA KASE"_w,
       "Uključi/isključi TouchScreen mod rada kase"_w, "&1. Isključen rad kase u modu rada TouchScreen"_w,
       "&2. Uključen rad kase u modu rada TouchScreen"_w},
      {"DIALOG_KUPAC_PLATIO", "PRIKAZ DIALOGA ZA UPIS IZNOSA: KUPAC PLATIO",
       "PRIKAZ DIALOGA ZA UPIS IZNOSA KUPAC PLATIO:", "Uključi/isključi dialog za iznos KUPAC PLATIO:"_w,
       "&1. Isključen dialog za upis iznosa uplate kupca"_w, "&2. Uključen dialog za upis iznosa uplate kupca"_w},
      {"TOTAL___PO_ARTIKLU", "ŠTAMPA FISKALNOG ISEČKA ZBIRNO"_w, "ŠTAMPA FISKALNOG ISEČKA SA VIŠE ISTIH ARTIKALA:"_w,
       "Uključi/isključi sabiranje više artikala u jedan:"_w, "&1. Isključeno sabiranje artikala u jedan"_w,
       "&2. Uključeno sabiranje artikala u jedan"_w},
  };
  // The reference is to the static, so it stays valid across the whole loop in the test.
  return rows;
}

// The text between the first and the last double quote of a snapshot line
// ("text \"...\"", "radio (*) \"...\"").
std::string quoted(const std::string& line) {
  // rfind takes the last quote, so a caption that itself holds a double quote comes back whole.
  // For the line radio (*) "&1. A", open is 10 and close is 16, which gives substr(11, 5) = "&1.
  // A".
  const size_t open = line.find('"'), close = line.rfind('"');
  // No quote gives npos for both, and a single quote makes close equal open. Either way the result
  // is an empty string, which then fails the comparison with any non-empty caption.
  return open == std::string::npos || close <= open ? std::string() : line.substr(open + 1, close - open - 1);
}

// An empty subclass, because TEST_F needs a fixture type of its own name. run() and logged() come
// from DialogTest.
class FrameTextsTest : public testing::DialogTest {};

// One test walks all rows. SCOPED_TRACE names the export in any failure, and an ASSERT failure
// ends the whole test, so rows after it go unchecked.
TEST_F(FrameTextsTest, EachDialogShowsItsTexts) {
  for (const FrameTexts& row : frame_texts()) {
    SCOPED_TRACE(row.function);
    // Only ESC is scripted, so each dialog closes without a radio being chosen.
    run(row.function, {"key ESC"});
    auto forms = logged(ui::LogEntry::Kind::Form);
    // Exactly one form: the dialog must open no second form before ESC closes it.
    ASSERT_EQ(forms.size(), 1u);
    EXPECT_EQ(forms[0]->title, row.title);
    const std::vector<std::string>& lines = forms[0]->lines;
    // Guards the four indexed reads below. The form may hold more lines after the two radios.
    ASSERT_GE(lines.size(), 4u);
    // Heading and explanation are compared whole, including the text prefix and the surrounding
    // quotes.
    EXPECT_EQ(lines[0], "text \"" + row.heading + "\"");
    EXPECT_EQ(lines[1], "text \"" + row.explanation + "\"");
    // rfind from position 0 can only match at the start, so this checks that the line begins with
    // "radio ".
    EXPECT_EQ(lines[2].rfind("radio ", 0), 0u);
    // Only the quoted caption is compared. The part between "radio " and the quote carries the
    // selection mark, as (*) does in printer_choice_test.cpp, and that mark changes with which
    // radio is selected.
    EXPECT_EQ(quoted(lines[2]), row.radio1);
    EXPECT_EQ(lines[3].rfind("radio ", 0), 0u);
    // The second radio must also be lines[3], directly after the first, with no other line between
    // them.
    EXPECT_EQ(quoted(lines[3]), row.radio2);
  }
}

}  // namespace
}  // namespace settings::dialogs
