// Rows past a table's count, as a writer that ended between its record and
// its count leaves them (or a count lowered elsewhere): an open that holds
// the table alone, or a shared one that gets the header lock at once, takes
// every whole row up to the last one with content into the table, as long
// as each is a record of the table (every field reads as its type), and
// cuts what follows; bytes that are no records (a text, another table's
// rows, a row with letters in a number field) are cut only after a copy of
// the whole file is kept, and without that copy nothing changes. No other
// open changes a byte. Each shape is checked for both kinds of open, against
// the engine's count and python3-dbfread, which reads up to the end mark and
// parses every value by its type.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/tables/dbf/table.h"
#include "platform/tables/dbf/table_writer.h"
#include "platform/tables/files/lock_holder_fixture.h"
#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "runtime/kept_copy.h"
#include "testing/status_checks.h"

namespace tables {
namespace {

const std::vector<FieldInfo> kCustomerFields = {
    {"KUDS_", 'C', 4, 0}, {"KUDN_", 'C', 10, 0}, {"RABAT_", 'N', 6, 2}, {"DATO_", 'D', 8, 0}, {"AKT_", 'L', 1, 0}};
// Where a field's bytes start in a row (the deletion flag at 0).
constexpr size_t kRabat = 15, kDato = 21, kAkt = 29;
constexpr int kRows = 5;

uint32_t u32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (size_t i = 4; i-- > 0;) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}
size_t u16(const std::string& b, size_t at) {
  return static_cast<unsigned char>(b[at]) | static_cast<size_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}
void put_count(std::string& b, uint32_t n) {
  for (size_t i = 0; i < 4; ++i) b[4 + i] = static_cast<char>(n >> (8 * i) & 0xFF);
}

// A table file taken apart: the header and its rows, as the fixture made it.
struct Made {
  std::string header;  // the header bytes (count kRows)
  std::vector<std::string> rows;
  size_t length() const { return rows[0].size(); }
  // The header with count n, then the rows given, then tail.
  std::string with(uint32_t n, const std::vector<std::string>& body, const std::string& tail = "\x1A") const {
    std::string b = header;
    put_count(b, n);
    for (const std::string& r : body) b += r;
    return b + tail;
  }
};

// The file's bytes but for the update date and the generation, which a
// take-in writes anew.
std::string but_date_and_generation(std::string b) {
  b.replace(1, 3, 3, '\0');
  b.replace(20, 8, 8, '\0');
  return b;
}

class UncountedRows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_OK(dbcreate("KUP", kCustomerFields));
    ASSERT_OK(use("KUP"));
    for (int i = 1; i <= kRows; ++i)
      ASSERT_OK(append_record({{"KUDS_", "000" + std::to_string(i)},
                               {"KUDN_", "KUPAC " + std::to_string(i)},
                               {"RABAT_", 2.5 * i},
                               {"DATO_", rt::Date::from_ymd(2024, 3, i)},
                               {"AKT_", i % 2 == 0}}));
    ASSERT_OK(index_on("KUDS_", "KUP_S"));
    ASSERT_OK(close_all());
    whole_ = slurp();
    const size_t header_length = u16(whole_, 8), length = u16(whole_, 10);
    made_.header = whole_.substr(0, header_length);
    for (int i = 0; i < kRows; ++i) made_.rows.push_back(whole_.substr(header_length + i * length, length));
    index_ = testing::slurp(folder_.file("KUP_S.NTX"));
  }

  std::string path() const { return folder_.file("KUP.DBF"); }
  std::string slurp() const { return testing::slurp(path()); }
  void spit(const std::string& b) const { testing::spit(path(), b); }
  void put_back() const {
    spit(whole_);
    testing::spit(folder_.file("KUP_S.NTX"), index_);
  }

  testing::TestFolder folder_;
  std::string whole_, index_;
  Made made_;
};

