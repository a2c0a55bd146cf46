// Orders kept current by appends and field writes end up holding exactly
// what an index built afresh holds, in the same order.
#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "runtime/cp1250.h"
#include "testing/status_checks.h"

namespace tables {
namespace {

using Walk = std::vector<std::pair<std::string, uint32_t>>;

Walk walk(ntx::NtxFile& f) {
  Walk out;
  for (bool on = f.first(); on; on = f.next()) out.emplace_back(std::string(f.key()), f.recno());
  return out;
}

const std::vector<FieldInfo> kFields = {
    {"ROBS_", 'C', 5, 0}, {"ROBN_", 'C', 25, 0}, {"KUDS_", 'C', 4, 0}, {"DAT0_", 'D', 8, 0}, {"CENA_", 'N', 9, 2}};
const char* const kKeys[] = {"ROBN_", "KUDS_+DTOS(DAT0_)", "CENA_", "DAT0_"};

class Maintenance : public ::testing::TestWithParam<bool> {
 protected:
  void random_write(std::mt19937& rng) {
    static const std::string kNames[] = {"ČAJ"_w, "ŠEĆER"_w, "HLEB", "MLEKO", "ŽITO"_w, "", "A", "ZOB"};
    switch (rng() % 4) {
      case 0:
        ASSERT_TRUE(replace("ROBN_", kNames[rng() % 8] + std::to_string(rng() % 5)).ok());
        break;
      case 1:
        ASSERT_TRUE(replace("KUDS_", std::to_string(rng() % 30)).ok());
        break;
      case 2:
        ASSERT_TRUE(
            replace("DAT0_", rng() % 4 ? rt::Date::from_ymd(2024, 1 + static_cast<int>(rng() % 12), 1) : rt::Date{})
                .ok());
        break;
      default:
        ASSERT_TRUE(replace("CENA_", static_cast<double>(static_cast<int>(rng() % 20000) - 10000) / 100).ok());
    }
  }

  testing::TestFolder dir_;
};

// Exclusive: one area does everything. Shared: two areas of this process
// write in turns, each through its own open of the table and indexes, and
// each sees the other's changes (the record is read again when a change
// starts).
TEST_P(Maintenance, ThousandUpdatesWalkLikeAFreshBuild) {
  bool shared = GetParam();
  std::mt19937 rng(42);
  ASSERT_TRUE(dbcreate("ROBA", kFields).ok());
  ASSERT_TRUE(use("ROBA").ok());
  for (int i = 0; i < 200; ++i) {
    ASSERT_TRUE(append_blank().ok());
    random_write(rng);
  }
  std::vector<std::string> files;
  for (size_t k = 0; k < std::size(kKeys); ++k) {
    files.push_back("IDX" + std::to_string(k));
    ASSERT_TRUE(index_on(kKeys[k], files.back()).ok());
  }
  ASSERT_TRUE(close_area().ok());
  ASSERT_TRUE(use("ROBA", {.alias = "W1", .exclusive = !shared, .indexes = files}).ok());
  if (shared) {
    ASSERT_TRUE(use("ROBA", {.alias = "W2", .exclusive = false, .new_area = true, .indexes = files}).ok());
  }

  for (int op = 0; op < 1000; ++op) {
    if (shared) select_alias(op % 3 ? "W1" : "W2");
    if (rng() % 3 == 0) {
      ASSERT_TRUE(append_blank().ok());
    } else {
      ASSERT_TRUE(go_to(1 + rng() % reccount()).ok());
    }
    random_write(rng);
    if (rng() % 10 == 0) random_write(rng);
    if (rng() % 25 == 0) {
      ASSERT_TRUE(delete_record().ok());
    }
    // Done with the record: written, and its lock let go (shared).
    ASSERT_TRUE(skip(0).ok());
  }
  ASSERT_TRUE(commit_all().ok());
  select_alias("W1");
  uint32_t records = reccount();
  EXPECT_GT(records, 450u);

  std::vector<Walk> kept;
  for (int n = 1; n <= area().order_count(); ++n) kept.push_back(walk(*area().order_file(n)));
  for (size_t k = 0; k < std::size(kKeys); ++k) {
    ASSERT_TRUE(close_all().ok());
    ASSERT_TRUE(use("ROBA", {.exclusive = false}).ok());
    ASSERT_TRUE(index_on(kKeys[k], "FRESH").ok());
    Walk fresh = walk(*area().order_file(1));
    EXPECT_EQ(fresh.size(), records) << kKeys[k];
    EXPECT_TRUE(kept[k] == fresh) << kKeys[k];
  }
  ASSERT_TRUE(close_all().ok());
  if (testing::missing_readers()) return;
  for (size_t k = 0; k < std::size(kKeys); ++k) {
    if (std::string(kKeys[k]) == "CENA_") continue;  // the reader's own key evaluator has no numeric keys
    testkit::RunResult r = testkit::ntx_oracle(dir_.file("ROBA.DBF"), dir_.file(files[k] + ".NTX"));
    EXPECT_EQ(r.status, 0) << kKeys[k] << "\n" << r.out << r.err;
  }
}

// Pages that key changes empty go to the free list, and later changes take
// them again, in later opens too: changes that keep the number of records
// keep the index's size bounded, and the index still holds what the table
// says, as the independent readers see it.
TEST_P(Maintenance, FreedPagesAreTakenAgainByLaterOpens) {
  ASSERT_OK(dbcreate("ROBA", {{"ROBS_", 'C', 20, 0}}));
  ASSERT_OK(use("ROBA"));
  constexpr int kRecords = 600;
  for (int i = 0; i < kRecords; ++i) ASSERT_OK(append_record({{"ROBS_", "A" + std::to_string(10000 + i)}}));
  ASSERT_OK(index_on("ROBS_", "ROBA_S"));
  ASSERT_OK(close_all());
  // Each round moves every key to the other end of the order: the pages at
  // one end empty, those at the other split.
  std::vector<uintmax_t> sizes;
  for (int round = 1; round <= 8; ++round) {
    ASSERT_OK(use("ROBA", {.exclusive = !GetParam(), .indexes = {"ROBA_S"}}));
    ASSERT_OK(set_order(0));
    for (uint32_t n = 1; n <= kRecords; ++n) {
      ASSERT_OK(go_to(n));
      ASSERT_OK(replace("ROBS_", std::string(round % 2 ? "Z" : "A") + std::to_string(10000 + n)));
    }
    ASSERT_OK(close_all());
    sizes.push_back(std::filesystem::file_size(dir_.file("ROBA_S.NTX")));
  }
  EXPECT_EQ(sizes.back(), sizes[1]) << "sizes after each round: " << ::testing::PrintToString(sizes);
  if (testing::missing_readers()) return;
  testkit::RunResult r = testkit::ntx_oracle(dir_.file("ROBA.DBF"), dir_.file("ROBA_S.NTX"));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

INSTANTIATE_TEST_SUITE_P(Opens, Maintenance, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Shared" : "Exclusive"); });

}  // namespace
}  // namespace tables
