// Indexes checked by readers that share no code with this engine: a table and
// index made by another program, and indexes written here read back by Perl's
// XBase::Index (tools/ntxwalk.pl), tools/ntxcheck.py and tools/ntx_oracle.py
// (which computes the expected entries from the table with python3-dbfread).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "platform/tables/ntx/ntx_file.h"
#include "platform/tables/ntx/ntx_fixture.h"
#include "runtime/cp1250.h"

namespace tables::ntx {
namespace {

using ntx::testing::Column;
using ntx::testing::Entries;
using ntx::testing::TempDir;

// ---- The index made by another program ----

class MadeElsewhereTest : public ::testing::Test {
 protected:
  // Loads the 500-record table and the expected walk made by the other readers. An ASSERT failing
  // here stops each test before it runs, so every test below can index records 1..500 and
  // expected_ without checks.
  void SetUp() override {
    folder_ = testkit::source_file("testdata/ntx-made-elsewhere/");
    table_ = ntx::testing::read_dbf(folder_ + "test.dbf");
    ASSERT_EQ(table_.records.size(), 500u) << "missing " << folder_ << "test.dbf";
    fields_ = ntx::testing::key_fields(table_.cols);
    expected_ = ntx::testing::parse_walk(ntx::testing::read_bytes(folder_ + "test1.walk.txt"));
    ASSERT_EQ(expected_.size(), 500u);
    // The walk file shows keys as the readers print them; the index holds
    // them padded to 20 bytes.
    for (auto& e : expected_) e.first.resize(20, ' ');
  }
  // Record numbers are 1-based, so record 1 is records[0]. The tests treat the 20 bytes at offset
  // 21 of the raw record as the FIELD->LAST key the index holds; UpdatedInPlace writes new names
  // at the same place.
  std::string last_of(uint32_t recno) const { return table_.records[recno - 1].substr(21, 20); }

