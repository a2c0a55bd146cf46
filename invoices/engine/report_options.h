// The four report option classes: frEngineOptions, frPrintOptions,
// frPreviewOptions and frReportOptions. An object keeps nothing but its
// manager (frManager); each setting goes straight to the engine that the
// manager holds at the moment of the call, and the engine keeps it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "invoices/engine/engine_call.h"
#include "runtime/value.h"

namespace invoices::engine {

enum class OptionKind { Engine, Print, Preview, Report };

class ReportManager;

class ReportOption : public rt::Object, public std::enable_shared_from_this<ReportOption> {
 public:
  explicit ReportOption(OptionKind kind) : kind_(kind) {}
  std::string class_name() const override;
  OptionKind kind() const { return kind_; }

  // Init: keeps the manager; returns the object.
  rt::Value Init(const rt::Value& manager);
  // A method by its slot name (any case). Unknown methods give no value.
  rt::Value send(std::string_view message, const rt::Args& args) override;
  bool answers(std::string_view message) const override;

 private:
  OptionKind kind_;
  // Not owning: the manager owns its option objects until DestroyFR.
  std::weak_ptr<ReportManager> frManager_;
};

// The class object of one option class.
class ReportOptionClass : public rt::Object {
 public:
  explicit ReportOptionClass(OptionKind kind) : kind_(kind) {}
  std::string class_name() const override;
  rt::Value INITCLASS() { return rt::Value(); }
  // A new object whose Init received manager.
  rt::Value New(const rt::Value& manager) const;
  // "New" and "INITCLASS" (any case); no value for other messages.
  rt::Value send(std::string_view message, const rt::Args& args) override;
  bool answers(std::string_view message) const override;

 private:
  OptionKind kind_;
};

// The class object, made on the first call and the same one afterwards.
rt::Value option_class(OptionKind kind);

}  // namespace invoices::engine
