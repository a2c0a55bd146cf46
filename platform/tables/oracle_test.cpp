// Tables and indexes written by the engine, read back by independent readers:
// python3-dbfread for the records (testing/dbfread_dump.py) and Perl's
// XBase::Index plus a second walker for every index (tools/ntx_oracle.py),
// over the register's record layouts and index keys.
#include <cmath>
#include <cstdio>
#include <random>

#include <gtest/gtest.h>

#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "runtime/cp1250.h"
#include "runtime/xbase_date.h"
#include "testing/status_checks.h"
#include "testing/table_reader.h"

namespace tables {
namespace {

using testing::TestFolder;

// One table to write: its name, its fields, the index files with the key expression each is built
// on, and whether the records go in through a shared open instead of an exclusive one.
struct Layout {
  const char* table;
  std::vector<FieldInfo> fields;
  std::vector<std::pair<const char*, const char*>> indexes;  // file, key
  bool shared;                                               // written through a shared open
};

// Each field is name, type letter, width and decimals; an N field with decimals spends one place
// of its width on the point, which ValueMaker relies on when it sizes numbers.
std::vector<FieldInfo> item_fields() {
  return {{"BRJ0_", 'C', 12, 0},     {"DAT0_", 'D', 8, 0},      {"BRJ1_", 'C', 12, 0},     {"DAT1_", 'D', 8, 0},
          {"VAL1_", 'D', 8, 0},      {"DOBS_", 'C', 4, 0},      {"DOBO_", 'C', 1, 0},      {"MAGS_", 'C', 2, 0},
          {"OPST_", 'C', 2, 0},      {"ZNAK_", 'C', 1, 0},      {"FLAG_", 'C', 1, 0},      {"STAT_", 'C', 1, 0},
          {"GRUP_", 'C', 2, 0},      {"ROBS_", 'C', 5, 0},      {"ROBN_", 'C', 25, 0},     {"MERA_", 'C', 3, 0},
          {"KOLI_", 'N', 13, 3},     {"CENA_FBR_", 'N', 13, 2}, {"VRED_FBR_", 'N', 15, 2}, {"RABP_", 'N', 5, 1},
          {"RABD_", 'N', 15, 2},     {"CENA_FAK_", 'N', 13, 2}, {"VRED_FAK_", 'N', 15, 2}, {"EXTP_", 'N', 5, 1},
          {"EXTD_", 'N', 15, 2},     {"INTP_", 'N', 5, 1},      {"INTD_", 'N', 15, 2},     {"CENA_NAB_", 'N', 13, 2},
          {"VRED_NAB_", 'N', 15, 2}, {"RUCP_", 'N', 13, 4},     {"RUCD_", 'N', 15, 2},     {"CENA_VPR_", 'N', 13, 2},
          {"VRED_VPR_", 'N', 15, 2}, {"TARI_", 'C', 1, 0},      {"PPUP_", 'N', 5, 1},      {"PPAP_", 'N', 10, 2},
          {"PPUD_", 'N', 15, 2},     {"PPZD_", 'N', 15, 2},     {"PPOD_", 'N', 15, 2},     {"CENA_MPR_", 'N', 13, 2},
          {"VRED_MPR_", 'N', 15, 2}, {"DKUR_", 'N', 13, 2},     {"CENA_DEV_", 'N', 13, 2}, {"KIVO_", 'N', 7, 0}};
}

std::vector<FieldInfo> block_fields() {
  return {{"BRJ0_", 'C', 12, 0},    {"DAT0_", 'D', 8, 0},     {"BRJ1_", 'C', 12, 0},     {"DAT1_", 'D', 8, 0},
          {"VAL1_", 'D', 8, 0},     {"DOBS_", 'C', 4, 0},     {"DOBO_", 'C', 1, 0},      {"DOBN_", 'C', 40, 0},
          {"DOBE_", 'C', 40, 0},    {"MBR_", 'C', 30, 0},     {"MAGS_", 'C', 2, 0},      {"MAGN_", 'C', 25, 0},
          {"OPST_", 'C', 2, 0},     {"ZNAK_", 'C', 1, 0},     {"FLAG_", 'C', 1, 0},      {"STAT_", 'C', 1, 0},
          {"DKUR_", 'N', 13, 2},    {"ZBIR_", 'N', 15, 2},    {"ADRESA_", 'C', 30, 0},   {"MESTO_", 'C', 30, 0},
          {"PIB_", 'C', 30, 0},     {"OBNAZIV_", 'C', 30, 0}, {"OBADRESA_", 'C', 30, 0}, {"OBMESTO_", 'C', 30, 0},
          {"OBPROD1_", 'C', 30, 0}, {"OBPROD2_", 'C', 30, 0}, {"OBKUP1_", 'C', 30, 0},   {"OBKUP2_", 'C', 30, 0},
          {"DOBI_", 'C', 4, 0},     {"DOBM_", 'C', 40, 0},    {"DOBU_", 'C', 40, 0},     {"DOBMES_", 'C', 40, 0},
          {"DOBADR_", 'C', 40, 0},  {"DOBTEL_", 'C', 40, 0},  {"DOBPIB_", 'C', 40, 0},   {"DOBMBR_", 'C', 40, 0}};
}

std::vector<FieldInfo> article_fields() {
  return {{"GRUP_", 'C', 2, 0},      {"ROBS_", 'C', 5, 0},      {"ROBN_", 'C', 25, 0},     {"ROBK_", 'C', 25, 0},
          {"MERA_", 'C', 3, 0},      {"TARI_", 'C', 1, 0},      {"PPUP_", 'N', 5, 1},      {"PPAP_", 'N', 10, 2},
          {"CENA_FAK_", 'N', 13, 2}, {"CENA_NAB_", 'N', 13, 2}, {"CENA_VPR_", 'N', 13, 2}, {"CENA_MPR_", 'N', 13, 2},
          {"CENA_DEV_", 'N', 13, 2}, {"ZALI_", 'N', 15, 3},     {"DAT0_", 'D', 8, 0},      {"MAGS_", 'C', 2, 0},
          {"ZNAK_", 'C', 1, 0},      {"FLAG_", 'C', 1, 0},      {"STAT_", 'C', 1, 0},      {"CENA_PRO_", 'N', 13, 3},
          {"OSNO_AKC_", 'N', 13, 3}, {"ROK_", 'N', 3, 0},       {"DOBS_", 'C', 4, 0},      {"DOBK_", 'C', 25, 0},
          {"VEZA_", 'C', 15, 0}};
}

// TFON_ is a C field given one decimal; the expected header in the test keeps decimals only for N
// fields, so it is expected back with 0.
std::vector<FieldInfo> partner_fields() {
  return {{"KUDS_", 'C', 4, 0},   {"KUDO_", 'C', 1, 0},  {"VEZA_", 'C', 13, 0}, {"BARC_", 'C', 13, 0},
          {"KUDN_", 'C', 40, 0},  {"KUDU_", 'C', 40, 0}, {"ADRE_", 'C', 30, 0}, {"POST_", 'C', 5, 0},
          {"MEST_", 'C', 24, 0},  {"REPU_", 'C', 30, 0}, {"LICE_", 'C', 30, 0}, {"TFON_", 'C', 30, 1},
          {"TFAX_", 'C', 30, 0},  {"TLEX_", 'C', 30, 0}, {"ZIRO_", 'C', 30, 0}, {"MBR_", 'C', 30, 0},
          {"PIB_", 'C', 9, 0},    {"SDEL_", 'C', 5, 0},  {"IBAN_", 'C', 30, 0}, {"ACOD_", 'C', 30, 0},
          {"MAIL_", 'C', 40, 0},  {"WEBS_", 'C', 40, 0}, {"DATO_", 'D', 8, 0},  {"DATR_", 'D', 8, 0},
          {"ROK_", 'N', 8, 0},    {"RABAT_", 'N', 6, 2}, {"GRUPA_", 'C', 4, 0}, {"STATU_", 'C', 4, 0},
          {"NOTES_", 'C', 40, 0}, {"KONT_", 'C', 10, 0}, {"FLAG_", 'C', 1, 0},  {"ZNAK_", 'C', 1, 0}};
}

std::vector<FieldInfo> account_fields() {
  return {{"BRJ0_", 'C', 12, 0},   {"VEZA_", 'C', 12, 0}, {"DAT0_", 'D', 8, 0}, {"VAL1_", 'D', 8, 0},
          {"KUDS_", 'C', 4, 0},    {"KUDO_", 'C', 1, 0},  {"FLAG_", 'C', 1, 0}, {"DUGUJE_", 'N', 18, 2},
          {"PLATIO_", 'N', 18, 2}, {"OPIS_", 'C', 40, 0}, {"KIVO_", 'N', 7, 0}, {"STAV_", 'C', 12, 0},
          {"VDOK_", 'C', 2, 0}};
}

// The same leading fields as account_fields, without OPIS_, STAV_ and VDOK_, with KIVO_ last.
std::vector<FieldInfo> account2_fields() {
  return {{"BRJ0_", 'C', 12, 0},   {"VEZA_", 'C', 12, 0}, {"DAT0_", 'D', 8, 0}, {"VAL1_", 'D', 8, 0},
          {"KUDS_", 'C', 4, 0},    {"KUDO_", 'C', 1, 0},  {"FLAG_", 'C', 1, 0}, {"DUGUJE_", 'N', 18, 2},
          {"PLATIO_", 'N', 18, 2}, {"KIVO_", 'N', 7, 0}};
}

// The test parameter indexes this list, so its six entries must stay in step with Range(0, 6)
// below; the KUPCI keys join a character field with DTOS of a date, and KUP and KUPCI are written
// through a shared open.
std::vector<Layout> layouts() {
  return {
      {"KASA_01", item_fields(), {{"KASAB_01", "BRJ0_"}, {"KASAD_01", "DAT0_"}}, false},
      {"KBLOK_01", block_fields(), {{"KBLOK_01", "BRJ0_"}}, false},
      {"KROBA_11",
       article_fields(),
       {{"KROBA_11_S", "ROBS_"}, {"KROBA_11_N", "ROBN_"}, {"KROBA_11_B", "ROBK_"}, {"KROBA_11_K", "DOBK_"}},
       false},
      {"KUP", partner_fields(), {{"KUP_S", "KUDS_"}, {"KUP_N", "KUDN_"}}, true},
      {"KUPCI", account_fields(), {{"KUPCI_S", "KUDS_+DTOS(DAT0_)"}}, true},
      {"KUPCI_OS", account2_fields(), {{"KUPCI_OS", "KUDS_+ BRJ0_+ DTOS(DAT0_)"}}, false},
  };
}

// Values with many duplicates, blanks, national letters and empty dates.
class ValueMaker {
 public:
  // The generator is seeded, so one seed yields the same values on every run.
  explicit ValueMaker(unsigned seed) : rng_(seed) {}

