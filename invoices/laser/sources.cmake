# Laser printing of stored documents, built into PELTIRA (paths relative to invoices/).
set(LASER_SOURCES
  laser/box_text.cpp
  laser/buyer_data.cpp
  laser/clause_text.cpp
  laser/contract_clauses.cpp
  laser/current_job.cpp
  laser/invoice_footer.cpp
  laser/invoice_header.cpp
  laser/item_table.cpp
  laser/laser_driver.cpp
  laser/laser_exports.cpp
  laser/package_services.cpp
  laser/page_grid.cpp
  laser/print_job.cpp
  laser/production_package.cpp
  laser/vehicle_card.cpp
)
set(LASER_TESTS
  laser/buyer_data_test.cpp
  laser/clause_text_test.cpp
  laser/laser_print_test.cpp
  laser/laser_page_check_test.cpp
  laser/laser_page_use_test.cpp
  laser/laser_pdf_test.cpp
  laser/laser_stored_document_test.cpp
)
set(LASER_LIBS tables printing base ui package)
