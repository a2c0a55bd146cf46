#include "settings/store/settings_loader.h"

#include <string_view>
#include <vector>

#include "platform/base/boxes.h"
#include "platform/base/table_failure.h"
#include "platform/ini/ini_file.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/box_causes.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_text.h"
#include "settings/store/kasa_dbf.h"
#include "settings/store/kasa_ini_keys.h"
#include "settings/store/settings_summary.h"
#include "settings/tini_file.h"

namespace settings::store {

namespace {

// A load that finds it blank writes its factory value.
constexpr const KasaIniKey& kBillPrinter = kasa_ini_key("cStampaRacunaKupcu");

const char* const kDisplayOn = "Prikaz artikla na displeju ON";
const char* const kDisplayOff = "Prikaz artikla na displeju OFF";
const char* const kTotalOn = "Prikaz zbira na displeju ON";
const char* const kTotalOff = "Prikaz zbira na displeju OFF";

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
  base::ini_write_failure_box("KASA.INI", section, key, kasa_ini_path());
}

void report_kasa_ini_write_failure(const KasaIniKey& key) { report_kasa_ini_write_failure(key.section, key.key); }

void unreadable_settings_box(const std::string& path, std::string_view title, const rt::Status& why) {
  unreadable_file_box("INI fajl", path, title, why);
}

void unreadable_file_box(std::string_view kind, const std::string& path, std::string_view title,
                         const rt::Status& why) {
  base::C_GRESKA(std::string(kind) + "\r\n" + rt::shown_path(path) + "\r\n" + "NE MOŽE SE PROČITATI."_w + "\r\n" +
                     ui::serbian_cause(why),
                 title);
}

bool kasa_ini_usable() {
  const std::string path = kasa_ini_path();
  std::string bytes;
  const rt::Status read = ini::read_text(path, bytes);
  if (read.kind() == rt::Status::Kind::NotFound && !rt::file_exists(path)) {
    base::C_GRESKA("INI fajl\r\n" + rt::shown_path(path) + "\r\nNE POSTOJI.", "KASA.INI");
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
  for (const KasaIniKey& k : kKasaIniKeys) {
    const LoadedAs& into = k.loaded;
    if (into.text != nullptr) s.*into.text = ini.ReadString(k.section, k.key);
    if (into.number != nullptr) s.*into.number = ini.ReadInteger(k.section, k.key);
    if (into.logical != nullptr) s.*into.logical = ini.ReadBool(k.section, k.key);
  }
  display_switch(s.FISKALNI_PRINTER_DISPLAY, s.fpdisplay, kDisplayOn, kDisplayOff);
  display_switch(s.FISKALNI_PRINTER_DISPLAY_ZBIR, s.fpdisplayZbir, kTotalOn, kTotalOff);
  s.derived = derive_settings(s);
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
  for (const KasaIniKey& k : kKasaIniKeys) {
    const LoadedAs& from = k.loaded;
    if (from.text != nullptr) set_public(from.variable, s.*from.text);
    if (from.number != nullptr) set_public(from.variable, s.*from.number);
    if (from.logical != nullptr) set_public(from.variable, s.*from.logical);
  }
  set_public("fpdisplay", s.fpdisplay);
  set_public("fpdisplayZbir", s.fpdisplayZbir);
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
    s.cStampaRacunaKupcu = kBillPrinter.factory.text;
    // The load goes on with the default either way; the box says it is not kept.
    if (!ini.WriteString(kBillPrinter.section, kBillPrinter.key, s.cStampaRacunaKupcu))
      report_kasa_ini_write_failure(kBillPrinter);
  }

  // A missing KASA.DBF is made before the codes are published: making it sets
  // its nine variables to their defaults, and the codes of this load must win
  // over them so that the variables and the mirror follow KASA.INI.
  if (!kasa_dbf_exists()) rt::invoke(&KASA_INIT, rt::Args{});
  publish_settings(s);
  write_mirror(s);

  if (mode == 1) {
    const double bill_mode = read_kasa_ini(kasa_ini_key("cStampaRacunaUgostitelja"), kasa_ini_path()).number_or(0);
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
  rt::Value code = read_kasa_ini(kasa_ini_key("cFP"), kasa_ini_path());
  rt::vars::assign("fp", code);
  return rt::Value(receipt_line_width(code.text_or("")));
}

}  // namespace settings::store
