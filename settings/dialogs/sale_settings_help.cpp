/*
 * Holds the help texts of the sale-and-printer settings dialogs and the functions that show them.
 * Each private builder returns a HelpText made of a window title and a body built by help_lines
 * from a list of lines, with kBlank lines between paragraphs. Builders create a new value on every
 * call, and nothing is cached. The exported HLP_ functions, which the setting table stores as
 * help_function, pass a builder's result to show, which forwards it to show_help. sale_help_text
 * maps the same exported names to the builders, so a text can be had without opening a window.
 */
#include "settings/dialogs/sale_settings_help.h"

#include <vector>

#include "runtime/cp1250.h"
#include "settings/dialogs/setting_dialog.h"

namespace settings::dialogs {
namespace {

// Paragraph separator shared by every builder. It is a single space, and each body ends on a
// whitespace-only line: this one, or two spaces in krada and rrada.
const char* const kBlank = " ";

// Text behind HLP_MODFP, the help of the cModFP row. The title and the body's first line are the
// same text, a pattern most builders follow, so the heading shows both in the window frame and at
// the top of the body.
HelpText modfp() {
  return {"MOD RADA FISKALNOG PRINTERA", help_lines({
                                             "MOD RADA FISKALNOG PRINTERA",
                                             kBlank,
                                             "Nijedan fiskalni uređaj ne može da proda artikal"_w,
                                             "koji prethodno nije upisan u njegovu sopstvenu",
                                             "memoriju.",
                                             kBlank,
                                             "Većina fiskalnih printera ima mod rada u kome se"_w,
                                             "artikal koji uređaj nema upisuje u njega u"_w,
                                             "trenutku prve prodaje, a zatim se odmah i prodaje.",
                                             "Tada je dovoljno da se artikli",
                                             "vode samo u računaru."_w,
                                             kBlank,
                                             "Neke fiskalne kase koje rade kao",
                                             "fiskalni printeri kada su vezane",
                                             "na računar imaju ovaj mod rada,"_w,
                                             "a neke ga nemaju.",
                                             kBlank,
                                             "Ovde se mod rada mora podesiti na onaj",
                                             "koji podržava fiskalni uređaj priključen"_w,
                                             "na računar."_w,
                                             kBlank,
                                         })};
}

// Text behind HLP_DISP for the FISKALNI_PRINTER_DISPLAY row. The body's heading line is longer
// than the title because it adds a parenthesised device list. The option's own wording is indented
// four spaces so it stands apart from the prose.
HelpText disp() {
  return {"PRIKAZ PRODATIH ARTIKALA NA DISPLEJU ZA KUPCA",
          help_lines({
              "PRIKAZ PRODATIH ARTIKLA NA DISPLEJU ZA KUPCA (FP550,GP550,FP600)",
              kBlank,
              "Fiskalni uređaj čiji se displej za kupca može programirati"_w,
              "prikazuje programirani displej umesto fabričkog dok je"_w,
              "uključen mod rada:"_w,
              "    Prikaz artikala na displeju DA",
              "Kada je ovaj mod rada isključen, uređaj se vraća na"_w,
              "fabrički displej."_w,
              kBlank,
              "Po fabričkom podešavanju uređaj"_w,
              "prikazuje svaki artikal tek kada mu se",
              "pošalje ceo, završen račun za štampu, i"_w,
              "to tako brzo da kupac ne može da prati"_w,
              "prikaz.",
              kBlank,
              "Zato se u ovom modu rada svaki artikal",
              "šalje na displej fiskalnog uređaja u"_w,
              "trenutku kada se upiše u račun za"_w,
              "kupca.",
              kBlank,
          })};
}

// Text behind HLP_DISP1 for the FISKALNI_PRINTER_DISPLAY_ZBIR row. It mirrors disp line for line
// in its first paragraph, so a change to one usually belongs in the other. Here too the heading
// line carries a device list the title lacks.
HelpText disp1() {
  return {"PRIKAZ ZBIRA RAČUNA ZA KUPCA NA DISPLEJU ZA KUPCA"_w,
          help_lines({
              "PRIKAZ ZBIRA RAČUNA ZA KUPCA NA DISPLEJU ZA KUPCA (FP550,GP550,FP600)"_w,
              kBlank,
              "Fiskalni uređaj čiji se displej za kupca može programirati"_w,
              "prikazuje programirani displej umesto fabričkog dok je"_w,
              "uključen mod rada:"_w,
              "    Prikaz zbira računa na displeju  DA"_w,
              "Kada je ovaj mod rada isključen, uređaj se vraća na"_w,
              "fabrički displej."_w,
              kBlank,
              "Po fabričkom podešavanju uređaj prikazuje artikle, a"_w,
              "na kraju i zbir računa, samo dok se štampa završen"_w,
              "račun."_w,
              kBlank,
              "U ovom modu rada zbir računa za"_w,
              "kupca šalje se na displej za kupca"_w,
              "dok se račun još formira, pre nego"_w,
              "što je završen i odštampan, svaki"_w,
              "put kada kasir pritisne taster",
              "Esc.",
              kBlank,
              "Tako kupac može da vidi stanje svog"_w,
              "računa dok se on još može menjati ili"_w,
              "stornirati.",
              kBlank,
          })};
}

// Text behind HLP_MODZALIHA for the cModZaliha row. It explains when to choose each of the row's
// two stored values, forbid or allow sale without stock.
HelpText modzaliha() {
  return {"PRODAJA ARTIKALA BEZ ZALIHA",
          help_lines({
              "PRODAJA ARTIKALA BEZ ZALIHA",
              kBlank,
              "Ako vodite robno knjigovodstvo putem ove računarske kase, tada je važno očuvati"_w,
              "tačno stanje zaliha: kasa u svakom trenutku prodaje mora"_w,
              "znati da li, koliko i po kojoj ceni artikla ima na zalihama.",
              kBlank,
              "Tada treba zabraniti prodaju artikala koji nemaju",
              "zalihe i prodaju veće količine od one koja je na"_w,
              "zalihama.",
              kBlank,
              "Ako kasa ne prati zalihe robe, treba dozvoliti",
              "prodaju artikala bez zaliha, jer bi zabrana samo",
              "ometala rad.",
              kBlank,
          })};
}

// Text behind HLP_RADSARACUNOM for the cRadSaRacunom row. Its last paragraph refers to the
// customer records that the cRadSaKupcima row switches on.
HelpText radsaracunom() {
  return {"ŠTAMPA RAČUNA-FAKTURE KUPCU"_w,
          help_lines({
              "ŠTAMPA RAČUNA-FAKTURE KUPCU"_w,
              kBlank,
              "Kupcu se iz fiskalnog printera ili fiskalne kase izdaje za kupljene artikle",
              "fiskalni isečak, a na zahtev kupca i Račun-Faktura koja"_w,
              "mora biti u skladu sa propisima o sadržaju i obliku PDV"_w,
              "računa kada je prodavac u sistemu PDV, odnosno sa opštim"_w,
              "propisima o računima kada nije."_w,
              kBlank,
              "Ova opcija uključuje program koji Račun-Fakturu formira iz"_w,
              "računa za kupca urađenog u kasi za fiskalni isečak i"_w,
              "štampa je na bilo kom standardnom Windows printeru na A4"_w,
              "formatu papira.",
              kBlank,
              "Podaci o kupcu upisuju se u Račun-Fakturu na licu mesta,"_w,
              "ili se u celini preuzimaju iz spiska kupaca kada kasa vodi",
              "evidenciju kupaca.",
              kBlank,
          })};
}

// Text behind HLP_RADSAKUPCIMA for the cRadSaKupcima row.
HelpText radsakupcima() {
  return {"RAD SA EVIDENCIJOM KUPACA",
          help_lines({
              "RAD SA EVIDENCIJOM KUPACA",
              kBlank,
              "Kupci se u računarskoj kasi mogu voditi kao posebna evidencija što podrazumeva"_w,
              "spisak kupaca sa njihovim matičnim podacima i finansijsku"_w,
              "karticu za svakog kupca. Fiskalni isečak izdat kupcu"_w,
              "automatski se knjiži na račun kupca, a uplate kupca upisuju"_w,
              "se ručno u bilo kom trenutku. Ovo se koristi kod prodaje sa"_w,
              "odloženim plaćanjem, na kredit ili na odložene čekove."_w,
              kBlank,
              "Ova opcija uključuje program"_w,
              "koji formira i vodi evidenciju",
              "kupaca.",
              kBlank,
          })};
}

// Text behind HLP_UPIS_KOLICINE for the cUpis_Kolicine row. The 13-character barcode length it
// states is only help text; nothing in these files enforces it.
HelpText upis_kolicine() {
  return {"UPIS KOLIČINE POSLE SKENERA"_w,
          help_lines({
              "UPIS KOLIČINE POSLE SKENERA"_w,
              kBlank,
              "Skenerom BarCod-a vrši se automatsko pronalaženje artikla u fiskalnom uređaju"_w,
              "i upis artikla u fiskalni isečak sa šifrom, nazivom,"_w,
              "cenom, jedinicom mere i uvek sa količinom 1 (tri komada"_w,
              "su tri skeniranja), odmah i bez mogućnosti ispravke"_w,
              "količine."_w,
              kBlank,
              "Ovo važi samo za BarCod-ove od 13 znakova. Posle"_w,
              "kraćeg koda operater uvek pritisne Enter, a zatim"_w,
              "ponovo Enter na količini, ili upiše količinu veću od 1"_w,
              "i Enter.",
              kBlank,
              "Male firme su ocenile da je bolje da operater posle",
              "skenera može da upiše ili poveća količinu"_w,
              "skeniranog artikla. Ova opcija to uključuje ili"_w,
              "isključuje."_w,
              kBlank,
              "VAŽNO:"_w,
              "Skener mora biti u svom fabričkom podešavanju programiran"_w,
              "da posle svakog koda pošalje Enter (CR). USB ili PS2"_w,
              "skeneri koji emuliraju tastaturu i skeneri na serijskom",
              "portu sa dodatnim softverom ponašaju se različito. Obe"_w,
              "vrste skenera programiraju se skeniranjem kodova koji su",
              "odštampani u uputstvu njihovog proizvođača."_w,
              kBlank,
          })};
}

// Text behind HLP_MODRADA for the cModRada row. Its first two paragraphs line up with the row's
// two stored values: trade mode first, restaurant mode second.
HelpText modrada() {
  return {"MOD PRODAJE RAČUNARA KASE"_w,
          help_lines({
              "MOD PRODAJE RAČUNARA KASE"_w,
              kBlank,
              "Trgovački mod rada:"_w,
              "Kupcu se izdaje fiskalni isečak, kupac plaća račun i odlazi."_w,
              kBlank,
              "Restoranski mod rada:",
              "Za svaku porudžbinu štampa se nefiskalni isečak (privremeni"_w,
              "račun) koji se čuva pod brojem stola gosta. Posle njega mogu"_w,
              "se štampati i NALOG KUHINJI i NALOG ŠANKU kao nefiskalni"_w,
              "isečci, koje program automatski razdvaja po artiklima."_w,
              kBlank,
              "Nefiskalni isečci štampaju se samo na GALEB FP550"_w,
              "printeru, a sa ostalim uređajima služi dodatni Windows ili"_w,
              "POS printer.",
              kBlank,
              "Kada gost zatraži konačan račun, iz podataka stola štampa"_w,
              "se jedan zbirni fiskalni isečak, a pre njega se može"_w,
              "odštampati i Račun-Faktura."_w,
              kBlank,
              "Privremeni računi mogu se čuvati i dopunjavati bez"_w,
              "ograničenja."_w,
              kBlank,
              "Posle zbirnog fiskalnog isečka mogu se obrisati sa stola,"_w,
              "čime se sto oslobađa, ili se mogu preneti na bilo koji"_w,
              "drugi broj stola od 1 do 100 i spojiti sa računima koji su"_w,
              "tamo.",
              kBlank,
              "Uključivanje/Isključivanje Restoranskog i Trgovačkog moda rada je iz ove operacije."_w,
              kBlank,
          })};
}

// Text behind HLP_KRADA, the help of the typed FISKALNI_PRINTER_DIALOG row. Its title differs from
// that row's dialog title, so the two must be edited separately.
HelpText krada() {
  return {"DIJALOG ZA FISKALNI PRINTER :: ZA ŠTAMPU FISKALNIOG ISEČKA"_w,
          help_lines({
              "DIJALOG ZA FISKALNI PRINTER I ŠTAMPU FISKALNOG ISEČKA"_w,
              kBlank,
              "Posle pritiska na taster (+) otvara se polje za upis iznosa koji je",
              "kupac dao, koji kasir potvrđuje sa (Enter)."_w,
              kBlank,
              "Zatim se ili štampa fiskalni isečak i račun za kupca se briše iz kase,"_w,
              "ili se prikazuje pitanje: FISKALNI BON (DA) ili (NE) ili (Vidi)",
              kBlank,
              "(DA)   - štampa isečak i briše račun za kupca iz kase"_w,
              "(NE)   - odustaje od štampe i vraća se na račun za kupca"_w,
              "(Vidi) - prikazuje sadržaj isečka i ostaje u pitanju"_w,
              kBlank,
              "Radi brzine rada u prometnim kasama (kiosci, pijace) pitanje se",
              "može isključiti. Isečak se tada štampa automatski, bez mogućnosti"_w,
              "pregleda, ispravke ili odustajanja.",
              kBlank,
              "Tada kasir ne sme dati komandu za štampu dok kupac ne plati."_w,
              kBlank,
              "  ",
          })};
}

// Text behind HLP_RRADA for the typed NEFISKALNI_PRINTER_DIALOG row. It mirrors krada but adds a
// paragraph on when the bill is kept after printing without the question.
HelpText rrada() {
  return {"DIJALOG ZA FISKALNI PRINTER :: ZA ŠTAMPU NEFISKALNIOG ISEČKA"_w,
          help_lines({
              "DIJALOG ZA FISKALNI PRINTER I NEFISKALNI ISEČAK"_w,
              kBlank,
              "Posle pritiska na tastere (Alt)+(+) otvara se polje za upis iznosa",
              "koji je kupac dao, koji kasir potvrđuje sa (Enter)."_w,
              kBlank,
              "Zatim se ili štampa nefiskalni isečak, ili se prikazuje pitanje:"_w,
              "NEFISKALNI BON (DA) ili (NE) ili (Vidi)",
              kBlank,
              "(DA)   - štampa isečak i briše račun za kupca iz kase"_w,
              "(NE)   - odustaje od štampe i vraća se na račun za kupca"_w,
              "(Vidi) - prikazuje sadržaj isečka i ostaje u pitanju"_w,
              kBlank,
              "Radi brzine rada u prometnim kasama pitanje se može isključiti."_w,
              "Isečak se tada štampa automatski, bez mogućnosti pregleda,"_w,
              "ispravke ili odustajanja.",
              kBlank,
              "Bez pitanja, račun za kupca briše se posle štampe samo dok je"_w,
              "uključena opcija: Upis nefiskalnog bona u pazar"_w,
              "(automatski upis odštampanog nefiskalnog isečka u dnevni pazar)."_w,
              "Dok je ta opcija isključena, račun za kupca ostaje u kasi."_w,
              kBlank,
              "Bez pitanja kasir ne sme dati komandu za štampu dok nije siguran"_w,
              "da je isečak ispravan."_w,
              kBlank,
              "  ",
          })};
}

// Text behind HLP_FISKALNI_PRINTER. No row of the sale table names that function, since the
// device-choice row there has only own_dialog. The trailing spaces in the numbered list lines are
// part of the strings as given.
HelpText fiskalni_printer() {
  return {"KASA RADI SA PRINTEROM", help_lines({
                                        "KASA RADI SA PRINTEROM",
                                        kBlank,
                                        "Svaki fiskalni printer, kao i svaka fiskalna kasa koja može da radi kao"_w,
                                        "fiskalni printer kada je vezana na računar (samo neke to mogu), može se"_w,
                                        "upravljati iz ovog programa i koristiti kao fiskalni printer iz računara."_w,
                                        kBlank,
                                        "Program podržava sledeće printere:"_w,
                                        kBlank,
                                        "1.  POS printer matricni         ",
                                        "2.  POS printer termalni    ",
                                        "3.  GALEB FP550 fiskalni printer",
                                        "4.  BINGO Plus i BINGO Standard fiskalna kasa",
                                        "5.  FP600 fiskalni printer",
                                        "6.  DP35 fiskalna kasa",
                                        "7.  DP55 fiskalna kasa",
                                        "8.  GP550 fiskalni printer",
                                        "9.  GP350 fiskalna kasa",
                                        "10. GP100 fiskalna kasa",
                                        kBlank,
                                        "Sa programom mogu istovremeno da rade dva printera: jedan fiskalni",
                                        "printer na COM1 portu i jedan standardni Windows printer, ili POS",
                                        "printer, na USB portu ili na LPT1 paralelnom portu.",
                                        kBlank,
                                    })};
}

// show_help takes the body first and the title second, the reverse of the order HelpText is built
// in. Every exported function goes through this adapter so the order is written once.
void show(const HelpText& h) { show_help(h.text, h.title); }

}  // namespace

// Each exported function takes no arguments and returns nothing, which fits the help_function
// pointers in the setting table. Each builds its text fresh and displays it.
void HLP_MODFP() { show(modfp()); }
void HLP_DISP() { show(disp()); }
void HLP_DISP1() { show(disp1()); }
void HLP_MODZALIHA() { show(modzaliha()); }
void HLP_RADSARACUNOM() { show(radsaracunom()); }
void HLP_RADSAKUPCIMA() { show(radsakupcima()); }
void HLP_UPIS_KOLICINE() { show(upis_kolicine()); }
void HLP_MODRADA() { show(modrada()); }
void HLP_KRADA() { show(krada()); }
void HLP_RRADA() { show(rrada()); }
// Also reachable by name through sale_help_text, as "HLP_FISKALNI_PRINTER".
void HLP_FISKALNI_PRINTER() { show(fiskalni_printer()); }

// Looks a builder up by the name of its exported function and returns the text without displaying
// it. For example, "HLP_MODRADA" reaches the eighth entry and returns modrada(). The match is
// exact, so "HLP_DISP" hits only disp and never disp1.
HelpText sale_help_text(std::string_view name) {
  // Pairs a name with a pointer to the builder that makes its text.
  struct Entry {
    const char* name;
    HelpText (*make)();
  };
  // A function-local static, so it is built once on first use, and C++ makes that first
  // initialization thread-safe. The names are unique, so the entry order only affects how far the
  // scan runs.
  static const Entry kEntries[] = {
      {"HLP_MODFP", &modfp},
      {"HLP_DISP", &disp},
      {"HLP_DISP1", &disp1},
      {"HLP_MODZALIHA", &modzaliha},
      {"HLP_RADSARACUNOM", &radsaracunom},
      {"HLP_RADSAKUPCIMA", &radsakupcima},
      {"HLP_UPIS_KOLICINE", &upis_kolicine},
      {"HLP_MODRADA", &modrada},
      {"HLP_KRADA", &krada},
      {"HLP_RRADA", &rrada},
      {"HLP_FISKALNI_PRINTER", &fiskalni_printer},
  };
  // Each comparison builds a string_view from the entry's C string, and the first match wins.
  for (const Entry& e : kEntries)
    if (name == e.name) return e.make();
  // Any name missing from the list, including a differently cased one, gets a value-initialized
  // HelpText instead of an error.
  return {};
}

}  // namespace settings::dialogs
