// A data folder copied or restored from a backup keeps its indexes: an index
// knows its table by the generation both headers carry, which a copy keeps
// and a rewrite of the table (PACK, ZAP, creation) changes.
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "testing/status_checks.h"

namespace tables {
namespace {

using testing::slurp;

struct Copier {
  const char* name;
  std::vector<std::vector<std::string>> commands;  // run in the test's folder: orig -> copy
};

const Copier kCopiers[] = {
    {"cp_a", {{"cp", "-a", "orig", "copy"}}},
    {"tar", {{"tar", "-cf", "orig.tar", "-C", "orig", "."}, {"mkdir", "copy"}, {"tar", "-xf", "orig.tar", "-C", "copy"}}},
    // New times as well as new inode numbers.
    {"cp_r", {{"cp", "-r", "orig", "copy"}}},
};

void PrintTo(const Copier& c, std::ostream* os) { *os << c.name; }

class CopiedFolder : public ::testing::TestWithParam<Copier> {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir_.file("orig"));
    in("orig");
    ASSERT_TRUE(dbcreate("ROBA", {{"ROBS_", 'C', 5, 0}, {"ROBN_", 'C', 20, 0}}).ok());
    ASSERT_TRUE(use("ROBA").ok());
    for (int i = 1; i <= 50; ++i) {
      ASSERT_TRUE(append_blank().ok());
      ASSERT_TRUE(replace("ROBS_", std::to_string(1000 + i)).ok());
      ASSERT_TRUE(replace("ROBN_", "ARTIKAL " + std::to_string(i * 37 % 50)).ok());
      if (i % 10 == 0) {
        ASSERT_TRUE(delete_record().ok());
      }
    }
    ASSERT_TRUE(index_on("ROBN_", "ROBA_N").ok());
    ASSERT_TRUE(index_on("ROBS_", "ROBA_S").ok());
    ASSERT_TRUE(close_all().ok());
    in(".");
    for (const auto& command : GetParam().commands) {
      testkit::RunResult r = testkit::run(command);
      ASSERT_EQ(r.status, 0) << command[0] << ": " << r.err;
    }
    in("copy");
  }
  void in(const std::string& folder) { std::filesystem::current_path(dir_.file(folder)); }

  testing::TestFolder dir_;
};

TEST_P(CopiedFolder, KeepsItsIndexes) {
  const std::string s_before = slurp("ROBA_S.NTX"), n_before = slurp("ROBA_N.NTX");
  EXPECT_TRUE(index_agrees("ROBA", "ROBA_S"));
  EXPECT_TRUE(index_agrees("ROBA", "ROBA_N"));
  for (bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive ? "exclusive" : "shared");
    Status st = use("ROBA", {.exclusive = exclusive, .indexes = {"ROBA_S", "ROBA_N"}});
    ASSERT_TRUE(st.ok()) << st.message();
    ASSERT_TRUE(seek(rt::Value("1037")).ok());
    EXPECT_TRUE(found());
    EXPECT_EQ(recno(), 37u);
    ASSERT_TRUE(close_all().ok());
  }
  // Nothing was built again.
  EXPECT_EQ(slurp("ROBA_S.NTX"), s_before);
  EXPECT_EQ(slurp("ROBA_N.NTX"), n_before);
}

TEST_P(CopiedFolder, AnIndexFromBeforeARewriteIsStillRefused) {
  struct Rewrite {
    const char* name;
    std::function<Status()> run;
  };
  const Rewrite rewrites[] = {
      {"PACK", [] { return pack(); }},
      {"ZAP", [] { return zap(); }},
      {"COPY TO over it", [] {
         Status st = copy_to("ROBA2");
         if (st.ok()) st = close_all();
         if (st.ok()) std::filesystem::rename("ROBA2.DBF", "ROBA.DBF");
         return st;
       }},
  };
  for (const Rewrite& rewrite : rewrites) {
    SCOPED_TRACE(rewrite.name);
    ASSERT_TRUE(use("ROBA").ok());
    ASSERT_TRUE(index_on("ROBS_", "ROBA_S").ok());
    ASSERT_TRUE(close_all().ok());
    ASSERT_TRUE(index_agrees("ROBA", "ROBA_S"));
    const std::string index = slurp("ROBA_S.NTX");
    // The index is not open for the rewrite, so it is not built again.
    ASSERT_TRUE(use("ROBA").ok());
    ASSERT_TRUE(rewrite.run().ok());
    ASSERT_TRUE(close_all().ok());
    EXPECT_FALSE(index_agrees("ROBA", "ROBA_S"));
    EXPECT_EQ(use("ROBA", {.indexes = {"ROBA_S"}}).kind(), Status::Kind::Corruption);
    EXPECT_EQ(slurp("ROBA_S.NTX"), index);
  }
  // A table made anew under the name is another table.
  ASSERT_TRUE(dbcreate("ROBA", {{"ROBS_", 'C', 5, 0}}).ok());
  EXPECT_FALSE(index_agrees("ROBA", "ROBA_S"));
}

INSTANTIATE_TEST_SUITE_P(Copiers, CopiedFolder, ::testing::ValuesIn(kCopiers),
                         [](const auto& info) { return std::string(info.param.name); });

// A table made elsewhere has no generation: an index built for it gives it
// one, so that a later PACK still tells the index left behind.
TEST(TableMadeElsewhere, GetsAGenerationWhenItsIndexIsBuilt) {
  EXPECT_OK(close_all());
  testing::TestFolder dir;
  ASSERT_TRUE(dbcreate("ROBA", {{"ROBS_", 'C', 5, 0}}).ok());
  std::string bytes = slurp("ROBA.DBF");
  bytes.replace(20, 8, std::string(8, '\0'));
  testing::spit("ROBA.DBF", bytes);
  for (bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive ? "exclusive" : "shared");
    ASSERT_TRUE(use("ROBA", {.exclusive = exclusive}).ok());
    ASSERT_TRUE(append_blank().ok());
    ASSERT_TRUE(delete_record().ok());
    ASSERT_TRUE(index_on("ROBS_", "ROBA_S").ok());
    ASSERT_TRUE(close_all().ok());
    EXPECT_NE(slurp("ROBA.DBF").substr(20, 8), std::string(8, '\0'));
    EXPECT_TRUE(index_agrees("ROBA", "ROBA_S"));
    ASSERT_TRUE(use("ROBA").ok());
    ASSERT_TRUE(pack().ok());
    ASSERT_TRUE(close_all().ok());
    EXPECT_FALSE(index_agrees("ROBA", "ROBA_S"));
    testing::spit("ROBA.DBF", bytes);
  }
}

}  // namespace
}  // namespace tables
