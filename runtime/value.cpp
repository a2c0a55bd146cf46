/*
 * Builds shared arrays, maps a Value's variant index to its VALTYPE() letter, and gives Object
 * base methods that know no names. It also keeps call arguments so that a by-reference slot holds
 * a NIL placeholder in values_ and the variable's pointer in refs_.
 */
#include "runtime/value.h"

namespace rt {

Value Value::array(std::initializer_list<Value> items) { return Value(std::make_shared<ValueList>(items)); }

Value Value::array(ValueList items) { return Value(std::make_shared<ValueList>(std::move(items))); }

char Value::type_letter() const {
  static const char kLetters[] = "ULNCDAO";
  // The letters follow the variant's order of alternatives, so index 5 (ArrayRef) gives 'A'.
  return kLetters[v_.index()];
}

bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

Value Object::send(std::string_view, const Args&) { return Value(); }
Value Object::member(std::string_view) const { return Value(); }
bool Object::answers(std::string_view) const { return false; }
bool Object::has_member(std::string_view) const { return false; }

void Args::push(Value v) { values_.push_back(std::move(v)); }

void Args::push_reference(Value* variable) {
  // Pads refs_ with nulls up to this argument's index: after two by-value pushes, refs_ holds two
  // nulls and the pointer lands at index 2.
  refs_.resize(values_.size());
  refs_.push_back(variable);
  values_.emplace_back();
}

const Value& Args::operator[](size_t i) const {
  static const Value kNil;
  if (is_reference(i)) return *refs_[i];
  return i < values_.size() ? values_[i] : kNil;
}

void Args::set(size_t i, Value v) const {
  if (is_reference(i)) *refs_[i] = std::move(v);
}

ValueList Args::values() const {
  ValueList out;
  for (size_t i = 0; i < values_.size(); ++i) out.push_back((*this)[i]);
  return out;
}

}  // namespace rt
