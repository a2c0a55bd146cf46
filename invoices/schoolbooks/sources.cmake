# The school-book documents, built into PELTIRA (paths relative to invoices/).
set(SCHOOLBOOKS_SOURCES
  schoolbooks/archive_step.cpp
)
set(SCHOOLBOOKS_TESTS
  schoolbooks/archive_step_test.cpp
)
