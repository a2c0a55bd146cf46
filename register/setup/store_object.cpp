/*
 * Ties the register to a store in the firm's bookkeeping and keeps the chosen store as one line in
 * a per-user KASAOBJEKAT.CFG. KASA_KONTROLA_OBJEKTA reloads KASA.INI and checks that the
 * register's data folder equals the bookkeeping folder DB_adresa. It then looks the store code up
 * in the store list SP_OB.DBF and writes that record's code, name and kind to the per-user file.
 * NAZIV_OBJEKTA and UPIS_OBJEKAT_BROJKASE_U_KASA_INI read that line back, and the latter writes
 * its two-digit code into KASA.INI as both store and register number. Package variables such as
 * MAG, KAS and cfg_osifra, cfg_onaziv and cfg_otip carry values between these steps.
 */
#include "register/setup/store_object.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/boxes.h"
#include "platform/base/held_table.h"
#include "platform/base/table_failure.h"
#include "platform/base/program_services.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/front_end.h"
#include "register/setup/sales_screen_restart.h"
#include "register/setup/setup_texts.h"
#include "register/table_names.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_compare.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"
#include "settings/store/kasa_ini_keys.h"
#include "settings/store/kasa_ini_startup.h"
#include "settings/store/settings_loader.h"
#include "settings/tini_file.h"

