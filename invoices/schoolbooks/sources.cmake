# The school-book documents, built into PELTIRA (paths relative to invoices/).
set(SCHOOLBOOKS_SOURCES
  schoolbooks/entry_prompts.cpp
  schoolbooks/schoolbooks_exports.cpp
)
set(SCHOOLBOOKS_TESTS
  schoolbooks/entry_prompts_test.cpp
)
