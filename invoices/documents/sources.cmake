# The invoice documents, built into PELTIRA (paths relative to invoices/).
set(DOCUMENTS_SOURCES
  documents/store_kinds.cpp
  documents/item_values.cpp
  documents/invoice_context.cpp
  documents/work_tables.cpp
  documents/item_filling.cpp
  documents/store_tables.cpp
  documents/document_titles.cpp
  documents/invoice_listing.cpp
  documents/invoice_sums.cpp
  documents/invoice_preview.cpp
  documents/invoice_pipeline.cpp
  documents/numbering_mode.cpp
  documents/accounting_start.cpp
  documents/entry_prompt.cpp
  documents/documents_exports.cpp
)
set(DOCUMENTS_TESTS
  documents/item_values_test.cpp
  documents/item_filling_test.cpp
  documents/store_tables_test.cpp
  documents/document_titles_test.cpp
  documents/invoice_page_check_test.cpp
  documents/invoice_road_test.cpp
  documents/dialogs_test.cpp
)
set(DOCUMENTS_LIBS base package tables ini ui)
