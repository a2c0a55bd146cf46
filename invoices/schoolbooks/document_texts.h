// Texts the school-book documents build the same way: a named variable's
// text, and lines joined into the text of a box or a help window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/named_vars.h"

namespace invoices::schoolbooks {

// The variable's text; "" when it holds another type or does not exist.
inline std::string var_text(std::string_view name) { return rt::vars::get(name).text_or(""); }

// The lines with the separator between them.
inline std::string joined(const std::vector<std::string>& lines, std::string_view separator) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += separator;
    text += lines[i];
  }
  return text;
}

// A question box's text: each line ended by ";".
inline std::string box_text(const std::vector<std::string>& lines) { return joined(lines, ";") + ";"; }

}  // namespace invoices::schoolbooks
