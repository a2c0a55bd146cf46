// Case folding of names: the ASCII letters a-z only, every other byte as it is.
//
// For names the system looks up without regard to case (variables, exported
// functions, files, INI sections and keys, form controls, script words).
// Texts shown to the user fold their Serbian letters too: rt::upper does that.
#pragma once

#include <string>
#include <string_view>

namespace rt {

constexpr char upper_ascii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string upper_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper_ascii(c);
  return out;
}

// Same length and the same bytes once a-z are folded to capitals.
constexpr bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upper_ascii(a[i]) != upper_ascii(b[i])) return false;
  return true;
}

// `text` begins with `prefix`, ignoring case.
constexpr bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equal_ignoring_case(text.substr(0, prefix.size()), prefix);
}

}  // namespace rt
