// The index builders, checked by independent readers: which rows the purge
// removes and keeps (python3-dbfread), that every index holds its table's
// keys in order (the NTX oracle with Perl XBase), the key texts stored as
// written, and what a builder tells and leaves alone when its table is
// missing, in use or damaged, or an index cannot be written.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/tables/work_areas.h"
#include "register/database_check.h"
#include "register/register_fixture.h"
#include "register/tables/article_table.h"
#include "register/tables/customer_tables.h"
#include "register/tables/item_tables.h"
#include "register/tables/receipt_headers.h"
#include "runtime/cp1250.h"
#include "runtime/date.h"
#include "testing/english_words.h"
#include "testing/status_checks.h"

namespace mostran::db {
namespace {

using test::RegisterFolder;
using test::Row;

using Function = rt::Value (*)(const rt::Args&);

rt::Value date(int y, int m, int d) { return rt::Date::from_ymd(y, m, d); }

class IndexBuilders : public RegisterFolder {
 protected:
  void SetUp() override {
    RegisterFolder::SetUp();
    name_tables();
    for (Function create : {&KASASTAV, &KASADEL, &KASABON, &KASABLOK, &ROBA, &KUP, &KUPCI, &KUPCIOS}) create({});
  }
};

// ---- Rows marked for removal ----

struct PurgeCase {
  const char* value;  // stored into the tested field (padded to its width)
  bool kept;
};

struct PurgeTable {
  const char* builder_name;
  Function builder;
  const char* table;
  const char* field;     // the field the rule looks at
  const char* id_field;  // tells the rows apart
  std::vector<PurgeCase> cases;
};

const std::vector<PurgeTable> kPurges = {
    {"ROBA_NTX",
     &ROBA_NTX,
     "KROBA_11.DBF",
     "ROBS_",
     "ROBN_",
     {{"BRISI", false},
      {"*****", false},
      {"     ", false},
      {"brisi", true},
      {"Brisi", true},
      {"BRIS", true},
      {" BRIS", true},
      {"****", true},
      {" ****", true},
      {"00001", true}}},
    {"KUP_NTX",
     &KUP_NTX,
     "KUP.DBF",
     "KUDS_",
     "KUDN_",
     {{"****", false}, {"    ", false}, {"*** ", true}, {" ***", true}, {"0002", true}}},
    {"KUPCI_NTX",
     &KUPCI_NTX,
     "KUPCI.DBF",
     "KUDS_",
     "VEZA_",
     {{"****", false}, {"    ", false}, {"*** ", true}, {"0002", true}}},
    {"KUPCIOS_NTX",
     &KUPCIOS_NTX,
     "KUPCI_OS.DBF",
     "KUDS_",
     "VEZA_",
     {{"****", false}, {"    ", false}, {"*** ", true}, {"0002", true}}},
};

// The account tables also drop cancelled documents: BRJ0_ exactly
// "PONISTENO" and three blanks.
const std::vector<PurgeCase> kCancelledCases = {
    {"PONISTENO", false}, {"PONISTENO   ", false}, {"PONISTENO  X", true},
    {"PONISTENOX", true}, {"ponisteno", true},     {" PONISTENO", true},
};

TEST_F(IndexBuilders, PurgeRemovesExactlyTheMarkedRows) {
  for (const PurgeTable& t : kPurges) {
    SCOPED_TRACE(t.builder_name);
    std::vector<Row> rows;
    std::vector<std::string> kept;
    auto add = [&](Row row, bool keep) {
      std::string id = "r" + std::to_string(rows.size() + 1);
      row.emplace_back(t.id_field, id);
      rows.push_back(row);
      if (keep) kept.push_back(id);
    };
    for (const PurgeCase& c : t.cases) add({{t.field, c.value}}, c.kept);
    bool account = std::string(t.table).rfind("KUPCI", 0) == 0;
    if (account)
      for (const PurgeCase& c : kCancelledCases) add({{t.field, "0003"}, {"BRJ0_", c.value}}, c.kept);
    // A row another program deleted earlier goes with the pack, whatever its code.
    add({{t.field, account || std::string(t.field) == "KUDS_" ? "0004" : "00004"}, {"*", true}}, false);
    add_rows(t.table, rows);

    EXPECT_TRUE(t.builder({}).as_logical());
    std::vector<std::string> remaining = rows_of(t.table, t.id_field);
    for (std::string& r : remaining) r.erase(r.find_last_not_of(' ') + 1);
    if (std::string(t.table) == "KUP.DBF") remaining.erase(remaining.begin());  // the walk-in customer stays
    EXPECT_EQ(remaining, kept);
  }
}

// ---- Indexes as the readers see them ----

struct IndexCase {
  const char* file;
  const char* key;  // as stored in the index header
  int key_length;
};

struct BuilderCase {
  const char* name;
  Function builder;
  const char* table;
  std::vector<IndexCase> indexes;
};

const std::vector<BuilderCase> kBuilders = {
    {"KASASTAV_NTX", &KASASTAV_NTX, "KASA_11.DBF", {{"KASAB_11.NTX", "BRJ0_", 12}, {"KASAD_11.NTX", "DAT0_", 8}}},
    {"KASADEL_NTX", &KASADEL_NTX, "KASO_11.DBF", {{"KASOB_11.NTX", "BRJ0_", 12}, {"KASOD_11.NTX", "DAT0_", 8}}},
    {"KASABLOK_NTX", &KASABLOK_NTX, "KBLOK_11.DBF", {{"KBLOK_11.NTX", "BRJ0_", 12}}},
    {"ROBA_NTX",
     &ROBA_NTX,
     "KROBA_11.DBF",
     {{"KROBA_11_S.NTX", "ROBS_", 5},
      {"KROBA_11_N.NTX", "ROBN_", 25},
      {"KROBA_11_B.NTX", "ROBK_", 25},
      {"KROBA_11_K.NTX", "DOBK_", 25}}},
    {"KUP_NTX", &KUP_NTX, "KUP.DBF", {{"KUP_S.NTX", "KUDS_", 4}, {"KUP_N.NTX", "KUDN_", 40}}},
    {"KUPCI_NTX", &KUPCI_NTX, "KUPCI.DBF", {{"KUPCI_S.NTX", "KUDS_+DTOS(DAT0_)", 12}}},
    {"KUPCIOS_NTX", &KUPCIOS_NTX, "KUPCI_OS.DBF", {{"KUPCI_OS.NTX", "KUDS_+ BRJ0_+ DTOS(DAT0_)", 24}}},
};

// Rows with equal keys, empty dates and names with Serbian letters, the same
// fields for every table (a field a table lacks is left out).
std::vector<Row> sample_rows(const std::string& table) {
  const char* codes[] = {"0007", "0002", "0007", "0001", "0005", "0002"};
  const std::string names[] = {"ŠARGAREPA"_w, "ABC", "čaj"_w, "ZEC", "Ćevapi"_w, "abc"};
  const rt::Value dates[] = {date(2024, 3, 1), rt::Value(rt::Date()), date(2023, 12, 31),
                             date(2024, 3, 1), rt::Value(rt::Date()), date(1999, 1, 2)};
  const char* numbers[] = {"B-10", "A-2", "B-10", "C-1", "", "A-10"};
  std::vector<Row> rows;
  for (size_t i = 0; i < 6; ++i) {
    Row r;
    if (table == "KROBA_11.DBF") {
      r = {{"ROBS_", std::string("1") + codes[i]}, {"ROBN_", names[i]}, {"ROBK_", numbers[i]}, {"DOBK_", names[5 - i]}};
    } else if (table == "KUP.DBF") {
      r = {{"KUDS_", codes[i]}, {"KUDN_", names[i]}};
    } else {
      r = {{"BRJ0_", numbers[i]}, {"DAT0_", dates[i]}};
      if (table.rfind("KUPCI", 0) == 0) r.push_back({"KUDS_", codes[i]});
    }
    rows.push_back(r);
  }
  return rows;
}

TEST_F(IndexBuilders, IndexesHoldTheirTablesKeysInOrder) {
  for (bool empty : {true, false}) {
    for (const BuilderCase& b : kBuilders) {
      SCOPED_TRACE(std::string(b.name) + (empty ? " on an empty table" : " on rows"));
      if (!empty) add_rows(b.table, sample_rows(b.table));
      ::tables::select_area(3);
      EXPECT_TRUE(b.builder({}).as_logical());
      EXPECT_EQ(::tables::current_area(), 3);
      for (const IndexCase& ix : b.indexes) {
        SCOPED_TRACE(ix.file);
        if (empty) {
          // Only the walk-in customer, in a new customer list.
          size_t rows = std::string(b.table) == "KUP.DBF" ? 1 : 0;
          EXPECT_TRUE(has_file(ix.file));
          EXPECT_EQ(keys_in_order(ix.file).size(), rows);
        } else {
          EXPECT_EQ(key_of(ix.file), std::make_pair(std::string(ix.key), ix.key_length));
          EXPECT_EQ(oracle_differences(b.table, ix.file), "");
        }
      }
    }
  }
  EXPECT_TRUE(ui_log().empty()) << transcript();
}

TEST_F(IndexBuilders, AnEmptyAccountDateSortsFirstAmongItsCustomersRows) {
  add_rows("KUPCI.DBF", {{{"KUDS_", "0002"}, {"DAT0_", date(2024, 3, 1)}},
                         {{"KUDS_", "0002"}, {"DAT0_", rt::Date()}},
                         {{"KUDS_", "0001"}, {"DAT0_", date(2024, 5, 5)}},
                         {{"KUDS_", "0002"}, {"DAT0_", date(2023, 12, 31)}}});
  ASSERT_TRUE(KUPCI_NTX({}).as_logical());
  EXPECT_EQ(keys_in_order("KUPCI_S.NTX"),
            (std::vector<std::string>{"000120240505", "0002        ", "000220231231", "000220240301"}));
}

// ---- A build that fails is told ----

// The boxes shown since the last answers(), each as its lines joined by "|".
std::vector<std::string> boxes_shown(const std::vector<ui::LogEntry>& log) {
  std::vector<std::string> out;
  for (const ui::LogEntry& e : log) {
    if (e.kind != ui::LogEntry::Kind::Box) continue;
    std::string text = e.detail + ":";
    for (const std::string& line : e.lines) text += line + "|";
    out.push_back(text);
  }
  return out;
}

// The operator runs a builder to put a table right (after an edit of it,
// say): whatever keeps it from building is told in one box that names the
// table and the cause in Serbian, and .F. comes back.
TEST_F(IndexBuilders, AMissingTableIsToldAndBuildsNothing) {
  for (const BuilderCase& b : kBuilders) {
    SCOPED_TRACE(b.name);
    std::filesystem::remove(data_file(b.table));
    answers({"1"});
    ::tables::select_area(3);
    EXPECT_FALSE(b.builder({}).as_logical());
    EXPECT_EQ(::tables::current_area(), 3);
    for (const IndexCase& ix : b.indexes) EXPECT_FALSE(has_file(ix.file)) << ix.file;
    const std::vector<std::string> boxes = boxes_shown(ui_log());
    ASSERT_EQ(boxes.size(), 1u) << transcript();
    EXPECT_NE(boxes[0].find(std::string(b.table) + ": tabela ne postoji"), std::string::npos) << boxes[0];
    EXPECT_EQ(testkit::english_words(boxes[0]), std::vector<std::string>{}) << boxes[0];
  }
}

TEST_F(IndexBuilders, ATableInUseIsToldAndKeepsItsRowsAndIndexes) {
  // Rows the purge would remove, so that a purge despite the failed open shows.
  add_rows("KROBA_11.DBF", {{{"ROBS_", "BRISI"}}});
  add_rows("KUP.DBF", {{{"KUDS_", "****"}}});
  for (const BuilderCase& b : kBuilders) {
    SCOPED_TRACE(b.name);
    // Index files with a content no build would give: any rewrite shows.
    for (const IndexCase& ix : b.indexes) tables::ntx::testing::write_bytes(data_file(ix.file), "old index");
    std::string rows_before = bytes_of(b.table);
    ::tables::select_area(9);
    ASSERT_TRUE(::tables::use(b.table, {.exclusive = false}).ok());
    answers({"1"});
    ::tables::select_area(3);
    EXPECT_FALSE(b.builder({}).as_logical());
    EXPECT_EQ(::tables::current_area(), 3);
    EXPECT_EQ(bytes_of(b.table), rows_before);
    for (const IndexCase& ix : b.indexes) EXPECT_EQ(bytes_of(ix.file), "old index") << ix.file;
    const std::vector<std::string> boxes = boxes_shown(ui_log());
    ASSERT_EQ(boxes.size(), 1u) << transcript();
    EXPECT_EQ(boxes[0].rfind("network:", 0), 0u) << boxes[0];
    EXPECT_NE(boxes[0].find(b.table), std::string::npos) << boxes[0];
    ::tables::select_area(9);
    EXPECT_OK(::tables::close_area());
  }
}

// A table the engine finds damaged gets the damaged table's box, with the
// table and the cause; an index that cannot be written, a box that names
// the table whose indexes were not made and the index. The table's bytes
// stay as they were.
TEST_F(IndexBuilders, ADamagedTableOrAnUnwritableIndexIsToldByName) {
  for (const BuilderCase& b : kBuilders) {
    SCOPED_TRACE(b.name);
    const std::string whole = bytes_of(b.table);
    std::string damaged = whole;
    damaged[4] = static_cast<char>(damaged[4] + 5);  // five records more than the file holds
    tables::ntx::testing::write_bytes(data_file(b.table), damaged);
    answers({"1"});
    EXPECT_FALSE(b.builder({}).as_logical());
    std::vector<std::string> boxes = boxes_shown(ui_log());
    ASSERT_EQ(boxes.size(), 1u) << transcript();
    EXPECT_NE(boxes[0].find("error:Tabela je oštećena:|"_w + b.table + ": datoteka je skraćena: zaglavlje broji"_w),
              std::string::npos)
        << boxes[0];
    EXPECT_EQ(testkit::english_words(boxes[0]), std::vector<std::string>{}) << boxes[0];
    EXPECT_EQ(bytes_of(b.table), damaged);

    tables::ntx::testing::write_bytes(data_file(b.table), whole);
    const std::string index = b.indexes.back().file;
    std::filesystem::remove(data_file(index));
    std::filesystem::create_directory(data_file(index));  // no file can be renamed over it
    answers({"1"});
    EXPECT_FALSE(b.builder({}).as_logical());
    boxes = boxes_shown(ui_log());
    ASSERT_EQ(boxes.size(), 1u) << transcript();
    EXPECT_EQ(boxes[0].rfind("error:Indeksi tabele " + std::string(b.table) + " nisu napravljeni:|" + index +
                                 ": indeks se ne može upisati: "_w,
                             0),
              0u)
        << boxes[0];
    EXPECT_EQ(testkit::english_words(boxes[0]), std::vector<std::string>{}) << boxes[0];
    std::filesystem::remove(data_file(index));
  }
}

// The full rebuild (after a period deletion, or called by the host) passes
// over a table that is not there, tells one it cannot build, and builds the
// others.
TEST_F(IndexBuilders, TheFullRebuildTellsEachTableItCouldNotBuild) {
  std::filesystem::remove(data_file("KUPCI_OS.DBF"));
  std::string damaged = bytes_of("KUP.DBF");
  damaged[4] = static_cast<char>(damaged[4] + 5);
  tables::ntx::testing::write_bytes(data_file("KUP.DBF"), damaged);
  for (const BuilderCase& b : kBuilders)
    for (const IndexCase& ix : b.indexes) std::filesystem::remove(data_file(ix.file));
  answers({"1"});
  EXPECT_TRUE(KASA_NTX({}).is_nil());
  const std::vector<std::string> boxes = boxes_shown(ui_log());
  ASSERT_EQ(boxes.size(), 1u) << transcript();
  EXPECT_NE(boxes[0].find("KUP.DBF: datoteka je skraćena"_w), std::string::npos) << boxes[0];
  for (const BuilderCase& b : kBuilders) {
    const bool built = std::string(b.table) != "KUP.DBF" && std::string(b.table) != "KUPCI_OS.DBF";
    for (const IndexCase& ix : b.indexes) EXPECT_EQ(has_file(ix.file), built) << ix.file;
  }
}

}  // namespace
}  // namespace mostran::db
