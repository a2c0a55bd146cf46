// One engine call of a report-manager or report-option method, described as
// data: which arguments go to the engine and how they are converted, which
// exchange variables the method makes for the call, and what it returns.
#pragma once

#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace invoices::engine {

enum class Send {
  Unchanged,  // the argument as passed, no value when missing
  Logical,    // true 1, false 0; missing (or not logical) the default
  Given,      // 1 when the argument was passed, else 0
  Number,     // the argument; missing the default
  Text,       // the argument; missing the empty text
  GivenText,  // two values: 1 and the argument, or 0 and the empty text
};

struct ArgRule {
  Send send;
  int arg;          // 0-based argument index
  double fallback;  // for Logical and Number
};

enum class Exchange {
  None,
  RetVal,           // tmp_RetVal made with no value
  RetValEmptyText,  // tmp_RetVal made holding ""
  Param,            // tmp_Param = argument exchange_arg
  Params,           // tmp_Params = argument exchange_arg as passed
  ParamsList,       // tmp_Params = a new list of arguments 3..7
  VisualActions,    // tmp_ParamB, tmp_ParamA (arguments 3 and 4 for action 3)
  Version,          // tmp_Param = the caller's array, grown to four elements
};

enum class Result {
  Self,     // the object itself; the answer is ignored
  Equal1,   // true when the answer is 1
  Answer,   // the answer itself
  RetVal,   // tmp_RetVal after the call
  Param,    // tmp_Param after the call
  Nothing,  // no value
};

struct MethodSpec {
  const char* method;  // slot name
  const char* entry;   // engine entry
  std::vector<ArgRule> rules;
  Exchange exchange = Exchange::None;
  int exchange_arg = 0;
  Result result = Result::Self;
  bool guarded = false;
};

// The description of that method (name in any letter case), or nullptr.
const MethodSpec* find_method(const std::vector<MethodSpec>& specs, std::string_view name);

// Makes the exchange variables private to the call, calls the entry of the
// engine with handle, and gives the result. self is what a Self result gives.
// A handle that names no loaded engine makes no call: the method fails as its
// result allows (self, false, 0 or no value).
rt::Value run_method(const MethodSpec& spec, double handle, const rt::Args& args, const rt::Value& self);

}  // namespace invoices::engine
