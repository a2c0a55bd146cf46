# The register's set-up and operator units, for register/CMakeLists.txt:
# paths relative to register/.
set(SETUP_SOURCES
  setup/block_number.cpp
  setup/start_log.cpp
  setup/deletion_lock.cpp
  setup/current_operator.cpp
  setup/operator_change.cpp
  setup/item_variables.cpp
  setup/quantity_text.cpp
  setup/list_ini_writers.cpp
  setup/text_window.cpp
  setup/database_activation.cpp
  setup/setup_help.cpp
  setup/setup_dialog.cpp
  setup/sales_screen_restart.cpp
  setup/store_object.cpp
  setup/store_object_list.cpp
  setup/setup_exports.cpp
)
set(SETUP_TESTS
  setup/start_log_test.cpp
  setup/item_variables_test.cpp
  setup/operator_test.cpp
  setup/list_ini_writers_test.cpp
  setup/text_window_test.cpp
  setup/database_activation_test.cpp
  setup/setup_dialog_test.cpp
  setup/sales_screen_restart_test.cpp
  setup/store_object_test.cpp
)
# Libraries the set-up units call besides those MOSTRAN links already.
set(SETUP_LIBS package printing)
