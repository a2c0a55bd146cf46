// DRAVEK's export table: every name once, and every part of the driver in it.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "runtime/exports.h"

extern "C" const rt::ExportTable* dravek_exports();

namespace {

TEST(DravekExports, EachNameIsExportedOnceAndEveryPartIsThere) {
  const rt::ExportTable* table = dravek_exports();
  ASSERT_NE(table, nullptr);
  EXPECT_STREQ(table->library, "DRAVEK");
  std::set<std::string> names;
  for (size_t i = 0; i < table->count; ++i) {
    EXPECT_TRUE(names.insert(table->entries[i].name).second) << "exported twice: " << table->entries[i].name;
    EXPECT_NE(table->entries[i].fn, nullptr) << table->entries[i].name;
  }
  for (const char* name : {"FP550_PROTOCOL", "OTVORIPORT", "FP550_OTVORI_FISKALNI", "RACUN_DISPLAY_PRINTERA",
                           "LPT_POS_PRINTER", "FP550_ART_UPISI", "UCITAJPORT"})
    EXPECT_EQ(names.count(name), 1u) << name;
}

}  // namespace
