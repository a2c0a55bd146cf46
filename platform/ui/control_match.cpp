/*
 * Matches a name asked for by a script or caller against a form's controls. It tries control names
 * first, then bound variable names, then captions with markers and extra blanks removed. The
 * earliest control in the order of the first pass that matches wins.
 */
#include "platform/ui/control_match.h"

#include "runtime/ascii_case.h"
#include "runtime/xbase_text.h"

namespace ui {

bool same_name(std::string_view a, std::string_view b) {
  return rt::equal_ignoring_case(rt::alltrim(a), rt::alltrim(b));
}

bool same_caption(std::string_view caption, std::string_view asked) {
  auto squeeze = [](std::string_view s) {
    std::string text = caption_text(s), out;
    for (char c : text) {
      // Leading blanks and each blank after another are dropped. A single trailing blank may
      // remain, and same_name trims it.
      if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
      out += c;
    }
    return out;
  };
  return same_name(squeeze(caption), squeeze(asked));
}

int find_control(const Form& form, std::string_view name) {
  if (rt::alltrim(name).empty()) return -1;
  const auto& cs = form.controls;
  // The three passes are separate, so a name match anywhere beats a variable or caption match on
  // an earlier control. A control with an empty name or variable name is skipped, so a blank entry
  // cannot match.
  for (size_t i = 0; i < cs.size(); ++i)
    if (!cs[i].name.empty() && same_name(cs[i].name, name)) return static_cast<int>(i);
  for (size_t i = 0; i < cs.size(); ++i)
    if (!cs[i].value.name().empty() && same_name(cs[i].value.name(), name)) return static_cast<int>(i);
  for (size_t i = 0; i < cs.size(); ++i)
    if (same_caption(control_caption(cs[i]), name)) return static_cast<int>(i);
  return -1;
}

}  // namespace ui
