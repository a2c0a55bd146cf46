#include "settings/store/kasa_ini_identity.h"

#include <optional>

#include "platform/base/boxes.h"
#include "platform/ini/ini_file.h"
#include "platform/ini/ini_parse.h"
#include "runtime/ascii_case.h"
#include "runtime/cp1250.h"
#include "runtime/xbase_text.h"
#include "settings/store/factory_keys.h"
#include "settings/store/kasa_ini_repair.h"

namespace settings::store {

namespace {

// A store code that names no store.
constexpr std::string_view kNoStore = "00";

std::string plain_value(std::string_view value) { return rt::alltrim(ini::unquoted(ini::trim(value))); }

bool names_nothing(const IniKey& key, const std::string& value) {
  return value.empty() || value == kNoStore || value == key.value || value == kDefaultDataFolder;
}

std::vector<IniKey> identity_keys() {
  std::vector<IniKey> out;
  for (IniKey& k : factory_keys(factory_data_folder()))
    if (k.identity) out.push_back(std::move(k));
  return out;
}

}  // namespace

std::vector<IdentityLine> identity_out_of_place(std::string_view file_text, std::string_view used_text) {
  const ini::Document used = ini::parse(used_text);
  const ini::Document file = ini::parse(file_text);
  std::vector<IdentityLine> found;
  for (const IniKey& key : identity_keys()) {
    const std::optional<std::string_view> read = ini::find_value(used, key.section, key.key);
    if (read && !plain_value(*read).empty()) continue;
    for (size_t i = 0; i < file.lines.size(); ++i) {
      const ini::Line& line = file.lines[i];
      if (line.kind != ini::LineKind::Entry || !rt::equal_ignoring_case(line.name, key.key)) continue;
      const std::string_view whole = file_text.substr(line.start, line.content);
      if (!is_text(whole) || names_nothing(key, plain_value(line.value))) continue;
      found.push_back({i + 1, std::string(ini::trim(whole))});
    }
  }
  return found;
}

void identity_kept_box(const std::string& kasa_ini, const std::string& cause, const std::vector<IdentityLine>& lines) {
  std::string text = "INI fajl\r\n" + kasa_ini;
  if (!cause.empty()) text += "\r\n" + "JE OŠTEĆEN: "_w + cause + ".";
  text += "\r\nPodaci kase koje fajl navodi nisu na svom mestu u odeljku [KASA_CFG]\r\n"
          "i bili bi zamenjeni fabričkim vrednostima:"_w;
  for (const IdentityLine& l : lines) text += "\r\nred " + std::to_string(l.line) + ": " + l.text;
  text += "\r\nNišta nije promenjeno. Ispravite fajl i ponovo pokrenite program."_w;
  base::C_GRESKA(text, "KASA.INI");
}

}  // namespace settings::store
