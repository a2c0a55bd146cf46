/*
 * Writes the factory store and register codes into KASA.INI and leaves it to replace_kept to copy
 * the old file and write the new text.
 */
#include "settings/store/default_register_switch.h"

#include <optional>

#include "platform/ini/ini_edit.h"
#include "platform/ini/ini_encoding.h"
#include "platform/ini/ini_file.h"
#include "settings/store/kasa_ini_keys.h"

namespace settings::store {

rt::Status switch_to_default_register(const std::string& kasa_ini, std::string& copy) {
  auto decide = [](std::string_view bytes) -> std::optional<std::string> {
    std::string text = ini::stored_text(bytes).text;
    bool changed = false;
    for (const KasaIniKey* key : {&kasa_ini_key("cObjekat_Kase"), &kasa_ini_key("cBroj_Kase")}) {
      std::optional<std::string> next = ini::set_value(text, key->section, key->key, key->factory.text);
      // An empty result leaves this key's text untouched.
      if (!next) continue;
      text = std::move(*next);
      changed = true;
    }
    // When neither key changed, returning nothing tells replace_kept to write no file and make no
    // copy.
    if (!changed) return std::nullopt;
    return text;
  };
  return ini::replace_kept(kasa_ini, kasa_ini + ".bak", decide, copy);
}

}  // namespace settings::store