  std::string folder_;
  ntx::testing::Table table_;
  std::vector<KeyField> fields_;
  Entries expected_;
};

TEST_F(MadeElsewhereTest, OpensWalksAndSeeks) {
  NtxFile ntx;
  ASSERT_TRUE(ntx.open(folder_ + "test1.ntx", fields_).ok()) << ntx.last_error().message();
  EXPECT_EQ(ntx.expr().text(), "FIELD->LAST");
  EXPECT_EQ(ntx.expr().length(), 20);
  EXPECT_FALSE(ntx.descending());
  EXPECT_EQ(ntx::testing::walk(ntx), expected_);
  // Walking backwards must give exactly the forward entries in reverse order.
  Entries back(expected_.rbegin(), expected_.rend());
  EXPECT_EQ(ntx::testing::walk_back(ntx), back);

  // Every record's key is found, at the first of its equal keys.
  for (uint32_t r = 1; r <= 500; ++r) {
    std::string key = last_of(r);
    ASSERT_TRUE(ntx.seek(key)) << key;
    auto first = std::find_if(expected_.begin(), expected_.end(), [&](const auto& e) { return e.first == key; });
    EXPECT_EQ(ntx.recno(), first->second) << key;
  }
  // A key shorter than the stored 20 bytes matches as a prefix. Seek returns true at the first key
  // beginning with "Ack".
  EXPECT_TRUE(ntx.seek("Ack"));  // partial
  EXPECT_EQ(ntx.recno(), 199u);
  // A miss still positions the cursor on the next greater key. Seek returns false, and key() shows
  // where the cursor stopped.
  EXPECT_FALSE(ntx.seek("Acz"));  // soft: the next key
  EXPECT_EQ(ntx.key().substr(0, 4), "Agus");
  // Past the last key there is no next entry, so the cursor is at eof.
  EXPECT_FALSE(ntx.seek("Zz"));
  EXPECT_TRUE(ntx.eof());
  // seek_entry finds a key and record number pair exactly. next() must step to the entry that
  // follows it in the walk.
  EXPECT_TRUE(ntx.seek_entry("Acker", 366));
  ASSERT_TRUE(ntx.next());
  EXPECT_EQ(ntx.recno(), 495u);
}

TEST_F(MadeElsewhereTest, RebuiltHereInTheSameOrder) {
  TempDir dir;
  KeyExpr expr;
  ASSERT_TRUE(KeyExpr::compile("FIELD->LAST", fields_, expr).ok());
  NtxFile ntx;
  // The third argument false builds an ascending index; DescendingReadBackInReverse passes true.
  // Entries go in table order, and the walk must still match the other program's order.
  ASSERT_TRUE(ntx.create(dir.file("T1.NTX"), expr, false, false, ntx::testing::entries_of(expr, table_.records)).ok());
  EXPECT_EQ(ntx::testing::walk(ntx), expected_);
  ntx::testing::write_dbf(dir.file("T.DBF"), table_.cols, table_.records);
  auto oracle = ntx::testing::ntx_oracle(dir.file("T.DBF"), dir.file("T1.NTX"));
  EXPECT_EQ(oracle.status, 0) << oracle.out << oracle.err;
}

// The other program's file, updated here: its pages come in another layout.
TEST_F(MadeElsewhereTest, UpdatedInPlace) {
  // The test updates a copy in a temporary folder, so the shared test data stays as it was.
  TempDir dir;
  ntx::testing::write_bytes(dir.file("T1.NTX"), ntx::testing::read_bytes(folder_ + "test1.ntx"));
  std::vector<std::string> records = table_.records;
  NtxFile ntx;
  ASSERT_TRUE(ntx.open(dir.file("T1.NTX"), fields_).ok());
  // A fixed seed makes every run perform the same 1,000 operations.
  std::mt19937 rng(5);
  const char* names[] = {"Abelson", "Zeal", "Mueller", "Acker", "Ng"};
  for (int op = 0; op < 1000; ++op) {
    // Five names times 20 suffixes give at most 100 distinct keys, so the index holds many
    // duplicates. Each key is padded to the 20-byte key length.
    std::string name = std::string(names[rng() % 5]) + std::to_string(rng() % 20);
    name.resize(20, ' ');
    // Every fourth operation appends a copy of record 1 under the new name, with the next record
    // number. The other operations rename a random record: its old key and number must be erased
    // before the new key is inserted.
    if (op % 4 == 0) {
      records.push_back(records[0]);
      records.back().replace(21, 20, name);
      ASSERT_TRUE(ntx.insert(name, static_cast<uint32_t>(records.size())).ok());
    } else {
      uint32_t r = static_cast<uint32_t>(rng() % records.size()) + 1;
      ASSERT_TRUE(ntx.erase(records[r - 1].substr(21, 20), r).ok()) << op;
      records[r - 1].replace(21, 20, name);
      ASSERT_TRUE(ntx.insert(name, r).ok());
    }
  }
  // The index is closed before the oracle reads the file.
  ntx.close();
  // The oracle computes the expected entries from this table, so it must hold the renamed and
  // appended records.
  ntx::testing::write_dbf(dir.file("T.DBF"), table_.cols, records);
  auto oracle = ntx::testing::ntx_oracle(dir.file("T.DBF"), dir.file("T1.NTX"));
  EXPECT_EQ(oracle.status, 0) << oracle.out << oracle.err;
}

// ---- Indexes on the register's tables ----

const std::vector<Column> kRegisterCols = {
    {"BRJ0_", 'C', 12, 0},  {"DAT0_", 'D', 8, 0}, {"ROBS_", 'C', 5, 0},  {"ROBN_", 'C', 25, 0}, {"ROBK_", 'C', 25, 0},
    {"DOBK_", 'C', 25, 0},  {"KUDS_", 'C', 4, 0}, {"KUDN_", 'C', 40, 0}, {"PPUP_", 'N', 5, 1},  {"BRJ1_", 'C', 12, 0},
    {"VEZA2_", 'C', 20, 0}, {"DOBS_", 'C', 4, 0}, {"ZBIR_", 'N', 15, 2},
};

// Texts the register's tables hold: codes with blanks and marks, names with
// Windows-1250 letters, equal values, empty dates.
std::vector<std::string> random_values(std::mt19937& rng) {
  // The lambda takes the vector by value, so a braced list can be passed directly.
  auto pick = [&](std::vector<std::string> v) { return v[rng() % v.size()]; };
  std::uniform_int_distribution<int> day(0, 400);
  std::string date;
  // Three records in four get a date; the others keep it empty. Days run 1..28 only. For example,
  // d = 210 gives month "12" and day 210 % 28 + 1 = 15, so "20241215". d = 5 gives "01" and "06"
  // with the zero pad.
  if (rng() % 4) {
    int d = day(rng);
    date = "2024" + std::string(d < 200 ? "01" : "12") + (d % 28 < 9 ? "0" : "") + std::to_string(d % 28 + 1);
  }
  // The thirteen values follow the column order of kRegisterCols.
  return {
      pick({"R-000001", "R-000002", "PONISTENO", "", "R-000010", "F-1"}),
      date,
      pick({"00001", "00002", "BRISI", "*****", "", "12"}),
      pick({"ŠEĆER KRISTAL"_w, "ČOKOLADA"_w, "ŽITO"_w, "CEDEVITA", "cedevita", "", "ĐUBRIVO"_w}),
      pick({"8600000000017", "8600000000024", "", "123"}),
      pick({"KAT-1", "KAT-2", "kat-1", ""}),
      pick({"0001", "0002", "****", "", "0042"}),
      pick({"Kupac d.o.o.", "KUPAC", "Petrović"_w, ""}),
      pick({"20.0", "10.0", "0.0", "", "8.0"}),
      pick({"ISPORUČENO"_w, "NEISPORUČENO"_w, ""}),
      pick({"SKOLA-1", "SKOLA-2", ""}),
      pick({"0001", "0009", ""}),
      pick({"-1234.50", "0.00", "99.99", "-0.01", "", "1000000.00"}),
  };
}

class RegisterKeysTest : public ::testing::Test {
 protected:
  // i % 9 == 0 flags records 1, 10, 19 and so on: the deleted records the tests below mention.
  void SetUp() override {
    fields_ = ntx::testing::key_fields(kRegisterCols);
    std::mt19937 rng(11);
    for (int i = 0; i < 700; ++i)
      records_.push_back(ntx::testing::make_record(kRegisterCols, random_values(rng), i % 9 == 0));
  }
  // EXPECT rather than ASSERT, because the function returns a value. A failed compile is reported,
  // and the caller goes on with the default KeyExpr.
  KeyExpr compile(const char* text) {
    KeyExpr e;
    Status s = KeyExpr::compile(text, fields_, e);
    EXPECT_TRUE(s.ok()) << s.message();
    return e;
  }

