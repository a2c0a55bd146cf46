// frReportManager: drives one report-engine plug-in for one print job. Init
// loads the engine from the program folder and starts it, the methods each
// make one engine call, DestroyFR stops and unloads it. A closed manager
// (frSystHandle 0) makes no engine call: its methods give self, false, 0 or
// no value.
//
// Error hook. The engine calls that show, show a prepared report, prepare,
// design and print run with a handler of the manager's own in force: a
// run-time error during them goes to FrNotifyError (the engine hears of it
// first), which hands it to the handler that was in force before the call,
// kept in bSaveError. When the call ends, on every path, the handler in
// force and bSaveError are what they were before it; so a guarded call
// nested in another (of this manager or another one) hands its errors to the
// outer call's hook, and the hook never outlives the engine call.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace invoices::engine {

struct MethodSpec;

// The engine file taken when Init gets none.
inline constexpr const char* kDefaultEngineFile = "FRsyst.DLL";

class ReportManager : public rt::Object, public std::enable_shared_from_this<ReportManager> {
 public:
  std::string class_name() const override { return "frReportManager"; }

  // Loads the engine (a bare name is taken from the program folder), calls
  // "InitSyst" and makes the four option objects. When the engine cannot be
  // loaded it shows the load-failure box and ends the program.
  rt::Value Init(const rt::Args& args);
  // Tells the engine of an error inside a guarded call, then hands the error
  // (an error object) to the handler saved in bSaveError and gives what that
  // handler gives; with no handler saved yet, to the run-time's default one.
  // An argument that is no error object reaches no handler: no value.
  rt::Value FrNotifyError(const rt::Args& args);
  // Drops the option objects, calls "CloseSyst", unloads, handle to 0.
  rt::Value DestroyFR();

  // A method by its slot name (any case); unknown methods give no value.
  rt::Value send(std::string_view message, const rt::Args& args) override;
  bool answers(std::string_view message) const override;
  // An instance variable by name (any case); no value for unknown names.
  rt::Value member(std::string_view name) const override;
  bool has_member(std::string_view name) const override;

  double frSystHandle() const { return handle_; }

 private:
  rt::Value self() { return rt::Value(rt::ObjectRef(shared_from_this())); }
  rt::Value guarded(const MethodSpec& spec, const rt::Args& args);

  rt::Value bSaveError_;
  double handle_ = 0;
  rt::Value PrintOptions_;
  rt::Value PreviewOptions_;
  rt::Value EngineOptions_;
  rt::Value ReportOptions_;
};

// The class object of frReportManager.
class ReportManagerClass : public rt::Object {
 public:
  std::string class_name() const override { return "frReportManager"; }
  rt::Value INITCLASS() { return rt::Value(); }
  // A new manager whose Init received args.
  rt::Value New(const rt::Args& args) const;
  // "New" and "INITCLASS" (any case); no value for other messages.
  rt::Value send(std::string_view message, const rt::Args& args) override;
  bool answers(std::string_view message) const override;
};

// The class object, made on the first call and the same one afterwards.
rt::Value manager_class();

}  // namespace invoices::engine
