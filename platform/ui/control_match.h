// Finding a control of a form by what a script or a caller calls it.
#pragma once

#include <string>
#include <string_view>

#include "platform/ui/form.h"

namespace ui {

// Case-insensitive (ASCII letters), blanks around either side ignored.
bool same_name(std::string_view a, std::string_view b);

// Captions match without their "&" markers, with runs of blanks as one blank,
// case-insensitive: "&3.   FP550" answers to "3. fp550".
bool same_caption(std::string_view caption, std::string_view asked);

// The index of the first control whose name matches, else whose bound
// variable's name matches, else whose caption (without "&") matches; -1 when
// none does.
int find_control(const Form& form, std::string_view name);

}  // namespace ui
