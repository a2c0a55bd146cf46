#include "platform/package/document_tables.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/package/document_records.h"
#include "platform/package/package_fixture.h"
#include "platform/tables/tables_fixture.h"
#include "platform/ui/scripted_front_end.h"
#include "runtime/cp1250.h"
#include "runtime/folder_listing.h"
#include "runtime/folders.h"
#include "testing/files.h"
#include "testing/status_checks.h"

namespace package {
namespace {

using testing::make_table;

const StoreTables kNames{"FS_05.DBF", "FS_05_B.NTX", "FS_05_D.NTX", "FT_05.DBF", "FT_05_B.NTX"};

TEST(DocumentRecords, InvoiceItemsAreTheItemRecordAndFourMore) {
  const auto& items = invoice_item_record();
  ASSERT_EQ(item_record().size(), 44u);
  ASSERT_EQ(items.size(), 48u);
  for (size_t i = 0; i < 44; ++i) EXPECT_EQ(items[i].name, item_record()[i].name);
  EXPECT_EQ(items[41].name, "DKUR_");
  EXPECT_EQ(items[41].width, 13);
  EXPECT_EQ(items[47].name, "DISPLAY_");
  EXPECT_EQ(items[47].width, 35);
}

TEST(DocumentTables, MakesWhatIsMissingAndKeepsWhatExists) {
  testing::DataFolder data("store-tables");
  ASSERT_TRUE(DST_CR(kNames).ok());
  for (const std::string& f : {kNames.list, kNames.list_number, kNames.list_date, kNames.items, kNames.items_number})
    EXPECT_TRUE(rt::file_exists(f)) << f;

  // An existing list with a row keeps it when only the items are missing.
  make_table(kNames.list, document_list_record(), {{{"BRJ0_", "F05-0001"}}});
  std::filesystem::remove(kNames.items);
  std::filesystem::remove(kNames.items_number);
  ASSERT_TRUE(DST_CR(kNames).ok());
  EXPECT_OK(tables::use(kNames.list, {.exclusive = false, .new_area = true}));
  EXPECT_EQ(tables::reccount(), 1u);
  EXPECT_OK(tables::close_area());
  EXPECT_TRUE(rt::file_exists(kNames.items_number));

  // An index lost later is made again by the correction.
  std::filesystem::remove(kNames.list_date);
  rt::vars::set_public("Spi_dok", kNames.list);
  rt::vars::set_public("Spi_dokB", kNames.list_number);
  rt::vars::set_public("Spi_dokD", kNames.list_date);
  KOREKCIJA___DATABASE({});
  ASSERT_TRUE(rt::file_exists(kNames.list_date));
  if (const char* why = tables::testing::missing_readers()) GTEST_SKIP() << why;
  auto oracle = testkit::ntx_oracle(data.file(kNames.list), data.file(kNames.list_date));
  EXPECT_EQ(oracle.status, 0) << oracle.out << oracle.err;
}

// The hidden files the program makes beside a store's list (the lock of
// making its tables, the record of an archive's swap) are looked up by
// their exact names: the data folder, which may hold any number of files,
// is not read for them, even after others changed it. A name a person may
// have spelled in another case is still looked for in the folder's listing.
TEST(DocumentTables, OwnHiddenFilesAreLookedUpByTheirExactNames) {
  testing::DataFolder data("own-names");
  ASSERT_TRUE(DST_CR(kNames).ok());
  std::ofstream(data.file("OTHER.TXT")) << "x";  // another program changes the folder
  const uint64_t listed = rt::folder_listings();
  settle_archive(kNames);
  EXPECT_EQ(archive_record(kNames), ".FS_05.DBF.swap");
  ASSERT_TRUE(DST_CR(kNames).ok());
  EXPECT_EQ(rt::folder_listings(), listed);

  std::ofstream(data.file("Spisak_Osoba.Txt")) << "x";
  EXPECT_TRUE(rt::file_exists("SPISAK_osoba.TXT"));
  EXPECT_EQ(rt::folder_listings(), listed + 1);
}

TEST(DocumentTables, AnIndexLeftBehindByAPackIsMadeAgainByTheCorrection) {
  testing::DataFolder data("store-tables");
  make_table(kNames.list, document_list_record(), {{{"BRJ0_", "F05-0001"}}, {{"BRJ0_", "F05-0002"}}});
  ASSERT_TRUE(DST_CR(kNames).ok());
  ASSERT_TRUE(tables::index_agrees(kNames.list, kNames.list_number));
  // Packed elsewhere without its indexes open: they hold the old numbers.
  ASSERT_TRUE(tables::use(kNames.list, {.new_area = true}).ok());
  ASSERT_TRUE(tables::delete_record().ok());
  ASSERT_TRUE(tables::pack().ok());
  EXPECT_OK(tables::close_area());
  ASSERT_FALSE(tables::index_agrees(kNames.list, kNames.list_number));
  rt::vars::set_public("Spi_dok", kNames.list);
  rt::vars::set_public("Spi_dokB", kNames.list_number);
  rt::vars::set_public("Spi_dokD", kNames.list_date);
  KOREKCIJA___DATABASE({});
  EXPECT_TRUE(tables::index_agrees(kNames.list, kNames.list_number));
  EXPECT_TRUE(tables::index_agrees(kNames.list, kNames.list_date));
  ASSERT_TRUE(tables::use(kNames.list, {.new_area = true, .indexes = {kNames.list_number}}).ok());
  ASSERT_TRUE(tables::seek(rt::Value("F05-0002")).ok());
  EXPECT_TRUE(tables::found());
  EXPECT_OK(tables::close_area());
}

// A list that cannot be read through is told as a damaged table naming it,
// not as an error of the program.
TEST(DocumentTables, TheCorrectionNamesADamagedListAsDamaged) {
  testing::DataFolder data("store-tables");
  ASSERT_TRUE(DST_CR(kNames).ok());
  std::filesystem::remove(kNames.list_number);
  std::string bytes = testkit::slurp(kNames.list);
  testkit::spit(kNames.list, bytes.substr(0, 20));
  rt::vars::set_public("Spi_dok", kNames.list);
  rt::vars::set_public("Spi_dokB", kNames.list_number);
  rt::vars::set_public("Spi_dokD", kNames.list_date);
  ui::ScriptedFrontEnd& fe = ui::install_script({"1"});
  KOREKCIJA___DATABASE({});
  ASSERT_EQ(fe.log().size(), 1u);
  EXPECT_EQ(fe.log()[0].lines.at(0), "Tabela je oštećena:"_w);
  EXPECT_EQ(fe.log()[0].lines.at(1).rfind(kNames.list, 0), 0u) << fe.log()[0].lines.at(1);
}

// The lock a store's tables are made under is a hidden file of the data
// folder, which the registers' group may write. Whatever else stands at
// its name (a link to a file of the operator's, a link to nothing, a FIFO)
// is never opened: the tables are not made and the correction tells it in
// a box naming the name, and nothing is written where a link leads.
TEST(DocumentTables, WhatIsNoFileAtTheLocksNameIsNeverOpened) {
  const std::string lock = ".FS_05.DBF.lock";
  struct Case {
    const char* name;
    void (*plant)(const std::string& lock, const std::string& victim);
  } cases[] = {
      {"a link to the operator's file",
       [](const std::string& lock, const std::string& victim) {
         testkit::spit(victim, "operator's own");
         ASSERT_EQ(::symlink(victim.c_str(), lock.c_str()), 0);
       }},
      {"a link to nothing",
       [](const std::string& lock, const std::string& victim) {
         ASSERT_EQ(::symlink(victim.c_str(), lock.c_str()), 0);
       }},
      {"a FIFO", [](const std::string& lock, const std::string&) { ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::DataFolder data("store-lock");
    const std::string victim = data.file("elsewhere/profile");
    std::filesystem::create_directories(data.file("elsewhere"));
    c.plant(lock, victim);
    const std::string before = std::filesystem::exists(victim) ? testkit::slurp(victim) : "<none>";

    const tables::Status made = DST_CR(kNames);
    EXPECT_FALSE(made.ok());
    EXPECT_EQ(made.message().rfind(lock + ": a ", 0), 0u) << made.message();
    EXPECT_FALSE(rt::file_exists(kNames.list));

    make_table(kNames.list, document_list_record(), {{{"BRJ0_", "F05-0001"}}});
    rt::vars::set_public("Spi_dok", kNames.list);
    rt::vars::set_public("Spi_dokB", kNames.list_number);
    rt::vars::set_public("Spi_dokD", kNames.list_date);
    ui::ScriptedFrontEnd& fe = ui::install_script({"1"});
    KOREKCIJA___DATABASE({});
    ASSERT_EQ(fe.log().size(), 1u);
    EXPECT_EQ(fe.log()[0].lines.at(0), "Upis u " + lock + " nije uspeo:");
    EXPECT_EQ(fe.log()[0].lines.at(1).rfind(lock + ": to je ", 0), 0u) << fe.log()[0].lines.at(1);
    EXPECT_FALSE(rt::file_exists(kNames.list_number)) << "an index made without the lock";

    EXPECT_EQ(std::filesystem::exists(victim) ? testkit::slurp(victim) : "<none>", before);
    EXPECT_FALSE(std::filesystem::is_regular_file(std::filesystem::symlink_status(lock)));
  }
}

}  // namespace
}  // namespace package
