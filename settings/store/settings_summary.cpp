/*
 * Builds the lines of the configuration summary from one load's settings and the restaurant bill
 * mode, joins them with ';' and shows them in a box with one OK button. Callers chain the three
 * functions in that order. Option lines are padded to a fixed byte width and end in a DA/NE flag;
 * the folder lines carry no flag.
 */
#include "settings/store/settings_summary.h"

#include "platform/base/boxes.h"
#include "runtime/cp1250.h"
#include "runtime/xbase_text.h"

namespace settings::store {

namespace {

// flagged pads to this width and adds " DA" or " NE", so the flag's space is always at byte 65,
// where the tests read it.
constexpr int kOptionWidth = 65;
// The folder line gets a wider field than the option lines, since it holds a full path.
constexpr int kFolderWidth = 70;

std::string flagged(const std::string& text, bool yes) {
  return rt::padr(text, kOptionWidth) + " " + (yes ? "DA" : "NE");
}

std::string padded(const std::string& text, int width) { return rt::padr(text, width); }

}  // namespace

// The full-bill flag is DA only for mode 0, and the date flags only for the value 2. The display
// flags are DA only for exactly "1". The year is the last four characters of cLokacija_Prijema, so
// "...\FIRMA-01\2001" shows 2001.
std::vector<std::string> summary_lines(const LoadedSettings& s, double restaurant_bill_mode) {
  const std::string rule(69, '_');
  return {
      "T R E N U T N O  S T A N J E  K O N F I G U R A C I J E  K A S E",
      rule,
      flagged("KASA RADI SA PRINTEROM      : " + s.cFiskalni_Printer, true),
      flagged("OZNAKA I (BROJ) PRINTERA    : " + s.fp + "  (" + s.derived.Fiskalni_Printer + ")", true),
      flagged("MOD RADA FISKALNOG PRINTERA : " + s.cModFP, true),
      flagged("PRODAJA ARTIKALA BEZ ZALIHA : " + s.cModZaliha, true),
      flagged("ŠTAMPA RAČUNA-FAKTURE KUPCU : "_w + s.cRadSaRacunom, true),
      flagged("RAČUN SE ŠTAMPA NA PRINTERU : "_w + s.cStampaRacunaKupcu, true),
      flagged("RAČUN SE ŠTAMPA PUN/ZBIRNO  : Pun račun - svi artikli"_w, restaurant_bill_mode == 0),
      flagged("RAD SA EVIDENCIJOM KUPACA   : " + s.cRadSaKupcima, true),
      flagged("UPIS KOLIČINE POSLE SKENERA : "_w + s.cUpis_Kolicine, true),
      flagged("MOD PRODAJE RAČUNARA KASE   : "_w + s.cModRada, true),
      " ",
      flagged("PITAJ PRE ŠTAMPE F.ISEČKA   : Dijalog: Štampaj-Vidi-Izlaz"_w, s.fiskalni_printer_dialog),
      flagged("POSTAVI DATUM RADA RUČNO    : Dijalog: Upiši datum i sat"_w, s.datum_rada_kase == 2),
      flagged("PREUZMI DATUM RADA PRINTERA : Preuzmi datum/vreme iz printera", s.datum_rada_kase_auto == 2),
      flagged("PRIKAŽI ARTIKAL NA DISPLEJU : Prodati artikal ide na displej"_w, s.FISKALNI_PRINTER_DISPLAY == "1"),
      flagged("PRIKAŽI ZBIR FI NA DISPLEJU : Zbir računa za kupca na displej"_w,
              s.FISKALNI_PRINTER_DISPLAY_ZBIR == "1"),
      "  ",
      "LOKACIJA BAZE PODATAKA KASE : FIRMA-POSLOVNAGODINA-PRODAJNIOBJEKAT",
      rule,
      padded("LOKACIJA PRODAJNOG OBJEKTA  : " + s.cLokacija_Prijema, kFolderWidth),
      padded("GODINA PRODAJNOG OBJEKTA    : " + rt::right(s.cLokacija_Prijema, 4) + " (koristiti 2001 godinu)",
             kOptionWidth),
      padded("ŠIFRA PRODAJNOG OBJEKTA     : "_w + s.cObjekat_Kase, kOptionWidth),
      padded("REDNI BROJ KASE U OBJEKTU   : " + s.cBroj_Kase, kOptionWidth),
      rule,
      "  ",
  };
}

// Puts ';' between lines and none after the last: {"a","b"} gives "a;b". A ';' inside a setting's
// text is not escaped.
std::string summary_text(const std::vector<std::string>& lines) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += ';';
    text += lines[i];
  }
  return text;
}

// "C" and "R" reach the box as its style and colour, which the tests see as "style=C colour=R".
void show_summary(const std::string& text) {
  base::ALERTBOX(text, {"   OK   "}, "KASA::KONFIGURACIJA I PODEŠAVANJE KASE ZA RAD"_w, "C", "R");
}

}  // namespace settings::store
