/*
 * Reads one comma-separated field of an answer's data, as text through rt::token or as a number
 * through rt::val.
 */
#include "driver/service/answer_fields.h"

#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"

namespace driver::service {

std::string field(std::string_view data, int n) { return rt::token(data, ",", n); }

double field_number(std::string_view data, int n) { return rt::val(field(data, n)); }

}  // namespace driver::service
