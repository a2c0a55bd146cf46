#include "platform/tables/dbf/table.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <random>

#include <gtest/gtest.h>

#include "platform/tables/dbf/table_writer.h"
#include "platform/tables/tables_fixture.h"
#include "runtime/folders.h"
#include "runtime/xbase_text.h"
#include "testing/status_checks.h"
#include "testing/table_reader.h"

namespace tables::dbf {
namespace {

const std::vector<FieldInfo> kFields = {{"ROBS_", 'C', 5, 0}, {"CENA_", 'N', 8, 2}, {"DAT0_", 'D', 8, 0}};

using testkit::slurp;

std::string record(Table& t, const std::string& code, double price) {
  std::string r = t.blank_record();
  EXPECT_TRUE(write_value(t.fields()[0], code, r).ok());
  EXPECT_TRUE(write_value(t.fields()[1], price, r).ok());
  return r;
}

class TableTest : public ::testing::Test {
 protected:
  testing::TestFolder dir_;
  std::string path_ = dir_.file("ROBA.DBF");
};

TEST_F(TableTest, AppendReadWriteAndFileBytes) {
  ASSERT_TRUE(Table::create(path_, kFields).ok());
  EXPECT_EQ(slurp(path_).size(), 32u + 3 * 32 + 1 + 1);
  Table t;
  ASSERT_TRUE(t.open(path_, {}).ok());
  EXPECT_EQ(t.record_length(), 22u);
  uint32_t n = 0;
  ASSERT_TRUE(t.append_record(record(t, "00001", 12.5), n).ok());
  EXPECT_EQ(n, 1u);
  ASSERT_TRUE(t.append_record(record(t, "00002", 3), n).ok());
  ASSERT_TRUE(t.write_record(1, record(t, "00009", 1)).ok());
  std::string r;
  ASSERT_TRUE(t.read_record(1, r).ok());
  EXPECT_EQ(r, " 00009    1.00        ");
  EXPECT_EQ(t.read_record(3, r).kind(), Status::Kind::NotFound);
  testkit::must(t.close());

  std::string bytes = slurp(path_);
  ASSERT_EQ(bytes.size(), 129u + 2 * 22 + 1);
  EXPECT_EQ(bytes[4], 2);
  EXPECT_EQ(bytes.substr(129 + 22, 22), " 00002    3.00        ");
  EXPECT_EQ(bytes.back(), 0x1A);
}

// An exclusive open takes records that it reads in file order from blocks it
// keeps; its own changes and appends must show in them, whether a record is
// read again in order, on its own or in a scan. Below the scratch folder the
// open also collects changed records that follow one another before it
// writes them: the same holds there, and the file gets every change.
class ExclusiveWrites : public TableTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) rt::set_scratch_folder(dir_.path());  // the folder's guard puts it back
  }
};

