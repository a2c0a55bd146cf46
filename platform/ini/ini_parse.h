// The parsed view of an INI text. Pure: bytes in, a list of lines and
// sections out; no file access, so it can be fuzzed and tested on strings.
//
// How a text is read:
//  1. A line ends at CR LF, LF or a lone CR; the last line may have no end.
//  2. Blanks and tabs around a line are ignored. An empty line is Blank; a line
//     whose first byte is ";" is a Comment.
//  3. "[name]" opens a section; the name is the text up to the first "]",
//     trimmed; anything after the "]" is ignored. A "[" line without "]" is
//     Other.
//  4. Any other line holding "=" is an Entry: the key is the text before the
//     first "=", the value the text after it, both trimmed of blanks and tabs.
//     A line without "=" is Other.
//  5. Entries before the first section belong to none and are never found.
//  6. Names compare without regard to case (ASCII letters). The first section
//     of a name is the section; within it the first entry of a key is the key.
//     Later duplicates stay in the text but are never read.
// Every byte of the text is covered by exactly one line, so an edit can rebuild
// the text from the untouched lines byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ini {

enum class LineKind { Blank, Comment, Section, Entry, Other };

struct Line {
  size_t start = 0;    // offset of the line's first byte
  size_t content = 0;  // bytes of the line without its line end
  size_t next = 0;     // offset after the line end (the next line's start)
  LineKind kind = LineKind::Blank;
  std::string_view name;   // Section: its name; Entry: its key
  std::string_view value;  // Entry: its value

  bool has_line_end() const { return next > start + content; }
};

// A section: its header line and the lines after it up to the next header.
struct Section {
  std::string_view name;
  size_t header = 0;  // index of the header line
  size_t end = 0;     // index one past its last line
};

// REQUIRES: the text outlives the document (names and values point into it).
struct Document {
  std::string_view text;
  std::vector<Line> lines;
  std::vector<Section> sections;
};

Document parse(std::string_view text);

// Blanks and tabs removed at both ends.
std::string_view trim(std::string_view s);

// The first section of that name (the name is trimmed first); nullptr when none.
const Section* find_section(const Document& doc, std::string_view name);
// The first entry of that key in the section; nullptr when none.
const Line* find_entry(const Document& doc, const Section& section, std::string_view key);
// The value of section/key; std::nullopt when the section or key is missing.
std::optional<std::string_view> find_value(const Document& doc, std::string_view section, std::string_view key);

// Listings in file order, each name once (its first spelling).
std::vector<std::string> section_names(const Document& doc);
std::vector<std::string> key_names(const Document& doc, std::string_view section);
// "key=value" for each key of the section, as find_value reads it.
std::vector<std::string> key_lines(const Document& doc, std::string_view section);

// The whole number at the start of a value, as the integer read takes it:
// an optional sign and the digits after it, limited to the 32-bit range;
// 0 when the value does not start with a digit.
int32_t leading_int(std::string_view value);

}  // namespace ini
