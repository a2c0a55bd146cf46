// MOSTRAN's export table: every name once, and exactly the names listed in
// testdata/mostran_exports.txt (one a line): the register's functions and
// its build of the settings units.
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "runtime/exports.h"

extern "C" const rt::ExportTable* mostran_exports();

namespace {

TEST(MostranExports, ExactlyTheListedNamesEachOnce) {
  const rt::ExportTable* table = mostran_exports();
  ASSERT_NE(table, nullptr);
  EXPECT_STREQ(table->library, "MOSTRAN");
  std::set<std::string> names;
  for (size_t i = 0; i < table->count; ++i) {
    EXPECT_TRUE(names.insert(table->entries[i].name).second) << "exported twice: " << table->entries[i].name;
    EXPECT_NE(table->entries[i].fn, nullptr) << table->entries[i].name;
  }
  std::ifstream in(std::string(std::getenv("KASA_SOURCE")) + "/register/testdata/mostran_exports.txt");
  std::set<std::string> listed;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) listed.insert(line);
  ASSERT_FALSE(listed.empty());
  for (const std::string& name : listed) EXPECT_EQ(names.count(name), 1u) << "not exported: " << name;
  for (const std::string& name : names) EXPECT_EQ(listed.count(name), 1u) << "exported, not listed: " << name;
}

}  // namespace
