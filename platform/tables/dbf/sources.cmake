# The DBF tables of the table engine, for platform/tables/CMakeLists.txt:
# paths relative to platform/tables.
set(DBF_SOURCES
  dbf/field.cpp
  dbf/header.cpp
  dbf/table_writer.cpp
  dbf/block_cache.cpp
  dbf/rewrite_in_place.cpp
  dbf/table.cpp
)
set(DBF_TESTS
  dbf/field_test.cpp
  dbf/block_cache_test.cpp
  dbf/table_test.cpp
)
