/*
 * Runs single calls and line-based scripts against the registered exports, printing each result
 * with rt::to_literal. Every invocation and message send goes through guarded. guarded compares
 * errors_, which the constructor's handler bumps, before and after the body to tell a clean run
 * from one that hit a run-time error. It also turns a RunStopped into kFailure or kRunTimeError.
 * arguments resolves @name references to public variables for both call and evaluate. run_script
 * parses each line into a Statement, handles USE and GOTO directly on the work areas, and stops at
 * the first line whose status is not kOk.
 */
#include "tools/kasa/host.h"

#include <cerrno>
#include <cstring>

#include "platform/tables/work_areas.h"
#include "platform/ui/front_end_select.h"
#include "runtime/exports.h"
#include "runtime/literal.h"
#include "runtime/named_vars.h"
#include "tools/kasa/export_help.h"

namespace kasa {

namespace {

// USE "file" or USE {"file", "index", ...}: shared, in the selected area.
tables::Status use_host_table(const rt::Value& what) {
  // A text opens that single table shared. Otherwise the value is taken as an array whose first
  // element is the table and whose remaining elements are its indexes.
  if (what.is_text()) return tables::use(what.as_text(), {.exclusive = false});
  const rt::ValueList& names = what.as_array();
  std::vector<std::string> indexes;
  // Starting at 1 skips the table name, so {"A.DBF", "A1.NTX"} opens A.DBF with one index.
  for (size_t i = 1; i < names.size(); ++i) indexes.push_back(names[i].as_text());
  return tables::use(names[0].as_text(), {.exclusive = false, .indexes = indexes});
}

// GOTO n in the selected area.
tables::Status host_goto(const rt::Value& n) {
  // Checked here so that an empty area gives a message that names GOTO.
  if (!tables::used()) return tables::Status::invalid("GOTO: no table is open in the selected work area");
  return tables::go_to(static_cast<uint32_t>(n.as_number()));
}

}  // namespace

// The handler counts each run-time error and passes it on to the handler it replaced, so the usual
// error box still appears. errors_ is declared before handler_, so it is initialised first.
Host::Host(Options options)
    : options_(std::move(options)), handler_([this](const rt::Error& e) {
        ++errors_;
        return handler_.previous()(e);
      }) {}

void Host::apply_sets() {
  // Publics are created in the order the --set options were given.
  for (const auto& [name, value] : options_.sets) rt::vars::set_public(name, value);
}

void Host::print_shows() {
  for (const std::string& name : options_.shows) {
    // A missing variable shows as "(none)" instead of failing, and --bytes selects the literal
    // form.
    std::string shown = rt::vars::exists(name) ? rt::to_literal(rt::vars::get(name), options_.bytes) : "(none)";
    std::printf("%s = %s\n", name.c_str(), shown.c_str());
  }
}

void Host::print(const rt::Value& v) {
  std::printf("%s\n", rt::to_literal(v, options_.bytes).c_str());
  // Flushed at once, so a result appears before any later stderr message or terminal output.
  std::fflush(stdout);
}

int Host::guarded(const std::string& what, const std::function<rt::Value()>& body, rt::Value& result) {
  // errors_ keeps growing across calls, so only the difference counts errors raised during body.
  int errors_before = errors_;
  try {
    result = body();
  } catch (const rt::RunStopped& stop) {
    // A scripted answer missing or fitting nothing: nothing more runs. With
    // no script at all, the question had nobody to answer it: say why.
    const std::string said = stop.what();
    const std::string unanswered = "ui script exhausted: no answer for the ";
    const std::string why = ui::nobody_answers();
    // rfind at position 0 is a starts-with test. For example, "ui script exhausted: no answer for
    // the buttons "X"" becomes "kasa: nobody to answer the buttons "X": " plus the reason, but
    // only when nobody_answers gives one.
    if (!why.empty() && said.rfind(unanswered, 0) == 0)
      std::fprintf(stderr, "kasa: nobody to answer the %s: %s\n", said.substr(unanswered.size()).c_str(), why.c_str());
    else
      std::fprintf(stderr, "kasa: %s\n", stop.what());
    // A stop that follows a run-time error still reports the run-time error status.
    return errors_ != errors_before ? kRunTimeError : kFailure;
  }
  // The body returned normally but the handler saw an error, so the result stands and the status
  // reports the error.
  if (errors_ != errors_before) {
    std::fprintf(stderr, "kasa: %s ended with a run-time error\n", what.c_str());
    return kRunTimeError;
  }
  return kOk;
}

int Host::call(const std::string& name, const std::vector<Argument>& in) {
  // The export is looked up before the arguments, so an unknown name is reported even when an
  // @name argument is also wrong.
  const rt::ExportEntry* entry = find_export(name);
  if (!entry) return kUsage;
  rt::Args args;
  if (!arguments(in, args)) return kUsage;
  rt::Value result;
  int status = guarded(
      name, [&] { return rt::invoke(*entry, args); }, result);
  // The failing call's NIL is still its result.
  if (status == kOk || status == kRunTimeError) print(result);
  return status;
}

bool Host::arguments(const std::vector<Argument>& in, rt::Args& out) {
  for (const Argument& a : in) {
    // An empty reference marks a plain value.
    if (a.reference.empty()) {
      out.push(a.value);
      continue;
    }
    rt::Value* variable = rt::vars::find(a.reference);
    if (!variable) {
      std::fprintf(stderr, "kasa: @%s: no such variable\n", a.reference.c_str());
      // Stops at the first missing variable; both callers then return kUsage and drop the partly
      // filled out.
      return false;
    }
    // The callee gets the variable itself, so a buffer it fills is seen afterwards by --show and
    // by later lines.
    out.push_reference(variable);
  }
  return true;
}

int Host::evaluate(const Expression& e, rt::Value& result) {
  // A literal is returned as it is and never runs through guarded.
  if (e.kind == Expression::Kind::Literal) {
    result = e.value;
    return kOk;
  }
  rt::Args args;
  // Arguments are resolved before the kind is checked, so a missing @name fails calls and messages
  // alike.
  if (!arguments(e.args, args)) return kUsage;
  if (e.kind == Expression::Kind::Call) {
    const rt::ExportEntry* entry = find_export(e.name);
    if (!entry) return kUsage;
    return guarded(
        e.name, [&] { return rt::invoke(*entry, args); }, result);
  }
  // Only the obj:message and obj:member forms reach this point.
  rt::Value object = rt::vars::get(e.name);
  std::string what = e.name + ":" + e.message;
  if (!object.is_object()) {
    std::fprintf(stderr, "kasa: %s: %s holds no object\n", what.c_str(), e.name.c_str());
    return kUsage;
  }
  const rt::ObjectRef& target = object.as_object();
  // A Member form reads the variable directly when the object has one. Otherwise it falls through
  // and is sent as a message.
  if (e.kind == Expression::Kind::Member && target->has_member(e.message)) {
    result = target->member(e.message);
    return kOk;
  }
  // Anything the object neither holds nor answers is a usage error, reported before anything runs.
  if (!target->answers(e.message)) {
    std::fprintf(stderr, "kasa: %s: an object of %s has no method or variable %s\n", what.c_str(),
                 target->class_name().c_str(), e.message.c_str());
    return kUsage;
  }
  return guarded(
      what, [&] { return rt::send_message(object, e.message, args); }, result);
}

int Host::run_script(std::FILE* in, const std::string& source_name) {
  char* line = nullptr;
  size_t cap = 0;
  int line_no = 0;
  int status = kOk;
  ssize_t got;
  // The loop ends once status is not kOk, so each `continue` after an error ends the script.
  while (status == kOk && (got = ::getline(&line, &cap, in)) >= 0) {
    ++line_no;
    // getline's count keeps embedded NUL bytes for the check below, and both LF and CRLF endings
    // are stripped.
    std::string text(line, static_cast<size_t>(got));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    Statement st;
    if (text.find('\0') != std::string::npos) {
      std::fprintf(stderr, "kasa: %s:%d: a NUL byte in the line\n", source_name.c_str(), line_no);
      status = kUsage;
      continue;
    }
    if (rt::Status parsed = parse_statement(text, st); !parsed.ok()) {
      std::fprintf(stderr, "kasa: %s:%d: %s\n", source_name.c_str(), line_no, parsed.message().c_str());
      status = kUsage;
      continue;
    }
    // Lines that hold no statement print nothing.
    if (st.kind == Statement::Kind::Nothing) continue;
    if (st.kind == Statement::Kind::Use || st.kind == Statement::Kind::Goto) {
      // A table that cannot be opened or moved on is a run-time error of
      // the script, as in the host's own code.
      tables::Status done = st.kind == Statement::Kind::Use ? use_host_table(st.expr.value) : host_goto(st.expr.value);
      if (!done.ok()) {
        std::fprintf(stderr, "kasa: %s:%d: %s\n", source_name.c_str(), line_no, done.message().c_str());
        status = kRunTimeError;
      }
      continue;
    }
    rt::Value result;
    status = evaluate(st.expr, result);
    // A usage or failure status skips printing. After kRunTimeError the result is still printed or
    // assigned, and then the loop ends.
    if (status != kOk && status != kRunTimeError) continue;
    if (st.kind == Statement::Kind::Public)
      rt::vars::set_public(st.name, result);
    else
      print(result);
  }
  // getline returns -1 both at the end and on an error, and ferror tells the two apart, for
  // example for a folder. It is checked only when no earlier line failed.
  if (status == kOk && std::ferror(in)) {
    // A folder, or a file that stopped reading: never a silent success.
    std::fprintf(stderr, "kasa: cannot read %s: %s\n", source_name.c_str(), std::strerror(errno));
    status = kUsage;
  }
  // getline allocated the buffer, so it is released with free.
  std::free(line);
  return status;
}

}  // namespace kasa