TEST_F(UncountedRows, RowsWithContentAreTakenInAndTheRestIsCut) {
  if (const char* missing = testing::missing_readers()) GTEST_SKIP() << missing;
  const Made& m = made_;
  const std::vector<std::string>& r = m.rows;
  const std::string blank = " " + std::string(m.length() - 1, ' ');
  const std::string deleted_blank = "*" + std::string(m.length() - 1, ' ');
  const std::string half = r[4].substr(0, m.length() / 2);
  std::string deleted_row = r[4];
  deleted_row[0] = '*';
  std::string no_row = r[4];
  no_row[0] = 'X';
  std::string withdrawn = r[4];  // a taking back that put its end mark over the flag
  withdrawn[0] = '\x1A';
  // r[4] with one field's bytes replaced.
  auto with_field = [&](size_t at, const std::string& bytes) {
    std::string row = r[4];
    row.replace(at, bytes.size(), bytes);
    return row;
  };
  // Another program's note after the records, some rows long, no end mark.
  const std::string note = "Napomena: spisak kupaca proveren je rucno.\r\nNe brisati ovaj red!\r\n";
  // Rows of another table, longer than this one's.
  std::string other;
  for (int i = 0; i < 3; ++i) other += " PONISTENO   00000000000" + std::to_string(i) + "20240301    0001 2   100.00";
  const std::vector<std::string> four(r.begin(), r.begin() + 4);
  struct Case {
    const char* name;
    std::string spoiled;
    uint32_t taken_in;
    std::string after;  // the file once settled (date and generation aside)
    bool copied;        // the whole file kept first: what was cut held more than blanks
  } cases[] = {
      {"a whole record past the count", m.with(4, r), 1, whole_, false},
      {"two whole records past the count", m.with(3, r), 2, whole_, false},
      {"a count of 0 over every record", m.with(0, r), 5, whole_, false},
      {"a whole record and no end mark", m.with(4, r, ""), 1, whole_, false},
      {"a deleted record with content", m.with(4, {r[0], r[1], r[2], r[3], deleted_row}), 1,
       m.with(5, {r[0], r[1], r[2], r[3], deleted_row}), false},
      {"a blank record between two with content", m.with(3, {r[0], r[1], r[2], blank, r[4]}), 2,
       m.with(5, {r[0], r[1], r[2], blank, r[4]}), false},
      // Another program's empty numbers, empty dates, a date of zeros and
      // an unknown logical are values of their types.
      {"a record with asterisks for a number", m.with(4, {r[0], r[1], r[2], r[3], with_field(kRabat, "******")}), 1,
       m.with(5, {r[0], r[1], r[2], r[3], with_field(kRabat, "******")}), false},
      {"a record with a date of zeros and an unknown logical",
       m.with(4, {r[0], r[1], r[2], r[3], with_field(kDato, "00000000?")}), 1,
       m.with(5, {r[0], r[1], r[2], r[3], with_field(kDato, "00000000?")}), false},
      // A killed shared append's leftover, and the other shapes that hold
      // nothing: cut without a copy.
      {"a blank record past the count", m.with(5, {r[0], r[1], r[2], r[3], r[4], blank}), 0, whole_, false},
      {"a deleted blank record past the count", m.with(5, {r[0], r[1], r[2], r[3], r[4], deleted_blank}), 0, whole_,
       false},
      {"part of a blank record past the count", m.with(5, r, blank.substr(0, m.length() / 2)), 0, whole_, false},
      {"NUL bytes past the count", m.with(5, r, std::string(m.length() + 3, '\0')), 0, whole_, false},
      // Bytes that hold something but are no records: kept in the copy, cut.
      {"a whole record, a blank one and part of one", m.with(4, {r[0], r[1], r[2], r[3], r[4], blank}, half), 1,
       whole_, true},
      {"part of a record past the count", m.with(5, r, half), 0, whole_, true},
      {"bytes that are no record", m.with(4, {r[0], r[1], r[2], r[3], no_row}), 0, m.with(4, four), true},
      {"a text note past the count", m.with(5, r, note), 0, whole_, true},
      {"another table's rows past the count", m.with(5, r, other), 0, whole_, true},
      {"a record with letters in a number field",
       m.with(4, {r[0], r[1], r[2], r[3], with_field(kRabat, " 12x.5")}), 0, m.with(4, four), true},
      {"a record with a date that is none", m.with(4, {r[0], r[1], r[2], r[3], with_field(kDato, "20241340")}), 0,
       m.with(4, four), true},
      {"a record with a logical that is none", m.with(4, {r[0], r[1], r[2], r[3], with_field(kAkt, "X")}), 0,
       m.with(4, four), true},
      // The first row that is no record ends the look: a record after it
      // is not taken in.
      {"a record after one with letters in a number field",
       m.with(3, {r[0], r[1], r[2], with_field(kRabat, " 12x.5"), r[4]}), 0, m.with(3, {r[0], r[1], r[2]}), true},
      {"a record, then one with letters in a number field",
       m.with(3, {r[0], r[1], r[2], r[3], with_field(kRabat, " 12x.5")}), 1, m.with(4, four), true},
      // Nothing past an end mark is the table's: what holds anything stays;
      // a row taken back with nothing in it, and end marks, go.
      {"an end mark right after the count", m.with(4, {r[0], r[1], r[2], r[3], withdrawn}, ""), 0,
       m.with(4, {r[0], r[1], r[2], r[3], withdrawn}, ""), false},
      {"a blank row taken back and a second end mark", m.with(5, r, "\x1A" + blank.substr(1) + "\x1A"), 0, whole_,
       false},
      {"end marks after the end mark", m.with(5, r, "\x1A\x1A\x1A"), 0, whole_, false},
  };
  for (const Case& c : cases) {
    for (const bool exclusive : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (exclusive ? ", exclusive open" : ", shared open"));
      std::filesystem::remove(folder_.file("KUP.BAK"));
      // Another open while a writer holds the header lock, and a read-only
      // one, change nothing.
      spit(c.spoiled);
      if (!exclusive) {
        testing::LockHolder appending(path(), kLockBase);
        ASSERT_TRUE(appending.held());
        ASSERT_OK(use("KUP", {.exclusive = false}));
        ASSERT_OK(close_all());
        EXPECT_EQ(slurp(), c.spoiled) << "an open without the header lock changed the table";
      }
      ASSERT_OK(use("KUP", {.exclusive = exclusive, .read_only = true}));
      ASSERT_OK(close_all());
      EXPECT_EQ(slurp(), c.spoiled) << "a read-only open changed the table";

      EXPECT_FALSE(std::filesystem::exists(folder_.file("KUP.BAK"))) << "a copy without a change";
      ASSERT_OK(use("KUP", {.exclusive = exclusive}));
      EXPECT_EQ(area().table().rows_taken_in(), c.taken_in);
      EXPECT_EQ(dbf::base_name(area().table().settled_copy()), c.copied ? "KUP.BAK" : "");
      const uint32_t count = reccount();
      ASSERT_OK(close_all());
      const std::string after = slurp();
      EXPECT_EQ(but_date_and_generation(after), but_date_and_generation(c.after));
      EXPECT_EQ(u32(after, 4), count);
      EXPECT_EQ(after.substr(20, 8) != c.spoiled.substr(20, 8), c.taken_in > 0) << "the generation";
      if (c.copied) {
        EXPECT_EQ(testing::slurp(folder_.file("KUP.BAK")), c.spoiled) << "the copy";
      }
      // Every value of every row the reader finds reads as its type.
      const testkit::TableRead read = testkit::read_table(path());
      EXPECT_EQ(read.records.size(), count);
      if (HasFailure()) return;
    }
  }
}

