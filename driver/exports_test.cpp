// DRAVEK's export table: every name once, and exactly the names listed in
// testdata/dravek_exports.txt (one a line): the driver's functions and its
// build of the settings units.
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "runtime/exports.h"

extern "C" const rt::ExportTable* dravek_exports();

namespace {

std::set<std::string> listed_names(const std::string& file) {
  std::ifstream in(std::string(std::getenv("KASA_SOURCE")) + "/" + file);
  std::set<std::string> names;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) names.insert(line);
  return names;
}

TEST(DravekExports, ExactlyTheListedNamesEachOnce) {
  const rt::ExportTable* table = dravek_exports();
  ASSERT_NE(table, nullptr);
  EXPECT_STREQ(table->library, "DRAVEK");
  std::set<std::string> names;
  for (size_t i = 0; i < table->count; ++i) {
    EXPECT_TRUE(names.insert(table->entries[i].name).second) << "exported twice: " << table->entries[i].name;
    EXPECT_NE(table->entries[i].fn, nullptr) << table->entries[i].name;
  }
  const std::set<std::string> listed = listed_names("driver/testdata/dravek_exports.txt");
  ASSERT_FALSE(listed.empty());
  for (const std::string& name : listed) EXPECT_EQ(names.count(name), 1u) << "not exported: " << name;
  for (const std::string& name : names) EXPECT_EQ(listed.count(name), 1u) << "exported, not listed: " << name;
}

}  // namespace
