/*
 * Implements the four option classes as one ReportOption type whose kind picks its class name and
 * method table. An option holds its manager weakly; on each message it looks the name up in its
 * kind's table and runs it with the manager's current handle, or 0 when the manager is gone or is
 * no ReportManager. option_class makes one class object per kind lazily, and its New builds an
 * option and runs Init.
 */
#include "invoices/engine/report_options.h"

#include "invoices/engine/method_tables.h"
#include "invoices/engine/report_manager.h"
#include "runtime/ascii_case.h"

namespace invoices::engine {
namespace {

const char* name_of(OptionKind kind) {
  switch (kind) {
    case OptionKind::Engine:
      return "frEngineOptions";
    case OptionKind::Print:
      return "frPrintOptions";
    case OptionKind::Preview:
      return "frPreviewOptions";
    case OptionKind::Report:
      return "frReportOptions";
  }
  // Only for a value outside the four kinds.
  return "";
}

const std::vector<MethodSpec>& methods_of(OptionKind kind) {
  switch (kind) {
    case OptionKind::Engine:
      return engine_option_methods();
    case OptionKind::Print:
      return print_option_methods();
    case OptionKind::Preview:
      return preview_option_methods();
    case OptionKind::Report:
      // Report falls through to the return below, which also serves any value outside the four
      // kinds.
      break;
  }
  return report_option_methods();
}

}  // namespace

std::string ReportOption::class_name() const { return name_of(kind_); }

rt::Value ReportOption::Init(const rt::Value& manager) {
  // Reset first, so an Init with a non-manager argument leaves no earlier manager behind.
  frManager_.reset();
  // dynamic_pointer_cast gives null for an object that is no ReportManager, and the option then
  // runs with handle 0.
  if (manager.is_object()) frManager_ = std::dynamic_pointer_cast<ReportManager>(manager.as_object());
  return rt::Value(rt::ObjectRef(shared_from_this()));
}

rt::Value ReportOption::send(std::string_view message, const rt::Args& args) {
  if (rt::equal_ignoring_case(message, "Init")) return Init(args[0]);
  const MethodSpec* spec = find_method(methods_of(kind_), message);
  if (spec == nullptr) return rt::Value();
  std::shared_ptr<ReportManager> manager = frManager_.lock();
  // Handle 0 when the manager has been freed; a live manager's handle is 0 after DestroyFR.
  double handle = manager ? manager->frSystHandle() : 0;
  // The option itself is passed as self, so methods that return self give the option, not the
  // manager.
  return run_method(*spec, handle, args, rt::Value(rt::ObjectRef(shared_from_this())));
}

bool ReportOption::answers(std::string_view message) const {
  return rt::equal_ignoring_case(message, "Init") || find_method(methods_of(kind_), message) != nullptr;
}

bool ReportOptionClass::answers(std::string_view message) const {
  return rt::equal_ignoring_case(message, "New") || rt::equal_ignoring_case(message, "INITCLASS");
}

std::string ReportOptionClass::class_name() const { return name_of(kind_); }

rt::Value ReportOptionClass::New(const rt::Value& manager) const {
  auto object = std::make_shared<ReportOption>(kind_);
  return object->Init(manager);
}

rt::Value ReportOptionClass::send(std::string_view message, const rt::Args& args) {
  if (rt::equal_ignoring_case(message, "New")) return New(args[0]);
  if (rt::equal_ignoring_case(message, "INITCLASS")) return INITCLASS();
  return rt::Value();
}

rt::Value option_class(OptionKind kind) {
  // Indexed by the enum's value, 0 to 3.
  static rt::Value classes[4];
  rt::Value& slot = classes[static_cast<int>(kind)];
  if (slot.is_nil()) {
    auto cls = std::make_shared<ReportOptionClass>(kind);
    cls->INITCLASS();
    slot = rt::Value(rt::ObjectRef(cls));
  }
  return slot;
}

}  // namespace invoices::engine
