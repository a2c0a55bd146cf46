#include "settings/store/settings_loader.h"

#include <string_view>
#include <vector>

#include "platform/base/boxes.h"
#include "platform/base/table_failure.h"
#include "platform/ini/ini_file.h"
#include "platform/ini/typed_ini.h"
#include "platform/tables/work_areas.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_text.h"
#include "settings/store/kasa_dbf.h"
#include "settings/store/settings_summary.h"
#include "settings/tini_file.h"

namespace settings::store {

namespace {

constexpr std::string_view kKasaCfg = "KASA_CFG";
constexpr std::string_view kEpsonCfg = "EPSON_CFG";
constexpr std::string_view kPrinterCfg = "PRINTER_CFG";

const char* const kDisplayOn = "Prikaz artikla na displeju ON";
const char* const kDisplayOff = "Prikaz artikla na displeju OFF";
const char* const kTotalOn = "Prikaz zbira na displeju ON";
const char* const kTotalOff = "Prikaz zbira na displeju OFF";
const char* const kDefaultBillPrinter = "printer nefiskalni";

bool blank(std::string_view s) { return rt::alltrim(s).empty(); }

// The display switch of a load: "0" when blank, and the ON text only for
// exactly "1".
void display_switch(std::string& value, std::string& shown, const char* on, const char* off) {
  if (blank(value)) value = "0";
  shown = value == "1" ? on : off;
}

}  // namespace

std::string kasa_ini_path() { return rt::in_program_dir("KASA.INI"); }

void report_kasa_ini_write_failure(std::string_view section, std::string_view key) {
  base::ini_write_failure_box("KASA.INI", section, key);
}

void unreadable_settings_box(const std::string& path, std::string_view title, const rt::Status& why) {
  unreadable_file_box("INI fajl", path, title, why);
}

void unreadable_file_box(std::string_view kind, const std::string& path, std::string_view title,
                         const rt::Status& why) {
  base::C_GRESKA(std::string(kind) + "\r\n" + path + "\r\n" + "NE MOŽE SE PROČITATI."_w + "\r\n" + why.message(),
                 title);
}

bool kasa_ini_usable() {
  const std::string path = kasa_ini_path();
  std::string bytes;
  const rt::Status read = ini::read_text(path, bytes);
  if (read.kind() == rt::Status::Kind::NotFound && !rt::file_exists(path)) {
    base::C_GRESKA("INI fajl\r\n" + path + "\r\nNE POSTOJI.", "KASA.INI");
    return false;
  }
  if (!read.ok()) {
    // Present but not readable as a settings file: never taken for an
    // empty one; the reason follows (another user's file, a folder, a FIFO,
    // a device, a file too large, a link to nothing).
    unreadable_settings_box(path, "KASA.INI", read);
    return false;
  }
  return true;
}

LoadedSettings read_settings(const TIniFile& ini) {
  LoadedSettings s;
  OptionTexts& o = s.options;
  s.cFiskalni_Printer = ini.ReadString(kPrinterCfg, "cFiskalni_Printer");
  s.fp = ini.ReadString(kPrinterCfg, "cFP");
  s.cLokacija_Prijema = ini.ReadString(kKasaCfg, "cLokacija_Prijema");
  s.cLokacija_Slanja = ini.ReadString(kKasaCfg, "cLokacija_Slanja");
  s.cObjekat_Kase = ini.ReadString(kKasaCfg, "cObjekat_Kase");
  s.cBroj_Kase = ini.ReadString(kKasaCfg, "cBroj_Kase");
  o.cModFP = ini.ReadString(kKasaCfg, "cModFP");
  o.cModZaliha = ini.ReadString(kKasaCfg, "cModZaliha");
  o.cRadSaRacunom = ini.ReadString(kKasaCfg, "cRadSaRacunom");
  o.cRadSaKupcima = ini.ReadString(kKasaCfg, "cRadSaKupcima");
  o.cModRada = ini.ReadString(kKasaCfg, "cModRada");
  o.cUpis_Kolicine = ini.ReadString(kKasaCfg, "cUpis_Kolicine");
  o.cPreskok_Redova = ini.ReadString(kEpsonCfg, "cPreskok_Redova");
  o.cTipStampe = ini.ReadString(kEpsonCfg, "cTipStampe");
  o.cTipRacuna = ini.ReadString(kEpsonCfg, "cTipRacuna");
  o.cFiokaPin = ini.ReadString(kEpsonCfg, "cFiokaPin");
  o.cFiskalni_Printer = s.cFiskalni_Printer;
  s.cStampaRacunaKupcu = ini.ReadString(kKasaCfg, "cStampaRacunaKupcu");
  s.FISKALNI_PRINTER_DISPLAY = ini.ReadString(kPrinterCfg, "FISKALNI_PRINTER_DISPLAY");
  display_switch(s.FISKALNI_PRINTER_DISPLAY, s.fpdisplay, kDisplayOn, kDisplayOff);
  s.FISKALNI_PRINTER_DISPLAY_ZBIR = ini.ReadString(kPrinterCfg, "FISKALNI_PRINTER_DISPLAY_ZBIR");
  display_switch(s.FISKALNI_PRINTER_DISPLAY_ZBIR, s.fpdisplayZbir, kTotalOn, kTotalOff);
  s.datum_rada_kase_auto = ini.ReadInteger(kKasaCfg, "datum_rada_kase_auto");
  s.datum_rada_kase = ini.ReadInteger(kKasaCfg, "datum_rada_kase");
  s.fiskalni_printer_dialog = ini.ReadBool(kPrinterCfg, "FISKALNI_PRINTER_DIALOG");
  s.derived = derive_settings(o);
  return s;
}

void publish_derived(const DerivedSettings& d) {
  using rt::vars::set_public;
  set_public("ModFP", d.ModFP);
  set_public("ModZaliha", d.ModZaliha);
  set_public("Radsaracunom", d.Radsaracunom);
  set_public("Radsakupcima", d.Radsakupcima);
  set_public("Upis_Kolicine", d.Upis_Kolicine);
  set_public("ModRada", d.ModRada);
  set_public("Fiskalni_Printer", d.Fiskalni_Printer);
  set_public("Preskok_redova", d.Preskok_redova);
  set_public("FiokaPin", d.FiokaPin);
  set_public("TipStampe", d.TipStampe);
  set_public("TipRacuna", d.TipRacuna);
}

void publish_settings(const LoadedSettings& s) {
  using rt::vars::set_public;
  const OptionTexts& o = s.options;
  set_public("cFiskalni_Printer", s.cFiskalni_Printer);
  set_public("fp", s.fp);
  set_public("cLokacija_Prijema", s.cLokacija_Prijema);
  set_public("cLokacija_Slanja", s.cLokacija_Slanja);
  set_public("cObjekat_Kase", s.cObjekat_Kase);
  set_public("cBroj_Kase", s.cBroj_Kase);
  set_public("cModFP", o.cModFP);
  set_public("cModZaliha", o.cModZaliha);
  set_public("cRadSaRacunom", o.cRadSaRacunom);
  set_public("cRadSaKupcima", o.cRadSaKupcima);
  set_public("cModRada", o.cModRada);
  set_public("cUpis_Kolicine", o.cUpis_Kolicine);
  set_public("cPreskok_Redova", o.cPreskok_Redova);
  set_public("cTipStampe", o.cTipStampe);
  set_public("cTipRacuna", o.cTipRacuna);
  set_public("cFiokaPin", o.cFiokaPin);
  set_public("cStampaRacunaKupcu", s.cStampaRacunaKupcu);
  set_public("FISKALNI_PRINTER_DISPLAY", s.FISKALNI_PRINTER_DISPLAY);
  set_public("fpdisplay", s.fpdisplay);
  set_public("FISKALNI_PRINTER_DISPLAY_ZBIR", s.FISKALNI_PRINTER_DISPLAY_ZBIR);
  set_public("fpdisplayZbir", s.fpdisplayZbir);
  set_public("datum_rada_kase_auto", s.datum_rada_kase_auto);
  set_public("datum_rada_kase", s.datum_rada_kase);
  set_public("fiskalni_printer_dialog", s.fiskalni_printer_dialog);
  publish_derived(s.derived);
}

rt::Value KASA_INI_UCITAJ(const rt::Args& args) {
  if (!kasa_ini_usable()) return rt::Value(false);
  const int mode = args[0].is_number() ? static_cast<int>(args[0].as_number()) : 0;
  const tables::KeepSelection keep;

  rt::Value object = new_tinifile(kasa_ini_path());
  rt::vars::assign("IniFile", object);
  const TIniFile& ini = *as_tinifile(object);

  LoadedSettings s = read_settings(ini);
  if (blank(s.cStampaRacunaKupcu)) {
    s.cStampaRacunaKupcu = kDefaultBillPrinter;
    // The load goes on with the default either way; the box says it is not kept.
    if (!ini.WriteString(kKasaCfg, "cStampaRacunaKupcu", s.cStampaRacunaKupcu))
      report_kasa_ini_write_failure(kKasaCfg, "cStampaRacunaKupcu");
  }

  // A missing KASA.DBF is made before the codes are published: making it sets
  // its nine variables to their defaults, and the codes of this load must win
  // over them so that the variables and the mirror follow KASA.INI.
  if (!kasa_dbf_exists()) rt::invoke(&KASA_INIT, rt::Args{});
  publish_settings(s);
  write_mirror(s);

  if (mode == 1) {
    const double bill_mode = ini::INI_READ("N", kKasaCfg, "cStampaRacunaUgostitelja", kasa_ini_path()).number_or(0);
    rt::vars::declare_private("nStampaRacunaUgostitelja", bill_mode);
    show_summary(summary_text(summary_lines(s, bill_mode)));
  }
  return rt::Value();
}

rt::Value INI_OTVORI(const rt::Args&) {
  if (!kasa_ini_usable()) return rt::Value(false);
  rt::vars::assign("IniFile", new_tinifile(kasa_ini_path()));
  return rt::Value(true);
}

rt::Value DUZINA_REDA_NEFISKALNOG_ISECKA(const rt::Args&) {
  rt::Value code = ini::INI_READ("C", kPrinterCfg, "cFP", kasa_ini_path());
  rt::vars::assign("fp", code);
  return rt::Value(receipt_line_width(code.text_or("")));
}

}  // namespace settings::store
