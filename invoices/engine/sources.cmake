# The report-engine interface, built into PELTIRA (paths relative to invoices/).
set(ENGINE_SOURCES
  engine/engine_call.cpp
  engine/method_tables.cpp
  engine/report_options.cpp
  engine/error_hook.cpp
  engine/report_manager.cpp
  engine/report_callbacks.cpp
  engine/engine_exports.cpp
)
set(ENGINE_TESTS
  engine/report_manager_test.cpp
  engine/error_hook_test.cpp
  engine/report_options_test.cpp
  engine/report_callbacks_test.cpp
)
set(ENGINE_LIBS reports tables ui)
