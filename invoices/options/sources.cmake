# The invoice options, built into PELTIRA (paths relative to invoices/).
set(OPTIONS_SOURCES
  options/invoice_options.cpp
  options/option_dialogs.cpp
  options/options_exports.cpp
)
set(OPTIONS_TESTS
  options/invoice_options_test.cpp
  options/option_dialogs_test.cpp
)
set(OPTIONS_LIBS base ini ui)
