# The serial link to the device: frames, code page, port and its settings,
# built into DRAVEK (paths relative to driver/).
set(LINK_SOURCES
  link/frame.cpp
  link/code_page.cpp
  link/tax_letters.cpp
  link/device_models.cpp
  link/comport_settings.cpp
  link/link_log.cpp
  link/number_fields.cpp
  link/port.cpp
  link/busy_device.cpp
  link/device_exchange.cpp
  link/test_mode_boxes.cpp
  link/no_answer_box.cpp
  link/device_command.cpp
  link/protocol.cpp
  link/comport_dialog.cpp
  link/link_exports.cpp
)
# Without a device.
set(LINK_TESTS
  link/frame_test.cpp
  link/code_page_test.cpp
  link/tax_letters_test.cpp
  link/comport_settings_test.cpp
  link/comport_dialog_test.cpp
)
# Over a real pseudo-terminal, with fpsim as the device.
set(LINK_PTY_TESTS
  link/protocol_test.cpp
  link/damaged_answers_test.cpp
  link/device_word_test.cpp
  link/busy_device_test.cpp
  link/number_fields_test.cpp
  link/port_test.cpp
  link/kasa_cli_test.cpp
)
