/*
 * Wraps a run-time error and an error handler as script object values, so they can be passed in
 * arguments and stored in members. Each reader recovers its own wrapper by dynamic cast and gives
 * an empty result for anything else.
 */
#include "invoices/engine/error_hook.h"

#include <memory>

namespace invoices::engine {
namespace {

class ErrorObject : public rt::Object {
 public:
  explicit ErrorObject(rt::Error e) : error(std::move(e)) {}
  std::string class_name() const override { return "ERROR"; }
  rt::Error error;
};

class HandlerObject : public rt::Object {
 public:
  explicit HandlerObject(rt::ErrorHandler h) : handler(std::move(h)) {}
  std::string class_name() const override { return "BLOCK"; }
  rt::ErrorHandler handler;
};

}  // namespace

rt::Value error_value(const rt::Error& e) { return rt::Value(rt::ObjectRef(std::make_shared<ErrorObject>(e))); }

std::optional<rt::Error> error_of(const rt::Value& v) {
  if (!v.is_object()) return std::nullopt;
  // The cast fails for a HandlerObject or any other object, giving nullopt.
  auto object = std::dynamic_pointer_cast<ErrorObject>(v.as_object());
  if (object == nullptr) return std::nullopt;
  return object->error;
}

rt::Value handler_value(rt::ErrorHandler h) {
  return rt::Value(rt::ObjectRef(std::make_shared<HandlerObject>(std::move(h))));
}

rt::ErrorHandler handler_of(const rt::Value& v) {
  if (!v.is_object()) return {};
  auto object = std::dynamic_pointer_cast<HandlerObject>(v.as_object());
  // Gives a copy of the stored handler.
  return object == nullptr ? rt::ErrorHandler() : object->handler;
}

}  // namespace invoices::engine
