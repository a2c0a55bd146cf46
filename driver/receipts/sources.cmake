# The receipts, customer display and local output, built into DRAVEK (paths
# relative to driver/). RECEIPTS_LIBS: what they need beyond DRAVEK's own.
set(RECEIPTS_SOURCES
  receipts/fiscal_receipt.cpp
  receipts/paper.cpp
  receipts/non_fiscal_receipt.cpp
  receipts/stuck_receipt.cpp
  receipts/customer_display.cpp
  receipts/article_commands.cpp
  receipts/article_refusals.cpp
  receipts/demo_question.cpp
  receipts/non_fiscal_demos.cpp
  receipts/viewer_settings.cpp
  receipts/pos_printer.cpp
  receipts/amount_display.cpp
  receipts/entry_dialog.cpp
  receipts/demo_receipts.cpp
  receipts/status_demos.cpp
  receipts/receipts_exports.cpp
)
set(RECEIPTS_LIBS tables printing)
# Against fpsim over a pseudo-terminal (link with dravek and kasa_testing).
set(RECEIPTS_TESTS
  receipts/fiscal_receipt_test.cpp
  receipts/paper_test.cpp
  receipts/customer_display_test.cpp
  receipts/non_fiscal_receipt_test.cpp
  receipts/demo_receipts_test.cpp
  receipts/status_demos_test.cpp
  receipts/article_commands_test.cpp
  receipts/fiscal_sale_test.cpp
)
# Without a device (link with dravek).
set(RECEIPTS_LOCAL_TESTS
  receipts/viewer_settings_test.cpp
  receipts/pos_printer_test.cpp
  receipts/amount_display_test.cpp
  receipts/article_refusals_test.cpp
)
