/*
 * Byte-string implementations of the xBase text functions: padding, trimming, substrings, search,
 * replacement, upper-casing, token splitting and value-to-text conversion. Each function builds a
 * new std::string from string_view slices. The 1-based xBase positions become 0-based offsets only
 * at the edges: in start_offset for SUBSTR and through pos + 1 in AT.
 */
#include "runtime/xbase_text.h"

#include "runtime/xbase_date.h"
#include "runtime/xbase_number.h"

namespace rt {

std::string padr(std::string_view text, int width, char fill) {
  // Widths below 1 return early, since the cast below would turn them into a huge size_t. padl and
  // padc do the same.
  if (width < 1) return "";
  size_t w = static_cast<size_t>(width);
  if (text.size() >= w) return std::string(text.substr(0, w));
  return std::string(text) + std::string(w - text.size(), fill);
}

std::string padl(std::string_view text, int width, char fill) {
  if (width < 1) return "";
  size_t w = static_cast<size_t>(width);
  if (text.size() >= w) return std::string(text.substr(0, w));
  return std::string(w - text.size(), fill) + std::string(text);
}

std::string padc(std::string_view text, int width, char fill) {
  if (width < 1) return "";
  size_t w = static_cast<size_t>(width);
  if (text.size() >= w) return std::string(text.substr(0, w));
  // The left side gets the smaller half: "ab" in 5 leaves 3 bytes, 1 before and 2 after.
  size_t before = (w - text.size()) / 2;
  return std::string(before, fill) + std::string(text) + std::string(w - text.size() - before, fill);
}

std::string ltrim(std::string_view text) {
  // Only 0x20 is skipped, so tabs, CR and LF stay.
  size_t first = text.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string rtrim(std::string_view text) {
  size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string alltrim(std::string_view text) { return ltrim(rtrim(text)); }

std::string left(std::string_view text, int count) {
  if (count < 1) return "";
  return std::string(text.substr(0, static_cast<size_t>(count)));
}

std::string right(std::string_view text, int count) {
  if (count < 1) return "";
  size_t n = static_cast<size_t>(count);
  // Returning early keeps text.size() - n from wrapping below zero.
  if (n >= text.size()) return std::string(text);
  return std::string(text.substr(text.size() - n));
}

namespace {

// 0-based offset of a SUBSTR start; text.size() or more means past the end.
size_t start_offset(std::string_view text, int start) {
  // Worked: for "abcdef", start -2 gives 4 and so "ef", and start 3 gives 2 and so "cdef". For
  // "abc", start -5 gives -2, which is clamped to 0.
  long size = static_cast<long>(text.size());
  long pos = start;
  if (pos < 0) {
    pos += size;
    if (pos < 0) pos = 0;
  } else if (pos > 0) {
    --pos;
  }
  return static_cast<size_t>(pos);
}

}  // namespace

std::string substr(std::string_view text, int start) {
  size_t from = start_offset(text, start);
  // std::string_view::substr throws on an offset beyond the size, so a start past the end returns
  // "" first.
  if (from >= text.size()) return "";
  return std::string(text.substr(from));
}

std::string substr(std::string_view text, int start, int count) {
  if (count < 1) return "";
  size_t from = start_offset(text, start);
  if (from >= text.size()) return "";
  // string_view::substr clamps the count to what remains, so a count past the end yields the rest.
  return std::string(text.substr(from, static_cast<size_t>(count)));
}

size_t at(std::string_view needle, std::string_view haystack) {
  // find would report an empty needle at 0, which would make "" occur everywhere.
  if (needle.empty()) return 0;
  size_t pos = haystack.find(needle);
  return pos == std::string_view::npos ? 0 : pos + 1;
}

bool contained_in(std::string_view needle, std::string_view haystack) { return at(needle, haystack) != 0; }

std::string strtran(std::string_view text, std::string_view search, std::string_view replacement) {
  if (search.empty()) return std::string(text);
  std::string out;
  size_t from = 0;
  // The search resumes after each match, so matches never overlap. In "aaa" with "aa", the match
  // is at 0, the search resumes at 2 and finds nothing, giving "b" + "a".
  for (size_t pos = text.find(search); pos != std::string_view::npos; pos = text.find(search, from)) {
    out.append(text.substr(from, pos - from));
    out.append(replacement);
    from = pos + search.size();
  }
  out.append(text.substr(from));
  return out;
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z') {
      b = static_cast<unsigned char>(b - 'a' + 'A');
    } else {
      switch (b) {
        case 0x9A:
          b = 0x8A;
          break;  // š -> Š
        case 0x9E:
          b = 0x8E;
          break;  // ž -> Ž
        case 0xE8:
          b = 0xC8;
          break;  // č -> Č
        case 0xE6:
          b = 0xC6;
          break;  // ć -> Ć
        case 0xF0:
          b = 0xD0;
          break;  // đ -> Đ
        default:
          break;
      }
    }
    c = static_cast<char>(b);
  }
  return out;
}

std::string token(std::string_view text, std::string_view delimiters, int n) {
  if (n < 1) return "";
  size_t from = 0;
  // Worked: token("a,,b", ",", 3). Field 1 ends at 1 and field 2 ends at 2, and field 3 finds no
  // delimiter, so it is the rest, "b". An empty delimiter set makes the whole text field 1.
  for (int field = 1;; ++field) {
    size_t end = delimiters.empty() ? std::string_view::npos : text.find_first_of(delimiters, from);
    if (field == n) return std::string(text.substr(from, end == std::string_view::npos ? text.npos : end - from));
    // Field n lies past the last delimiter.
    if (end == std::string_view::npos) return "";
    from = end + 1;
  }
}

std::string to_text(const Value& value) {
  switch (value.type()) {
    case Type::Nil:
      return "NIL";
    case Type::Logical:
      return value.as_logical() ? ".T." : ".F.";
    case Type::Number:
      return num_text(value.as_number());
    case Type::Text:
      return value.as_text();
    case Type::Date:
      return dtoc(value.as_date());
    case Type::Array:
      return "{...}";
    case Type::Object:
      // An object value with no object behind it converts as NIL.
      return value.as_object() ? value.as_object()->class_name() : "NIL";
  }
  // Reached only for a type outside the listed enumerators.
  return "";
}

}  // namespace rt
