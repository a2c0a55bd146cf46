#include "runtime/value.h"

namespace rt {

Value Value::array(std::initializer_list<Value> items) {
  return Value(std::make_shared<ValueList>(items));
}

Value Value::array(ValueList items) { return Value(std::make_shared<ValueList>(std::move(items))); }

char Value::type_letter() const {
  static const char kLetters[] = "ULNCDAO";
  return kLetters[v_.index()];
}

bool operator==(const Value& a, const Value& b) { return a.v_ == b.v_; }

const Value& Args::operator[](size_t i) const {
  static const Value kNil;
  return i < values_.size() ? values_[i] : kNil;
}

}  // namespace rt
