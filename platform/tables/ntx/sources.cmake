# The NTX index files and key expressions of the table engine, for
# platform/tables/CMakeLists.txt: paths relative to platform/tables.
set(NTX_SOURCES
  ntx/change_log.cpp
  ntx/entry_sort.cpp
  ntx/key_expr.cpp
  ntx/ntx_build.cpp
  ntx/ntx_cursor.cpp
  ntx/ntx_file.cpp
  ntx/ntx_level_walk.cpp
  ntx/ntx_locking.cpp
  ntx/ntx_page_cache.cpp
  ntx/ntx_tree_update.cpp
)
set(NTX_TESTS
  ntx/change_log_test.cpp
  ntx/entry_sort_test.cpp
  ntx/key_expr_test.cpp
  ntx/ntx_file_test.cpp
  ntx/ntx_oracle_test.cpp
  ntx/ntx_failure_test.cpp
  ntx/ntx_whole_walk_test.cpp
  ntx/ntx_level_walk_test.cpp
)
set(NTX_BENCHMARKS
  ntx/ntx_benchmark.cpp
)
