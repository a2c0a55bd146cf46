// Where a control keeps its value: a named variable (looked up by name at
// every read and write, so the control sees whichever variable of that name
// is visible while the form runs) or a C++ value owned by the caller.
#pragma once

#include <string>
#include <string_view>

#include "runtime/value.h"

namespace ui {

class Binding {
 public:
  // No value: the control shows nothing and keeps nothing.
  Binding() = default;
  // The named variable `name`. A write to a name that is not visible assigns
  // it (rt::vars::assign: a private of the current frame).
  static Binding variable(std::string_view name);
  // The caller's value. REQUIRES: `value` outlives every run of the form.
  static Binding reference(rt::Value& value);

  bool bound() const { return kind_ != Kind::None; }
  rt::Value get() const;
  void set(rt::Value value) const;
  // Both name the same variable (case-insensitive) or the same value.
  bool same_place(const Binding& other) const;
  // The variable's name; empty for a reference.
  const std::string& name() const { return name_; }

 private:
  enum class Kind { None, Variable, Reference };
  Kind kind_ = Kind::None;
  std::string name_;
  rt::Value* ref_ = nullptr;
};

}  // namespace ui
