/*
 * Holds the set-up help text and shows it, and the register's configuration, in boxes. The help
 * lines are built once into a static vector. setup_help_text ends each with CR LF, and C_HELP
 * shows the result in a reading box. HELP_KONFIGURACIJE_KASE builds its lines from package
 * variables on each call and joins them with ";" for a message box. C_HELP and
 * HELPKASAKONFIGURACIJA drop pending keystrokes after their box, and
 * POSTAVLJENA_KONFIGURACIJA_KASE only hands on to KASA_INI_UCITAJ with 1.
 */
#include "register/setup/setup_help.h"

#include <string>
#include <vector>

#include "platform/base/boxes.h"
#include "platform/ui/front_end.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/named_vars.h"
#include "settings/store/settings_loader.h"

namespace mostran::setup {
namespace {

// This is both the first help line and C_HELP's title when it gets no text title.
constexpr const char* kHelpTitle = "AKTIVIRANJE KASE - FORMIRANJE I AKTIVIRANJE BAZE PODATAKA KASE";

// The _w suffix from runtime/cp1250.h marks the lines that hold letters outside ASCII. The list
// has 32 entries, empty spacer lines included.
std::vector<std::string> help_text() {
  return {
      kHelpTitle,
      "",
      "Posle prve instalacije programa automatski se formira folder",
      "baze podataka kase C:\\VALMERIX\\FIRME\\FIRMA-01\\2001, koji u većini"_w,
      "slučajeva nikada nije potrebno menjati. Baza podataka kase se"_w,
      "u njemu formira počevši od dugmeta [UPIS]."_w,
      "",
      "Postupak u četiri koraka:"_w,
      "1. u polje foldera upisati ovaj folder,",
      "2. upisati podrazumevanu šifru prodajnog objekta 11,"_w,
      "3. upisati podrazumevani redni broj kase 01,",
      "4. [PROVERI] daje izveštaj da li baza kase sa ovim podacima postoji."_w,
      "",
      "Ako baza ne postoji, dugme [Aktiviranje kase] formira novu bazu",
      "podataka 2001-11-01 (folder godine, objekat, kasa). Ako baza",
      "postoji, isto dugme ponovo uređuje postojeću bazu podataka"_w,
      "2001-11-01.",
      "",
      "Posle svake izmene (folder godine sa 2001 na 2015, objekat sa 11",
      "na 01 ili kasa sa 01 na 02) treba ponovo pokrenuti [Aktiviranje kase]",
      "da bi se kasa aktivirala sa izmenjenim podacima (2015-01-02), ali",
      "se pre toga mora ručno napraviti folder"_w,
      "C:\\VALMERIX\\FIRME\\FIRMA-01\\2015.",
      "",
      "Kada se podaci kase vode po poslovnim godinama, da bi se sačuvao"_w,
      "promet svake godine, svake godine se pravi folder sa posebnom",
      "bazom podataka za tu godinu, kao u primeru.",
      "",
      "Bez te potrebe u upotrebi ostaje podrazumevana baza u folderu 2001.",
      "Samo se na početku svake poslovne godine u programu kase brišu"_w,
      "svi prometi prethodne godine (operacija BAZA PODATAKA,",
      "brisanje svih prometa).",
  };
}

// The static builds the vector on first use, so repeated help calls don't rebuild it.
const std::vector<std::string>& setup_help_lines() {
  static const std::vector<std::string> lines = help_text();
  return lines;
}

}  // namespace

// Every line gets CR LF, empty ones too, so the text ends with a line break; 32 lines give 32
// breaks.
std::string setup_help_text() {
  std::string text;
  for (const std::string& line : setup_help_lines()) text += line + "\r\n";
  return text;
}

// Any first argument that is not text, including NIL, falls back to kHelpTitle.
rt::Value C_HELP(const rt::Args& args) {
  const std::string title = args[0].is_text() ? args[0].as_text() : kHelpTitle;
  base::C__PROCITAJ(setup_help_text(), title, "", "C", "B");
  // Dropping the type-ahead after the box closes keeps keys pressed while reading from reaching
  // the next screen.
  ui::flush_keyboard();
  return {};
}

// The box gets the fixed title, and the keyboard is flushed only after HELP_KONFIGURACIJE_KASE has
// returned.
rt::Value HELPKASAKONFIGURACIJA(const rt::Args&) {
  rt::invoke(HELP_KONFIGURACIJE_KASE, {"KONFIGURACIJA KASE"});
  ui::flush_keyboard();
  return {};
}

// The variables are read at call time, so the box shows the current cObjekat_Kase, cBroj_Kase and
// DB_adresa. A variable holding no text shows as empty.
rt::Value HELP_KONFIGURACIJE_KASE(const rt::Args& args) {
  const auto text = [](const char* name) { return rt::vars::get(name).text_or(""); };
  const std::vector<std::string> lines = {
      "AKTIVAN: PRODAJNI OBJEKAT " + text("cObjekat_Kase") + " I KASA BROJ " + text("cBroj_Kase"),
      " ",
      "IZMENOM OVIH PODATAKA FORMIRA SE I AKTIVIRA SE",
      "NOVA BAZA PODATAKA ZA BROJ OBJEKTA I BROJ KASE",
      "NA LOKACIJI KNJIGOVODSTVA FIRME-POSLOVNE GODINE",
      " ",
      text("DB_adresa"),
      " ",
      "Kada program kase radi zajedno sa knjigovodstvom robe prodavnice",
      "(slanje dnevnog prometa, preuzimanje spiskova zaliha, kalkulacija,",
      "nivelacija i ostalih podataka o artiklima: nazivi, cene, količine),"_w,
      "moraju se zadati lokacija i šifra prodavnice kojoj kasa pripada"_w,
      "i redni broj kase u toj prodavnici.",
      "  ",
      "LOKACIJA OBJEKTA PRODAVNICE I ŠIFRA PRODAVNICE:"_w,
      "lokacija mora postojati na serverskom računaru kao adresa baze"_w,
      "podataka knjigovodstva, a šifra mora biti upisana u registar"_w,
      "objekata firme.",
      "  ",
      "BROJ KASE U PRODAVNICI:",
      "broj od 01 do 99, redni broj kase u firmi. Dve kase ne mogu imati",
      "isti broj, jer svaki broj ima svoju bazu podataka u kojoj se čuvaju"_w,
      "dnevni izveštaji, prometi i blokovi kase."_w,
  };
  std::string joined;
  // Puts ";" between lines and none before the first: "A", " " and "B" give "A; ;B". The box
  // splits on ";" into lines.
  for (size_t i = 0; i < lines.size(); ++i) joined += (i ? ";" : "") + lines[i];
  // A title that is not text becomes an empty title; 13 and the style letters are passed on as
  // they stand.
  base::C__PORUKA(joined, args[0].text_or(""), 13, "C", "R");
  return {};
}

rt::Value POSTAVLJENA_KONFIGURACIJA_KASE(const rt::Args&) {
  rt::invoke(settings::store::KASA_INI_UCITAJ, {1});
  return {};
}

}  // namespace mostran::setup
