/*
 * Keeps the process's server registration in three stages. CREATE_SERVER_UPIS records the seven
 * values and mirrors them into the public server variables, DB_PUT copies the record to the
 * committed stage, and BAZA copies the committed stage to the current database, so only that order
 * makes a registration current. FI_FIRMA and FI_GODINA read the firm and year back from
 * DB_adresa's folder path.
 */
#include "platform/package/valmerixs.h"

#include <string>

#include "runtime/named_vars.h"
#include "runtime/xbase_text.h"

namespace package {
namespace {

// Same order as the Registration array and CREATE_SERVER_UPIS's arguments: index i names the same
// variable in all three.
constexpr const char* kServerVariables[] = {"DB_adresa", "DB_firma",  "DB_naziv", "DB_godina",
                                            "DB_objekt", "DB_objeko", "DB_kivo"};

// The registration recorded, committed by __DB_PUT, and made the server's
// current database by __BAZA.
Registration& registration() {
  static Registration r;
  return r;
}
Registration& committed() {
  static Registration r;
  return r;
}
Registration& current() {
  static Registration r;
  return r;
}

// The parts of DB_adresa split at "\" and "/".
std::string folder_part_after(std::string_view marker) {
  // Separators become "\" and all is uppercased, so "/srv/firme/firma-02/2024" becomes
  // "\SRV\FIRME\FIRMA-02\2024" and the marker matches either spelling.
  const std::string folder = rt::upper(rt::strtran(rt::vars::get("DB_adresa").text_or(""), "/", "\\"));
  const size_t at = folder.find(marker);
  if (at == std::string::npos) return {};
  const size_t start = at + marker.size();
  const size_t end = folder.find('\\', start);
  // The part runs from after the marker to the next "\" or the end, here "02".
  return folder.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

rt::Value CREATE_SERVER_VARIJABLE(const rt::Args&) {
  for (const char* name : kServerVariables) {
    // A variable holding a number, such as DB_kivo = 3, becomes "".
    rt::vars::set_public(name, rt::vars::get(name).text_or(""));
  }
  return {};
}

rt::Value FI_FIRMA(const rt::Args&) { return folder_part_after("\\FIRMA-"); }

rt::Value FI_GODINA(const rt::Args&) {
  const std::string firm = folder_part_after("\\FIRMA-");
  if (firm.empty()) return std::string();
  // The year is the part after "\FIRMA-02\", e.g. "2024"; with no firm part there is no year.
  return folder_part_after("\\FIRMA-" + firm + "\\");
}

rt::Value CREATE_SERVER_UPIS(const rt::Args& args) {
  Registration r;
  for (size_t i = 0; i < r.size(); ++i) {
    r[i] = rt::to_text(args[i]);
    // A NIL argument is stored as "", not as its text form.
    if (args[i].is_nil()) r[i].clear();
    rt::vars::set_public(kServerVariables[i], r[i]);
  }
  registration() = r;
  return {};
}

rt::Value DB_PUT(const rt::Args&) {
  committed() = registration();
  return true;
}

rt::Value BAZA(const rt::Args&) {
  current() = committed();
  return true;
}

const Registration& last_registration() { return registration(); }

const Registration& current_database() { return current(); }

}  // namespace package
