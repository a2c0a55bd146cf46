# The settings dialogs, built into the settings library (paths relative to
# settings/).
set(DIALOGS_SOURCES
  dialogs/marker_file.cpp
  dialogs/setting_dialog.cpp
  dialogs/sale_settings_help.cpp
  dialogs/sale_settings.cpp
  dialogs/receipt_settings_help.cpp
  dialogs/receipt_settings.cpp
  dialogs/printer_choice.cpp
  dialogs/dialogs_exports.cpp
)
set(DIALOGS_TESTS
  dialogs/setting_dialog_test.cpp
  dialogs/sale_settings_test.cpp
  dialogs/receipt_settings_test.cpp
  dialogs/printer_choice_test.cpp
  dialogs/frame_texts_test.cpp
  dialogs/dialog_keys_test.cpp
)
