// The engine calls of the report manager's and the report options' methods.
#pragma once

#include <vector>

#include "invoices/engine/engine_call.h"

namespace invoices::engine {

// The manager's methods that are one plain engine call (all but Init,
// FrNotifyError and DestroyFR), in slot order.
const std::vector<MethodSpec>& manager_methods();

// The setting methods of each option class, in slot order (Init not listed).
const std::vector<MethodSpec>& engine_option_methods();
const std::vector<MethodSpec>& print_option_methods();
const std::vector<MethodSpec>& preview_option_methods();
const std::vector<MethodSpec>& report_option_methods();

}  // namespace invoices::engine