  TempDir dir_;
  std::vector<KeyField> fields_;
  std::vector<std::string> records_;
};

// Every text key the register builds, with duplicates, empty dates and
// deleted records, read back by both walkers of the oracle.
TEST_F(RegisterKeysTest, TextKeysMatchTheOracle) {
  const char* keys[] = {"BRJ0_",
                        "DAT0_",
                        "ROBS_",
                        "ROBN_",
                        "ROBK_",
                        "DOBK_",
                        "KUDS_",
                        "KUDN_",
                        "KUDS_+DTOS(DAT0_)",
                        "KUDS_+ BRJ0_+ DTOS(DAT0_)",
                        "BRJ1_",
                        "VEZA2_ + ROBS_",
                        "DOBS_+ROBS_"};
  // The table is written once. Each expression then rebuilds I.NTX at the same path.
  ntx::testing::write_dbf(dir_.file("T.DBF"), kRegisterCols, records_);
  for (const char* text : keys) {
    SCOPED_TRACE(text);
    KeyExpr expr = compile(text);
    NtxFile ntx;
    std::string path = dir_.file("I.NTX");
    ASSERT_TRUE(ntx.create(path, expr, false, false, ntx::testing::entries_of(expr, records_)).ok());
    ntx.close();
    // The header stores the expression at offset 22 exactly as written, spaces after "+" included,
    // followed by a zero byte.
    EXPECT_EQ(ntx::testing::read_bytes(path).substr(22, std::string(text).size() + 1), std::string(text) + '\0');
    auto oracle = ntx::testing::ntx_oracle(dir_.file("T.DBF"), path);
    EXPECT_EQ(oracle.status, 0) << oracle.out << oracle.err;
    // ntxcheck is a second reader independent of the oracle; both must accept the file.
    auto check = ntx::testing::ntxcheck(path);
    EXPECT_EQ(check.status, 0) << check.err;
  }
}

// Numeric keys: Perl's reader turns the stored keys back into numbers.
TEST_F(RegisterKeysTest, NumericKeysReadBackAsNumbers) {
  for (const char* text : {"PPUP_", "ZBIR_"}) {
    SCOPED_TRACE(text);
    KeyExpr expr = compile(text);
    int offset = 0, width = 0;
    // The field's offset and width let the expected numbers come straight from the raw record
    // bytes.
    for (const KeyField& f : fields_)
      if (f.name == text) offset = f.offset, width = f.width;
    std::vector<std::pair<double, uint32_t>> want;
    for (size_t i = 0; i < records_.size(); ++i)
      want.emplace_back(std::atof(records_[i].substr(static_cast<size_t>(offset), static_cast<size_t>(width)).c_str()),
                        static_cast<uint32_t>(i + 1));
    // Pairs sort by value and then by record number. Equal keys must therefore walk in ascending
    // record order.
    std::sort(want.begin(), want.end());

    NtxFile ntx;
    std::string path = dir_.file("N.NTX");
    ASSERT_TRUE(ntx.create(path, expr, false, false, ntx::testing::entries_of(expr, records_)).ok());
    ntx.close();
    auto check = ntx::testing::ntxcheck(path);
    EXPECT_EQ(check.status, 0) << check.err;
    auto perl = ntx::testing::ntxwalk(path, "N");
    ASSERT_EQ(perl.status, 0) << perl.err;
    std::vector<std::pair<double, uint32_t>> got;
    for (const auto& [key, recno] : ntx::testing::parse_walk(perl.out)) got.emplace_back(std::stod(key), recno);
    EXPECT_EQ(got, want);
  }
}

// Descending indexes (the receipt order on RECNO(), a name order) walk in
// reverse for another reader too.
TEST_F(RegisterKeysTest, DescendingReadBackInReverse) {
  // A descending index on RECNO() must walk from record 700 down to 1. The key text itself is the
  // record number.
  KeyExpr recno = compile("RECNO()");
  NtxFile ntx;
  std::string path = dir_.file("DESC.NTX");
  ASSERT_TRUE(ntx.create(path, recno, true, false, ntx::testing::entries_of(recno, records_)).ok());
  ntx.close();
  auto perl = ntx::testing::ntxwalk(path, "N");
  ASSERT_EQ(perl.status, 0) << perl.err;
  Entries got = ntx::testing::parse_walk(perl.out);
  ASSERT_EQ(got.size(), records_.size());
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].second, records_.size() - i);
    EXPECT_EQ(std::stoul(got[i].first), records_.size() - i);
  }

  KeyExpr name = compile("ROBN_");
  Entries e = ntx::testing::entries_of(name, records_);
  // The same NtxFile object is closed and then creates a new index over the same path.
  ASSERT_TRUE(ntx.create(path, name, true, false, e).ok());
  ntx.close();
  // Ascending (key, record) order reversed gives the expected descending walk. Among equal names,
  // the higher record number comes first.
  std::sort(e.begin(), e.end());
  std::reverse(e.begin(), e.end());
  perl = ntx::testing::ntxwalk(path, "C");
  Entries walked = ntx::testing::parse_walk(perl.out);
  for (auto& w : walked) w.first.resize(25, ' ');  // the reader trims trailing blanks
  EXPECT_EQ(walked, e);
}

