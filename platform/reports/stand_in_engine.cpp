// The stand-in report engine: a plug-in that answers every engine entry and
// appends what it was asked to the file named by KASA_REPORT_LOG, one line per
// call: the entry, its arguments and the exchange variables visible during
// the call. It renders nothing.
//
// Answers are 1, except "LoadFromFile", which answers 1 only when the template
// file exists. KASA_REPORT_ANSWERS ("Entry=n;Entry=n") overrides answers and
// KASA_REPORT_RETVAL ("Entry=text;...") makes an entry store a text in
// tmp_RetVal, so callers' handling of the engine's answers can be exercised.
// KASA_REPORT_VARS ("name,name,...") adds to the log of "ShowReport" one
// line "  name=value" per named variable as a template would read it then
// ("  name missing" when none is visible).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/reports/report_abi.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_date.h"

namespace {

std::string show(const rt::Value& v) {
  switch (v.type()) {
    case rt::Type::Nil: return "NIL";
    case rt::Type::Logical: return v.as_logical() ? ".T." : ".F.";
    case rt::Type::Number: {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.15g", v.as_number());
      return buf;
    }
    case rt::Type::Text: return "\"" + v.as_text() + "\"";
    case rt::Type::Array: {
      std::string s = "{";
      const rt::ValueList& items = v.as_array();
      for (size_t i = 0; i < items.size(); ++i) s += (i ? "," : "") + show(items[i]);
      return s + "}";
    }
    case rt::Type::Date: return "0d" + rt::dtos(v.as_date());
    case rt::Type::Object: return "OBJECT";
  }
  return "?";
}

std::string show(const kasa_report_arg& a) {
  if (a.kind == KASA_REPORT_NUMBER) return show(rt::Value(a.number));
  if (a.kind == KASA_REPORT_TEXT) return show(rt::Value(std::string(a.text, a.length)));
  return "NIL";
}

// The value for entry in a "Entry=value;..." setting, if any.
bool lookup(const char* setting, std::string_view entry, std::string& value) {
  const char* raw = std::getenv(setting);
  if (raw == nullptr) return false;
  std::string_view all(raw);
  while (!all.empty()) {
    size_t end = all.find(';');
    std::string_view item = all.substr(0, end);
    size_t eq = item.find('=');
    if (eq != std::string_view::npos && item.substr(0, eq) == entry) {
      value = std::string(item.substr(eq + 1));
      return true;
    }
    if (end == std::string_view::npos) break;
    all.remove_prefix(end + 1);
  }
  return false;
}

void record(std::string_view entry, int argc, const kasa_report_arg* argv) {
  const char* path = std::getenv("KASA_REPORT_LOG");
  if (path == nullptr) return;
  std::string line(entry);
  line += "(";
  for (int i = 0; i < argc; ++i) line += (i ? "," : "") + show(argv[i]);
  line += ")";
  for (const char* name : {"tmp_Param", "tmp_Params", "tmp_ParamA", "tmp_ParamB", "tmp_RetVal"}) {
    if (rt::vars::exists(name)) line += std::string(" ") + name + "=" + show(rt::vars::get(name));
  }
  line += "\n";
  const char* vars = std::getenv("KASA_REPORT_VARS");
  if (entry == "ShowReport" && vars != nullptr) {
    std::string_view names(vars);
    while (!names.empty()) {
      size_t comma = names.find(',');
      std::string name(names.substr(0, comma));
      line += "  " + name + (rt::vars::exists(name) ? "=" + show(rt::vars::get(name)) : " missing") + "\n";
      if (comma == std::string_view::npos) break;
      names.remove_prefix(comma + 1);
    }
  }
  if (std::FILE* f = std::fopen(path, "ab")) {
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
  }
}

bool file_exists(const kasa_report_arg* a) {
  if (a->kind != KASA_REPORT_TEXT) return false;
  std::string path(a->text, a->length);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

double answer(std::string_view entry, int argc, const kasa_report_arg* argv) {
  record(entry, argc, argv);
  std::string text;
  if (lookup("KASA_REPORT_RETVAL", entry, text) && rt::vars::exists("tmp_RetVal")) {
    rt::vars::assign("tmp_RetVal", rt::Value(text));
  }
  if (lookup("KASA_REPORT_ANSWERS", entry, text)) return std::atof(text.c_str());
  if (entry == "LoadFromFile") return argc > 0 && file_exists(&argv[0]) ? 1 : 0;
  return 1;
}

}  // namespace

#define KASA_REPORT_ENTRY(name)                                          \
  extern "C" double name(int argc, const kasa_report_arg* argv) {        \
    return answer(#name, argc, argv);                                    \
  }

// The manager's entries.
KASA_REPORT_ENTRY(InitSyst)
KASA_REPORT_ENTRY(CloseSyst)
KASA_REPORT_ENTRY(FrNotifyError)
KASA_REPORT_ENTRY(SetIcon)
KASA_REPORT_ENTRY(SetTitle)
KASA_REPORT_ENTRY(SetVisualActions)
KASA_REPORT_ENTRY(LoadLangRes)
KASA_REPORT_ENTRY(GetProperty)
KASA_REPORT_ENTRY(SetProperty)
KASA_REPORT_ENTRY(SetEventHandler)
KASA_REPORT_ENTRY(AddFunction)
KASA_REPORT_ENTRY(ShowReport)
KASA_REPORT_ENTRY(ShowPreparedReport)
KASA_REPORT_ENTRY(PrepareReport)
KASA_REPORT_ENTRY(DesignReport)
KASA_REPORT_ENTRY(LoadFromFile)
KASA_REPORT_ENTRY(SaveToFile)
KASA_REPORT_ENTRY(Clear)
KASA_REPORT_ENTRY(Print)
KASA_REPORT_ENTRY(GetErrors)
KASA_REPORT_ENTRY(DoExport)
KASA_REPORT_ENTRY(LoadStyleSheet)
KASA_REPORT_ENTRY(AddVariable)
KASA_REPORT_ENTRY(SetVariable)
KASA_REPORT_ENTRY(GetVariable)
KASA_REPORT_ENTRY(DeletVariable)
KASA_REPORT_ENTRY(DeletCategory)
KASA_REPORT_ENTRY(SetScriptVar)
KASA_REPORT_ENTRY(GetScriptVar)
KASA_REPORT_ENTRY(Calc)
KASA_REPORT_ENTRY(SetWorkArea)
KASA_REPORT_ENTRY(SetMasterDetail)
KASA_REPORT_ENTRY(SetResyncPair)
KASA_REPORT_ENTRY(SetUserDataSet)
KASA_REPORT_ENTRY(SetFieldAliases)
KASA_REPORT_ENTRY(Resync)
KASA_REPORT_ENTRY(ClearMasterDetail)
KASA_REPORT_ENTRY(ClearResyncPair)
KASA_REPORT_ENTRY(RemoveDataSet)
KASA_REPORT_ENTRY(ClearDataSets)
KASA_REPORT_ENTRY(SetADOConnectStr)
KASA_REPORT_ENTRY(SetADOConnectPartStr)
// Engine options.
KASA_REPORT_ENTRY(SetConvertNulls)
KASA_REPORT_ENTRY(SetDoublePass)
KASA_REPORT_ENTRY(SetPrintIfEmpty)
KASA_REPORT_ENTRY(SetSilentMode)
KASA_REPORT_ENTRY(SetNewSilentMode)
KASA_REPORT_ENTRY(SetMaxMemSize)
KASA_REPORT_ENTRY(SetTempDir)
KASA_REPORT_ENTRY(SetUseFileCache)
// Print options.
KASA_REPORT_ENTRY(SetCopies)
KASA_REPORT_ENTRY(SetCollate)
KASA_REPORT_ENTRY(SetPageNumbers)
KASA_REPORT_ENTRY(SetPrinter)
KASA_REPORT_ENTRY(SetPrintPages)
KASA_REPORT_ENTRY(SetShowDialog)
KASA_REPORT_ENTRY(SetReverse)
KASA_REPORT_ENTRY(ClearOptions)
// Preview options.
KASA_REPORT_ENTRY(SetAllowEdit)
KASA_REPORT_ENTRY(SetButtons)
KASA_REPORT_ENTRY(SetDoubleBuffered)
KASA_REPORT_ENTRY(SetMaximized)
KASA_REPORT_ENTRY(SetBounds)
KASA_REPORT_ENTRY(SetOutlineVisible)
KASA_REPORT_ENTRY(SetOutlineExpand)
KASA_REPORT_ENTRY(SetOutlineWidth)
KASA_REPORT_ENTRY(SetShowCaptions)
KASA_REPORT_ENTRY(SetZoom)
KASA_REPORT_ENTRY(SetZoomMode)
// Report options.
KASA_REPORT_ENTRY(SetAuthor)
KASA_REPORT_ENTRY(SetCompressed)
KASA_REPORT_ENTRY(SetCreateDate)
KASA_REPORT_ENTRY(SetLastChange)
KASA_REPORT_ENTRY(SetDescription)
KASA_REPORT_ENTRY(SetInitString)
KASA_REPORT_ENTRY(SetName)
KASA_REPORT_ENTRY(SetPassword)
KASA_REPORT_ENTRY(SetVersion)