namespace mostran::setup {
namespace {

// The pitch of the tone that refuse sounds before each error box.
constexpr double kAlarmHz = 3000;
// Thirteen spaces indent the folder lines in the boxes below the text that names them.
const std::string kThirteen(13, ' ');

// Always returns false, so a check can end with `return refuse(...)` as its result.
bool refuse(const std::vector<std::string>& lines, std::string_view title = {}) {
  ui::tone(kAlarmHz);
  base::C__GRESKA(join(lines), title);
  return false;
}

// Rejects empty, "." and "..", and any name holding a slash, backslash or NUL, so the user's name
// stays one folder under the program folder. The explicit length 3 keeps the NUL in the set, where
// a plain C string would end before it.
bool usable_folder_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// Returns empty when the user has no usable folder or the file can't be read; otherwise it returns
// the whole file, trimmed.
std::string read_store_object() {
  const std::string path = store_object_file();
  std::string bytes;
  if (path.empty() || !rt::read_file(path, bytes).ok()) return {};
  return rt::alltrim(bytes);
}

// val reads the line's leading number, so "7 Centar P" gives "07". An empty or non-numeric line
// gives "00", which the callers take as no store recorded.
std::string recorded_code(const std::string& line) { return rt::strzero(rt::val(line), 2); }

// Finds the record of `code` in SP_OB.DBF (record order, exact comparison).
// Failed: the list could not be opened or read through, `failure` says why.
enum class Lookup { Found, NotFound, Failed };
// Opens the list shared and in a new area, so the caller's open tables stay as they were. A match
// copies SIFRA_, NAZIV1_ and OZNAK_ into cfg_osifra, cfg_onaziv and cfg_otip.
Lookup find_store(const std::string& code, tables::Status& failure) {
  tables::UseOptions options;
  options.exclusive = false;
  options.new_area = true;
  failure = base::use_table("SP_OB.DBF", options);
  if (!failure.ok()) return Lookup::Failed;
  Lookup result = Lookup::NotFound;
  failure = tables::go_top();
  // A failed go_top or skip ends the loop with failure set, so a read error before any match is
  // reported as Failed, not NotFound.
  for (; failure.ok() && !tables::eof(); failure = tables::skip(1)) {
    if (rt::text_equal_exact(tables::field_text_as_stored("SIFRA_"), code)) {
      rt::vars::assign("cfg_osifra", tables::field_get("SIFRA_"));
      rt::vars::assign("cfg_onaziv", tables::field_get("NAZIV1_"));
      rt::vars::assign("cfg_otip", tables::field_get("OZNAK_"));
      result = Lookup::Found;
      break;
    }
  }
  (void)tables::close_area();  // only read
  // A match breaks out before the next skip, so failure is still ok and Found comes back.
  return failure.ok() ? result : Lookup::Failed;
}

}  // namespace

// Returns empty when the trimmed user name fails usable_folder_name; otherwise it returns
// KASAOBJEKAT.CFG in the user's folder under the program folder.
std::string store_object_file() {
  const std::string user = rt::alltrim(base::USER_NAME());
  if (!usable_folder_name(user)) return {};
  return rt::resolve_in(base::GDE_EXE(), user + "\\KASAOBJEKAT.CFG");
}

// Builds the code, a space, the name padded or cut to 25 characters, a space and the kind: "07",
// "Centar", "P" gives "07 Centar" plus 19 spaces, then " P".
std::string store_object_line(const std::string& code, const std::string& name, const std::string& kind) {
  return code + " " + rt::padr(name, 25) + " " + kind;
}

// The folder's creation error is ignored, since the atomic write then fails and its message goes
// into the box. With no usable path, the box names the user instead.
bool record_store_object(const std::string& line) {
  const std::string path = store_object_file();
  std::string why = base::USER_NAME();  // the user has no folder of its own
  if (!path.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    rt::Status written = rt::write_file_atomic(path, line);
    if (written.ok()) return true;
    why = written.message();
  }
  base::C__GRESKA("Izabrani objekat nije upisan:;" + why, "KASAOBJEKAT.CFG");
  return false;
}

rt::Value KASA_KONTROLA_OBJEKTA(const rt::Args&) {
  tables::KeepSelection keep;
  // Reloads KASA.INI so that MAG and KAS copy the current store and register.
  rt::invoke(settings::store::KASA_INIT_INI, {});
  rt::vars::assign("MAG", rt::vars::get("cObjekat_Kase"));
  rt::vars::assign("KAS", rt::vars::get("cBroj_Kase"));
  const std::string location = rt::alltrim(text("cLokacija_Prijema"));
  const std::string bookkeeping = rt::alltrim(text("DB_adresa"));
  const std::string head = "KASA NIJE POVEZANA NA KNJIGOVODSTVO FIRME";

  // The checks run in a fixed order: the folders must match, the folder must exist, then the store
  // list must exist. So each box names the first thing that is wrong.
  if (!rt::text_equal(location, bookkeeping)) {
    return refuse({head, " ", "U konfiguraciji Kase lokacija knjigovodstva firme", kThirteen + location,
                   "nije tačno zadata. Lokacija baze knjigovodstva je"_w, kThirteen + bookkeeping});
  }
  if (location.empty() || !rt::file_exists(location)) {
    return refuse({head, " ", "Nije nađena BAZA PODATAKA knjigovodstva firme i"_w,
                   "nije nađena zadata lokacija baze podataka firme:"_w, kThirteen + location});
  }
  // Takes the bare name, the same one find_store opens, so both resolve it the same way.
  if (!rt::file_exists("SP_OB.DBF")) {
    return refuse({head, " ", "Nije aktiviran REGISTAR OBJEKATA firme i nema objekata",
                   "na zadatoj lokaciji baze podataka knjigovodstva firme", kThirteen + bookkeeping});
  }
  const std::string mag = text("MAG");
  tables::Status failure;
  switch (find_store(mag, failure)) {
    case Lookup::Found:
      break;
    case Lookup::Failed:
      // A table held by another program was reported already, so only other failures get a box
      // here; both cases return false.
      if (!base::held_by_another(failure)) base::table_failure_box(failure, "Spisak objekata");  // else told already
      return false;
    case Lookup::NotFound:
      return refuse({"U knjigovodstvu firme ne postoji Prodavnica sa zadatom šifrom "_w + mag, " ",
                     "Kasa Broj " + text("KAS") + " je konfigurisana za rad u prodajnom objektu " + mag,
                     "U Registru objekata firme ne postoji upisan objekat sa šifrom "_w + mag, " ",
                     "U programu za konfiguraciju kase treba zadati drugu šifru Prodavnice"_w,
                     "ili u Registru objekata firme treba otvoriti Prodavnicu sa šifrom "_w + mag},
                    "Pogrešna konfiguracija prodajnog objekta"_w);
  }
  // Runs only after a match, from the variables find_store set. Its result is the function's
  // result.
  return record_store_object(store_object_line(text("cfg_osifra"), text("cfg_onaziv"), text("cfg_otip")));
}

// "07 Centar  P" gives "07 Centar  P", with name and kind trimmed from position 4 on. With no
// recorded line the code "00" is cleared, and the result is a single space.
rt::Value NAZIV_OBJEKTA(const rt::Args&) {
  const std::string line = read_store_object();
  std::string code = recorded_code(line);
  if (code == "00") code.clear();
  return code + " " + rt::alltrim(rt::substr(line, 4, 50));
}

rt::Value UPIS_OBJEKAT_BROJKASE_U_KASA_INI(const rt::Args&) {
  rt::invoke(settings::store::KASA_INIT_INI, {});
  rt::vars::assign("KAS", rt::vars::get("cBroj_Kase"));
  rt::vars::assign("MAG", rt::vars::get("cObjekat_Kase"));
  const std::string location = text("cLokacija_Prijema");

  std::string code = recorded_code(read_store_object());
  // With no store recorded, the code falls back to "11".
  if (code == "00") code = "11";
  const std::string folder = rt::alltrim(location);
  // The code must pass safe_file_code before it goes into file names. Code "07" needs both
  // KROBA_07.DBF and KASA_07.DBF in the data folder.
  const bool present = safe_file_code(code) && rt::file_exists(folder + "\\KROBA_" + code + ".DBF") &&
                       rt::file_exists(folder + "\\KASA_" + code + ".DBF");
  if (!present) {
    base::C__GRESKA("Nije aktivirana kasa " + code + ";za prodajni objekat  " + code,
                    "STOP rad sa više prodajnih objekata"_w, {}, "CB", "R");
    return {};
  }

  // The one code serves as MAG, as the register number and as the store object.
  rt::vars::assign("MAG", code);
  rt::vars::assign("cBroj_Kase", code);
  rt::vars::assign("cObjekat_Kase", code);
  // The declaration gives INI_OTVORI's handle a variable private to this call.
  rt::vars::declare_private("IniFile");
  if (rt::invoke(settings::store::INI_OTVORI, {}).logical_or(false)) {
    if (settings::TIniFile* ini = settings::as_tinifile(rt::vars::get("IniFile"))) {
      // The first key the file refuses stops the move; the reload below puts
      // the variables back to what the file names.
      using settings::store::kasa_ini_key;
      const std::pair<const settings::store::KasaIniKey&, const std::string&> keys[] = {
          {kasa_ini_key("cBroj_Kase"), code},
          {kasa_ini_key("cObjekat_Kase"), code},
          {kasa_ini_key("cLokacija_Prijema"), location},
          {kasa_ini_key("cLokacija_Slanja"), location}};
      for (const auto& [key, value] : keys)
        if (!ini->WriteString(key.section, key.key, value)) {
          settings::store::report_kasa_ini_write_failure(key);
          break;
        }
    }
  } else {
    // When KASA.INI can't be opened, a box names it, and the reload below still runs.
    base::C_GRESKA("KASA.INI");
  }
  rt::invoke(settings::store::KASA_INIT_INI, {});
  return {};
}

rt::Value PROMENA_OBJEKAT_BROJKASE(const rt::Args& args) {
  if (!rt::invoke(LISTBOX_IOB, {}).logical_or(false)) return false;
  rt::invoke(UPIS_OBJEKAT_BROJKASE_U_KASA_INI, {});
  if (args[1].number_or(0) == 2) rt::invoke(RESTART_KASE, {args[0]});
  return true;
}

}  // namespace mostran::setup