// 1,000 appends and field changes kept in four open indexes end where a fresh
// build of each ends, as the oracle reads them.
TEST_F(RegisterKeysTest, ThousandUpdatesMatchFreshBuilds) {
  // The last key is six 40-byte fields, 240 bytes. max_items_for(240) is 1022 / 250 − 1 = 3, made
  // even to 2, so nearly every change to that index splits or merges pages.
  const char* keys[] = {"KUDS_+ BRJ0_+ DTOS(DAT0_)", "ROBN_", "DAT0_", "KUDN_+KUDN_+KUDN_+KUDN_+KUDN_+KUDN_"};
  std::vector<KeyExpr> exprs;
  // Each index stays open through all 1,000 operations.
  std::vector<std::unique_ptr<NtxFile>> indexes;
  for (size_t k = 0; k < std::size(keys); ++k) {
    exprs.push_back(compile(keys[k]));
    indexes.push_back(std::make_unique<NtxFile>());
    ASSERT_TRUE(indexes.back()
                    ->create(dir_.file("U" + std::to_string(k) + ".NTX"), exprs.back(), false, false,
                             ntx::testing::entries_of(exprs.back(), records_))
                    .ok());
  }
  std::mt19937 rng(23);
  for (int op = 0; op < 1000; ++op) {
    std::string rec = ntx::testing::make_record(kRegisterCols, random_values(rng), rng() % 10 == 0);
    uint32_t r;
    // Every third operation appends a record, inserting its key into all four indexes.
    if (op % 3 == 0) {
      records_.push_back(rec);
      r = static_cast<uint32_t>(records_.size());
      for (size_t k = 0; k < exprs.size(); ++k) ASSERT_TRUE(indexes[k]->insert(exprs[k].eval(rec, r), r).ok());
      continue;
    }
    // Otherwise a random record is replaced. Its old keys are evaluated from the record still in
    // records_, which is why that record is overwritten only after the loop.
    r = static_cast<uint32_t>(rng() % records_.size()) + 1;
    for (size_t k = 0; k < exprs.size(); ++k) {
      std::string old_key = exprs[k].eval(records_[r - 1], r), new_key = exprs[k].eval(rec, r);
      // Only indexes whose key changes are touched.
      if (old_key == new_key) continue;
      ASSERT_TRUE(indexes[k]->erase(old_key, r).ok()) << keys[k] << " op " << op;
      ASSERT_TRUE(indexes[k]->insert(new_key, r).ok());
    }
    records_[r - 1] = rec;
  }
  ntx::testing::write_dbf(dir_.file("T.DBF"), kRegisterCols, records_);
  for (size_t k = 0; k < exprs.size(); ++k) {
    SCOPED_TRACE(keys[k]);
    // The walk is taken while the index is open. After close, the oracle and ntxcheck read the
    // file, and a fresh build over the final records must walk identically.
    Entries walked = ntx::testing::walk(*indexes[k]);
    indexes[k]->close();
    std::string path = dir_.file("U" + std::to_string(k) + ".NTX");
    auto oracle = ntx::testing::ntx_oracle(dir_.file("T.DBF"), path);
    EXPECT_EQ(oracle.status, 0) << oracle.out << oracle.err;
    auto check = ntx::testing::ntxcheck(path);
    EXPECT_EQ(check.status, 0) << check.err;
    NtxFile fresh;
    ASSERT_TRUE(
        fresh.create(dir_.file("F.NTX"), exprs[k], false, false, ntx::testing::entries_of(exprs[k], records_)).ok());
    EXPECT_EQ(ntx::testing::walk(fresh), walked);
  }
}

}  // namespace
}  // namespace tables::ntx