  rt::Value make(const FieldInfo& f) {
    switch (f.type) {
      case 'D':
        // One date in five, on average, is left empty.
        if (pick(5) == 0) return rt::Date{};
        // Years 2020 to 2023; days stop at 28 so every month takes them.
        return rt::Date::from_ymd(2020 + pick(4), 1 + pick(12), 1 + pick(28));
      case 'N': {
        // Integer digits left after the decimals, the point and one place more, which leaves room
        // for a minus sign. For N 5,1: 5 - 1 - 1 - 1 = 2, so scale is 100; for N 13,2 the 9 digits
        // are capped at 6.
        int digits = f.width - f.decimals - (f.decimals ? 1 : 0) - 1;
        double scale = std::pow(10.0, std::min(digits, 6));
        // Units count in steps of the last decimal: a whole part times 10^decimals plus a fraction
        // below 10^decimals. For N 5,1 pick(100) = 53 and pick(10) = 7 give 537, read as 53.7.
        long units = static_cast<long>(pick(static_cast<int>(scale))) * static_cast<long>(std::pow(10, f.decimals)) +
                     pick(static_cast<int>(std::pow(10, f.decimals)));
        double v = static_cast<double>(units) / std::pow(10.0, f.decimals);
        // About one nonzero value in four is negated; zero stays as it is, so no -0 is written,
        // which %.*f would print as -0.00.
        return pick(4) == 0 && v != 0 ? -v : v;
      }
      default: {
        // Thirteen words, one of them empty; with the few numbers added below they give many equal
        // values for the indexes to hold side by side.
        static const std::string kWords[] = {"ČAJ"_w, "ŠEĆER"_w,   "HLEB", "ĐAK"_w, "ŽITO"_w, "MLEKO", "0001",
                                             "0002",  "PONISTENO", "",     "A",     "zob",    "Z 12"};
        // 13 is the number of words above, and must change with it.
        std::string s = kWords[pick(13)];
        // A third of the words, on average, get a number 0..39 appended, which may run past a
        // short field's width.
        if (pick(3) == 0) s += std::to_string(pick(40));
        return s;
      }
    }
  }
  // A value in [0, n); n must be positive.
  int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

