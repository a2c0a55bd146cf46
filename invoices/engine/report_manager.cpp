/*
 * Implements frReportManager and its class object. Init resolves the engine file's path, loads it
 * through the platform report library, starts it with InitSyst and makes four option objects that
 * point back to the manager; DestroyFR drops them, sends CloseSyst and unloads. send routes Init,
 * FrNotifyError and DestroyFR to members, and any other name found in the manager method table to
 * run_method with the current handle, wrapping methods marked guarded in an error hook while an
 * engine is loaded. A failed load shows an error box, disconnects the host's session object when
 * there is one, and ends the program.
 */
#include "invoices/engine/report_manager.h"

#include <filesystem>
#include <string>
#include <vector>

#include "invoices/engine/engine_call.h"
#include "invoices/engine/error_hook.h"
#include "invoices/engine/method_tables.h"
#include "invoices/engine/report_options.h"
#include "platform/reports/engine_library.h"
#include "platform/ui/front_end.h"
#include "runtime/ascii_case.h"
#include "runtime/cp1250.h"
#include "runtime/errors.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/program_end.h"

namespace invoices::engine {
namespace {

// The engine file's full path: a bare name is looked for in the install's
// library folder (the program folder when the host is not installed), never
// through the system's library search.
std::string engine_path(const std::string& file) {
  std::filesystem::path path(file);
  if (!path.is_absolute()) path = rt::program_library(file);
  // absolute() matters only when program_library gave a relative path; lexically_normal folds "."
  // and ".." parts without touching the disk.
  return std::filesystem::absolute(path).lexically_normal().string();
}

// Marked noreturn, so Init never goes on past a failed load with a zero handle; the box carries
// the file as given, the loader's error number and the caller's source line.
[[noreturn]] void engine_missing(const std::string& file, int error, int line) {
  ui::Box box;
  box.kind = ui::BoxKind::Error;
  box.title = "GREŠKA u Report Manageru"_w;
  box.lines = {"Nema report fajla: " + file,     std::string(42, '-'),
               "Broj: " + std::to_string(error), "Proc: FRREPORTMANAGER:INIT",
               "Line: " + std::to_string(line),  "  "};
  ui::message(box);
  // The host's database session, when it keeps one, is closed first.
  rt::Value session = rt::vars::get("oSession");
  // A non-object under that name, such as a text, is skipped, as the session test checks.
  if (session.is_object()) session.as_object()->send("disconnect", rt::Args{});
  // end_program must not come back; in the tests its hook throws rt::ProgramEnd.
  rt::end_program();
}

// Goes through the shared class object of that kind and passes the manager, which the option keeps
// weakly and asks for its handle on each call.
rt::Value new_option(OptionKind kind, const rt::Value& manager) {
  auto cls = std::static_pointer_cast<ReportOptionClass>(option_class(kind).as_object());
  return cls->New(manager);
}

}  // namespace

rt::Value ReportManager::Init(const rt::Args& args) {
  // A second Init first closes the engine the first one started.
  if (reports::is_loaded(handle_)) DestroyFR();
  // A missing or non-text first argument takes kDefaultEngineFile, and the error box then names
  // that default.
  std::string file = args[0].is_text() ? args[0].as_text() : std::string(kDefaultEngineFile);
  reports::LoadResult loaded = reports::load_engine(engine_path(file));
  handle_ = loaded.handle;
  // A zero handle means the load failed; loaded.error becomes the box's number.
  if (handle_ == 0) engine_missing(file, loaded.error, __LINE__);
  reports::call_entry(handle_, "InitSyst", {});
  // self() relies on shared_from_this, so Init works only on a manager already held by a
  // shared_ptr, as New makes it.
  rt::Value me = self();
  // The options get the manager itself rather than the handle, so after a second Init or DestroyFR
  // they read whatever handle_ then holds.
  PrintOptions_ = new_option(OptionKind::Print, me);
  PreviewOptions_ = new_option(OptionKind::Preview, me);
  EngineOptions_ = new_option(OptionKind::Engine, me);
  ReportOptions_ = new_option(OptionKind::Report, me);
  return me;
}

// The engine hears of the error first, and only while it is still loaded.
rt::Value ReportManager::FrNotifyError(const rt::Args& args) {
  if (reports::is_loaded(handle_)) reports::call_entry(handle_, "FrNotifyError", {});
  std::optional<rt::Error> error = error_of(args[0]);
  if (!error) return rt::Value();
  // bSaveError_ holds the handler that was in force when the guarded call began; when it yields no
  // handler, the runtime default takes the error.
  rt::ErrorHandler saved = handler_of(bSaveError_);
  return saved ? saved(*error) : rt::default_error_handler(*error);
}

// Destructors run in reverse order: hook first puts back the handler it replaced, then keep
// restores bSaveError_ when it held a value before this call, so a nested call leaves the outer
// call's saved handler in place.
rt::Value ReportManager::guarded(const MethodSpec& spec, const rt::Args& args) {
  struct KeepSaved {
    rt::Value& saved;
    rt::Value before;
    // Nested in another guarded call of this manager: the outer call's.
    ~KeepSaved() {
      if (!before.is_nil()) saved = before;
    }
  } keep{bSaveError_, bSaveError_};
  // The hook wraps the runtime error as a value and passes it through FrNotifyError.
  rt::ScopedErrorHandler hook([this](const rt::Error& e) { return FrNotifyError(rt::Args{error_value(e)}); });
  // previous() is the handler this hook replaced; keeping it lets FrNotifyError hand errors
  // outward instead of back into this hook.
  bSaveError_ = handler_value(hook.previous());
  return run_method(spec, handle_, args, self());
}

rt::Value ReportManager::DestroyFR() {
  // Clearing the members drops the manager's references; an option held elsewhere then sees handle
  // 0 through its manager and makes no engine call.
  PrintOptions_ = rt::Value();
  PreviewOptions_ = rt::Value();
  EngineOptions_ = rt::Value();
  ReportOptions_ = rt::Value();
  if (reports::is_loaded(handle_)) {
    reports::call_entry(handle_, "CloseSyst", {});
    reports::unload_engine(handle_);
  }
  // Reset even when nothing was loaded, so a second DestroyFR makes no engine call and still gives
  // self.
  handle_ = 0;
  return self();
}

rt::Value ReportManager::send(std::string_view message, const rt::Args& args) {
  // The three own methods are matched before the table, so they take precedence over any table
  // entry of the same name.
  if (rt::equal_ignoring_case(message, "Init")) return Init(args);
  if (rt::equal_ignoring_case(message, "FrNotifyError")) return FrNotifyError(args);
  if (rt::equal_ignoring_case(message, "DestroyFR")) return DestroyFR();
  const MethodSpec* spec = find_method(manager_methods(), message);
  if (spec == nullptr) return rt::Value();
  // With no engine loaded, a guarded method runs unwrapped, so a closed manager installs no hook.
  if (spec->guarded && reports::is_loaded(handle_)) return guarded(*spec, args);
  return run_method(*spec, handle_, args, self());
}

bool ReportManager::answers(std::string_view message) const {
  // Lists the same three names send handles directly, so answers agrees with send.
  for (const char* own : {"Init", "FrNotifyError", "DestroyFR"})
    if (rt::equal_ignoring_case(message, own)) return true;
  return find_method(manager_methods(), message) != nullptr;
}

bool ReportManager::has_member(std::string_view name) const {
  for (const char* own :
       {"bSaveError", "frSystHandle", "PrintOptions", "PreviewOptions", "EngineOptions", "ReportOptions"})
    if (rt::equal_ignoring_case(name, own)) return true;
  return false;
}

rt::Value ReportManager::member(std::string_view name) const {
  if (rt::equal_ignoring_case(name, "bSaveError")) return bSaveError_;
  // Handle comes out as a number value; 0 after DestroyFR.
  if (rt::equal_ignoring_case(name, "frSystHandle")) return rt::Value(handle_);
  if (rt::equal_ignoring_case(name, "PrintOptions")) return PrintOptions_;
  if (rt::equal_ignoring_case(name, "PreviewOptions")) return PreviewOptions_;
  if (rt::equal_ignoring_case(name, "EngineOptions")) return EngineOptions_;
  if (rt::equal_ignoring_case(name, "ReportOptions")) return ReportOptions_;
  return rt::Value();
}

rt::Value ReportManagerClass::New(const rt::Args& args) const {
  // Made shared before Init because Init calls shared_from_this; New gives Init's result, the
  // manager itself.
  auto manager = std::make_shared<ReportManager>();
  return manager->Init(args);
}

bool ReportManagerClass::answers(std::string_view message) const {
  return rt::equal_ignoring_case(message, "New") || rt::equal_ignoring_case(message, "INITCLASS");
}

rt::Value ReportManagerClass::send(std::string_view message, const rt::Args& args) {
  if (rt::equal_ignoring_case(message, "New")) return New(args);
  if (rt::equal_ignoring_case(message, "INITCLASS")) return INITCLASS();
  return rt::Value();
}

rt::Value manager_class() {
  static rt::Value cls;
  // Built and INITCLASS run on the first call only; later calls give the same value.
  if (cls.is_nil()) {
    auto made = std::make_shared<ReportManagerClass>();
    made->INITCLASS();
    cls = rt::Value(rt::ObjectRef(made));
  }
  return cls;
}

}  // namespace invoices::engine
