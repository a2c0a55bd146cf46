/*
 * Describes each report-manager and option-class method as data for run_method. Short builders
 * make argument rules and specs. Each table is a static vector built on first call, in slot order,
 * and find_method searches it by name.
 */
#include "invoices/engine/method_tables.h"

namespace invoices::engine {
namespace {

// Rule builders by Send kind; only L and N take a fallback, and the others store 0 there, unused.
ArgRule U(int i) { return {Send::Unchanged, i, 0}; }
ArgRule L(int i, double d) { return {Send::Logical, i, d}; }
ArgRule G(int i) { return {Send::Given, i, 0}; }
ArgRule N(int i, double d) { return {Send::Number, i, d}; }
ArgRule T(int i) { return {Send::Text, i, 0}; }
ArgRule GT(int i) { return {Send::GivenText, i, 0}; }

constexpr Exchange kNone = Exchange::None;

// Entry name equals slot name, with no exchange and no error hook.
MethodSpec plain(const char* name, std::vector<ArgRule> rules, Result result) {
  return {name, name, std::move(rules), kNone, 0, result, false};
}

// Adds an exchange kind and the index of the argument it reads.
MethodSpec with(const char* name, std::vector<ArgRule> rules, Exchange ex, int ex_arg, Result result) {
  return {name, name, std::move(rules), ex, ex_arg, result, false};
}

// Same as plain but with guarded set, which marks the calls given the error hook.
MethodSpec guarded(const char* name, std::vector<ArgRule> rules, Result result) {
  return {name, name, std::move(rules), kNone, 0, result, true};
}

}  // namespace

const std::vector<MethodSpec>& manager_methods() {
  // DeleteVariable and DeleteCategory are written out because their engine entry names differ from
  // their slot names. SetWorkArea sends arguments 1 to 3, then 1 or 0 for whether argument 4 was
  // given, and also places argument 4 in tmp_Params. SetUserDataSet sends its first two arguments
  // and gathers arguments 3 to 7 into a new list.
  static const std::vector<MethodSpec> specs = {
      plain("SetIcon", {U(0)}, Result::Equal1),
      plain("SetTitle", {U(0)}, Result::Equal1),
      with("SetVisualActions", {U(0), L(1, 0)}, Exchange::VisualActions, 0, Result::Equal1),
      plain("LoadLangRes", {U(0)}, Result::Equal1),
      with("GetProperty", {U(0), U(1)}, Exchange::RetVal, 0, Result::RetVal),
      with("SetProperty", {U(0), U(1)}, Exchange::Param, 2, Result::Equal1),
      with("SetEventHandler", {U(0), U(1)}, Exchange::Param, 2, Result::Equal1),
      plain("AddFunction", {U(0), T(1), T(2)}, Result::Self),
      guarded("ShowReport", {N(0, 0)}, Result::Self),
      guarded("ShowPreparedReport", {}, Result::Self),
      guarded("PrepareReport", {N(0, 0)}, Result::Equal1),
      guarded("DesignReport", {}, Result::Self),
      plain("LoadFromFile", {U(0)}, Result::Equal1),
      plain("SaveToFile", {U(0)}, Result::Self),
      plain("Clear", {}, Result::Self),
      guarded("Print", {L(0, 0)}, Result::Equal1),
      with("GetErrors", {}, Exchange::RetVal, 0, Result::RetVal),
      plain("DoExport", {U(0)}, Result::Self),
      plain("LoadStyleSheet", {U(0)}, Result::Self),
      with("AddVariable", {U(0), U(1)}, Exchange::Param, 2, Result::Self),
      with("SetVariable", {U(0)}, Exchange::Param, 1, Result::Self),
      with("GetVariable", {U(0)}, Exchange::RetVal, 0, Result::RetVal),
      {"DeleteVariable", "DeletVariable", {U(0)}, kNone, 0, Result::Self, false},
      {"DeleteCategory", "DeletCategory", {U(0)}, kNone, 0, Result::Self, false},
      with("SetScriptVar", {U(0)}, Exchange::Param, 1, Result::Self),
      with("GetScriptVar", {U(0)}, Exchange::RetVal, 0, Result::RetVal),
      with("Calc", {U(0)}, Exchange::RetVal, 0, Result::RetVal),
      with("SetWorkArea", {U(0), U(1), L(2, 0), G(3)}, Exchange::Params, 3, Result::Equal1),
      with("SetMasterDetail", {U(0), U(1)}, Exchange::Param, 2, Result::Equal1),
      plain("SetResyncPair", {U(0), U(1)}, Result::Equal1),
      with("SetUserDataSet", {U(0), U(1)}, Exchange::ParamsList, 0, Result::Equal1),
      plain("SetFieldAliases", {U(0), U(1)}, Result::Equal1),
      plain("Resync", {U(0)}, Result::Equal1),
      plain("ClearMasterDetail", {U(0)}, Result::Self),
      plain("ClearResyncPair", {U(0), U(1)}, Result::Equal1),
      plain("RemoveDataSet", {U(0)}, Result::Equal1),
      plain("ClearDataSets", {}, Result::Self),
      plain("SetADOConnectStr", {U(0), U(1)}, Result::Equal1),
      plain("SetADOConnectPartStr", {U(0), U(1), U(2)}, Result::Equal1),
  };
  return specs;
}

const std::vector<MethodSpec>& engine_option_methods() {
  // Logical settings with a missing or non-logical argument send the listed default:
  // SetConvertNulls() sends 1, SetSilentMode() sends 0. SetTempDir sends the empty text when its
  // argument is missing and returns what the engine left in tmp_RetVal.
  static const std::vector<MethodSpec> specs = {
      plain("SetConvertNulls", {L(0, 1)}, Result::Self),
      plain("SetDoublePass", {L(0, 0)}, Result::Self),
      plain("SetPrintIfEmpty", {L(0, 1)}, Result::Self),
      plain("SetSilentMode", {L(0, 0)}, Result::Self),
      plain("SetNewSilentMode", {U(0)}, Result::Nothing),
      plain("SetMaxMemSize", {U(0)}, Result::Self),
      with("SetTempDir", {T(0)}, Exchange::RetVal, 0, Result::RetVal),
      plain("SetUseFileCache", {L(0, 0)}, Result::Self),
  };
  return specs;
}

const std::vector<MethodSpec>& print_option_methods() {
  // Setters with fallback -1 or 2 send that value when the argument is missing, and return the
  // engine's answer or its equality to 1. For example, SetCopies() sends -1 and returns the
  // answer. SetPageNumbers and SetPrinter send two values, a given flag and the text, and return
  // tmp_RetVal, which starts as "".
  static const std::vector<MethodSpec> specs = {
      plain("SetCopies", {N(0, -1)}, Result::Answer),
      plain("SetCollate", {L(0, 2)}, Result::Equal1),
      with("SetPageNumbers", {GT(0)}, Exchange::RetValEmptyText, 0, Result::RetVal),
      with("SetPrinter", {GT(0)}, Exchange::RetValEmptyText, 0, Result::RetVal),
      plain("SetPrintPages", {N(0, -1)}, Result::Answer),
      plain("SetShowDialog", {L(0, 2)}, Result::Equal1),
      plain("SetReverse", {L(0, 2)}, Result::Equal1),
      plain("ClearOptions", {}, Result::Self),
  };
  return specs;
}

const std::vector<MethodSpec>& preview_option_methods() {
  // SetOutlineWidth() sends 120. SetZoom sends its number, 0 when missing, and also places
  // argument 1 in tmp_Param, whose value after the call is returned.
  static const std::vector<MethodSpec> specs = {
      plain("SetAllowEdit", {L(0, 1)}, Result::Self),
      plain("SetButtons", {N(0, 0)}, Result::Self),
      plain("SetDoubleBuffered", {L(0, 1)}, Result::Self),
      plain("SetMaximized", {L(0, 1)}, Result::Self),
      plain("SetBounds", {U(0), U(1), U(2), U(3)}, Result::Self),
      plain("SetOutlineVisible", {L(0, 0)}, Result::Self),
      plain("SetOutlineExpand", {L(0, 1)}, Result::Self),
      plain("SetOutlineWidth", {N(0, 120)}, Result::Self),
      plain("SetShowCaptions", {L(0, 0)}, Result::Self),
      with("SetZoom", {N(0, 0)}, Exchange::Param, 0, Result::Param),
      plain("SetZoomMode", {N(0, -1)}, Result::Answer),
  };
  return specs;
}

const std::vector<MethodSpec>& report_option_methods() {
  // Each text setter sends its text, "" when missing, and returns tmp_RetVal. SetCompressed sends
  // -1 when not given a logical. SetVersion sends nothing; its version array travels only through
  // tmp_Param and comes back as the result.
  static const std::vector<MethodSpec> specs = {
      with("SetAuthor", {T(0)}, Exchange::RetVal, 0, Result::RetVal),
      with("SetCompressed", {L(0, -1)}, Exchange::RetVal, 0, Result::RetVal),
      with("SetCreateDate", {T(0)}, Exchange::RetVal, 0, Result::RetVal),
      with("SetLastChange", {T(0)}, Exchange::RetVal, 0, Result::RetVal),
      with("SetDescription", {T(0)}, Exchange::RetVal, 0, Result::RetVal),
      with("SetInitString", {T(0)}, Exchange::RetVal, 0, Result::RetVal),
      with("SetName", {T(0)}, Exchange::RetVal, 0, Result::RetVal),
      with("SetPassword", {T(0)}, Exchange::RetVal, 0, Result::RetVal),
      with("SetVersion", {}, Exchange::Version, 0, Result::Param),
  };
  return specs;
}

}  // namespace invoices::engine
