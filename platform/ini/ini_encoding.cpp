#include "platform/ini/ini_encoding.h"

#include "runtime/cp1250.h"

namespace ini {

namespace {

// The line, counted as the parser counts them (CR LF, LF or a lone CR end
// one), that holds the byte at `offset`.
size_t line_at(std::string_view text, size_t offset) {
  size_t line = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
  }
  return line;
}

}  // namespace

StoredText stored_text(std::string_view bytes) {
  StoredText out;
  if (bytes.ends_with(kFileEnd)) bytes.remove_suffix(1);
  if (!bytes.starts_with(kUtf8Mark)) {
    out.text = bytes;
    return out;
  }
  out.marked = true;
  const std::string_view utf8 = bytes.substr(kUtf8Mark.size());
  std::optional<rt::Utf8Gap> gap;
  out.text = rt::utf8_to_cp1250(utf8, kStandIn, &gap);
  if (gap) out.fault = MarkFault{line_at(utf8, gap->offset), gap->code_point};
  return out;
}

}  // namespace ini
