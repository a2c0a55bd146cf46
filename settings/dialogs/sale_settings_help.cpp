#include "settings/dialogs/sale_settings_help.h"

#include <vector>

#include "runtime/cp1250.h"
#include "settings/dialogs/setting_dialog.h"

namespace settings::dialogs {
namespace {

const char* const kBlank = " ";

HelpText modfp() {
  return {"MOD RADA FISKALNOG PRINTERA",
          help_lines({
              "MOD RADA FISKALNOG PRINTERA",
              kBlank,
              "Nijedan fiskalni uređaj ne može da proda artikal koji prethodno"_w,
              "nije upisan u njegovu internu memoriju (bazu artikala uređaja)."_w,
              kBlank,
              "Većina fiskalnih printera ima mod rada u kome se artikal koji"_w,
              "ne postoji u uređaju upisuje u njega u trenutku prve prodaje,"_w,
              "a zatim se odmah i prodaje. Tada je dovoljno da se artikli",
              "vode samo u računaru: Prodaja iz računara."_w,
              kBlank,
              "Neke fiskalne kase koje rade kao fiskalni printeri imaju ovaj",
              "mod rada, a neke ga nemaju. Kod njih se artikli moraju",
              "prethodno upisati u fiskalni uređaj: Prodaja iz printera."_w,
              kBlank,
              "Ovde se mod rada mora podesiti na onaj koji podržava"_w,
              "fiskalni uređaj priključen na računar:"_w,
              kBlank,
              "1. Prodaja iz računara - artikli ne moraju postojati u uređaju"_w,
              "2. Prodaja iz printera - artikli moraju postojati u uređaju"_w,
              "Pogrešno podešen mod rada onemogućava štampu fiskalnog isečka."_w,
              kBlank,
          })};
}

HelpText disp() {
  return {"PRIKAZ PRODATIH ARTIKALA NA DISPLEJU ZA KUPCA",
          help_lines({
              "PRIKAZ PRODATIH ARTIKLA NA DISPLEJU ZA KUPCA (FP550,GP550,FP600)",
              kBlank,
              "Fiskalni uređaj čiji se displej za kupca može programirati"_w,
              "prikazuje programirani displej umesto fabričkog dok je"_w,
              "uključen mod rada: Prikaz artikala na displeju DA."_w,
              "Kada je ovaj mod rada isključen, uređaj se vraća na"_w,
              "fabrički displej."_w,
              kBlank,
              "Po fabričkom podešavanju uređaj prikazuje svaki artikal"_w,
              "tek kada mu se pošalje ceo, završen račun za štampu,"_w,
              "i to tako brzo da kupac ne može da prati prikaz."_w,
              kBlank,
              "Zato se u ovom modu rada svaki artikal šalje na displej"_w,
              "fiskalnog uređaja u trenutku kada se upiše u račun za"_w,
              "kupca, pa kupac može da prati svaki prodati artikal,"_w,
              "njegovu količinu i cenu."_w,
              kBlank,
              "Prikaz radi samo sa fiskalnim uređajima koji imaju"_w,
              "programabilan displej za kupca.",
              kBlank,
          })};
}

HelpText disp1() {
  return {"PRIKAZ ZBIRA RAČUNA ZA KUPCA NA DISPLEJU ZA KUPCA"_w,
          help_lines({
              "PRIKAZ ZBIRA RAČUNA ZA KUPCA NA DISPLEJU ZA KUPCA (FP550,GP550,FP600)"_w,
              kBlank,
              "Fiskalni uređaj čiji se displej za kupca može programirati"_w,
              "prikazuje programirani displej umesto fabričkog dok je"_w,
              "uključen mod rada: Prikaz zbira računa na displeju  DA."_w,
              "Kada je ovaj mod rada isključen, uređaj se vraća na"_w,
              "fabrički displej."_w,
              kBlank,
              "Po fabričkom podešavanju uređaj prikazuje artikle, a na"_w,
              "kraju i zbir računa, samo dok se štampa završen račun."_w,
              kBlank,
              "U ovom modu rada zbir računa za kupca šalje se na displej"_w,
              "za kupca dok se račun još formira, pre nego što je"_w,
              "završen i odštampan, svaki put kada kasir pritisne"_w,
              "taster Esc.",
              kBlank,
              "Tako kupac može da vidi stanje svog računa dok se on"_w,
              "još može menjati ili stornirati."_w,
              kBlank,
              "Prikaz radi samo sa fiskalnim uređajima koji imaju"_w,
              "programabilan displej za kupca.",
              kBlank,
              "Isključenjem ovog moda vraća se fabrički prikaz."_w,
              kBlank,
          })};
}

HelpText modzaliha() {
  return {"PRODAJA ARTIKALA BEZ ZALIHA",
          help_lines({
              "PRODAJA ARTIKALA BEZ ZALIHA",
              kBlank,
              "Ako vodite robno knjigovodstvo putem ove računarske kase, tada je važno očuvati"_w,
              "tačno stanje zaliha: kasa u svakom trenutku prodaje mora znati da li,"_w,
              "koliko i po kojoj ceni artikla ima na zalihama.",
              kBlank,
              "Tada treba zabraniti prodaju artikala koji nemaju zalihe i prodaju",
              "veće količine od one koja je na zalihama."_w,
              kBlank,
              "Ako kasa ne prati zalihe robe, treba dozvoliti prodaju artikala",
              "bez zaliha, jer bi zabrana samo ometala rad.",
              kBlank,
              "Izbor se vrši jednom od dve opcije u ovom dijalogu."_w,
              kBlank,
          })};
}

HelpText radsaracunom() {
  return {"ŠTAMPA RAČUNA-FAKTURE KUPCU"_w,
          help_lines({
              "ŠTAMPA RAČUNA-FAKTURE KUPCU"_w,
              kBlank,
              "Kupcu se iz fiskalnog printera ili fiskalne kase izdaje za kupljene artikle",
              "fiskalni isečak, a na zahtev kupca i Račun-Faktura koja mora biti u skladu"_w,
              "sa propisima o sadržaju i obliku PDV računa kada je prodavac u sistemu PDV,"_w,
              "odnosno sa opštim propisima o računima kada nije."_w,
              kBlank,
              "Ova opcija uključuje program koji Račun-Fakturu formira iz računa za kupca"_w,
              "urađenog u kasi za fiskalni isečak i štampa je na bilo kom standardnom"_w,
              "Windows printeru na A4 formatu papira.",
              kBlank,
              "Podaci o kupcu upisuju se u Račun-Fakturu na licu mesta, ili se u celini"_w,
              "preuzimaju iz spiska kupaca kada kasa vodi evidenciju kupaca.",
              kBlank,
              "Kada je opcija isključena, kupcu se izdaje samo fiskalni isečak."_w,
              "Opcija se može uključiti ili isključiti u svakom trenutku."_w,
              kBlank,
          })};
}

HelpText radsakupcima() {
  return {"RAD SA EVIDENCIJOM KUPACA",
          help_lines({
              "RAD SA EVIDENCIJOM KUPACA",
              kBlank,
              "Kupci se u računarskoj kasi mogu voditi kao posebna evidencija što podrazumeva"_w,
              "spisak kupaca sa njihovim matičnim podacima i finansijsku karticu za svakog"_w,
              "kupca. Fiskalni isečak izdat kupcu automatski se knjiži na račun kupca, a"_w,
              "uplate kupca upisuju se ručno u bilo kom trenutku."_w,
              kBlank,
              "Ovo se koristi kod prodaje sa odloženim plaćanjem, na kredit ili na odložene"_w,
              "čekove."_w,
              kBlank,
              "Ova opcija uključuje program koji formira i vodi evidenciju kupaca."_w,
              "Kada je isključena, kasa ne vodi evidenciju kupaca."_w,
              kBlank,
          })};
}

HelpText upis_kolicine() {
  return {"UPIS KOLIČINE POSLE SKENERA"_w,
          help_lines({
              "UPIS KOLIČINE POSLE SKENERA"_w,
              kBlank,
              "Skenerom BarCod-a vrši se automatsko pronalaženje artikla u fiskalnom uređaju"_w,
              "i upis artikla u fiskalni isečak sa šifrom, nazivom, cenom, jedinicom mere i"_w,
              "uvek sa količinom 1 (tri komada su tri skeniranja), odmah i bez mogućnosti"_w,
              "ispravke količine."_w,
              kBlank,
              "Ovo važi samo za BarCod-ove od 13 znakova. Posle kraćeg koda operater uvek"_w,
              "pritisne Enter, a zatim ponovo Enter na količini, ili upiše količinu veću"_w,
              "od 1 i Enter.",
              kBlank,
              "Male firme su ocenile da je bolje da operater posle skenera može da upiše"_w,
              "ili poveća količinu skeniranog artikla. Ova opcija to uključuje ili"_w,
              "isključuje."_w,
              kBlank,
              "VAŽNO:"_w,
              "Skener mora biti u svom fabričkom podešavanju programiran da posle svakog"_w,
              "koda pošalje Enter (CR). USB ili PS2 skeneri koji emuliraju tastaturu i"_w,
              "skeneri na serijskom portu sa dodatnim softverom ponašaju se različito."_w,
              "Obe vrste skenera programiraju se skeniranjem kodova koji su odštampani"_w,
              "u uputstvu njihovog proizvođača."_w,
              kBlank,
              "Kada je upis količine uključen, posle svakog skeniranja otvara se polje"_w,
              "za količinu; kada je isključen, artikal se upisuje sa količinom 1."_w,
              kBlank,
          })};
}

HelpText modrada() {
  return {"MOD PRODAJE RAČUNARA KASE"_w,
          help_lines({
              "MOD PRODAJE RAČUNARA KASE"_w,
              kBlank,
              "Trgovački mod rada:"_w,
              "Kupcu se izdaje fiskalni isečak, kupac plaća račun i odlazi."_w,
              kBlank,
              "Restoranski mod rada:",
              "Za svaku porudžbinu štampa se nefiskalni isečak (privremeni račun) koji"_w,
              "se čuva pod brojem stola gosta. Posle njega mogu se štampati i"_w,
              "NALOG KUHINJI i NALOG ŠANKU kao nefiskalni isečci, koje program"_w,
              "automatski razdvaja po artiklima.",
              kBlank,
              "Nefiskalni isečci štampaju se samo na GALEB FP550 printeru; sa ostalim"_w,
              "uređajima služi dodatni Windows ili POS printer."_w,
              kBlank,
              "Kada gost zatraži konačan račun, iz podataka stola štampa se jedan"_w,
              "zbirni fiskalni isečak, a pre njega se može odštampati i Račun-Faktura."_w,
              kBlank,
              "Privremeni računi mogu se čuvati i dopunjavati bez ograničenja."_w,
              "Posle zbirnog fiskalnog isečka mogu se obrisati sa stola, čime se"_w,
              "sto oslobađa, ili se mogu preneti na bilo koji drugi broj stola"_w,
              "od 1 do 100 i spojiti sa računima koji su tamo."_w,
              kBlank,
              "Trgovački mod je za prodavnice, a restoranski za ugostiteljske objekte."_w,
              kBlank,
              "Mod rada se bira jednom od dve opcije u ovom dijalogu.",
              kBlank,
              "Uključivanje/Isključivanje Restoranskog i Trgovačkog moda rada je iz ove operacije."_w,
              kBlank,
          })};
}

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

HelpText fiskalni_printer() {
  return {"KASA RADI SA PRINTEROM",
          help_lines({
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

void show(const HelpText& h) { show_help(h.text, h.title); }

}  // namespace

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
void HLP_FISKALNI_PRINTER() { show(fiskalni_printer()); }

HelpText sale_help_text(std::string_view name) {
  struct Entry {
    const char* name;
    HelpText (*make)();
  };
  static const Entry kEntries[] = {
      {"HLP_MODFP", &modfp},         {"HLP_DISP", &disp},
      {"HLP_DISP1", &disp1},         {"HLP_MODZALIHA", &modzaliha},
      {"HLP_RADSARACUNOM", &radsaracunom}, {"HLP_RADSAKUPCIMA", &radsakupcima},
      {"HLP_UPIS_KOLICINE", &upis_kolicine}, {"HLP_MODRADA", &modrada},
      {"HLP_KRADA", &krada},         {"HLP_RRADA", &rrada},
      {"HLP_FISKALNI_PRINTER", &fiskalni_printer},
  };
  for (const Entry& e : kEntries)
    if (name == e.name) return e.make();
  return {};
}

}  // namespace settings::dialogs
