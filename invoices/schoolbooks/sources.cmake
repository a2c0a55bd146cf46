# The school-book documents, built into PELTIRA (paths relative to invoices/).
set(SCHOOLBOOKS_SOURCES
  schoolbooks/archive_step.cpp
  schoolbooks/delivered_goods.cpp
  schoolbooks/entry_prompts.cpp
  schoolbooks/order_documents.cpp
  schoolbooks/order_items.cpp
  schoolbooks/pupil_invoice.cpp
  schoolbooks/schoolbook_document.cpp
  schoolbooks/schoolbooks_exports.cpp
)
set(SCHOOLBOOKS_TESTS
  schoolbooks/archive_step_test.cpp
  schoolbooks/delivered_goods_test.cpp
  schoolbooks/entry_prompts_test.cpp
  schoolbooks/order_items_test.cpp
  schoolbooks/school_documents_test.cpp
)
