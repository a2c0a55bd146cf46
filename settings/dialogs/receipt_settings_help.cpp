/*
 * Supplies the fixed help text of each receipt, archive and link settings dialog, one function per
 * text. Each function joins adjacent string literals at compile time into one literal, and the
 * trailing _w suffix from runtime/cp1250.h then applies once to that whole literal. The functions
 * hold no state and take no arguments, so they can be called in any order and as often as needed.
 * The help box splits the result at each ";", so the count of ";" plus one is the number of lines
 * shown, and a text ending in ";" would add an empty last line.
 */
#include "settings/dialogs/receipt_settings_help.h"

#include "runtime/cp1250.h"

namespace settings::dialogs {

// Five separators give the 6 lines expected by the deletion dialog's test. The leading blanks of
// the third, fourth and sixth pieces stay in those lines as indents.
std::string help_zabrani_brisanje() {
  // Converted by _w, so tests find no 0xC5 byte in any of these texts. The same holds for every
  // text in this file.
  return "Urađeni račun za kupca automatski se briše posle štampanja.;"
         "Ako nije obrisan ne može se raditi račun za drugog kupca.;"
         "  Ako se račun za kupca ne odštampa on se neće obrisati osim;"
         " ako ga obrišete 'ručno' - kada je ovde brisanje dozvoljeno.;"
         "Ako ovde brisanje nije dozvoljeno račun se mora odštampati;"
         " da bi se obrisao i da bi se mogao raditi sledeći račun."_w;
}

// Gives 20 lines whose last piece has no ";". Only the first two lines differ from
// help_dialog_arhiva_kasablok, and lines three to twenty are the same in both texts.
std::string help_dialog_arhiva_nefiskalni() {
  // The pieces are padded with blanks to one width so the box shows an even column. The test
  // expects 58 bytes per line of the converted kasablok text, with the last line shorter.
  return "NEFISKALNI isečak je račun iz kase štampan na             ;"
         "fiskalnom printeru ili kasi kao nefiskalni tekst          ;"
         "                                                          ;"
         "Kada je uključena opcija: Ne prikazuj dialog              ;"
         "                                                          ;"
         "urađeni račun za kupca automatski se upiše posle štampanja;"
         "u arhivu dnevnih pazara i obriše se iz kase kako bi mogao ;"
         "da se radi sledeći račun za sledećeg kupca.               ;"
         "                                                          ;"
         "Kada je uključena opcija: Prikaži dialog                  ;"
         "                                                          ;"
         "urađeni račun za kupca automatski se upiše posle štampanja;"
         "u arhivu dnevnih pazara i obriše se iz kase kako bi mogao ;"
         "da se radi sledeći račun za sledećeg kupca za odgovor DA. ;"
         "                                                          ;"
         "A za odgovor NE račun se ne upisuje u arhivu pazara i ne  ;"
         "briše se iz kase. Da bi se štampao sledeći račun za kupca ;"
         "ovaj račun se mora 'ručno' knjižiti komandom za knjiženje ;"
         "računa za kupca, u arhivu pazara ili se mora štampati, ili;"
         "se mora 'ručno' obrisati iz kase komandom za brisanje."_w;
}

// Gives the same 20-line layout as help_dialog_arhiva_nefiskalni, so any edit to the shared lines
// has to be made in both texts to keep them alike.
std::string help_dialog_arhiva_kasablok() {
  // The tests measure this text's width, so a blank added or dropped in any line but the last
  // breaks the 58-byte check.
  return "KASABLOK je račun iz kase štampan na nefiskalnom          ;"
         "printeru: matričnom ili termalnom POS printeru            ;"
         "                                                          ;"
         "Kada je uključena opcija: Ne prikazuj dialog              ;"
         "                                                          ;"
         "urađeni račun za kupca automatski se upiše posle štampanja;"
         "u arhivu dnevnih pazara i obriše se iz kase kako bi mogao ;"
         "da se radi sledeći račun za sledećeg kupca.               ;"
         "                                                          ;"
         "Kada je uključena opcija: Prikaži dialog                  ;"
         "                                                          ;"
         "urađeni račun za kupca automatski se upiše posle štampanja;"
         "u arhivu dnevnih pazara i obriše se iz kase kako bi mogao ;"
         "da se radi sledeći račun za sledećeg kupca za odgovor DA. ;"
         "                                                          ;"
         "A za odgovor NE račun se ne upisuje u arhivu pazara i ne  ;"
         "briše se iz kase. Da bi se štampao sledeći račun za kupca ;"
         "ovaj račun se mora 'ručno' knjižiti komandom za knjiženje ;"
         "računa za kupca, u arhivu pazara ili se mora štampati, ili;"
         "se mora 'ručno' obrisati iz kase komandom za brisanje."_w;
}

// Gives 23 lines. The last piece keeps trailing blanks and no ";", so it is a full-width line and
// not an empty one. Its closing lines name the other archive dialog only as text; nothing here
// reads that setting.
std::string help_arhiva_nefiskalni() {
  return "NEFISKALNI isečak je račun iz kase štampan na             ;"
         "fiskalnom printeru ili kasi kao nefiskalni tekst          ;"
         "                                                          ;"
         "Kada je uključena opcija: Upiši odštampani nefiskalni     ;"
         "                                                          ;"
         "urađeni račun za kupca automatski se upiše posle štampanja;"
         "u arhivu dnevnih pazara i obriše se iz kase kako bi mogao ;"
         "da se radi sledeći račun za sledećeg kupca.               ;"
         "                                                          ;"
         "Kada je uključena opcija: Ne Upisuj odštampani nefiskalni ;"
         "                                                          ;"
         "urađeni račun za kupca ne upisuje se posle štampanja u    ;"
         "arhivu dnevnih pazara i ne obriše se iz kase.             ;"
         "                                                          ;"
         "Da bi se štampao sledeći račun za kupca                   ;"
         "ovaj račun se mora 'ručno' knjižiti komandom za knjiženje ;"
         "računa za kupca, u arhivu pazara ili se mora štampati, ili;"
         "se mora 'ručno' obrisati iz kase komandom za brisanje.    ;"
         "                                                          ;"
         "Ova opcija radiće samo ako je isključena opcija:          ;"
         "   Dialog za upis nefiskalnog isečka u pazar = NE         ;"
         "odnosno ako je čekirano:                                  ;"
         "   Ne prikazuj dialog: NEFISKALNI BON (DA) (NE) (Vidi)    "_w;
}

// Gives 11 lines, and the last line keeps its trailing blanks.
std::string help_stampa_racuna_kupcu() {
  return "FAKTURA ili GOTOVINSKI RAČUN za kupca koji se kupcu       ;"
         "izdaje na njegov zahtev štampa se iz registar kase na     ;"
         "laserskom printeru na formatu A4 papira.                  ;"
         "                                                          ;"
         "Međutim, ova Faktura-Račun može se odštampati i na traci  ;"
         "fiskalnog printera: FP550, GP550 ili FP600                ;"
         "ako se uključi ova opcija rada. Nekada je ovo korišćeno   ;"
         "na benzinskim pumpama. Sve je u skladu sa zakonom, jer    ;"
         "zakonom o PDV nije propisan format Fakture već samo njen  ;"
         "sadržaj. Takođe po novim propisima faktura ne mora da ima ;"
         "pečat - za poresku upravu validna je i bez pečata.        "_w;
}

// Gives 9 lines, two of which are list items whose continuation lines are indented by two blanks.
std::string help_stampa_racuna_kupcu_tip() {
  return "FAKTURA ili GOTOVINSKI RAČUN za kupca koji se kupcu       ;"
         "izdaje na njegov zahtev štampa se iz registar kase na     ;"
         "laserskom printeru na formatu A4 papira.                  ;"
         "                                                          ;"
         "Ova faktura može se štampati u dve forme:                 ;"
         "- standardna: račun-iz-kase forma, kada se račun daje     ;"
         "  kupcu i ne knjiži se automatski u knjigovodstvo firme   ;"
         "- knjigovodstvena forma kada se račun daje kupcu a posle  ;"
         "  toga se automatski šalje u knjigovodstvo firme.          "_w;
}

// Gives 7 lines, the last two of them list items that start with "- ".
std::string help_stampa_racuna_ugostitelja() {
  return "FAKTURA ili GOTOVINSKI RAČUN za kupca koji se kupcu       ;"
         "izdaje na njegov zahtev štampa se iz registar kase na     ;"
         "laserskom printeru na formatu A4 papira.                  ;"
         "                                                          ;"
         "Ova faktura može se kod ugostitelja štampati u dve forme: ;"
         "- Puna faktura sa svim stavkama artikala (jela i piće)    ;"
         "- Zbirna faktura samo sa stavkom: Ugostiteljska usluga    "_w;
}

// Gives 13 lines, and its first nine lines are the same as in help_datum_upis2computer. Only the
// lines after "Opcija:" tell the two date dialogs apart.
std::string help_datum_fp2computer() {
  return "Fiskalni printer ima svoj interni sistemski datum i sat,  ;"
         "koji postavlja serviser i održava ga u ispravnom stanju.  ;"
         "Računar na koji je vezan fiskalni printer takođe ima svoj ;"
         "interni sistemski datum i sat koji postavlja korisnik i   ;"
         "po pravilu ga ne održava i ne vodi računa o tome.         ;"
         "                                                          ;"
         "Računarska kasa zahteva da oba ova sistemska datuma       ;"
         "budu ista. Ako nisu isti dolazi do greške u razdvajanju   ;"
         "pazara po datumima u bazi podataka programa za kasu.      ;"
         "Opcija:                                                   ;"
         "Prepis datuma iz fiskalnog printera u računar uključen    ;"
         "kod starta kase prepisuje datum iz fiskalnog printera u   ;"
         "računar i na taj način su ova dva datuma uvek ista.       "_w;
}

// Gives 14 lines, one more than help_datum_fp2computer, because its option description runs to
// five lines.
std::string help_datum_upis2computer() {
  return "Fiskalni printer ima svoj interni sistemski datum i sat,  ;"
         "koji postavlja serviser i održava ga u ispravnom stanju.  ;"
         "Računar na koji je vezan fiskalni printer takođe ima svoj ;"
         "interni sistemski datum i sat koji postavlja korisnik i   ;"
         "po pravilu ga ne održava i ne vodi računa o tome.         ;"
         "                                                          ;"
         "Računarska kasa zahteva da oba ova sistemska datuma       ;"
         "budu ista. Ako nisu isti dolazi do greške u razdvajanju   ;"
         "pazara po datumima u bazi podataka programa za kasu.      ;"
         "Opcija:                                                   ;"
         "Ručni upis sistemskog datuma u računar uključen           ;"
         "dozvoljava da korisnik programa ručno sa tastature upiše  ;"
         "odnosno izmeni sistemski datum u računaru da bi bio isti  ;"
         "kao sistemski datum u fiskalnom printeru.                  "_w;
}

// Gives 8 lines. The parenthesised third line is part of the text, not a comment in code.
std::string help_kasa_apoteka() {
  return "Kada kasa radi sa trgovačkom robom tada spisak artikala   ;"
         "te robe ima komandne tastere za rad sa trgovačkom robom   ;"
         "(sve isto odnosi se i na ugostiteljstvo i na trgovinu)    ;"
         "                                                          ;"
         "Kada kasa radi sa lekovima tada spisak artikala lekova    ;"
         "ima dodatne komandne tastere za rad sa lekovima, koji se  ;"
         "mogu uključiti-dodati u komandne tastere za rad sa robom  ;"
         "To se vrši iz ove operacije.                               "_w;
}

// Gives 16 lines. These lines are not all one width: the program-name lines and the "Program
// TREMILA.exe" line are shorter, so nothing should assume an even column here.
std::string help_kasa_racunar() {
  // The marker file name shown in the text is the help wording only. The tests look for the marker
  // in the data folder under the lower-case name kasaracunar, in any letter case.
  return "Koristi se samo iz programa                          ;"
         "               TREMILA.exe                    ;"
         "kojim se vodi puno robno knjigovodstvo prodajnog     ;"
         "objekta u kome je registar kasa, a koji podatke o    ;"
         "artiklima preuzima iz računara i iz programa za      ;"
         "knjigovodstvo firme.                                 ;"
         "Ako u računaru kasi u folderu baze podataka kase     ;"
         "postoji fajl:                                        ;"
         "               Kasaracunar                           ;"
         "mogu se preuzeti Dokumenti iz knjigovodstva firme:   ;"
         "kalkulacije, nivelacije, interni računi (prenosnice) ;"
         "i mogu se ti Dokumenti prebaciti u računar kasu.     ;"
         "Program TREMILA.exe na osnovu tog fajla zna da;"
         "se radi o računaru kasi koji sme da preuzme dokumenta;"
         "a ne o računaru knjigovodstva koji ne sme da preuzme ;"
         "dokumenta. Ovaj program formira ili briše taj fajl.  "_w;
}

// Gives 16 lines, the first six shared with help_kasa_racunar. The final piece is all blanks and
// has no ";", so the box's last line is blank but not empty, as a test checks.
std::string help_tremila_cfg() {
  return "Koristi se samo iz programa                          ;"
         "               TREMILA.exe                    ;"
         "kojim se vodi puno robno knjigovodstvo prodajnog     ;"
         "objekta u kome je registar kasa, a koji podatke o    ;"
         "artiklima preuzima iz računara i iz programa za      ;"
         "knjigovodstvo firme.                                 ;"
         "                                                     ;"
         "Rad sa dokumentima kase može se podesiti na mod rada ;"
         "koji je korisniku potreban, i u toku cele poslovne   ;"
         "godine taj mod rada se ne sme menjati.               ;"
         "                                                     ;"
         "Iz tog razloga podešavanje rada sa dokumentima mora  ;"
         "se obaviti pažljivo i samo jednom. Ova operacija će  ;"
         "uključiti mogućnost za podešavanje, a posle izvršenog;"
         "podešavanja treba tu mogućnost ponovo isključiti.    ;"
         "                                                     "_w;
}

// Gives 9 lines, and like help_tremila_cfg it ends on a line of blanks that a test requires.
std::string help_kasa_touch_mod() {
  return "Kasa može da radi u dva moda rada:                   ;"
         " 1. StandardScreen (sa mišem i tastaturom)           ;"
         " 2. TouchScreen (sa prstom, mišem i tastaturom)      ;"
         "                                                     ;"
         "Oba moda bez problema će raditi na svakom monitoru.  ;"
         "TouchScreen mod će imati funkcije davanja komandi    ;"
         "putem tapkanja prstom po ekranu monitora, samo ako   ;"
         "se radi sa TouchScreen monitorom.                    ;"
         "                                                     "_w;
}

// Gives 11 lines of help for the dialog that asks for the amount the customer paid.
std::string help_dialog_kupac_platio() {
  return "Kupac kod plaćanja računa može da plati tačan iznos  ;"
         "a može da plati i sa većim iznosom u kom slučaju se  ;"
         "mora izračunati kusur i na fiskalnom isečku se mora  ;"
         "(u skladu sa propisima) štampati iznos koji je kupac ;"
         "dao i kusur koji se kupcu vraća.                     ;"
         "Ovde se uključuje i isključuje dialog u koji se vrši ;"
         "upis iznosa koji kupac plaća. Kod isključenog dialoga;"
         "smatra se da je plaćen tačan iznos računa i kusur=0. ;"
         "Kod uključenog dialoga mora se upisati iznos koji je ;"
         "kupac dao ili se mora sa ENTER potvrditi već upisani ;"
         "tačan iznos računa.                                  "_w;
}

// Gives 13 lines. The fifth line is a single blank and the seventh is 55 blanks, and tests check
// both exactly. The bracketed line is quoted text, not a value read by code.
std::string help_total___po_artiklu() {
  // Most pieces end in ";" with no blank before it, unlike the padded texts above, so line widths
  // here vary.
  return "Ako je u kasabloku koji se šalje za štampu kao fiskalni;"
         "isečak više puta upisan jedan isti artikal, taj artikal;"
         "biće i na fiskalnom isečku odštampan više puta, sem ako;"
         "se ne aktivira:;"
         " ;"
         "       [1. Isključeno sabiranje artikala u jedan];"
         "                                                       ;"
         "Tamo gde se na jednom fiskalnom isečku štampa više istih;"
         "artikala koji su (zbog popusta ili slično) po različitim;"
         "cenama, a iz tog fiskalnog isečka se štampa i faktura za;"
         "kupca, sabiranje artikala različitih cena i vrednosti u ;"
         "jedan artikal, daće u fakturi pogrešan pdv za taj artikal;"
         "pa ovaj mod rada tu ne treba koristiti                   "_w;
}

}  // namespace settings::dialogs
