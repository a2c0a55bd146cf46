// POSTOJI_POLJE: whether the selected work area's table has a field.
#pragma once

#include <string_view>

namespace base {

// True when the table open in the selected work area has a field of that
// name (case and surrounding blanks do not matter); false for an empty area.
bool POSTOJI_POLJE(std::string_view name);

}  // namespace base
