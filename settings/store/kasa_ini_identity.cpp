#include "settings/store/kasa_ini_identity.h"

#include <cstdio>
#include <optional>

#include "platform/base/boxes.h"
#include "platform/ini/ini_file.h"
#include "platform/ini/ini_parse.h"
#include "runtime/ascii_case.h"
#include "runtime/cp1250.h"
#include "runtime/xbase_text.h"
#include "settings/store/factory_keys.h"
#include "settings/store/kasa_ini_keys.h"
#include "settings/store/kasa_ini_repair.h"

namespace settings::store {

namespace {

// A store code that names no store.
constexpr std::string_view kNoStore = "00";
// The length of a store code or register number.
constexpr size_t kCodeLength = 2;

constexpr const KasaIniKey& kStore = kasa_ini_key("cObjekat_Kase");
constexpr const KasaIniKey& kRegister = kasa_ini_key("cBroj_Kase");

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

const IniKey* identity_key_named(const std::vector<IniKey>& keys, std::string_view name) {
  std::string readable;
  for (char c : name)
    if (is_text(std::string_view(&c, 1))) readable += c;
  for (const IniKey& k : keys)
    if (rt::equal_ignoring_case(ini::trim(readable), k.key)) return &k;
  return nullptr;
}

// Text of a line as a box shows it: each byte that is no text, and a tab, as <XX>.
std::string shown(std::string_view bytes) {
  std::string out;
  for (char c : ini::trim(bytes)) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b != 0x7F) {
      out += c;
      continue;
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "<%02X>", b);
    out += hex;
  }
  return out;
}

// Lines of a parsed text, as the rules below look at them.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text), doc_(ini::parse(text)) {}

  const ini::Document& doc() const { return doc_; }
  size_t size() const { return doc_.lines.size(); }
  std::string_view content(size_t i) const { return text_.substr(doc_.lines[i].start, doc_.lines[i].content); }
  std::string_view whole(size_t i) const {
    return text_.substr(doc_.lines[i].start, doc_.lines[i].next - doc_.lines[i].start);
  }
  // Ended by a CR alone, and the next line is no line of its own (no key,
  // section or comment): the CR broke a value in two.
  bool value_broken_by_cr(size_t i) const {
    const ini::Line& l = doc_.lines[i];
    return l.next == l.start + l.content + 1 && text_[l.start + l.content] == '\r' && i + 1 < size() &&
           doc_.lines[i + 1].kind == ini::LineKind::Other;
  }
  // The value cannot be taken in as it stands.
  bool unreadable(size_t i) const {
    return !is_text(content(i)) || ini::trim(doc_.lines[i].value).find('\t') != std::string_view::npos ||
           value_broken_by_cr(i);
  }
  // The line as the box names it.
  IdentityLine named(size_t i, IdentityFault fault) const {
    std::string text = shown(content(i));
    if (value_broken_by_cr(i)) text += "<0D>" + shown(content(i + 1));
    return {i + 1, std::move(text), fault};
  }
  // The first line whose bytes are `bytes` (a line a repair kept).
  std::optional<size_t> line_of(std::string_view bytes) const {
    for (size_t i = 0; i < size(); ++i)
      if (whole(i) == bytes) return i;
    return std::nullopt;
  }

 private:
  std::string_view text_;
  ini::Document doc_;
};

// The value `used` reads for the key: nullopt when missing.
std::optional<std::string> used_value(const Lines& used, const IniKey& key) {
  std::optional<std::string_view> v = ini::find_value(used.doc(), key.section, key.key);
  if (!v) return std::nullopt;
  return plain_value(*v);
}

// Lines holding a key's value the start cannot read: named when the start
// would read that line, or would put a value in place of the key.
void unreadable_lines(const Lines& file, const Lines& used, const std::vector<IniKey>& keys,
                      std::vector<IdentityLine>& found) {
  for (size_t i = 0; i < file.size(); ++i) {
    const ini::Line& line = file.doc().lines[i];
    if (line.kind != ini::LineKind::Entry || !file.unreadable(i)) continue;
    const IniKey* key = identity_key_named(keys, line.name);
    if (key == nullptr) continue;
    const ini::Section* section = ini::find_section(file.doc(), key->section);
    const bool read_here = section && ini::find_entry(file.doc(), *section, key->key) == &line;
    const std::optional<std::string> used_read = used_value(used, *key);
    if (read_here || !used_read || used_read->empty()) found.push_back(file.named(i, IdentityFault::Unreadable));
  }
}

// Lines of text giving a key a value where the used text gives it none.
void out_of_place_lines(const Lines& file, const Lines& used, const std::vector<IniKey>& keys,
                        std::vector<IdentityLine>& found) {
  for (const IniKey& key : keys) {
    const std::optional<std::string> read = used_value(used, key);
    if (read && !read->empty()) continue;
    for (size_t i = 0; i < file.size(); ++i) {
      const ini::Line& line = file.doc().lines[i];
      if (line.kind != ini::LineKind::Entry || !rt::equal_ignoring_case(line.name, key.key)) continue;
      if (file.unreadable(i) || names_nothing(key, plain_value(line.value))) continue;
      found.push_back(file.named(i, IdentityFault::OutOfPlace));
    }
  }
}

