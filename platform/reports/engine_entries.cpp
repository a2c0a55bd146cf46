// The report engine: a plug-in loaded by the report manager, in the same
// process, using the register's own libraries (named variables, work areas,
// the page printer, boxes). It keeps what the manager hands it (title, data
// sets, the loaded template, the print dialog setting) between entries of one
// load, and renders templates of the register's own format
// (report_template.h): ShowReport and ShowPreparedReport as a preview in the
// PDF viewer, Print on the printer of the print settings or of the choice box.
// DesignReport shows a box naming the template and answers 0 (there is no
// designer). A file that is not a template gives a box at LoadFromFile, which
// answers 0, and nothing is shown for it.
//
// For tests every entry is appended to the file named by KASA_REPORT_LOG, one
// line per call: the entry, its arguments and the exchange variables visible
// during the call. KASA_REPORT_ANSWERS ("Entry=n;Entry=n") overrides answers
// and KASA_REPORT_RETVAL ("Entry=text;...") makes an entry store a text in
// tmp_RetVal, so callers' handling of the engine's answers can be exercised;
// KASA_REPORT_ERROR ("Entry=text;...") raises a run-time error in the entry.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>
#include <string>
#include <string_view>

#include "platform/printing/destination.h"
#include "platform/reports/engine_library.h"
#include "platform/reports/report_abi.h"
#include "platform/reports/report_render.h"
#include "platform/reports/report_template.h"
#include "platform/ui/box_causes.h"
#include "platform/ui/front_end.h"
#include "runtime/ascii_case.h"
#include "runtime/cp1250.h"
#include "runtime/errors.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_date.h"