 private:
  std::mt19937 rng_;
};

// A record as python3-dbfread reads it back: C right-trimmed, N with the
// field's decimals, D as YYYYMMDD.
testkit::TableRecord read_back(const std::vector<FieldInfo>& fields, const std::vector<rt::Value>& values,
                               bool deleted) {
  // The record starts from its deletion flag and gets one text per field, in field order.
  testkit::TableRecord record{.deleted = deleted, .values = {}};
  for (size_t i = 0; i < fields.size(); ++i) {
    const rt::Value& v = values[i];
    std::string text;
    if (fields[i].type == 'N') {
      char buf[64];
      // Numbers print with exactly the field's decimals: 12.5 in N 13,2 reads "12.50".
      std::snprintf(buf, sizeof buf, "%.*f", fields[i].decimals, v.as_number());
      text = buf;
    } else if (fields[i].type == 'D') {
      // An empty date stays empty text.
      if (!v.as_date().empty()) text = rt::dtos(v.as_date());
    } else {
      // Text is cut to the field width before trailing blanks go: "HLEB12" in a 4-wide field reads
      // back as "HLEB".
      text = v.as_text().substr(0, static_cast<size_t>(fields[i].width));
      while (!text.empty() && text.back() == ' ') text.pop_back();
    }
    record.values.push_back(text);
  }
  return record;
}

class ReadersAgree : public ::testing::TestWithParam<int> {
 protected:
  // missing_readers gives the reason when the outside readers are not installed; the test is then
  // skipped rather than failed.
  void SetUp() override {
    if (const char* why = testing::missing_readers()) GTEST_SKIP() << why;
  }
  TestFolder dir_;
};

TEST_P(ReadersAgree, OnRecordsAndEveryIndex) {
  // Each layout gets its own seed, the parameter plus 7.
  const Layout layout = layouts()[static_cast<size_t>(GetParam())];
  const auto& fields = layout.fields;
  ValueMaker maker(static_cast<unsigned>(GetParam()) + 7);

  // The indexes are built on the still empty table, which is then closed.
  ASSERT_TRUE(dbcreate(layout.table, fields).ok());
  ASSERT_TRUE(use(layout.table).ok());
  std::vector<std::string> files;
  for (const auto& [file, key] : layout.indexes) {
    ASSERT_TRUE(index_on(key, file).ok()) << key;
    files.push_back(file);
  }
  ASSERT_TRUE(close_area().ok());
  // The indexes are kept current record by record from here on.
  ASSERT_TRUE(use(layout.table, {.exclusive = !layout.shared, .indexes = files}).ok());

  // rows and gone mirror what was written, so the expected read is built from them and not from
  // the files.
  const int kRecords = 300;
  std::vector<std::vector<rt::Value>> rows;
  std::vector<bool> gone;
  for (int r = 0; r < kRecords; ++r) {
    ASSERT_TRUE(append_blank().ok());
    std::vector<rt::Value> row;
    for (size_t i = 0; i < fields.size(); ++i) {
      row.push_back(maker.make(fields[i]));
      Status st = field_put(static_cast<int>(i) + 1, row.back());
      ASSERT_TRUE(st.ok()) << st.message();
    }
    rows.push_back(row);
    gone.push_back(false);
  }
  // Deleted records, some recalled again, and key fields changed in place.
  for (int r = 0; r < kRecords; r += 7) {
    // Records 1, 8, 15, ... are deleted.
    ASSERT_TRUE(go_to(static_cast<uint32_t>(r + 1)).ok());
    ASSERT_TRUE(delete_record().ok());
    gone[static_cast<size_t>(r)] = true;
  }
  // 21 is a multiple of 7, so every recalled record was deleted first: record 1 comes back, record
  // 8 stays deleted.
  for (int r = 0; r < kRecords; r += 21) {
    ASSERT_TRUE(go_to(static_cast<uint32_t>(r + 1)).ok());
    ASSERT_TRUE(recall().ok());
    gone[static_cast<size_t>(r)] = false;
  }
  // Sixty random records, repeats allowed, get about one non-numeric field in three rewritten, so
  // key fields change in place and the indexes must move their entries.
  for (int n = 0; n < 60; ++n) {
    size_t r = static_cast<size_t>(maker.pick(kRecords));
    ASSERT_TRUE(go_to(static_cast<uint32_t>(r + 1)).ok());
    for (size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].type == 'N' || maker.pick(3) != 0) continue;
      rows[r][i] = maker.make(fields[i]);
      ASSERT_TRUE(field_put(static_cast<int>(i) + 1, rows[r][i]).ok());
    }
  }
  // Closing everything writes out the files before the outside readers open them.
  ASSERT_TRUE(close_all().ok());