// One of the store code and the register number names a store or register,
// the other is missing, blank or cut short.
void incomplete_lines(const Lines& file, const Lines& used, const std::vector<IniKey>& keys,
                      std::vector<IdentityLine>& found) {
  const IniKey* store = identity_key_named(keys, kStore.key);
  const IniKey* number = identity_key_named(keys, kRegister.key);
  const ini::Section* section = ini::find_section(used.doc(), kKasaCfg);
  auto entry = [&](const IniKey& key) -> std::optional<size_t> {
    const ini::Line* line = section ? ini::find_entry(used.doc(), *section, key.key) : nullptr;
    if (line == nullptr) return std::nullopt;
    return static_cast<size_t>(line - used.doc().lines.data());
  };
  auto lacking = [&](const IniKey& key) {
    const std::optional<size_t> at = entry(key);
    if (!at) return true;
    const std::string value = plain_value(used.doc().lines[*at].value);
    const bool cut = *at + 1 == used.size() && !used.doc().lines[*at].has_line_end() && value.size() < kCodeLength;
    return value.empty() || cut;
  };
  auto names = [&](const IniKey& key) {
    const std::optional<std::string> v = used_value(used, key);
    return v && !names_nothing(key, *v) && !lacking(key);
  };
  auto already_named = [&](const IniKey& key) {
    for (const IdentityLine& l : found)
      if (l.line > 0 && identity_key_named(keys, file.doc().lines[l.line - 1].name) == &key) return true;
    return false;
  };
  // The line of the file that the used text's entry of the key is.
  auto file_line = [&](const IniKey& key) -> std::optional<size_t> {
    const std::optional<size_t> at = entry(key);
    return at ? file.line_of(used.whole(*at)) : std::nullopt;
  };
  for (const auto& [one, other] : {std::pair{store, number}, std::pair{number, store}}) {
    if (!names(*one) || !lacking(*other) || already_named(*other)) continue;
    if (std::optional<size_t> i = file_line(*one)) found.push_back(file.named(*i, IdentityFault::Incomplete));
    if (std::optional<size_t> i = file_line(*other))
      found.push_back(file.named(*i, IdentityFault::Incomplete));
    else
      found.push_back({0, std::string(other->key) + ": nema ga u odeljku [" + kKasaCfg + "]", IdentityFault::Incomplete});
  }
}

// The words above the lines of each fault.
std::string heading(IdentityFault fault) {
  switch (fault) {
    case IdentityFault::OutOfPlace:
      return "Podaci kase koje fajl navodi nisu na svom mestu u odeljku [KASA_CFG]\r\n"
             "i bili bi zamenjeni fabričkim vrednostima:"_w;
    case IdentityFault::Unreadable:
      return "Podaci kase u ovim redovima ne mogu se pročitati (kontrolni znak,\r\n"
             "tabulator, prelom reda ili slovo kog nema u kodnoj strani Windows-1250):"_w;
    case IdentityFault::Incomplete:
      return "Fajl navodi šifru prodajnog objekta ili broj kase, a drugi podatak\r\n"
             "nedostaje, prazan je ili je presečen:"_w;
  }
  return {};
}

}  // namespace

std::vector<IdentityLine> identity_faults(std::string_view file_text, std::string_view used_text) {
  const Lines file(file_text);
  const Lines used(used_text);
  const std::vector<IniKey> keys = identity_keys();
  std::vector<IdentityLine> found;
  out_of_place_lines(file, used, keys, found);
  unreadable_lines(file, used, keys, found);
  incomplete_lines(file, used, keys, found);
  return found;
}

void identity_kept_box(const std::string& kasa_ini, const std::string& cause, const std::vector<IdentityLine>& lines) {
  std::string text = "INI fajl\r\n" + rt::shown_path(kasa_ini);
  if (!cause.empty()) text += "\r\n" + "JE OŠTEĆEN: "_w + cause + ".";
  for (IdentityFault fault : {IdentityFault::OutOfPlace, IdentityFault::Unreadable, IdentityFault::Incomplete}) {
    bool headed = false;
    for (const IdentityLine& l : lines) {
      if (l.fault != fault) continue;
      if (!headed) text += "\r\n" + heading(fault);
      headed = true;
      text += "\r\n" + (l.line > 0 ? "red " + std::to_string(l.line) + ": " : std::string()) + l.text;
    }
  }
  text += "\r\nNišta nije promenjeno. Ispravite fajl i ponovo pokrenite program."_w;
  base::C_GRESKA(text, "KASA.INI");
}

}  // namespace settings::store