namespace {

std::string show(const rt::Value& v) {
  switch (v.type()) {
    case rt::Type::Nil:
      return "NIL";
    case rt::Type::Logical:
      return v.as_logical() ? ".T." : ".F.";
    case rt::Type::Number: {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.15g", v.as_number());
      return buf;
    }
    case rt::Type::Text:
      return "\"" + v.as_text() + "\"";
    case rt::Type::Array: {
      std::string s = "{";
      const rt::ValueList& items = v.as_array();
      for (size_t i = 0; i < items.size(); ++i) s += (i ? "," : "") + show(items[i]);
      return s + "}";
    }
    case rt::Type::Date:
      return "0d" + rt::dtos(v.as_date());
    case rt::Type::Object:
      return "OBJECT";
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
  // KASA_REPORT_VARS ("name,name,..."): ShowReport also logs one line
  // "  name=value" per named variable as a template reads it then.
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
  (void)rt::append_to_log(path, line);
}

// What the manager has handed over since InitSyst.
struct Engine {
  std::string title;
  std::vector<reports::DataSet> data_sets;
  std::optional<reports::ReportTemplate> report;
  std::string template_file;
  bool print_dialog = false;
  std::string errors;  // why the last preview or print was not made; for GetErrors
};

Engine& engine() {
  static Engine e;
  return e;
}

std::string text_arg(int argc, const kasa_report_arg* argv, int i) {
  if (i >= argc || argv[i].kind != KASA_REPORT_TEXT) return "";
  return std::string(argv[i].text, argv[i].length);
}

double number_arg(int argc, const kasa_report_arg* argv, int i) {
  return i < argc && argv[i].kind == KASA_REPORT_NUMBER ? argv[i].number : 0;
}

void box(ui::BoxKind kind, std::vector<std::string> lines) {
  ui::Box b;
  b.kind = kind;
  b.title = "IZVEŠTAJ"_w;
  b.lines = std::move(lines);
  ui::message(b);
}

std::string job_name() {
  Engine& e = engine();
  if (!e.title.empty()) return e.title;
  size_t slash = e.template_file.find_last_of('/');
  return e.template_file.substr(slash == std::string::npos ? 0 : slash + 1);
}

double load(const std::string& file) {
  Engine& e = engine();
  e.report.reset();
  e.template_file = file;
  reports::ReportTemplate report;
  rt::Status s = reports::load_template(file, report);
  if (!s.ok()) {
    box(ui::BoxKind::Error, {"Izveštaj se ne može prikazati:"_w, ui::serbian_cause(s)});
    return 0;
  }
  e.report = std::move(report);
  return 1;
}

// Renders the loaded report onto the printer and closes it; 1 when it was
// printed. A failure (said in a box by the printer) is kept for GetErrors.
double render_on(printing::PagePrinter& printer) {
  Engine& e = engine();
  if (!printer.lActive()) {
    e.errors = "Izveštaj nije napravljen: štampač nije otvoren"_w;
    return 0;
  }
  reports::render_report(*e.report, e.data_sets, printer);
  rt::Status closed = printer.close();
  if (!closed.ok()) e.errors = "Izveštaj nije napravljen: "_w + rt::shown_path(closed.message());
  return closed.ok() ? 1 : 0;
}

double show() {
  Engine& e = engine();
  if (!e.report) return 0;
  const std::string name = reports::preview_name(*e.report, e.data_sets, job_name());
  std::unique_ptr<printing::PagePrinter> printer = printing::open_preview(reports::page_setup(*e.report, name));
  return render_on(*printer);
}

double print() {
  Engine& e = engine();
  if (!e.report) return 0;
  std::unique_ptr<printing::PagePrinter> printer =
      printing::open_printer(reports::page_setup(*e.report, job_name()), e.print_dialog);
  return render_on(*printer);
}

double set_work_area(int argc, const kasa_report_arg* argv) {
  std::string name = text_arg(argc, argv, 0);
  if (name.empty()) return 0;
  std::vector<reports::DataSet>& sets = engine().data_sets;
  std::erase_if(sets, [&](const reports::DataSet& d) { return rt::equal_ignoring_case(d.name, name); });
  sets.push_back({name, static_cast<int>(number_arg(argc, argv, 1))});
  return 1;
}

// The engine's own answer to an entry.
double perform(std::string_view entry, int argc, const kasa_report_arg* argv) {
  std::string fault;
  if (lookup("KASA_REPORT_ERROR", entry, fault)) {
    rt::Error error;
    error.operation = std::string(entry);
    error.description = fault;
    rt::raise_error(error);
  }
  Engine& e = engine();
  if (entry == "InitSyst" || entry == "CloseSyst") {
    e = Engine();
  } else if (entry == "SetTitle") {
    e.title = text_arg(argc, argv, 0);
  } else if (entry == "SetWorkArea") {
    return set_work_area(argc, argv);
  } else if (entry == "RemoveDataSet") {
    std::string name = text_arg(argc, argv, 0);
    std::erase_if(e.data_sets, [&](const reports::DataSet& d) { return rt::equal_ignoring_case(d.name, name); });
  } else if (entry == "GetErrors") {
    if (!e.errors.empty() && rt::vars::exists("tmp_RetVal")) rt::vars::assign("tmp_RetVal", rt::Value(e.errors));
    e.errors.clear();
  } else if (entry == "ClearDataSets") {
    e.data_sets.clear();
  } else if (entry == "LoadFromFile") {
    return load(text_arg(argc, argv, 0));
  } else if (entry == "Clear") {
    e.report.reset();
  } else if (entry == "ShowReport" || entry == "ShowPreparedReport") {
    return show();
  } else if (entry == "PrepareReport") {
    return e.report ? 1 : 0;
  } else if (entry == "Print") {
    return print();
  } else if (entry == "DesignReport") {
    box(ui::BoxKind::Info, {"Izveštaj se ne može menjati u ovom programu:"_w, e.template_file});
    return 0;
  } else if (entry == "SetShowDialog") {
    e.print_dialog = number_arg(argc, argv, 0) == 1;
  }
  return 1;
}

double answer(std::string_view entry, int argc, const kasa_report_arg* argv) {
  try {
    record(entry, argc, argv);
    std::string text;
    if (lookup("KASA_REPORT_RETVAL", entry, text) && rt::vars::exists("tmp_RetVal")) {
      rt::vars::assign("tmp_RetVal", rt::Value(text));
    }
    double own = perform(entry, argc, argv);
    if (lookup("KASA_REPORT_ANSWERS", entry, text)) return std::atof(text.c_str());
    return own;
  } catch (...) {
    reports::hold_exception(std::current_exception());
    return 0;
  }
}

}  // namespace

#define KASA_REPORT_ENTRY(name) \
  extern "C" double name(int argc, const kasa_report_arg* argv) { return answer(#name, argc, argv); }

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
