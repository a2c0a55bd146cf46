/*
 * Runs one report-manager or report-option method from its MethodSpec description. find_method
 * picks the description by name. run_method then checks that the handle names a loaded engine,
 * opens a private-variable frame and declares the exchange variables the method needs. It converts
 * the arguments by their rules into the list sent to the engine entry, then turns the engine's
 * numeric answer or an exchange variable into the result. For an unloaded handle nothing is
 * declared or sent, and failed_result gives the failure value instead.
 */
#include "invoices/engine/engine_call.h"

#include "platform/reports/engine_library.h"
#include "runtime/ascii_case.h"
#include "runtime/named_vars.h"

namespace invoices::engine {
namespace {

// Appends one rule's converted argument to out. GivenText pushes two values, so the sent list can
// be longer than the rule list. Example: L(0, 2) with the argument missing or not logical sends 2.
void append_arg(const ArgRule& rule, const rt::Args& args, rt::ValueList& out) {
  const rt::Value& v = args[static_cast<size_t>(rule.arg)];
  bool given = args.has(static_cast<size_t>(rule.arg));
  switch (rule.send) {
    case Send::Unchanged:
      out.push_back(v);
      break;
    case Send::Logical:
      out.push_back(v.is_logical() ? rt::Value(v.as_logical() ? 1 : 0) : rt::Value(rule.fallback));
      break;
    case Send::Given:
      out.push_back(rt::Value(given ? 1 : 0));
      break;
    case Send::Number:
      out.push_back(given ? v : rt::Value(rule.fallback));
      break;
    case Send::Text:
      out.push_back(given ? v : rt::Value(std::string()));
      break;
    case Send::GivenText:
      out.push_back(rt::Value(given ? 1 : 0));
      out.push_back(given ? v : rt::Value(std::string()));
      break;
  }
}

// Declares the exchange variables into the private frame that run_method has already opened.
// ParamsList copies argument indexes 2 to 6.
void make_exchange(const MethodSpec& spec, const rt::Args& args) {
  const rt::Value& arg = args[static_cast<size_t>(spec.exchange_arg)];
  switch (spec.exchange) {
    case Exchange::None:
      break;
    case Exchange::RetVal:
      rt::vars::declare_private("tmp_RetVal");
      break;
    case Exchange::RetValEmptyText:
      rt::vars::declare_private("tmp_RetVal", rt::Value(std::string()));
      break;
    case Exchange::Param:
      rt::vars::declare_private("tmp_Param", arg);
      break;
    case Exchange::Params:
      rt::vars::declare_private("tmp_Params", arg);
      break;
    case Exchange::ParamsList: {
      rt::ValueList list;
      for (size_t i = 2; i < 7; ++i) list.push_back(args[i]);
      rt::vars::declare_private("tmp_Params", rt::Value::array(std::move(list)));
      break;
    }
    case Exchange::VisualActions: {
      // Only action 3 passes its two extra arguments; any other first argument leaves both
      // variables with no value.
      bool extra = args[0].is_number() && args[0].as_number() == 3;
      rt::vars::declare_private("tmp_ParamB", extra ? args[2] : rt::Value());
      rt::vars::declare_private("tmp_ParamA", extra ? args[3] : rt::Value());
      break;
    }
    case Exchange::Version: {
      // The caller's own array: growing it is seen by the caller.
      rt::Value version = arg.is_nil() ? rt::Value::array({rt::Value(), rt::Value(), rt::Value(), rt::Value()}) : arg;
      if (version.is_array() && version.as_array().size() < 4) version.as_array().resize(4);
      rt::vars::declare_private("tmp_Param", version);
      break;
    }
  }
}

// Self gives self, Equal1 false, Answer 0, and RetVal, Param and Nothing no value.
rt::Value failed_result(Result result, const rt::Value& self) {
  switch (result) {
    case Result::Self:
      return self;
    case Result::Equal1:
      return rt::Value(false);
    case Result::Answer:
      return rt::Value(0);
    default:
      return rt::Value();
  }
}

}  // namespace

// Linear search in table order; the first name matching without regard to case wins.
const MethodSpec* find_method(const std::vector<MethodSpec>& specs, std::string_view name) {
  for (const MethodSpec& spec : specs) {
    if (rt::equal_ignoring_case(spec.method, name)) return &spec;
  }
  return nullptr;
}

rt::Value run_method(const MethodSpec& spec, double handle, const rt::Args& args, const rt::Value& self) {
  if (!reports::is_loaded(handle)) return failed_result(spec.result, self);
  // The frame must exist before make_exchange, so the exchange variables end when run_method
  // returns.
  rt::vars::PrivateFrame frame;
  make_exchange(spec, args);
  rt::ValueList sent;
  for (const ArgRule& rule : spec.rules) append_arg(rule, args, sent);
  // The engine reads and writes the exchange variables by name during this call, so RetVal and
  // Param are read only afterwards.
  double answer = reports::call_entry(handle, spec.entry, sent);
  switch (spec.result) {
    case Result::Self:
      return self;
    case Result::Equal1:
      return rt::Value(answer == 1);
    case Result::Answer:
      return rt::Value(answer);
    case Result::RetVal:
      return rt::vars::get("tmp_RetVal");
    case Result::Param:
      return rt::vars::get("tmp_Param");
    case Result::Nothing:
      return rt::Value();
  }
  return rt::Value();
}

}  // namespace invoices::engine
