# The register's tables: creating, reading, upgrading and indexing them,
# built into MOSTRAN (paths relative to register/).
set(TABLES_SOURCES
  tables/table_ops.cpp
  tables/item_tables.cpp
  tables/receipt_headers.cpp
  tables/header_upgrade.cpp
  tables/article_table.cpp
  tables/customer_tables.cpp
  tables/period_deletion.cpp
  tables/database_tables.cpp
)
set(TABLES_TESTS
  tables/table_creators_test.cpp
  tables/index_builders_test.cpp
  tables/period_deletion_test.cpp
)
