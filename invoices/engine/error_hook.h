// The report manager's error hook as values: a run-time error handed to
// FrNotifyError as an error object, and the handler that was in force kept in
// bSaveError as a handler object.
#pragma once

#include <optional>

#include "runtime/errors.h"
#include "runtime/value.h"

namespace invoices::engine {

// An error object holding e.
rt::Value error_value(const rt::Error& e);
// The error an error object holds; nullopt for any other value.
std::optional<rt::Error> error_of(const rt::Value& v);

// A handler object holding h.
rt::Value handler_value(rt::ErrorHandler h);
// The handler a handler object holds; empty for any other value.
rt::ErrorHandler handler_of(const rt::Value& v);

}  // namespace invoices::engine
