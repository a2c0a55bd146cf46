/*
 * Edits INI text by splicing byte ranges. parse() yields lines with byte offsets (start, next) and
 * sections with line indexes (header, end); the edits copy the text around those offsets
 * untouched. set_value rewrites an existing entry in place, appends a new one after its section's
 * last non-blank line, or appends a whole new section. remove_key and remove_section cut out every
 * matching span and copy the gaps between them. Callers are expected to check names and values
 * with the writable_ functions before calling set_value.
 */
#include "platform/ini/ini_edit.h"

#include "platform/ini/ini_parse.h"
#include "runtime/ascii_case.h"

namespace ini {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool holds_any(std::string_view name, std::string_view bytes) {
  return name.find_first_of(bytes) != std::string_view::npos;
}

// The text before `at`, with a line end added when it stops inside a line.
std::string head_ending_a_line(std::string_view text, size_t at) {
  std::string out(text.substr(0, at));
  // "a=1" with no line end becomes "a=1\r\n" before anything is added. An empty head stays empty,
  // so an empty file gains no leading blank line.
  if (!out.empty() && out.back() != '\n' && out.back() != '\r') out += kLineEnd;
  return out;
}

std::string entry_line(std::string_view key, std::string_view value) {
  std::string line(key);
  line += '=';
  line += value;
  line += kLineEnd;
  return line;
}

}  // namespace

// The length 6 keeps the NUL byte in the set; the literal alone would stop at "\0".
bool writable_section_name(std::string_view name) { return !holds_any(trim(name), std::string_view("\r\n[]=\0", 6)); }

bool writable_key_name(std::string_view name) {
  name = trim(name);
  // An empty key passes this check.
  return !holds_any(name, std::string_view("\r\n[]=\0", 6)) && (name.empty() || name.front() != ';');
}

// "a\r\nb" is written as "a".
std::string_view writable_value(std::string_view value) { return value.substr(0, value.find_first_of("\r\n")); }

std::optional<std::string> set_value(std::string_view text, std::string_view section, std::string_view key,
                                     std::string_view value) {
  section = trim(section);
  key = trim(key);
  Document doc = parse(text);
  const Section* s = find_section(doc, section);
  if (!s) {
    std::string out = head_ending_a_line(text, text.size());
    out += '[';
    out += section;
    out += ']';
    out += kLineEnd;
    out += entry_line(key, value);
    return out;
  }
  if (const Line* e = find_entry(doc, *s, key)) {
    // The same value gives no new text. A different value keeps the file's own spelling of the key
    // through e->name.
    if (e->value == value) return std::nullopt;
    std::string out(text.substr(0, e->start));
    // The whole line from start to next is replaced, so its old line end becomes CR LF.
    out += entry_line(e->name, value);
    out += text.substr(e->next);
    return out;
  }
  // If the section has only blank lines, `last` stays on the header. For "[A]\r\nx=1\r\n\r\n[B]"
  // the new line goes after x=1, and the blank line stays before [B].
  size_t last = s->header;
  for (size_t i = s->header + 1; i < s->end; ++i)
    if (doc.lines[i].kind != LineKind::Blank) last = i;
  size_t at = doc.lines[last].next;
  std::string out = head_ending_a_line(text, at);
  out += entry_line(key, value);
  out += text.substr(at);
  return out;
}

std::optional<std::string> remove_key(std::string_view text, std::string_view section, std::string_view key) {
  Document doc = parse(text);
  const Section* s = find_section(doc, section);
  if (!s) return std::nullopt;
  key = trim(key);
  std::string out;
  size_t kept_from = 0;
  bool removed = false;
  for (size_t i = s->header + 1; i < s->end; ++i) {
    const Line& line = doc.lines[i];
    // Each matching entry is skipped from its start to its next, and kept_from moves past it, so
    // several copies of the key are all removed in one pass.
    if (line.kind != LineKind::Entry || !rt::equal_ignoring_case(line.name, key)) continue;
    out += text.substr(kept_from, line.start - kept_from);
    kept_from = line.next;
    removed = true;
  }
  if (!removed) return std::nullopt;
  out += text.substr(kept_from);
  return out;
}

std::optional<std::string> remove_section(std::string_view text, std::string_view section) {
  Document doc = parse(text);
  section = trim(section);
  std::string out;
  size_t kept_from = 0;
  bool removed = false;
  for (const Section& s : doc.sections) {
    if (!rt::equal_ignoring_case(s.name, section)) continue;
    size_t from = doc.lines[s.header].start;
    // In the last section, end is past the final line, so the cut runs to the end of the text.
    size_t to = s.end < doc.lines.size() ? doc.lines[s.end].start : text.size();
    out += text.substr(kept_from, from - kept_from);
    kept_from = to;
    removed = true;
  }
  if (!removed) return std::nullopt;
  out += text.substr(kept_from);
  return out;
}

}  // namespace ini
