// What the document steps read of the current row and the package's
// variables, in the few shapes they all use.
#pragma once

#include <string>

#include "platform/tables/work_areas.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"

namespace invoices::documents {

// An amount rounded to the para, halves away from zero.
inline double R(double x) { return rt::round_half_away(x, 2); }

// The field's number in the current row; 0 when it holds none.
inline double num(const char* field) { return tables::field_get(field).number_or(0); }

// The field's text in the current row without its blanks.
inline std::string trimmed(const char* field) { return rt::alltrim(tables::field_get(field).text_or("")); }

// The caption a package variable holds, or `fallback` when it holds no text.
inline std::string caption_of(const char* variable, const char* fallback) {
  rt::Value v = rt::vars::get(variable);
  return v.is_text() ? v.as_text() : fallback;
}

}  // namespace invoices::documents
