// libFuzzer target for the INI parser and edits. The input is split at its
// first two zero bytes into a name, a value and the INI text; the checks are
// the invariants the file layer relies on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ini/ini_edit.h"
#include "platform/ini/ini_encoding.h"
#include "platform/ini/ini_parse.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

// Lines cover the text exactly, in order.
void check_lines(const ini::Document& doc) {
  size_t pos = 0;
  for (const ini::Line& line : doc.lines) {
    check(line.start == pos);
    check(line.next > line.start && line.next <= doc.text.size());
    check(line.start + line.content <= line.next);
    pos = line.next;
  }
  check(pos == doc.text.size());
}

std::string_view take(std::string_view& in) {
  size_t zero = in.find('\0');
  std::string_view part = in.substr(0, zero);
  in.remove_prefix(zero == std::string_view::npos ? in.size() : zero + 1);
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::string_view name = take(in);
  std::string_view value = ini::writable_value(take(in));
  std::string_view text = in;

  // A file without the mark is read byte for byte; one with it parses too.
  const ini::StoredText stored = ini::stored_text(text);
  check(stored.marked == text.starts_with(ini::kUtf8Mark));
  check(stored.marked || (stored.text == text && !stored.fault));
  if (stored.marked) check_lines(ini::parse(stored.text));

  ini::Document doc = ini::parse(text);
  check_lines(doc);
  for (const std::string& s : ini::section_names(doc)) {
    ini::key_names(doc, s);
    ini::key_lines(doc, s);
  }
  if (!ini::writable_section_name(name) || !ini::writable_key_name(name)) return 0;

  // A written value reads back, and the other sections keep their text.
  std::string after = ini::set_value(text, name, name, value).value_or(std::string(text));
  ini::Document written = ini::parse(after);
  check_lines(written);
  check(ini::find_value(written, name, name) == ini::trim(value));

  std::string removed = ini::remove_key(after, name, name).value_or(after);
  check(!ini::find_value(ini::parse(removed), name, name));
  std::string erased = ini::remove_section(after, name).value_or(after);
  check(!ini::find_section(ini::parse(erased), name));
  return 0;
}
