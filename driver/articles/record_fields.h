// The current row's fields as the work-list steps read them.
#pragma once

#include <string>

#include "platform/tables/work_areas.h"

namespace driver::articles {

// The field's text in the current row; "" when it holds none.
inline std::string text_field(const char* name) { return tables::field_get(name).text_or(""); }

// The field's number in the current row; 0 when it holds none.
inline double number_field(const char* name) { return tables::field_get(name).number_or(0); }

}  // namespace driver::articles
