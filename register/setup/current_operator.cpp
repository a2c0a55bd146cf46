#include "register/setup/current_operator.h"

#include <string>

#include "platform/base/boxes.h"
#include "platform/base/program_services.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/box_causes.h"
#include "platform/ui/front_end.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"
#include "settings/store/kasa_ini_keys.h"
#include "settings/store/kasa_ini_startup.h"
#include "settings/store/settings_loader.h"
#include "settings/tini_file.h"

namespace mostran::setup {
namespace {

// The operator record. A USER.TMP that is there but is no file to read as
// one (a folder, a FIFO, a device, a link to nothing, more than 1 MiB, no
// permission) is told and kept, and the program ends: it is never waited
// on or read without end, and the register never runs under an operator it
// could not read.
std::string read_user_tmp() {
  const std::string path = user_tmp_path();
  std::string bytes;
  const rt::Status read = rt::read_file(path, bytes, rt::kSettingsFileLimit);
  if (read.ok()) return rt::alltrim(bytes);
  if (read.kind() == rt::Status::Kind::NotFound && !rt::file_exists(path)) return {};
  settings::store::unreadable_file_box("Fajl izabranog kasira", path, "USER.TMP", read);
  base::QUIT_QUIT();
}

// Splits "NN|name|status": the number before the first "|", the status
// after the last one, the name between them, so that a name holding "|"
// stays whole. One character of the status is kept.
void publish_operator(const std::string& record) {
  const int p1 = static_cast<int>(rt::at("|", record));
  const size_t last = record.rfind('|');
  const int p2 = p1 > 0 && static_cast<int>(last) + 1 > p1 ? static_cast<int>(last) + 1 : 0;
  rt::vars::set_public("KORISNIK", rt::val(rt::substr(record, 1, p1 - 1)));
  rt::vars::set_public("KORISNIKIME", rt::substr(record, p1 + 1, p2 - p1 - 1));
  rt::vars::set_public("KORISNIKSTATUS", rt::substr(record, p2 + 1, 1));
}

std::string text_of(const char* name) { return rt::vars::get(name).text_or(""); }

std::string operator_number() { return rt::strzero(rt::vars::get("KORISNIK").number_or(0), 2); }

void show_title() {
  ui::window_title(text_of("APLIKACIJA") + " | " + text_of("KASANASLOV") + " | " + text_of("cFiskalni_Printer") +
                   " | " + text_of("broj_fiskalne_memorije"));
}

}  // namespace

std::string user_tmp_path() { return rt::resolve_in(base::GDE_EXE(), "USER.TMP"); }

rt::Value XKASIR(const rt::Args& args) {
  tables::KeepSelection keep;
  const double mode = args[0].number_or(1);

  if (!rt::file_exists(user_tmp_path()))
    if (const rt::Status written = rt::write_file_atomic(user_tmp_path(), kDefaultOperatorRecord); !written.ok())
      base::C__GRESKA("Izabrani kasir nije upisan:;" + ui::serbian_cause(written), "USER.TMP");
  publish_operator(read_user_tmp());
  if (mode == 2) return read_user_tmp();

  rt::invoke(settings::store::KASA_INIT_INI, {});
  rt::vars::set_public("KAS", rt::vars::get("cBroj_Kase"));
  rt::vars::set_public("MAG", rt::vars::get("cObjekat_Kase"));

  const std::string head = "KASA BROJ " + text_of("KAS") + " | ";
  rt::vars::set_public("KASANASLOV",
                       head + "Kasir: " + rt::alltrim(text_of("KORISNIKIME")) + " Br." + operator_number());
  show_title();
  if (mode == 3) {
    rt::vars::set_public("KASANASLOV", head + "KONOBAR: " + operator_number());
    show_title();
  }
  return rt::vars::get("KASANASLOV");
}

rt::Value XKONOBAR(const rt::Args&) { return rt::invoke(XKASIR, {3}); }

rt::Value XKONOBARCBROJ(const rt::Args&) {
  std::string bytes;
  if (!rt::read_file(user_tmp_path(), bytes, rt::kSettingsFileLimit).ok()) bytes.clear();
  const std::string number = rt::left(bytes, 2);
  return rt::alltrim(number).empty() ? std::string("05") : number;
}

rt::Value RESTORANSKI_MOD_DA_NE(const rt::Args&) {
  settings::TIniFile ini;
  ini.init(settings::store::kasa_ini_path());
  constexpr const settings::store::KasaIniKey& kMode = settings::store::kasa_ini_key("cModRada");
  const std::string mode = ini.ReadString(kMode.section, kMode.key);
  rt::vars::assign("cModRada", mode);
  return mode == "restoranski mod rada";
}

}  // namespace mostran::setup