// Bytes that are no records are cut only after the whole file is kept: with
// every name a copy may take standing already, the open fails naming the
// table and why, and not a byte changes (the rows with content before them
// are not taken in either).
TEST_F(UncountedRows, WithoutACopyNothingIsCut) {
  std::string bad = made_.rows[4];
  bad.replace(kRabat, 6, " 12x.5");
  const std::string spoiled = made_.with(3, {made_.rows[0], made_.rows[1], made_.rows[2], made_.rows[3], bad});
  spit(spoiled);
  const std::vector<std::string> names = rt::copy_names(folder_.file("KUP.BAK"));
  for (const std::string& name : names) testing::spit(name, "");
  for (const bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive ? "exclusive open" : "shared open");
    const Status st = use("KUP", {.exclusive = exclusive});
    EXPECT_EQ(st.kind(), Status::Kind::IOError) << st.message();
    EXPECT_NE(st.message().find("KUP.DBF: no copy"), std::string::npos) << st.message();
    ASSERT_OK(close_all());
    EXPECT_EQ(slurp(), spoiled);
  }
  std::filesystem::remove(names.back());
  ASSERT_OK(use("KUP"));
  EXPECT_EQ(area().table().rows_taken_in(), 1u);
  ASSERT_OK(close_all());
  EXPECT_EQ(testing::slurp(names.back()), spoiled);
  for (const std::string& name : names) std::filesystem::remove(name);
}

