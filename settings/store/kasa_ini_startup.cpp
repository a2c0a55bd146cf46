#include "settings/store/kasa_ini_startup.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/base/boxes.h"
#include "platform/ini/ini_encoding.h"
#include "platform/ini/ini_file.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/program_end.h"
#include "runtime/xbase_text.h"
#include "settings/store/comport_default.h"
#include "settings/store/data_folder_check.h"
#include "settings/store/kasa_ini_factory.h"
#include "settings/store/kasa_ini_identity.h"
#include "settings/store/kasa_ini_keys.h"
#include "settings/store/kasa_ini_repair.h"
#include "settings/store/settings_loader.h"

namespace settings::store {

namespace {

constexpr const char* kComportName = "ComPort.ini";

void call_driver(const char* name, const rt::Args& args = {}) { rt::call(name, args); }

std::string comport_ini_path() { return rt::in_program_dir(kComportName); }

// Not there at all: no file and no link under the name (a link to nothing
// is there, and is told rather than replaced).
bool missing(const rt::Status& read, const std::string& path) {
  return read.kind() == rt::Status::Kind::NotFound && !rt::file_exists(path);
}

void damaged_box(const std::string& path, const std::string& cause, const std::vector<std::string>& after) {
  std::string text = "INI fajl\r\n" + rt::shown_path(path) + "\r\n" + "JE OŠTEĆEN: "_w + cause + ".";
  for (const std::string& line : after) text += "\r\n" + line;
  base::C_GRESKA(text, "KASA.INI");
}

// A settings file read as UTF-8 and now stored in Windows-1250: said once,
// by the write that did it.
void unmarked_box(const std::string& file, const std::string& copy) {
  const size_t slash = file.find_last_of('/');
  base::C_PORUKA("INI fajl\r\n" + file +
                     "\r\nbio je sačuvan kao UTF-8 (sa oznakom na početku);\r\n"
                     "sada je sačuvan u kodnoj strani Windows-1250, bez oznake.\r\n"
                     "Prethodni sadržaj sačuvan je u fajlu\r\n"_w +
                     copy,
                 slash == std::string::npos ? file : file.substr(slash + 1));
}

// The repair of a damaged KASA.INI, said in its box; the program ends, so
// that nobody works under factory settings unawares, and the next start
// loads the repaired file. Never where it would write away the register's
// identity, and never through a link: the file it names stays as it is,
// and is named. Returns only when another start repaired the file first:
// the caller reads it again.
void repair_damaged(const std::string& kasa_ini, const ini::StoredText& stored, const std::string& comport_ini) {
  const std::string cause = damage_cause(find_damage(stored), stored.fault);
  if (rt::is_link(kasa_ini)) {
    damaged_box(kasa_ini, cause,
                {"To je veza (link) na fajl", rt::shown_path(rt::real_path(kasa_ini)),
                 "Ništa nije promenjeno. Popravite taj fajl i ponovo pokrenite program."_w});
    rt::end_program();
  }
  const Repair repair = repair_kasa_ini(kasa_ini, comport_ini);
  switch (repair.outcome) {
    case Repair::Outcome::NotNeeded:
      return;
    case Repair::Outcome::IdentityKept:
      identity_kept_box(kasa_ini, damage_cause(repair.bytes), repair.identity);
      break;
    case Repair::Outcome::Failed:
      damaged_box(kasa_ini, cause, {"Popravka nije uspela:", rt::shown_path(repair.failure.message())});
      break;
    case Repair::Outcome::Repaired:
      damaged_box(kasa_ini, damage_cause(repair.bytes),
                  {"Podešavanja koja nedostaju vraćena su na fabričke vrednosti;"_w,
                   "prethodni sadržaj sačuvan je u fajlu"_w, rt::shown_path(repair.copy),
                   "Proverite podešavanja i ponovo pokrenite program."_w});
      break;
  }
  rt::end_program();
}

// How many times a start reads KASA.INI again after another start repaired
// it, before it takes the file as it finds it.
constexpr int kRepairRounds = 3;

}  // namespace

rt::Value KASA_INIT_INI(const rt::Args&) {
  ini::set_unmarked_notice(&unmarked_box);
  const std::string kasa_ini = kasa_ini_path();
  std::string bytes;
  rt::Status read = ini::read_bytes(kasa_ini, bytes);
  // A folder, FIFO, device or oversized file in KASA.INI's place, or a link
  // to nothing, is told and kept; nothing is written in its place.
  if (!read.ok() && !missing(read, kasa_ini)) {
    unreadable_settings_box(kasa_ini, "KASA.INI", read);
    rt::end_program();
  }
  if (!read.ok()) {
    rt::invoke(&KASA_INI_KREIRAJ, rt::Args{});
    // A program folder that cannot be written (another user's, read-only,
    // missing) is told as such, with the system's reason, never as a
    // missing file.
    if (rt::Status made = last_factory_write(); !made.ok()) {
      base::C_GRESKA("Upis u KASA.INI nije uspeo:\r\n" + rt::shown_path(made.message()), "KASA.INI");
      rt::end_program();
    }
    (void)ini::read_bytes(kasa_ini, bytes);
  }

  const std::string comport_ini = comport_ini_path();
  std::string serial;
  if (rt::Status port = ini::read_text(comport_ini, serial); !port.ok()) {
    if (!missing(port, comport_ini)) {
      unreadable_settings_box(comport_ini, "ComPort.INI", port);
      rt::end_program();
    }
    rt::invoke(&COMPORT_INI_KREIRAJ, rt::Args{});
    if (!rt::file_exists(comport_ini)) call_driver("UCITAJPORT");
  }

  rt::vars::declare_private("IniFile");
  rt::vars::declare_private("KasaIni", kasa_ini);
  rt::vars::declare_private("ComIni", comport_ini);

  ini::StoredText stored = ini::stored_text(bytes);
  for (int round = 0; round < kRepairRounds && find_damage(stored) != IniDamage::None; ++round) {
    repair_damaged(kasa_ini, stored, comport_ini);
    (void)ini::read_bytes(kasa_ini, bytes);
    stored = ini::stored_text(bytes);
  }
  rt::vars::set_public("fp", read_kasa_ini(kasa_ini_key("cFP"), kasa_ini));
  // Store code, register number or data folder out of their place, not to
  // be read, or one of the codes without the other: the start would run as
  // another register, and the fall-back to the default database would write
  // the factory ones over them.
  if (std::vector<IdentityLine> kept = identity_faults(stored.text, stored.text); !kept.empty()) {
    identity_kept_box(kasa_ini, "", kept);
    rt::end_program();
  }

  const std::string location = read_kasa_ini(kasa_ini_key("cLokacija_Prijema"), kasa_ini).text_or("");
  if (std::optional<ForeignFolder> foreign = foreign_data_folder(location)) {
    foreign_folder_box(*foreign);
    rt::end_program();
  }

  rt::Value loaded = rt::invoke(&KASA_INI_UCITAJ, rt::Args{});
  if (loaded.is_logical() && !loaded.as_logical()) rt::end_program();
  return rt::Value();
}

}  // namespace settings::store
