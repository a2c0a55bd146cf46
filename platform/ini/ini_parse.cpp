/*
 * Turns an INI text into a Document in two passes: parse splits the text into lines at CR LF, LF
 * or a lone CR and classifies each one, then groups the Section lines into ranges of line indices.
 * The lookups walk those ranges, compare names without regard to ASCII case and take the first
 * match. The listings skip any name already seen under the same comparison. Every name and value
 * is a string_view into the parsed text, so the text must outlive the Document. leading_int stands
 * apart and reads a number from a value.
 */
#include "platform/ini/ini_parse.h"

#include <limits>

#include "runtime/ascii_case.h"

namespace ini {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// start, content and next are copied unchanged, so line coverage is decided by parse alone; only
// the trimmed body before the line end decides the kind. For "[ Kasa_Cfg ] ; trailing note" the
// first ']' is at body index 11, so the name is trim(body.substr(1, 10)) = "Kasa_Cfg" and the note
// is dropped.
Line classify(std::string_view text, size_t start, size_t content, size_t next) {
  Line line;
  line.start = start;
  line.content = content;
  line.next = next;
  std::string_view body = trim(text.substr(start, content));
  if (body.empty()) {
    line.kind = LineKind::Blank;
  } else if (body.front() == ';') {
    line.kind = LineKind::Comment;
  } else if (body.front() == '[') {
    size_t close = body.find(']');
    if (close == std::string_view::npos) {
      line.kind = LineKind::Other;
    } else {
      line.kind = LineKind::Section;
      line.name = trim(body.substr(1, close - 1));
    }
  } else if (size_t eq = body.find('='); eq != std::string_view::npos) {
    line.kind = LineKind::Entry;
    line.name = trim(body.substr(0, eq));
    line.value = trim(body.substr(eq + 1));
  } else {
    line.kind = LineKind::Other;
  }
  return line;
}

// A linear scan with the same case-insensitive comparison the lookups use, so the listings take
// quadratic time in the number of distinct names.
bool listed(const std::vector<std::string_view>& seen, std::string_view name) {
  for (std::string_view s : seen)
    if (rt::equal_ignoring_case(s, name)) return true;
  return false;
}

}  // namespace

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

Document parse(std::string_view text) {
  Document doc;
  doc.text = text;
  size_t pos = 0;
  // The loop stops once pos reaches the end, so an empty text has no lines and a text ending in a
  // line end gets no empty last line.
  while (pos < text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    size_t next;
    if (end == std::string_view::npos) {
      end = next = text.size();
    } else if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') {
      next = end + 2;
    } else {
      next = end + 1;
    }
    doc.lines.push_back(classify(text, pos, end - pos, next));
    pos = next;
  }
  // Each section ends where the next header starts, and the last one runs to lines.size(). Lines
  // before the first header belong to no section, which is why entries there are never found.
  // Duplicate headers each get their own Section, but find_section returns the first.
  for (size_t i = 0; i < doc.lines.size(); ++i) {
    if (doc.lines[i].kind != LineKind::Section) continue;
    if (!doc.sections.empty()) doc.sections.back().end = i;
    doc.sections.push_back(Section{doc.lines[i].name, i, doc.lines.size()});
  }
  return doc;
}

const Section* find_section(const Document& doc, std::string_view name) {
  name = trim(name);
  for (const Section& s : doc.sections)
    if (rt::equal_ignoring_case(s.name, name)) return &s;
  return nullptr;
}

const Line* find_entry(const Document& doc, const Section& section, std::string_view key) {
  key = trim(key);
  // The search starts after the header and stops before the next header, so it only looks at this
  // section's lines.
  for (size_t i = section.header + 1; i < section.end; ++i) {
    const Line& line = doc.lines[i];
    if (line.kind == LineKind::Entry && rt::equal_ignoring_case(line.name, key)) return &line;
  }
  return nullptr;
}

std::optional<std::string_view> find_value(const Document& doc, std::string_view section, std::string_view key) {
  const Section* s = find_section(doc, section);
  if (!s) return std::nullopt;
  const Line* e = find_entry(doc, *s, key);
  if (!e) return std::nullopt;
  return e->value;
}

std::vector<std::string> section_names(const Document& doc) {
  std::vector<std::string_view> seen;
  std::vector<std::string> names;
  for (const Section& s : doc.sections) {
    if (listed(seen, s.name)) continue;
    seen.push_back(s.name);
    names.emplace_back(s.name);
  }
  return names;
}

namespace {

// The first entry of each key of the section, in file order.
std::vector<const Line*> first_entries(const Document& doc, std::string_view section) {
  std::vector<const Line*> entries;
  const Section* s = find_section(doc, section);
  if (!s) return entries;
  std::vector<std::string_view> seen;
  for (size_t i = s->header + 1; i < s->end; ++i) {
    const Line& line = doc.lines[i];
    if (line.kind != LineKind::Entry || listed(seen, line.name)) continue;
    seen.push_back(line.name);
    entries.push_back(&line);
  }
  return entries;
}

}  // namespace

std::vector<std::string> key_names(const Document& doc, std::string_view section) {
  std::vector<std::string> names;
  for (const Line* e : first_entries(doc, section)) names.emplace_back(e->name);
  return names;
}

std::vector<std::string> key_lines(const Document& doc, std::string_view section) {
  std::vector<std::string> lines;
  for (const Line* e : first_entries(doc, section)) {
    std::string line(e->name);
    line += '=';
    line += e->value;
    lines.push_back(std::move(line));
  }
  return lines;
}

int32_t leading_int(std::string_view value) {
  value = trim(value);
  bool negative = false;
  if (!value.empty() && (value.front() == '-' || value.front() == '+')) {
    negative = value.front() == '-';
    value.remove_prefix(1);
  }
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  int64_t n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') break;
    n = n * 10 + (c - '0');
    // n is capped at kMax + 1 after each digit, so a long run of digits cannot overflow int64. The
    // cap still keeps the one extra unit the negative side needs.
    if (n > kMax + 1) n = kMax + 1;
  }
  // The magnitude is at most 2147483648, so negating it gives at most the int32 minimum. The
  // positive side is clamped one lower, to 2147483647.
  if (negative) return static_cast<int32_t>(-n);
  return static_cast<int32_t>(n > kMax ? kMax : n);
}

}  // namespace ini