// What the table engine tells while a test listens; the listeners that
// were there come back when it goes.
class Listening {
 public:
  Listening()
      : taken_in_before_(set_rows_taken_in_listener([this](const RowsTakenIn& t) {
          taken_in.push_back(dbf::base_name(t.table) + " " + std::to_string(t.rows));
        })),
        rebuild_before_(set_index_rebuild_listener([this](const IndexRebuild& r) { rebuilt.push_back(r); })) {}
  ~Listening() {
    set_rows_taken_in_listener(std::move(taken_in_before_));
    set_index_rebuild_listener(std::move(rebuild_before_));
  }
  Listening(const Listening&) = delete;
  Listening& operator=(const Listening&) = delete;

  std::vector<std::string> taken_in;
  std::vector<IndexRebuild> rebuilt;

 private:
  RowsTakenInListener taken_in_before_;
  IndexRebuildListener rebuild_before_;
};

// The indexes built before a take-in lack the rows' keys: every open
// refuses them as built for another table, except an exclusive writable
// one, which builds the ones it opens again and says so; the take-in is told
// once, to the listener and to the list the start reads.
TEST_F(UncountedRows, TheIndexesBuiltBeforeATakeInAreBuiltAgainOrRefused) {
  Listening told;
  spit(made_.with(3, made_.rows));
  ASSERT_OK(use("KUP", {.indexes = {"KUP_S"}}));
  EXPECT_TRUE(area().order_file(1)->rebuilt());
  std::vector<uint32_t> walked;
  for (testkit::must(go_top()); !eof() && walked.size() <= kRows; testkit::must(skip(1))) walked.push_back(recno());
  ASSERT_OK(close_all());
  EXPECT_EQ(walked, (std::vector<uint32_t>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(index_agrees("KUP", "KUP_S"));
  EXPECT_EQ(told.taken_in, std::vector<std::string>{"KUP.DBF 2"});
  ASSERT_EQ(told.rebuilt.size(), 2u);
  EXPECT_EQ(told.rebuilt[0].why, IndexState::Rewritten);
  EXPECT_TRUE(told.rebuilt[1].done && told.rebuilt[1].ok);
  const std::vector<RowsTakenIn> listed = take_rows_taken_in();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].rows, 2u);
  EXPECT_TRUE(take_rows_taken_in().empty());

  // A shared open takes the rows in too, and then refuses the index; so
  // does the exclusive open after it, which took nothing in itself.
  put_back();
  spit(made_.with(4, made_.rows));
  Status shared = use("KUP", {.exclusive = false, .indexes = {"KUP_S"}});
  EXPECT_NE(shared.message().find("not built for the table"), std::string::npos) << shared.message();
  EXPECT_EQ(u32(slurp(), 4), 5u);
  EXPECT_EQ(index_state("KUP", "KUP_S"), IndexState::Rewritten);
  Status exclusive = use("KUP", {.indexes = {"KUP_S"}});
  EXPECT_NE(exclusive.message().find("not built for the table"), std::string::npos) << exclusive.message();
  ASSERT_OK(close_all());
  EXPECT_EQ(told.taken_in.size(), 2u);
}

}  // namespace
}  // namespace tables
