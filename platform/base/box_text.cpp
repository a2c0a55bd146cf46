/*
 * Splits box text into lines in one pass, breaking at CR, LF or a CR LF pair, and also at ';' when
 * asked.
 */
#include "platform/base/box_text.h"

namespace base {

namespace {

std::vector<std::string> split(std::string_view text, bool semicolons) {
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      // A LF right after a CR is skipped, so the pair makes one break.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else if (c == '\n' || (semicolons && c == ';')) {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

}  // namespace

std::vector<std::string> split_at_line_ends(std::string_view text) { return split(text, false); }

std::vector<std::string> split_at_semicolons(std::string_view text) { return split(text, true); }

}  // namespace base
