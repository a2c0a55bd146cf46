# The VAT units, built into the settings library (paths relative to settings/).
set(VAT_SOURCES
  vat/tax_letters.cpp
  vat/vat_table.cpp
  vat/vat_store.cpp
  vat/vat_conversions.cpp
  vat/vat_check.cpp
  vat/vat_dialog.cpp
  vat/vat_exports.cpp
)
set(VAT_TESTS
  vat/vat_conversions_test.cpp
  vat/vat_check_test.cpp
  vat/vat_dialog_test.cpp
  vat/vat_picture_test.cpp
)
