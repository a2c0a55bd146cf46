# The device's articles and operators, built into DRAVEK (paths relative to
# driver/).
set(ARTICLES_SOURCES
  articles/box_lines.cpp
  articles/entry_prompt.cpp
  articles/operator_commands.cpp
  articles/article_reading.cpp
  articles/single_article.cpp
  articles/work_list.cpp
  articles/device_reading.cpp
  articles/work_list_printouts.cpp
  articles/work_list_transfers.cpp
  articles/work_list_batch.cpp
  articles/bulk_programming.cpp
  articles/bulk_deletion.cpp
  articles/articles_exports.cpp
)
# Against fpsim over a pseudo-terminal (link with dravek and kasa_testing).
set(ARTICLES_TESTS
  articles/operator_commands_test.cpp
  articles/article_reading_test.cpp
  articles/single_article_test.cpp
  articles/device_reading_test.cpp
  articles/work_list_printouts_test.cpp
  articles/work_list_transfers_test.cpp
  articles/bulk_programming_test.cpp
  articles/bulk_deletion_test.cpp
  articles/device_refusals_test.cpp
  articles/device_rules_test.cpp
  articles/generated_day_test.cpp
  articles/articles_exports_test.cpp
)