TEST_P(ExclusiveWrites, ReadsShowItsOwnWrites) {
  ASSERT_TRUE(Table::create(path_, kFields).ok());
  Table t;
  ASSERT_TRUE(t.open(path_, {}).ok());
  std::vector<std::string> model;
  uint32_t n = 0;
  auto code = [](int i) {
    char b[16];
    std::snprintf(b, sizeof b, "%05d", i);
    return std::string(b);
  };
  for (int i = 0; i < 5000; ++i) {
    model.push_back(record(t, code(i), i));
    ASSERT_TRUE(t.append_record(model.back(), n).ok());
  }
  std::string r;
  auto read_all_in_order = [&] {
    for (uint32_t i = 1; i <= t.record_count(); ++i) {
      ASSERT_TRUE(t.read_record(i, r).ok());
      ASSERT_EQ(r, model[i - 1]) << "record " << i;
    }
  };
  read_all_in_order();
  std::mt19937 rng(5);
  for (int round = 0; round < 3; ++round) {
    for (int k = 0; k < 300; ++k) {
      const uint32_t i = 1 + rng() % t.record_count();
      model[i - 1] = record(t, code(90000 + k), round);
      ASSERT_TRUE(t.write_record(i, model[i - 1]).ok());
      ASSERT_TRUE(t.read_record(i, r).ok());
      ASSERT_EQ(r, model[i - 1]) << "record " << i;
    }
    for (int k = 0; k < 700; ++k) {
      model.push_back(record(t, code(k), -round));
      ASSERT_TRUE(t.append_record(model.back(), n).ok());
    }
    read_all_in_order();
    // A walk that changes each record it passes, one read after each write.
    for (uint32_t i = 1 + round; i <= t.record_count(); i += 1 + (i % 7 == 0)) {
      model[i - 1] = record(t, code(80000 + static_cast<int>(i) % 1000), round + 0.5);
      ASSERT_TRUE(t.write_record(i, model[i - 1]).ok());
      ASSERT_TRUE(t.read_record(i, r).ok());
      ASSERT_EQ(r, model[i - 1]) << "record " << i;
    }
    uint32_t scanned = 0;
    ASSERT_TRUE(t.scan(1, [&](uint32_t i, std::string_view rec) {
      EXPECT_EQ(rec, model[i - 1]) << "record " << i;
      return ++scanned > 0;
    }).ok());
    EXPECT_EQ(scanned, model.size());
  }
  testkit::must(t.close());
  const std::string bytes = slurp(path_);
  for (size_t i = 0; i < model.size(); ++i) ASSERT_EQ(bytes.substr(129 + i * 22, 22), model[i]) << "record " << i + 1;
}
INSTANTIATE_TEST_SUITE_P(Folders, ExclusiveWrites, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Scratch" : "Kept"; });

TEST_F(TableTest, ShareModesConflictBetweenOpensOfOneProcess) {
  ASSERT_TRUE(Table::create(path_, kFields).ok());
  Table a, b, c;
  ASSERT_TRUE(a.open(path_, {.exclusive = false}).ok());
  ASSERT_TRUE(b.open(path_, {.exclusive = false, .read_only = true}).ok());
  EXPECT_EQ(c.open(path_, {.exclusive = true}).kind(), Status::Kind::Locked);
  // Replacing the file is refused while it is open; the file stays.
  EXPECT_EQ(Table::create(path_, {{"X", 'C', 1, 0}}).kind(), Status::Kind::Locked);
  testkit::must(a.close());
  testkit::must(b.close());
  ASSERT_TRUE(c.open(path_, {.exclusive = true}).ok());
  EXPECT_EQ(a.open(path_, {.exclusive = false}).kind(), Status::Kind::Locked);
  EXPECT_EQ(c.fields().size(), 3u);
}

TEST_F(TableTest, SharedOpensSeeEachOthersAppends) {
  ASSERT_TRUE(Table::create(path_, kFields).ok());
  Table a, b;
  ASSERT_TRUE(a.open(path_, {.exclusive = false}).ok());
  ASSERT_TRUE(b.open(path_, {.exclusive = false}).ok());
  uint32_t n = 0;
  ASSERT_TRUE(a.append_record(record(a, "A", 1), n).ok());
  ASSERT_TRUE(b.append_record(record(b, "B", 2), n).ok());
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(a.record_count(), 2u);
  std::string r;
  ASSERT_TRUE(a.read_record(2, r).ok());
  EXPECT_EQ(r.substr(1, 5), "B    ");
  EXPECT_FALSE(a.pack().ok());  // needs exclusive
  EXPECT_FALSE(a.zap().ok());
}

// A shared open reading ahead (COPY TO) answers the records after the one
// asked for from one read of the file; a record past what it read is read
// when asked, with what another open wrote to it since; a write of its own
// is never answered from what it read before. A read that does not read
// ahead reads the file's bytes as they are.
TEST_F(TableTest, ASharedOpenReadsAheadOneBlockOfRecordsAtATime) {
  ASSERT_OK(Table::create(path_, kFields));
  Table r, other;
  ASSERT_OK(r.open(path_, {}));
  const uint32_t block = (32 << 10) / r.record_length();
  const uint32_t records = block + 10;
  uint32_t n = 0;
  for (uint32_t i = 1; i <= records; ++i) ASSERT_OK(r.append_record(record(r, std::to_string(i), i), n));
  ASSERT_OK(r.close());
  ASSERT_OK(r.open(path_, {.exclusive = false}));
  ASSERT_OK(other.open(path_, {.exclusive = false}));
  auto code = [](const std::string& rec) { return rt::rtrim(std::string_view(rec).substr(1, 5)); };
  std::string got;

  const uint64_t calls = testkit::read_calls_so_far();
  for (uint32_t i = 1; i <= block; ++i) {
    ASSERT_OK(r.read_record_ahead(i, got));
    ASSERT_EQ(code(got), std::to_string(i));
  }
  EXPECT_LE(testkit::read_calls_so_far() - calls, 3u) << "one read for " << block << " records";

  // Another open's change, after the block was read: seen by a record past
  // the block and by a plain read; its append, when it is reached.
  ASSERT_OK(other.write_record(block + 5, record(other, "CHG", 1)));
  ASSERT_OK(other.write_record(2, record(other, "CHG", 1)));
  ASSERT_OK(other.append_record(record(other, "NEW", 1), n));
  ASSERT_OK(r.read_record(2, got));
  EXPECT_EQ(code(got), "CHG");
  for (uint32_t i = block + 1; i <= records + 1; ++i) {
    ASSERT_OK(r.read_record_ahead(i, got));
    EXPECT_EQ(code(got), i == block + 5 ? "CHG" : i == records + 1 ? "NEW" : std::to_string(i)) << i;
  }
  EXPECT_EQ(r.read_record_ahead(records + 2, got).kind(), Status::Kind::NotFound);

  // Its own write, and a read ahead begun again, give the file's bytes.
  ASSERT_OK(r.read_record_ahead(1, got));
  ASSERT_OK(r.write_record(3, record(r, "OWN", 1)));
  ASSERT_OK(r.read_record_ahead(2, got));
  EXPECT_EQ(code(got), "CHG");
  ASSERT_OK(r.read_record_ahead(3, got));
  EXPECT_EQ(code(got), "OWN");
  ASSERT_OK(other.write_record(4, record(other, "CHG2", 1)));
  r.drop_read_ahead();
  ASSERT_OK(r.read_record_ahead(4, got));
  EXPECT_EQ(code(got), "CHG2");
}

TEST_F(TableTest, PackKeepsLiveRecordsAndTheOpen) {
  ASSERT_TRUE(Table::create(path_, kFields).ok());
  Table t;
  ASSERT_TRUE(t.open(path_, {}).ok());
  uint32_t n = 0;
  for (int i = 1; i <= 5; ++i) {
    std::string r = record(t, std::to_string(i), i);
    if (i % 2 == 0) r[0] = '*';
    ASSERT_TRUE(t.append_record(r, n).ok());
  }
  ASSERT_TRUE(t.pack().ok());
  EXPECT_EQ(t.record_count(), 3u);
  std::string r;
  ASSERT_TRUE(t.read_record(2, r).ok());
  EXPECT_EQ(r.substr(1, 5), "3    ");
  // Still exclusive after the file was replaced.
  Table other;
  EXPECT_EQ(other.open(path_, {.exclusive = false}).kind(), Status::Kind::Locked);
  ASSERT_TRUE(t.append_record(record(t, "6", 6), n).ok());
  EXPECT_EQ(n, 4u);
  ASSERT_TRUE(t.zap().ok());
  EXPECT_EQ(t.record_count(), 0u);
  testkit::must(t.close());
  EXPECT_EQ(slurp(path_).size(), 129u + 1);
  // No temporary file is left behind.
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir_.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(TableTest, OpenRefusesMissingAndBrokenFiles) {
  std::ofstream(dir_.file("TEXT.DBF")) << "this is not a table, just some words in a file";
  ASSERT_EQ(::mkfifo(dir_.file("PIPE.DBF").c_str(), 0644), 0);
  ASSERT_TRUE(Table::create(path_, kFields).ok());
  const std::string whole = slurp(path_);
  testkit::spit(dir_.file("CUT.DBF"), whole.substr(0, 40));  // ends inside its header
  // An exclusive open reads the header after its look at the file, a shared
  // one before: both tell the same.
  for (const bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive ? "exclusive" : "shared");
    Table t;
    EXPECT_EQ(t.open(dir_.file("NONE.DBF"), {.exclusive = exclusive}).kind(), Status::Kind::NotFound);
    for (const auto& [file, says] : {std::pair{"TEXT.DBF", "TEXT.DBF: not a DBF"},
                                     {"PIPE.DBF", "PIPE.DBF: not a DBF table (not a regular file)"},
                                     {"CUT.DBF", "CUT.DBF: "}}) {
      Status st = t.open(dir_.file(file), {.exclusive = exclusive});
      EXPECT_EQ(st.kind(), Status::Kind::Corruption) << st.message();
      EXPECT_NE(st.message().find(says), std::string::npos) << st.message();
      EXPECT_FALSE(t.is_open());
    }
  }
}

// A header one byte longer than its descriptors, that byte a 0x00 or a 0x1A
// after the terminator, as some dBase III writers leave it: the records are
// read from after it, an append goes after the last of them, and the
// independent reader reads the same records from the file.
TEST_F(TableTest, APaddedHeaderIsReadWhereItsRecordsStart) {
  if (const char* missing = testkit::missing_readers()) GTEST_SKIP() << missing;
  ASSERT_TRUE(Table::create(path_, kFields).ok());
  {
    Table t;
    ASSERT_TRUE(t.open(path_, {}).ok());
    uint32_t n = 0;
    ASSERT_TRUE(t.append_record(record(t, "00001", 12.5), n).ok());
    ASSERT_TRUE(t.append_record(record(t, "00002", -3), n).ok());
    testkit::must(t.close());
  }
  const std::string plain = slurp(path_);
  for (const char pad : {'\0', '\x1A'}) {
    SCOPED_TRACE(static_cast<int>(pad));
    std::string padded = plain;
    padded.insert(129, 1, pad);
    padded[8] = static_cast<char>(129 + 1);
    const std::string padded_path = dir_.file("PADDED.DBF");
    testkit::spit(padded_path, padded);
    Table t;
    ASSERT_TRUE(t.open(padded_path, {}).ok());
    std::string r;
    ASSERT_TRUE(t.read_record(2, r).ok());
    EXPECT_EQ(r, plain.substr(129 + 22, 22));
    uint32_t n = 0;
    ASSERT_TRUE(t.append_record(record(t, "00003", 7), n).ok());
    testkit::must(t.close());

    const std::string after = slurp(padded_path);
    EXPECT_EQ(after[129], pad);
    EXPECT_EQ(after.size(), 130u + 3 * 22 + 1);
    const testkit::TableRead read = testkit::read_table(padded_path, testkit::TableValues::Stored);
    ASSERT_EQ(read.records.size(), 3u) << read;
    EXPECT_EQ(read.records[0].values, (std::vector<std::string>{"00001", "   12.50", "        "}));
    EXPECT_EQ(read.records[1].values, (std::vector<std::string>{"00002", "   -3.00", "        "}));
    EXPECT_EQ(read.records[2].values, (std::vector<std::string>{"00003", "    7.00", "        "}));
  }
}

TEST_F(TableTest, AbandonedWriterLeavesNothing) {
  ASSERT_TRUE(Table::create(path_, kFields).ok());
  std::string before = slurp(path_);
  {
    TableWriter w;
    ASSERT_TRUE(w.begin(path_, before.substr(0, 129), 22, true).ok());
    ASSERT_TRUE(w.add(std::string(22, ' ')).ok());
  }
  EXPECT_EQ(slurp(path_), before);
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(dir_.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

}  // namespace
}  // namespace tables::dbf
