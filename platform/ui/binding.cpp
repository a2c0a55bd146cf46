/*
 * Factories make a binding by name or by pointer, and get and set dispatch on its kind: a name is
 * resolved through rt::vars at each call, while a pointer is read or written directly. An unbound
 * binding reads as a default rt::Value and drops writes.
 */
#include "platform/ui/binding.h"

#include "runtime/ascii_case.h"
#include "runtime/named_vars.h"

namespace ui {

Binding Binding::variable(std::string_view name) {
  Binding b;
  b.kind_ = Kind::Variable;
  b.name_ = std::string(name);
  return b;
}

Binding Binding::reference(rt::Value& value) {
  Binding b;
  b.kind_ = Kind::Reference;
  b.ref_ = &value;
  return b;
}

rt::Value Binding::get() const {
  switch (kind_) {
    case Kind::Variable:
      return rt::vars::get(name_);
    case Kind::Reference:
      return *ref_;
    case Kind::None:
      break;
  }
  return rt::Value();
}

void Binding::set(rt::Value value) const {
  switch (kind_) {
    case Kind::Variable:
      rt::vars::assign(name_, std::move(value));
      break;
    case Kind::Reference:
      *ref_ = std::move(value);
      break;
    case Kind::None:
      break;
  }
}

bool Binding::same_place(const Binding& other) const {
  if (kind_ != other.kind_) return false;
  if (kind_ == Kind::Reference) return ref_ == other.ref_;
  // Two unbound bindings never count as the same place.
  if (kind_ == Kind::None) return false;
  // Names match ignoring case, so "Total" and "TOTAL" name the same variable.
  return rt::equal_ignoring_case(name_, other.name_);
}

}  // namespace ui