  testkit::TableRead expected;
  // Decimals are compared only for N fields; every other field is expected back with 0.
  for (const FieldInfo& f : fields) expected.fields.push_back({f.name, f.type, f.width, f.type == 'N' ? f.decimals : 0});
  for (size_t r = 0; r < rows.size(); ++r) expected.records.push_back(read_back(fields, rows[r], gone[r]));
  std::string dbf = dir_.file(std::string(layout.table) + ".DBF");
  const testkit::TableRead got = testkit::read_table(dbf);
  EXPECT_EQ(got.fields, expected.fields);
  EXPECT_EQ(got.records.size(), expected.records.size());
  // Only the first differing record is reported, to keep the output short.
  for (size_t i = 0; i < std::min(got.records.size(), expected.records.size()); ++i)
    if (got.records[i] != expected.records[i]) {
      ADD_FAILURE() << "record " << i + 1 << " differs:\n  dbfread: " << got.records[i]
                    << "\n  written: " << expected.records[i];
      break;
    }

  // Each index is checked against the table by the oracle script; exit status 0 means its readers
  // agree with the table.
  for (const std::string& file : files) {
    testkit::RunResult r = testkit::ntx_oracle(dbf, dir_.file(file + ".NTX"));
    EXPECT_EQ(r.status, 0) << file << "\n" << r.out << r.err;
  }
}

