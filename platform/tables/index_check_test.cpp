// The start's check of an index (index_condition()) on a table whose index
// has lived: registers changing keys and appending through shared opens at
// once, with no rebuild. It finds the index fitting, reads its file's pages
// about once, and makes one lock call for many pages, as on a fresh index.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/tables/files/file_lock.h"
#include "platform/tables/ntx/ntx_file.h"
#include "platform/tables/ntx/ntx_page.h"
#include "platform/tables/table_check.h"
#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "testing/forked_child.h"
#include "testing/status_checks.h"

namespace tables {
namespace {

std::string article_code(uint32_t n) {
  char text[12];
  std::snprintf(text, sizeof text, "%08u", n);
  return text;
}

TEST(IndexCheck, ALivedIndexIsReadOnceUnderALockForManyPages) {
  testing::TestFolder dir;
  testkit::must(dbcreate("ART", {{"ROBS_", 'C', 8, 0}, {"ROBN_", 'C', 20, 0}}));
  testkit::must(use("ART"));
  std::mt19937 rng(3);
  for (int i = 0; i < 10000; ++i) testkit::must(append_record({{"ROBS_", article_code(rng() % 100000000)}}));
  testkit::must(index_on("ROBS_", "ART_S"));
  testkit::must(close_all());
  // Three registers at once: appended articles and new codes anywhere.
  std::vector<testkit::ForkedChild> registers;
  for (unsigned r = 0; r < 3; ++r) {
    registers.emplace_back([r] {
      std::mt19937 own(r + 10);
      if (!use("ART", {.exclusive = false, .indexes = {"ART_S"}}).ok()) return 1;
      for (int i = 0; i < 2000; ++i) {
        Status st = i % 2 ? append_record({{"ROBS_", article_code(own() % 100000000)}}) : go_to(1 + own() % reccount());
        if (st.ok() && i % 2 == 0) st = replace("ROBS_", article_code(own() % 100000000));
        if (!st.ok()) return 2;
      }
      return close_all().ok() ? 0 : 3;
    });
  }
  for (testkit::ForkedChild& r : registers) ASSERT_EQ(r.wait(), 0);
  const uint64_t pages = std::filesystem::file_size(dir.file("ART_S.NTX")) / ntx::format::kPageSize - 1;
  const uint64_t read_before = ntx::index_pages_read(), calls_before = lock_calls();
  EXPECT_EQ(index_condition("ART", "ART_S", "ROBS_"), IndexState::Fits);
  const uint64_t read = ntx::index_pages_read() - read_before, calls = lock_calls() - calls_before;
  EXPECT_LE(read, pages + pages / 10) << "of " << pages << " pages";
  EXPECT_LE(calls * 16, pages) << calls << " lock calls for " << pages << " pages";
}

}  // namespace
}  // namespace tables
