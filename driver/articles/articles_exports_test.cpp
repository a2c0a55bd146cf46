// The articles' export table: every name once, none taken by another table
// of DRAVEK, and the whole table as the host finds it.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "driver/articles/articles_exports.h"
#include "driver/link/link_exports.h"
#include "driver/receipts/receipts_exports.h"
#include "driver/service/service_exports.h"
#include "settings/settings_exports.h"

extern "C" const rt::ExportTable* dravek_exports();

namespace {

TEST(ArticlesExports, NoNameIsTakenTwiceOrByAnotherTable) {
  std::set<std::string> others;
  for (const auto* table : {&driver::link::link_exports(), &driver::receipts::receipts_exports(),
                            &driver::service::service_exports(), &settings::settings_exports()})
    for (const rt::ExportEntry& e : *table) others.insert(e.name);
  std::set<std::string> ours;
  for (const rt::ExportEntry& e : driver::articles::articles_exports()) {
    EXPECT_TRUE(ours.insert(e.name).second) << "twice: " << e.name;
    EXPECT_EQ(others.count(e.name), 0u) << "another table has " << e.name;
    EXPECT_NE(e.fn, nullptr) << e.name;
  }
  // The single-article commands the receipts built stay theirs.
  for (const char* name : {"FP550_ART_UPISI", "FP550_ART_CENA", "FP550_ART_IZBROJI"}) {
    EXPECT_EQ(others.count(name), 1u) << name;
    EXPECT_EQ(ours.count(name), 0u) << name;
  }
}

TEST(ArticlesExports, DravekListsThem) {
  const rt::ExportTable* table = dravek_exports();
  std::set<std::string> names;
  for (size_t i = 0; i < table->count; ++i) names.insert(table->entries[i].name);
  for (const rt::ExportEntry& e : driver::articles::articles_exports()) EXPECT_EQ(names.count(e.name), 1u) << e.name;
}

}  // namespace
