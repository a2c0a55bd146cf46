# Laser printing of stored documents, built into PELTIRA (paths relative to invoices/).
set(LASER_SOURCES
  laser/buyer_data.cpp
  laser/clause_text.cpp
)
set(LASER_TESTS
  laser/buyer_data_test.cpp
  laser/clause_text_test.cpp
)
set(LASER_LIBS tables)
