#include "platform/base/package_config.h"

#include "platform/ini/ini_file.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"

namespace base {
namespace {

constexpr const char* kConfigSection = "CFG";
// The parameters every configuration has, each set even when the file lacks it.
constexpr const char* kParameters[] = {"CFG_LPTPRINT"};

// A key that can name a variable: letters, digits and "_".
bool variable_name(const std::string& key) {
  if (key.empty()) return false;
  for (char c : key) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

void CFG_PROCITAJ_PARAMETRE() {
  for (const char* name : kParameters) rt::vars::set_public(name, std::string());
  const std::string file = rt::in_program_dir("VALMERIX.CFG");
  for (const std::string& key : ini::read_key_names(file, kConfigSection)) {
    if (!variable_name(key)) continue;
    rt::vars::set_public("CFG_" + key, ini::read_value(file, kConfigSection, key).value_or(""));
  }
}

std::string GDEVER() { return KASA_VERSION; }

}  // namespace base
