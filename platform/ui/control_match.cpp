#include "platform/ui/control_match.h"

namespace ui {

namespace {

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool same_name(std::string_view a, std::string_view b) {
  a = trimmed(a);
  b = trimmed(b);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

bool same_caption(std::string_view caption, std::string_view asked) {
  auto squeeze = [](std::string_view s) {
    std::string text = caption_text(s), out;
    for (char c : text) {
      if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
      out += c;
    }
    return out;
  };
  return same_name(squeeze(caption), squeeze(asked));
}

int find_control(const Form& form, std::string_view name) {
  if (trimmed(name).empty()) return -1;
  const auto& cs = form.controls;
  for (size_t i = 0; i < cs.size(); ++i)
    if (!cs[i].name.empty() && same_name(cs[i].name, name)) return static_cast<int>(i);
  for (size_t i = 0; i < cs.size(); ++i)
    if (!cs[i].value.name().empty() && same_name(cs[i].value.name(), name)) return static_cast<int>(i);
  for (size_t i = 0; i < cs.size(); ++i)
    if (same_caption(control_caption(cs[i]), name)) return static_cast<int>(i);
  return -1;
}

}  // namespace ui
