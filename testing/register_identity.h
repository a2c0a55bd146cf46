// Tests only: the store code, register number and data folder that a
// KASA.INI's lines name, read apart from the settings code, so that a test
// can hold a start to "what a line of the file names is never replaced by a
// factory value".
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "runtime/ascii_case.h"
#include "runtime/cp1250.h"
#include "runtime/xbase_text.h"

namespace testkit {

// Per key, the values its lines give it, wherever they stand: in
// [KASA_CFG] or another section, before the first one, or a last line
// without a line end. Factory values ("11", the default data folder) and
// "00" name nothing and are left out. A file beginning with the UTF-8 mark
// is read as UTF-8. A value holding a byte that is no text, or a letter
// Windows-1250 lacks (read as 0x01 here), names the register as much as a
// readable one. A 0x1A ending the file is the file's end.
inline std::map<std::string, std::set<std::string>> register_identity(const std::string& bytes) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  constexpr const char* kDefaultFolder = "C:\\VALMERIX\\FIRME\\FIRMA-01\\2001";
  const std::string body = bytes.ends_with('\x1A') ? bytes.substr(0, bytes.size() - 1) : bytes;
  const std::string text =
      body.starts_with(kMark) ? rt::utf8_to_cp1250(body.substr(kMark.size()), '\x01', nullptr) : body;
  std::map<std::string, std::set<std::string>> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = text.size();
    const std::string line = rt::alltrim(text.substr(at, end - at));
    at = end + 1;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string name;
    for (char ch : line.substr(0, eq))
      if (static_cast<unsigned char>(ch) >= 0x20 && ch != '\x7F') name += ch;
    for (const char* key : {"cObjekat_Kase", "cBroj_Kase", "cLokacija_Prijema"}) {
      if (!rt::equal_ignoring_case(rt::alltrim(name), key)) continue;
      const std::string value = rt::alltrim(line.substr(eq + 1));
      if (!value.empty() && value != "11" && value != "00" && value != kDefaultFolder) out[key].insert(value);
    }
  }
  return out;
}

}  // namespace testkit
