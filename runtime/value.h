// The values that pass between the host, the three libraries and the named
// variables: NIL, logical, number, text (a byte string in Windows-1250), date,
// array (shared by reference, may nest) and object handle.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "runtime/date.h"

namespace rt {

class Value;

// An array is shared: copying a Value that holds one copies the reference, so a
// callee that fills the caller's array in place is seen by the caller.
using ValueList = std::vector<Value>;
using ArrayRef = std::shared_ptr<ValueList>;

// Objects (an INI-file instance, a dialog, a drawing surface) live behind this
// base; the Value holds a shared handle.
class Args;

// An object answers messages: send() runs a method with the caller's
// arguments, member() reads an instance variable. Both take the name in any
// letter case and give no value (is_known false) for a name the class lacks.
class Object {
 public:
  virtual ~Object() = default;
  virtual std::string class_name() const = 0;
  virtual Value send(std::string_view message, const Args& args);
  virtual Value member(std::string_view name) const;
  // Whether the class has that method, or that instance variable.
  virtual bool answers(std::string_view message) const;
  virtual bool has_member(std::string_view name) const;
};
using ObjectRef = std::shared_ptr<Object>;

enum class Type { Nil, Logical, Number, Text, Date, Array, Object };

class Value {
 public:
  Value() = default;
  Value(bool b) : v_(b) {}
  Value(int n) : v_(static_cast<double>(n)) {}
  Value(long n) : v_(static_cast<double>(n)) {}
  Value(long long n) : v_(static_cast<double>(n)) {}
  Value(double n) : v_(n) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(Date d) : v_(d) {}
  Value(ArrayRef a) : v_(std::move(a)) {}
  Value(ObjectRef o) : v_(std::move(o)) {}

  // A new array holding copies of the given values.
  static Value array(std::initializer_list<Value> items = {});
  static Value array(ValueList items);

  Type type() const { return static_cast<Type>(v_.index()); }
  bool is_nil() const { return type() == Type::Nil; }
  bool is_logical() const { return type() == Type::Logical; }
  bool is_number() const { return type() == Type::Number; }
  bool is_text() const { return type() == Type::Text; }
  bool is_date() const { return type() == Type::Date; }
  bool is_array() const { return type() == Type::Array; }
  bool is_object() const { return type() == Type::Object; }

  // Typed access. The strict forms REQUIRE the type; the *_or forms give the
  // fallback for any other type.
  bool as_logical() const { return std::get<bool>(v_); }
  double as_number() const { return std::get<double>(v_); }
  const std::string& as_text() const { return std::get<std::string>(v_); }
  Date as_date() const { return std::get<Date>(v_); }
  ValueList& as_array() const { return *std::get<ArrayRef>(v_); }
  const ArrayRef& array_ref() const { return std::get<ArrayRef>(v_); }
  const ObjectRef& as_object() const { return std::get<ObjectRef>(v_); }

  bool logical_or(bool fallback) const { return is_logical() ? as_logical() : fallback; }
  double number_or(double fallback) const { return is_number() ? as_number() : fallback; }
  std::string text_or(std::string_view fallback) const { return is_text() ? as_text() : std::string(fallback); }

  // The type letter of VALTYPE(): U, L, N, C, D, A, O.
  char type_letter() const;

  // Identity for arrays and objects, value for the rest (a test helper; the
  // xBase comparisons live in xbase_compare.h).
  friend bool operator==(const Value& a, const Value& b);

 private:
  std::variant<std::monostate, bool, double, std::string, Date, ArrayRef, ObjectRef> v_;
};

// The arguments of a call. The count is kept apart from the values, so that a
// call with no arguments and a call with one NIL differ; reading past the
// count gives NIL.
//
// An argument may be a reference to a named variable (@name): reading it reads
// the variable, and set() writes the caller's variable. An argument passed by
// value is the callee's own copy; set() on it changes nothing the caller sees.
// REQUIRES: a referenced variable outlives the call (a public, or a private of
// a frame that encloses it).
class Args {
 public:
  Args() = default;
  Args(std::initializer_list<Value> values) : values_(values) {}
  explicit Args(ValueList values) : values_(std::move(values)) {}

  // Appends an argument by value, or by reference to variable.
  void push(Value v);
  void push_reference(Value* variable);

  size_t count() const { return values_.size(); }
  const Value& operator[](size_t i) const;
  // True when argument i (0-based) was passed and is not NIL.
  bool has(size_t i) const { return i < values_.size() && !(*this)[i].is_nil(); }
  bool is_reference(size_t i) const { return i < refs_.size() && refs_[i] != nullptr; }
  // Writes v into the variable argument i refers to; no effect on an argument
  // passed by value or not passed.
  void set(size_t i, Value v) const;
  // The values as the callee sees them (references read through).
  ValueList values() const;

 private:
  ValueList values_;
  std::vector<Value*> refs_;  // refs_[i] set for a reference; may be shorter than values_
};

}  // namespace rt
