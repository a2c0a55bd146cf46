// What the set-up steps read of the package's variables and put in their
// boxes, in the few shapes they all use.
#pragma once

#include <string>
#include <vector>

#include "runtime/named_vars.h"

namespace mostran::setup {

// The text a package variable holds; "" when it holds none.
inline std::string text(const char* name) { return rt::vars::get(name).text_or(""); }

// The lines of a box joined by ";", the line break of the boxes.
inline std::string join(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += (i ? ";" : "") + lines[i];
  return out;
}

}  // namespace mostran::setup