// Each instance is named after its table.
INSTANTIATE_TEST_SUITE_P(Layouts, ReadersAgree, ::testing::Range(0, 6), [](const auto& info) {
  return std::string(layouts()[static_cast<size_t>(info.param)].table);
});

// What dbfread reads from a table when it is not told the encoding: the
// encoding it chose from the code-page mark, then NAZIV_ of every live record,
// as UTF-8.
std::string read_without_encoding(const std::string& path) {
  // dbfread gets no encoding, so it picks one from the table's mark; iterating the table skips
  // deleted records, so only live names are printed.
  testkit::RunResult r = testkit::run(
      {"/usr/bin/python3", "-c",
       "import sys, dbfread\n"
       "t = dbfread.DBF(sys.argv[1])\n"
       "print(t.encoding)\n"
       "for r in t: print(r['NAZIV_'])\n",
       path});
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

// The mark is the byte at offset 29 of the table file; at() throws if the file is shorter.
uint8_t code_page_mark(const std::string& path) { return static_cast<uint8_t>(testing::slurp(path).at(29)); }

TEST(CodePage, TablesReadRightWhereTheReaderGoesByTheMark) {
  if (const char* why = testing::missing_readers()) GTEST_SKIP() << why;
  EXPECT_OK(close_all());
  TestFolder dir;
  ASSERT_TRUE(dbcreate("ROBA", {{"NAZIV_", 'C', 20, 0}}).ok());
  // A table the engine creates carries this mark.
  EXPECT_EQ(code_page_mark(dir.file("ROBA.DBF")), 0xC8);
  ASSERT_TRUE(use("ROBA").ok());
  for (const std::string& name : {"Udžbenik 29 ŠĐČĆŽ"_w, "brisano"_w, "šđčćž"_w}) {
    ASSERT_TRUE(append_blank().ok());
    ASSERT_TRUE(replace("NAZIV_", name).ok());
  }
  // Record 2 is deleted, so the reader prints only the other two names; the same text is expected
  // after pack removes it and from the copy.
  ASSERT_TRUE(go_to(2).ok());
  ASSERT_TRUE(delete_record().ok());
  ASSERT_TRUE(commit().ok());
  // The first line is the encoding dbfread chose, the rest the live names in record order.
  const std::string kRead = "cp1250\nUdžbenik 29 ŠĐČĆŽ\nšđčćž\n";
  EXPECT_EQ(read_without_encoding(dir.file("ROBA.DBF")), kRead);
  ASSERT_TRUE(pack().ok());
  ASSERT_TRUE(close_all().ok());
  EXPECT_EQ(read_without_encoding(dir.file("ROBA.DBF")), kRead);
  // So does a copy of it.
  ASSERT_TRUE(use("ROBA").ok());
  ASSERT_TRUE(copy_to("KOPIJA").ok());
  ASSERT_TRUE(close_all().ok());
  EXPECT_EQ(read_without_encoding(dir.file("KOPIJA.DBF")), kRead);
}

TEST(CodePage, ARewriteKeepsTheMarkTheTableHad) {
  EXPECT_OK(close_all());
  TestFolder dir;
  // Marks another program may have written: none, and Windows-1252.
  for (uint8_t mark : {0x00, 0x03}) {
    SCOPED_TRACE(mark);
    // Each pass makes the table anew, then writes the mark straight into byte 29.
    ASSERT_TRUE(dbcreate("ROBA", {{"NAZIV_", 'C', 20, 0}}).ok());
    std::string bytes = testing::slurp(dir.file("ROBA.DBF"));
    bytes[29] = static_cast<char>(mark);
    testing::spit(dir.file("ROBA.DBF"), bytes);
    ASSERT_TRUE(use("ROBA").ok());
    // Appending, deleting and packing rewrite the table; the mark must come through unchanged.
    ASSERT_TRUE(append_blank().ok());
    ASSERT_TRUE(delete_record().ok());
    ASSERT_TRUE(pack().ok());
    EXPECT_EQ(code_page_mark(dir.file("ROBA.DBF")), mark);
    // zap empties the table and copy_to writes a new one; both files must keep the mark the table
    // had.
    ASSERT_TRUE(zap().ok());
    ASSERT_TRUE(copy_to("KOPIJA").ok());
    ASSERT_TRUE(close_all().ok());
    EXPECT_EQ(code_page_mark(dir.file("ROBA.DBF")), mark);
    EXPECT_EQ(code_page_mark(dir.file("KOPIJA.DBF")), mark);
  }
}

}  // namespace
}  // namespace tables
