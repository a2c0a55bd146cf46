#include "platform/tables/ntx/change_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace tables::ntx::format {
namespace {

using Pages = std::vector<uint32_t>;

struct Header {
  char bytes[kPageSize] = {};
  // Logs one update per entry of changes, the first making version first.
  void log(uint16_t first, const std::vector<Pages>& changes) {
    uint16_t v = first;
    for (const Pages& pages : changes) log_changes(bytes, v++, pages);
  }
};

std::optional<Pages> sorted(std::optional<Pages> pages) {
  if (pages) std::sort(pages->begin(), pages->end());
  return pages;
}

TEST(ChangeLog, NamesThePagesChangedSinceAVersion) {
  Header h;
  h.log(11, {{1024}, {2048, 3072}, {1024, 5120}});
  struct Case {
    uint16_t since, now;
    std::optional<Pages> pages;
  } cases[] = {
      {10, 13, Pages{1024, 1024, 2048, 3072, 5120}},
      {11, 13, Pages{1024, 2048, 3072, 5120}},
      {12, 13, Pages{1024, 5120}},
      {13, 13, std::nullopt},  // no change: nothing to take from the log
      {9, 13, std::nullopt},   // version 10 was made before the log began
      {10, 14, std::nullopt},  // version 14 was made without the log
  };
  for (const Case& c : cases)
    EXPECT_EQ(sorted(changes_since(h.bytes, c.since, c.now)), c.pages) << c.since << ".." << c.now;
}

TEST(ChangeLog, KnowsNothingOfChangesItHadToOverwrite) {
  Header h;
  // Each change names two pages: the oldest slots are overwritten first.
  std::vector<Pages> changes;
  for (uint32_t i = 1; i <= kChangeSlots; ++i) changes.push_back({i * 1024, (i + 100) * 1024});
  h.log(1, changes);
  const uint16_t now = kChangeSlots;
  // The second half of the changes is still whole, the first is not.
  EXPECT_TRUE(changes_since(h.bytes, now - kChangeSlots / 2, now));
  EXPECT_FALSE(changes_since(h.bytes, 1, now));
  EXPECT_FALSE(changes_since(h.bytes, 0, now));
}

TEST(ChangeLog, CountsRoundTheVersionWrap) {
  Header h;
  h.log(65534, {{1024}, {2048}, {3072}});  // versions 65534, 65535, 0
  EXPECT_EQ(sorted(changes_since(h.bytes, 65534, 0)), (Pages{2048, 3072}));
}

TEST(ChangeLog, AHeaderWrittenWithoutTheLogTellsNothing) {
  Header h;
  h.log(5, {{1024}});
  std::memset(h.bytes + kOffChangeLog, 0, 4);  // another program rewrote the header
  EXPECT_FALSE(changes_since(h.bytes, 4, 5));
  // Logging again starts a log that knows only what comes after.
  h.log(6, {{2048}});
  EXPECT_EQ(changes_since(h.bytes, 5, 6), (Pages{2048}));
  EXPECT_FALSE(changes_since(h.bytes, 4, 6));
}

}  // namespace
}  // namespace tables::ntx::format
