#include "platform/tables/work_areas.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/tables/files/file_lock.h"
#include "platform/tables/tables_fixture.h"
#include "runtime/cp1250.h"
#include "runtime/errors.h"
#include "runtime/program_end.h"
#include "testing/status_checks.h"

namespace tables {
namespace {

using testing::TestFolder;

const std::vector<FieldInfo> kArticle = {
    {"ROBS_", 'C', 5, 0}, {"ROBN_", 'C', 25, 0}, {"CENA_", 'N', 13, 2}, {"DAT0_", 'D', 8, 0}, {"AKT_", 'L', 1, 0}};

class Areas : public ::testing::Test {
 protected:

  // ROBA.DBF with rows (code, name, price); open exclusively in area 1.
  void make_table(const std::vector<std::tuple<std::string, std::string, double>>& rows) {
    ASSERT_TRUE(dbcreate("ROBA", kArticle).ok());
    ASSERT_TRUE(use("ROBA").ok());
    for (const auto& [code, name, price] : rows) {
      ASSERT_TRUE(append_blank().ok());
      ASSERT_TRUE(replace("ROBS_", code).ok());
      ASSERT_TRUE(replace("ROBN_", name).ok());
      ASSERT_TRUE(replace("CENA_", price).ok());
    }
  }

  std::string codes_in_order() {
    std::string out;
    EXPECT_TRUE(go_top().ok());
    for (; !eof(); testkit::must(skip())) out += field_get("ROBS_").as_text().substr(0, 1);
    return out;
  }

  TestFolder dir_;
};

TEST_F(Areas, MovementBofEofAndThePhantomRecord) {
  make_table({{"A", "one", 1}, {"B", "two", 2}, {"C", "three", 3}});
  EXPECT_EQ(reccount(), 3u);
  ASSERT_TRUE(go_top().ok());
  EXPECT_EQ(recno(), 1u);
  EXPECT_FALSE(bof());
  ASSERT_TRUE(skip(-1).ok());
  EXPECT_TRUE(bof());
  EXPECT_EQ(recno(), 1u);
  ASSERT_TRUE(skip(5).ok());
  EXPECT_TRUE(eof());
  EXPECT_EQ(recno(), 4u);
  // The phantom record: every field blank, nothing can be written.
  EXPECT_EQ(field_get("ROBS_").as_text(), "     ");
  EXPECT_EQ(field_get("CENA_").as_number(), 0);
  EXPECT_TRUE(field_get("DAT0_").as_date().empty());
  EXPECT_FALSE(field_get("AKT_").as_logical());
  EXPECT_FALSE(replace("ROBS_", std::string("X")).ok());
  ASSERT_TRUE(skip(-1).ok());
  EXPECT_EQ(recno(), 3u);
  ASSERT_TRUE(go_to(0).ok());
  EXPECT_TRUE(eof());
  ASSERT_TRUE(go_to(2).ok());
  EXPECT_EQ(field_get(2).as_text().substr(0, 3), "two");
  ASSERT_TRUE(go_bottom().ok());
  EXPECT_EQ(recno(), 3u);

  ASSERT_TRUE(zap().ok());
  EXPECT_EQ(reccount(), 0u);
  EXPECT_TRUE(eof());
  EXPECT_TRUE(bof());
  EXPECT_EQ(recno(), 1u);
}

// SET DELETED is on unless a step turns it off: records marked deleted are
// passed over, as the package's programs (which delete by marking) expect.
TEST_F(Areas, DeletedRecordsAndSetDeleted) {
  EXPECT_TRUE(deleted_hidden());
  make_table({{"A", "", 1}, {"B", "", 2}, {"C", "", 3}, {"D", "", 4}});
  ASSERT_TRUE(go_to(1).ok());
  ASSERT_TRUE(delete_record().ok());
  ASSERT_TRUE(go_to(3).ok());
  ASSERT_TRUE(delete_record().ok());
  EXPECT_TRUE(deleted());
  EXPECT_EQ(codes_in_order(), "BD");
  {
    SeeDeleted all;
    EXPECT_EQ(codes_in_order(), "ABCD");
  }
  EXPECT_TRUE(deleted_hidden()) << "back on after the scope";
  EXPECT_EQ(codes_in_order(), "BD");
  ASSERT_TRUE(go_bottom().ok());
  ASSERT_TRUE(skip(-1).ok());
  EXPECT_EQ(recno(), 2u);
  // GOTO still reaches a deleted record.
  ASSERT_TRUE(go_to(3).ok());
  EXPECT_TRUE(deleted());
  ASSERT_TRUE(recall().ok());
  EXPECT_EQ(codes_in_order(), "BCD");
  EXPECT_EQ(reccount(), 4u);
  ASSERT_TRUE(pack().ok());
  EXPECT_EQ(reccount(), 3u);
  set_deleted(false);
  EXPECT_EQ(codes_in_order(), "BCD");
}

TEST_F(Areas, FieldsByNameAndPosition) {
  make_table({{"00001", "HLEB", 45.5}});
  EXPECT_EQ(fcount(), 5);
  EXPECT_EQ(fieldpos("robn_"), 2);
  EXPECT_EQ(fieldpos("DOBE_"), 0);
  EXPECT_TRUE(field_exists("CENA_"));
  EXPECT_FALSE(field_exists("DOBE_"));
  EXPECT_EQ(field_name(4), "DAT0_");
  std::vector<FieldInfo> s = dbstruct();
  ASSERT_EQ(s.size(), 5u);
  EXPECT_EQ(s[2].name, "CENA_");
  EXPECT_EQ(s[2].type, 'N');
  EXPECT_EQ(s[2].width, 13);
  EXPECT_EQ(s[2].decimals, 2);

  ASSERT_TRUE(field_put(2, std::string(100, ' ')).ok());  // cut to the width
  EXPECT_EQ(field_get(2).as_text(), std::string(25, ' '));
  ASSERT_TRUE(replace("ROBN_", "ŠEĆER"_w).ok());
  EXPECT_EQ(field_get("ROBN_").as_text(), "ŠEĆER"_w + std::string(20, ' '));
  ASSERT_TRUE(replace("CENA_", 20.0 / 120 * 0.21).ok());
  EXPECT_EQ(field_get("CENA_").as_number(), 0.04);
  ASSERT_TRUE(replace("DAT0_", rt::Date::from_ymd(2024, 2, 29)).ok());
  ASSERT_TRUE(replace("AKT_", true).ok());

  Status st = replace("CENA_", 1e12);
  EXPECT_EQ(st.kind(), Status::Kind::InvalidArgument);
  EXPECT_NE(st.message().find("ROBA.DBF"), std::string::npos) << st.message();
  EXPECT_NE(st.message().find("CENA_"), std::string::npos) << st.message();
  EXPECT_FALSE(replace("NEMA_", 1.0).ok());
  EXPECT_FALSE(replace("ROBS_", 1.0).ok());
  EXPECT_TRUE(field_get("NEMA_").is_nil());

  ASSERT_TRUE(close_area().ok());
  ASSERT_TRUE(use("roba.dbf", {.read_only = true}).ok());
  EXPECT_EQ(field_get("CENA_").as_number(), 0.04);
  EXPECT_EQ(field_get("DAT0_").as_date(), rt::Date::from_ymd(2024, 2, 29));
  EXPECT_TRUE(field_get("AKT_").as_logical());
  EXPECT_FALSE(replace("ROBS_", std::string("X")).ok());
  EXPECT_FALSE(append_blank().ok());
}

TEST_F(Areas, FieldTextAsStoredOrTrimmedAndFieldNumber) {
  make_table({{" A", "  kafa  1 kg", 12.5}});
  ASSERT_TRUE(replace("DAT0_", rt::Date::from_ymd(2024, 2, 29)).ok());
  struct Case {
    const char* name;
    const char* field;
    std::string as_stored, trimmed;
    double number;
  };
  const Case cases[] = {
      {"blanks on both sides of a code", "ROBS_", " A   ", "A", 0},
      {"a name keeps its inner blanks", "ROBN_", "  kafa  1 kg" + std::string(13, ' '), "kafa  1 kg", 0},
      {"a number field", "CENA_", "", "", 12.5},
      {"a date field", "DAT0_", "", "", 0},
      {"a logical field", "AKT_", "", "", 0},
      {"no such field", "NEMA_", "", "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(field_text_as_stored(c.field), c.as_stored) << c.name;
    EXPECT_EQ(field_text_trimmed(c.field), c.trimmed) << c.name;
    EXPECT_EQ(field_number(c.field), c.number) << c.name;
  }

  ASSERT_TRUE(close_area().ok());
  EXPECT_EQ(field_text_as_stored("ROBS_"), "");
  EXPECT_EQ(field_text_trimmed("ROBS_"), "");
  EXPECT_EQ(field_number("CENA_"), 0);
}

TEST_F(Areas, UseAliasesSelectionAndNeterr) {
  make_table({{"A", "", 1}});
  EXPECT_EQ(alias(), "ROBA");
  ASSERT_TRUE(close_area().ok());
  {
    KeepSelection keep;
    ASSERT_TRUE(use("ROBA", {.exclusive = false, .new_area = true}).ok());
    EXPECT_EQ(current_area(), 1);
    select_area(5);
    ASSERT_TRUE(use("ROBA", {.alias = "kb", .exclusive = false}).ok());
    EXPECT_EQ(alias(), "KB");
    EXPECT_FALSE(neterr());

    // The alias is taken: NETERR, and the area stays selected and empty.
    select_area(0);
    EXPECT_EQ(current_area(), 2);
    Status st = use("ROBA", {.alias = "Kb", .exclusive = false});
    EXPECT_FALSE(st.ok());
    EXPECT_TRUE(neterr());
    EXPECT_EQ(current_area(), 2);
    EXPECT_FALSE(used());

    // Exclusive while shared opens exist, in this same process.
    st = use("ROBA", {.alias = "EXCL", .exclusive = true, .new_area = true});
    EXPECT_EQ(st.kind(), Status::Kind::Locked);
    EXPECT_TRUE(neterr());
    EXPECT_EQ(current_area(), 2);
    EXPECT_FALSE(used());
    // A missing file is a failed open too.
    EXPECT_EQ(use("NEMA", {.new_area = true}).kind(), Status::Kind::NotFound);
    EXPECT_TRUE(neterr());
    EXPECT_EQ(current_area(), 2);
    ASSERT_TRUE(use("ROBA", {.alias = "THIRD", .exclusive = false}).ok());
    EXPECT_FALSE(neterr());

    EXPECT_TRUE(select_alias("kb"));
    EXPECT_EQ(current_area(), 5);
    EXPECT_FALSE(select_alias("NONE"));
    EXPECT_EQ(current_area(), 5);
    EXPECT_EQ(area_of("roba"), 1);
    EXPECT_EQ(lowest_free_area(), 3);
  }
  EXPECT_EQ(current_area(), 1);
  ASSERT_TRUE(close_all().ok());
  EXPECT_FALSE(used());
  EXPECT_EQ(alias(5), "");
  ASSERT_TRUE(use("ROBA", {.exclusive = true}).ok());
}

// The program-end clean-up closes every table, writing what was pending.
TEST_F(Areas, ProgramEndWritesAndClosesEverything) {
  make_table({{"A", "x", 1}, {"B", "y", 2}});
  ASSERT_TRUE(append_blank().ok());
  ASSERT_TRUE(replace("ROBS_", std::string("C")).ok());
  select_area(7);
  rt::run_program_end_cleanups();
  EXPECT_EQ(current_area(), 1);
  EXPECT_FALSE(used());
  ASSERT_TRUE(use("ROBA", {.exclusive = false}).ok());
  EXPECT_EQ(codes_in_order(), "ABC");
}

TEST_F(Areas, SharedAppendsFromTwoAreasKeepEveryRecord) {
  make_table({});
  ASSERT_TRUE(close_area().ok());
  ASSERT_TRUE(use("ROBA", {.alias = "A1", .exclusive = false}).ok());
  ASSERT_TRUE(use("ROBA", {.alias = "A2", .exclusive = false, .new_area = true}).ok());
  for (int i = 0; i < 10; ++i) {
    select_alias(i % 2 ? "A1" : "A2");
    ASSERT_TRUE(append_blank().ok());
    ASSERT_TRUE(replace("ROBS_", std::to_string(i)).ok());
    EXPECT_EQ(recno(), static_cast<uint32_t>(i + 1));
  }
  ASSERT_TRUE(commit_all().ok());
  select_alias("A1");
  EXPECT_EQ(reccount(), 10u);
  EXPECT_EQ(codes_in_order(), "0123456789");
}

// A refused APPEND BLANK leaves no current record: the REPLACEs that follow
// it fail instead of overwriting the record the area was on.
TEST_F(Areas, FailedAppendLeavesNoRecordToOverwrite) {
  make_table({{"A", "one", 1}});
  ASSERT_TRUE(close_area().ok());
  ASSERT_TRUE(use("ROBA", {.exclusive = false}).ok());
  ASSERT_EQ(recno(), 1u);
  // Another open holds the lock of the record the append would take.
  const int other = ::open(table_path("ROBA").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(other, 0);
  ASSERT_TRUE(tables::try_lock(other, tables::kLockBase + 2, 1, tables::LockMode::Write));
  EXPECT_EQ(append_blank().kind(), Status::Kind::Locked);
  EXPECT_TRUE(neterr());
  EXPECT_TRUE(eof());
  EXPECT_FALSE(replace("ROBS_", std::string("X")).ok());
  EXPECT_FALSE(replace("CENA_", 99.0).ok());
  ::close(other);
  ASSERT_TRUE(commit().ok());
  EXPECT_EQ(reccount(), 1u);
  ASSERT_TRUE(go_top().ok());
  EXPECT_EQ(field_get("ROBS_").as_text(), "A    ");
  EXPECT_EQ(field_get("CENA_").as_number(), 1.0);
}

TEST_F(Areas, LocateContinueAndDeleteFor) {
  make_table({{"A", "x", 1}, {"BRISI", "y", 2}, {"C", "x", 3}, {"*****", "x", 4}, {"     ", "z", 5}});
  auto name_is_x = [] { return field_get("ROBN_").as_text().substr(0, 1) == "x"; };
  ASSERT_TRUE(locate(name_is_x).ok());
  EXPECT_TRUE(found());
  EXPECT_EQ(recno(), 1u);
  ASSERT_TRUE(continue_locate().ok());
  EXPECT_EQ(recno(), 3u);
  ASSERT_TRUE(continue_locate().ok());
  EXPECT_EQ(recno(), 4u);
  ASSERT_TRUE(continue_locate().ok());
  EXPECT_FALSE(found());
  EXPECT_TRUE(eof());

  // Full-width, case-sensitive comparison as the purge rules need.
  ASSERT_TRUE(delete_for([] {
                std::string s = field_get("ROBS_").as_text();
                return s == "BRISI" || s == "*****" || s == "     ";
              }).ok());
  EXPECT_TRUE(eof());
  ASSERT_TRUE(pack().ok());
  EXPECT_EQ(codes_in_order(), "AC");
}

// Numbers as the field holds them, past what a double carries: read,
// written (rounded on the exact value) and totalled digit for digit.
TEST_F(Areas, ExactNumbersKeepEveryDigit) {
  ASSERT_OK(dbcreate("IZNOSI", {{"K_", 'C', 1, 0}, {"IZNOS_", 'N', 20, 2}, {"CENA_", 'N', 6, 2}}));
  ASSERT_OK(use("IZNOSI"));
  auto exact = [](const char* text) { return *rt::Exact::parse(text); };
  struct Row {
    const char* key;
    rt::Exact amount, price;
  };
  const Row rows[] = {{"A", exact("1234567890123456.78"), exact("28.79")},
                      {"A", exact("0.005"), exact("-28.76")},  // halves away from zero
                      {"B", exact("-0.005"), rt::Exact(1) / rt::Exact(6)}};
  for (const Row& r : rows) {
    ASSERT_OK(append_blank());
    ASSERT_OK(replace("K_", r.key));
    ASSERT_OK(replace("IZNOS_", r.amount));
    ASSERT_OK(replace("CENA_", r.price));
  }
  ASSERT_OK(go_top());
  EXPECT_EQ(field_exact("IZNOS_"), exact("1234567890123456.78"));
  ASSERT_OK(go_to(3));
  EXPECT_EQ(field_exact("IZNOS_"), exact("-0.01"));
  EXPECT_EQ(field_exact("CENA_"), exact("0.17"));
  EXPECT_EQ(field_exact("K_"), rt::Exact()) << "no number in a text field";
  EXPECT_EQ(field_exact("NONE_"), rt::Exact());
  // What the field cannot take is refused, the field unchanged.
  const Status wide = replace("CENA_", exact("1000.00"));
  EXPECT_FALSE(wide.ok());
  EXPECT_NE(wide.message().find("field CENA_ (N 6.2) cannot hold 1000.00"), std::string::npos) << wide.message();
  EXPECT_EQ(replace("CENA_", rt::Exact(1) / rt::Exact()).message(),
            "IZNOSI.DBF: field CENA_ (N 6.2) cannot hold the number");
  EXPECT_EQ(replace("K_", exact("1")).message(), "IZNOSI.DBF: field K_ (C) cannot take a value of type N");
  EXPECT_EQ(field_exact("CENA_"), exact("0.17"));

  ASSERT_OK(index_on("K_", "IZNOSI_K"));
  ASSERT_OK(total_on("K_", "ZBIROVI", {"IZNOS_", "CENA_"}));
  ASSERT_OK(use("ZBIROVI", {.new_area = true}));
  EXPECT_EQ(field_exact("IZNOS_"), exact("1234567890123456.79"));
  EXPECT_EQ(field_exact("CENA_"), exact("0.03"));
}

TEST_F(Areas, CopyToAppendFromAndTotal) {
  set_deleted(false);  // first with the deleted records seen; APPEND FROM below with them hidden
  make_table({{"A", "x", 1.25}, {"B", "y", 2}, {"A", "z", 3}, {"C", "x", 4}});
  ASSERT_TRUE(go_to(2).ok());
  ASSERT_TRUE(delete_record().ok());
  ASSERT_TRUE(copy_to("COPY", [] { return field_get("ROBN_").as_text()[0] != 'z'; }).ok());
  ASSERT_TRUE(index_on("ROBS_", "ROBA_S").ok());
  ASSERT_TRUE(total_on("ROBS_", "SUMS", {"CENA_"}).ok());

  ASSERT_TRUE(use("COPY", {.exclusive = false, .new_area = true}).ok());
  EXPECT_EQ(reccount(), 3u);  // the deleted record comes along, still deleted
  ASSERT_TRUE(go_to(2).ok());
  EXPECT_TRUE(deleted());
  EXPECT_EQ(codes_in_order(), "ABC");

  ASSERT_TRUE(use("SUMS", {.new_area = true}).ok());
  std::string sums;
  for (testkit::must(go_top()); !eof(); testkit::must(skip()))
    sums += field_get("ROBS_").as_text().substr(0, 1) + std::to_string(field_get("CENA_").as_number()) + ";";
  EXPECT_EQ(sums, "A4.250000;B2.000000;C4.000000;");
  ASSERT_TRUE(go_top().ok());
  EXPECT_EQ(field_get("ROBN_").as_text()[0], 'x');  // from the run's first record

  // APPEND FROM matches fields by name; other fields stay blank.
  ASSERT_TRUE(dbcreate("OTHER", {{"CENA_", 'N', 5, 1}, {"ROBS_", 'C', 3, 0}, {"ROBN_", 'N', 3, 0}}).ok());
  ASSERT_TRUE(use("OTHER", {.new_area = true}).ok());
  set_deleted(true);
  Status from = append_from("COPY");
  ASSERT_TRUE(from.ok()) << from.message();
  EXPECT_EQ(reccount(), 2u);
  ASSERT_TRUE(go_top().ok());
  EXPECT_EQ(field_get("ROBS_").as_text(), "A  ");
  EXPECT_EQ(field_get("CENA_").as_number(), 1.3);
  EXPECT_EQ(field_get("ROBN_").as_number(), 0);
  // A value too wide for its field stops before its record.
  ASSERT_TRUE(select_alias("COPY"));
  ASSERT_TRUE(go_to(3).ok());
  ASSERT_TRUE(replace("CENA_", 123456.0).ok());
  ASSERT_TRUE(commit().ok());
  ASSERT_TRUE(select_alias("OTHER"));
  Status st = append_from("COPY");
  EXPECT_FALSE(st.ok());
  EXPECT_NE(st.message().find("CENA_"), std::string::npos) << st.message();
  EXPECT_EQ(reccount(), 3u);  // the first record came, the one that does not fit did not
  // Copying onto a table that is open is refused; the file stays.
  ASSERT_TRUE(select_alias("ROBA"));
  EXPECT_EQ(copy_to("OTHER").kind(), Status::Kind::Locked);
}

// COPY TO from a shared open reads the table a block of records at a time,
// and still copies what another register changed or appended where it had
// not read yet; a walk whose steps are its caller's (for_each_record, SKIP)
// reads each record when it steps onto it, so a change made meanwhile to
// the next record is seen.
TEST_F(Areas, ASharedCopyReadsAheadAndAWalkStepByStepDoesNot) {
  constexpr uint32_t kRecords = 3000;
  ASSERT_OK(dbcreate("ROBA", kArticle));
  ASSERT_OK(use("ROBA"));
  for (uint32_t i = 1; i <= kRecords; ++i) {
    ASSERT_OK(append_blank());
    ASSERT_OK(replace("ROBS_", std::to_string(i)));
  }
  ASSERT_OK(use("ROBA", {.exclusive = false}));
  dbf::Table other;  // another register
  ASSERT_OK(other.open(table_path("ROBA"), {.exclusive = false}));
  auto write = [&other](uint32_t recno, const char* code) {
    std::string rec = other.blank_record();
    testkit::must(dbf::write_value(other.fields()[0], rt::Value(code), rec));
    if (recno > other.record_count()) return other.append_record(rec, recno);
    return other.write_record(recno, rec);
  };

  const uint64_t calls = testkit::read_calls_so_far();
  ASSERT_OK(copy_to("KOPIJA", [&] {
    if (recno() == 1) {
      testkit::must(write(kRecords - 100, "X"));
      testkit::must(write(kRecords + 1, "Y"));
    }
    return true;
  }));
  EXPECT_LT(testkit::read_calls_so_far() - calls, kRecords / 50);
  ASSERT_OK(use("KOPIJA", {.new_area = true}));
  EXPECT_EQ(reccount(), kRecords + 1);
  ASSERT_OK(go_to(kRecords - 100));
  EXPECT_EQ(field_text_trimmed("ROBS_"), "X");
  ASSERT_OK(go_to(kRecords + 1));
  EXPECT_EQ(field_text_trimmed("ROBS_"), "Y");

  ASSERT_TRUE(select_alias("ROBA"));
  std::string seen;
  ASSERT_OK(for_each_record([&] {
    if (recno() == 10) testkit::must(write(11, "Z"));
    if (recno() == 11) seen = field_text_trimmed("ROBS_");
    return Status();
  }));
  EXPECT_EQ(seen, "Z");
  ASSERT_OK(go_top());
  testkit::must(write(2, "W"));
  ASSERT_OK(skip());
  EXPECT_EQ(field_text_trimmed("ROBS_"), "W");
}

TEST_F(Areas, IndexesSeekAndOrders) {
  make_table({{"00003", "ČAJ"_w, 3},
              {"00001", "HLEB", 1},
              {"00002", "ŠEĆER"_w, 2},
              {"00001", "MLEKO", 4},
              {"00010", "ZOB", 5}});
  ASSERT_TRUE(index_on("ROBN_", "ROBA_N").ok());
  ASSERT_TRUE(index_on("ROBS_", "ROBA_S").ok());
  EXPECT_EQ(index_ord(), 1);
  EXPECT_EQ(codes_in_order().size(), 5u);
  std::string order;
  for (testkit::must(go_top()); !eof(); testkit::must(skip())) order += std::to_string(recno());
  EXPECT_EQ(order, "24315");  // equal keys in record order

  ASSERT_TRUE(seek(std::string("00001")).ok());
  EXPECT_TRUE(found());
  EXPECT_EQ(recno(), 2u);
  ASSERT_TRUE(seek(std::string("0001")).ok());  // partial key
  EXPECT_TRUE(found());
  EXPECT_EQ(recno(), 5u);
  ASSERT_TRUE(seek(std::string("00004")).ok());
  EXPECT_FALSE(found());
  EXPECT_TRUE(eof());
  ASSERT_TRUE(seek(std::string("00004"), true).ok());  // soft
  EXPECT_FALSE(found());
  EXPECT_EQ(recno(), 5u);
  ASSERT_TRUE(seek(std::string("1"), true).ok());
  EXPECT_TRUE(eof());

  // Deleted records are passed over by SEEK while SET DELETED is on.
  ASSERT_TRUE(go_to(2).ok());
  ASSERT_TRUE(delete_record().ok());
  set_deleted(true);
  ASSERT_TRUE(seek(std::string("00001")).ok());
  EXPECT_EQ(recno(), 4u);
  set_deleted(false);

  // SET INDEX with two orders; SET ORDER switches; both stay current.
  ASSERT_TRUE(set_index({"ROBA_S", "roba_n.ntx"}).ok());
  EXPECT_EQ(index_key(2), "ROBN_");
  ASSERT_TRUE(set_order(2).ok());
  order.clear();
  for (testkit::must(go_top()); !eof(); testkit::must(skip())) order += std::to_string(recno());
  EXPECT_EQ(order, "24531");  // HLEB MLEKO ZOB ŠEĆER (0x8A) ČAJ (0xC8): bytes
  ASSERT_TRUE(append_blank().ok());
  ASSERT_TRUE(replace("ROBS_", std::string("00000")).ok());
  ASSERT_TRUE(replace("ROBN_", std::string("AAA")).ok());
  ASSERT_TRUE(go_top().ok());
  EXPECT_EQ(recno(), 6u);
  ASSERT_TRUE(set_order(1).ok());
  ASSERT_TRUE(go_top().ok());
  EXPECT_EQ(recno(), 6u);
  ASSERT_TRUE(set_order(0).ok());
  ASSERT_TRUE(go_top().ok());
  EXPECT_EQ(recno(), 1u);
  EXPECT_FALSE(seek(std::string("1")).ok());  // no controlling order
  EXPECT_FALSE(set_order(3).ok());

  // PACK rebuilds every open order.
  ASSERT_TRUE(set_order(1).ok());
  ASSERT_TRUE(pack().ok());
  EXPECT_EQ(reccount(), 5u);
  ASSERT_TRUE(seek(std::string("00010")).ok());
  EXPECT_EQ(field_get("ROBN_").as_text().substr(0, 3), "ZOB");
  EXPECT_EQ(recno(), 4u);
}

// An index entry that names a record past the table's end (the table was
// cut short, or the index belongs to a longer table) is damage, told by the
// walk and the seek that meet it, and the index is marked as not fitting
// its table, so that the next start or exclusive open builds it again; a
// record appended by another open while this one walks is no such entry.
TEST_F(Areas, AnEntryPastTheTablesEndIsCorruption) {
  std::vector<std::tuple<std::string, std::string, double>> rows;
  for (int i = 1; i <= 30; ++i) rows.emplace_back(std::to_string(100 + i), "ROW", i);
  make_table(rows);
  ASSERT_TRUE(index_on("ROBS_", "ROBA_S").ok());
  ASSERT_TRUE(close_area().ok());
  // Another open appends while a shared open stands on its first record.
  ASSERT_TRUE(use("ROBA", {.alias = "A1", .exclusive = false, .indexes = {"ROBA_S"}}).ok());
  ASSERT_TRUE(use("ROBA", {.alias = "A2", .exclusive = false, .new_area = true, .indexes = {"ROBA_S"}}).ok());
  ASSERT_TRUE(append_blank().ok());
  ASSERT_TRUE(replace("ROBS_", std::string("999")).ok());
  ASSERT_TRUE(commit_all().ok());
  select_alias("A1");
  ASSERT_TRUE(seek(std::string("999")).ok());
  EXPECT_TRUE(found());
  EXPECT_EQ(recno(), 31u);
  ASSERT_TRUE(close_all().ok());
  // Cut the last record off the table: the index still names it.
  {
    std::fstream f(table_path("ROBA"), std::ios::in | std::ios::out | std::ios::binary);
    unsigned char h[12];
    f.read(reinterpret_cast<char*>(h), 12);
    const int header = h[8] | h[9] << 8, record = h[10] | h[11] << 8;
    const unsigned char count[4] = {30, 0, 0, 0};
    f.seekp(4);
    f.write(reinterpret_cast<const char*>(count), 4);
    f.seekp(header + 30 * record);
    f.put('\x1a');
    f.close();
    std::filesystem::resize_file(table_path("ROBA"), static_cast<uintmax_t>(header + 30 * record + 1));
  }
  const std::string cut = testing::slurp(dir_.file("ROBA_S.NTX"));
  for (bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive);
    testing::spit(dir_.file("ROBA_S.NTX"), cut);
    ASSERT_EQ(index_state("ROBA", "ROBA_S"), IndexState::Fits) << "nothing in the headers tells of it";
    ASSERT_TRUE(use("ROBA", {.exclusive = exclusive, .indexes = {"ROBA_S"}}).ok());
    int records = 0;
    Status st = go_top();
    for (; st.ok() && !eof(); st = skip()) ++records;
    EXPECT_EQ(records, 30);
    EXPECT_EQ(st.kind(), Status::Kind::Corruption) << st.message();
    for (const char* part : {"ROBA_S.NTX", "record 31", "ROBA.DBF", "30 records"})
      EXPECT_NE(st.message().find(part), std::string::npos) << st.message();
    st = seek(std::string("999"));
    EXPECT_EQ(st.kind(), Status::Kind::Corruption) << st.message();
    EXPECT_FALSE(found());
    EXPECT_EQ(go_bottom().kind(), Status::Kind::Corruption);
    ASSERT_TRUE(close_area().ok());
    EXPECT_EQ(index_state("ROBA", "ROBA_S"), IndexState::Misfit);
  }
}

TEST_F(Areas, NumberDateAndDescendingKeys) {
  make_table({{"A", "", 20}, {"B", "", -5}, {"C", "", 3.5}, {"D", "", 0}, {"E", "", -12.25}});
  ASSERT_TRUE(index_on("CENA_", "CENA").ok());
  EXPECT_EQ(codes_in_order(), "EBDCA");
  ASSERT_TRUE(seek(3.5).ok());
  EXPECT_TRUE(found());
  EXPECT_EQ(recno(), 3u);
  ASSERT_TRUE(index_on("RECNO()", "REDOM", true).ok());
  EXPECT_EQ(codes_in_order(), "EDCBA");
  ASSERT_TRUE(go_to(2).ok());
  ASSERT_TRUE(replace("DAT0_", rt::Date::from_ymd(2024, 1, 31)).ok());
  ASSERT_TRUE(go_to(4).ok());
  ASSERT_TRUE(replace("DAT0_", rt::Date::from_ymd(2023, 12, 31)).ok());
  ASSERT_TRUE(index_on("DAT0_", "DATUM").ok());
  EXPECT_EQ(codes_in_order(), "ACEDB");  // empty dates first
  ASSERT_TRUE(seek(rt::Date::from_ymd(2024, 1, 31)).ok());
  EXPECT_EQ(recno(), 2u);
}

// Broken files are refused with a message naming the file and the cause,
// and nothing in the folder changes.
// A number field whose bytes are not a number is a damaged record: moving to
// it fails with a status naming the table, the field and the record, and a
// copy stops there, instead of reading "12x.4" as 12.
TEST_F(Areas, NumberFieldBytesThatAreNoNumberAreADamagedRecord) {
  struct Case {
    const char* name;
    std::string bytes;  // the 13 bytes of CENA_ in record 2
    bool damaged;
  };
  const Case cases[] = {
      {"letter inside", "        12x.4", true},     {"two points", "       1.2.3", true},
      {"stars inside a number", "     12**.40", true}, {"sign alone", "            -", true},
      {"overflow stars", "*************", false},  {"a star among blanks", "            *", false},
      {"blanks", "             ", false},          {"negative", "        -1.50", false},
      {"plus sign", "           +3", false},       {"nul padded", std::string("12.40") + std::string(8, '\0'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make_table({{"A", "one", 1}, {"B", "two", 2}, {"C", "three", 3}});
    ASSERT_TRUE(close_area().ok());
    {
      std::fstream f(table_path("ROBA"), std::ios::in | std::ios::out | std::ios::binary);
      unsigned char h[12];
      f.read(reinterpret_cast<char*>(h), 12);
      const int header = h[8] | h[9] << 8, record = h[10] | h[11] << 8;
      f.seekp(header + record + 1 + 5 + 25);
      f.write(c.bytes.data(), 13);
    }
    ASSERT_TRUE(use("ROBA").ok());
    const Status moved = skip();
    EXPECT_EQ(moved.ok(), !c.damaged) << moved.message();
    if (c.damaged) {
      EXPECT_EQ(moved.kind(), Status::Kind::Corruption);
      for (const char* part : {"ROBA.DBF", "CENA_", "record 2"})
        EXPECT_NE(moved.message().find(part), std::string::npos) << moved.message();
      EXPECT_FALSE(copy_to("KOPIJA").ok());
    }
    ASSERT_TRUE(close_area().ok());
  }
}

// Asterisks in a number field (another program's empty number, or an
// overflow) hold no number. Every step that does not use the value passes
// the record and keeps the bytes: moves, copies, PACK, an index on another
// field; an index on the field keys the bytes as stored. A read of the value
// refuses it with a run-time error naming table, record and field, so no
// price or sum is taken for 0; an F field, which other writers use for
// numbers, is held to the same.
TEST_F(Areas, AsterisksInANumberFieldHoldNoNumberAndKeepTheirBytes) {
  make_table({{"A", "one", 1}, {"B", "two", 2}, {"C", "three", 3}});
  ASSERT_OK(close_area());
  const std::string stars(13, '*');
  {
    std::fstream f(table_path("ROBA"), std::ios::in | std::ios::out | std::ios::binary);
    unsigned char h[12];
    f.read(reinterpret_cast<char*>(h), 12);
    const int header = h[8] | h[9] << 8, record = h[10] | h[11] << 8;
    f.seekp(header + record + 1 + 5 + 25);
    f.write(stars.data(), 13);
  }
  ASSERT_OK(use("ROBA"));
  EXPECT_EQ(codes_in_order(), "ABC");
  ASSERT_OK(go_to(2));
  EXPECT_EQ(field_get("ROBN_").as_text().substr(0, 3), "two");
  std::string refused;
  EXPECT_FALSE(rt::recover([] { (void)field_number("CENA_"); }, [&](const rt::Error& e) { refused = e.description; }));
  for (const char* part : {"ROBA.DBF", "record 2", "CENA_", "*****"})
    EXPECT_NE(refused.find(part), std::string::npos) << refused;
  EXPECT_FALSE(rt::recover([] { (void)field_exact("CENA_"); }, [](const rt::Error&) {}));
  EXPECT_FALSE(rt::recover([] { (void)total_on("ROBS_", "SUMS", {"CENA_"}); }, [](const rt::Error&) {}));
  ASSERT_OK(go_to(1));
  EXPECT_EQ(field_number("CENA_"), 1);
  EXPECT_EQ(field_exact("CENA_"), rt::Exact(1));

  // Copies, APPEND FROM, PACK and an index on the field keep the bytes.
  ASSERT_OK(copy_to("KOPIJA"));
  // The receiving table has the price as F, as other writers declare it.
  ASSERT_OK(dbcreate("PRIMA", {{"ROBS_", 'C', 5, 0}, {"CENA_", 'N', 13, 2}, {"MALA_", 'N', 4, 0}}));
  {
    std::fstream f(table_path("PRIMA"), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(32 + 32 + 11);
    f.put('F');
  }
  ASSERT_OK(use("PRIMA", {.new_area = true}));
  ASSERT_OK(append_from("KOPIJA"));
  ASSERT_OK(go_to(2));
  EXPECT_EQ(area().record().substr(6, 13), stars);
  std::string from_f;
  EXPECT_FALSE(rt::recover([] { (void)field_number("CENA_"); }, [&](const rt::Error& e) { from_f = e.description; }));
  EXPECT_NE(from_f.find("PRIMA.DBF"), std::string::npos) << from_f;
  ASSERT_OK(go_to(3));
  EXPECT_EQ(field_exact("CENA_"), rt::Exact(3)) << "an F field is read exactly as an N one";
  ASSERT_OK(close_area());
  ASSERT_TRUE(select_alias("ROBA"));
  ASSERT_OK(go_to(1));
  ASSERT_OK(delete_record());
  ASSERT_OK(pack());
  ASSERT_OK(index_on("ROBS_", "ROBA_S"));
  ASSERT_OK(index_on("CENA_", "ROBA_C"));
  EXPECT_EQ(codes_in_order(), "BC");  // "*" sorts before the digits
  ASSERT_OK(close_all());
  for (const char* file : {"KOPIJA.DBF", "ROBA.DBF"}) {
    const testkit::TableRead read = testkit::read_table(dir_.file(file), testkit::TableValues::Stored);
    ASSERT_GE(read.records.size(), 2u) << file;
    EXPECT_EQ(read.by_name()[read.records.size() - 2].at("CENA_"), stars) << file;
  }
  const testkit::RunResult oracle = testkit::ntx_oracle(dir_.file("ROBA.DBF"), dir_.file("ROBA_S.NTX"));
  EXPECT_EQ(oracle.status, 0) << oracle.out << oracle.err;
}

// An exclusive open checks a record's numbers once until it writes the
// record: bytes it writes itself are checked again when next read, after a
// change, a PACK or a ZAP alike.
TEST_F(Areas, RecordWrittenByThisOpenHasItsNumbersCheckedAgain) {
  make_table({{"A", "one", 1}, {"B", "two", 2}, {"C", "three", 3}});
  auto damage_record_2 = [] {
    ASSERT_TRUE(go_to(2).ok());
    std::string bytes(area().record());
    bytes.replace(1 + 5 + 25, 13, "        12x.4");
    ASSERT_TRUE(area().put_record(bytes).ok());
  };
  auto reads_as_damaged = [](const char* how, const std::function<Status()>& move) {
    SCOPED_TRACE(how);
    const Status moved = move();
    EXPECT_EQ(moved.kind(), Status::Kind::Corruption) << moved.message();
  };
  ASSERT_TRUE(go_top().ok());
  EXPECT_EQ(codes_in_order(), "ABC");  // every record read and found sound
  damage_record_2();
  reads_as_damaged("stepping onto it", [] { return go_top().ok() ? skip() : Status::invalid("no top"); });
  reads_as_damaged("going to it", [] { return go_to(2); });
  EXPECT_FALSE(copy_to("KOPIJA").ok());

  // A PACK renumbers: the record now numbered 2 is checked as it is.
  ASSERT_TRUE(close_area().ok());
  make_table({{"A", "one", 1}, {"B", "two", 2}, {"C", "three", 3}});
  EXPECT_EQ(codes_in_order(), "ABC");
  ASSERT_TRUE(go_to(1).ok());
  ASSERT_TRUE(delete_record().ok());
  ASSERT_TRUE(go_to(3).ok());
  std::string third(area().record());
  third.replace(1 + 5 + 25, 13, "        12x.4");
  ASSERT_TRUE(area().put_record(third).ok());
  ASSERT_TRUE(pack().ok());
  reads_as_damaged("after a pack", [] { return go_to(2); });
  ASSERT_TRUE(close_area().ok());
}

TEST_F(Areas, BadInputIsRefusedAndNothingIsWritten) {
  make_table({{"A", "x", 1}, {"B", "y", 2}, {"C", "z", 3}});
  ASSERT_TRUE(index_on("ROBS_", "ROBA_S").ok());
  ASSERT_TRUE(close_all().ok());
  ASSERT_TRUE(dbcreate("OTHER", {{"NEMA_", 'C', 3, 0}}).ok());
  ASSERT_TRUE(use("OTHER").ok());
  ASSERT_TRUE(index_on("NEMA_", "OTHER_N").ok());
  ASSERT_TRUE(close_all().ok());
  const std::string good = testing::slurp(dir_.file("ROBA.DBF"));

  struct Case {
    const char* name;
    std::string bytes;  // ROBA.DBF's content for the case
    std::vector<std::string> indexes;
    Status::Kind kind;
    const char* says;
  } cases[] = {
      {"truncated table", good.substr(0, good.size() - 30), {}, Status::Kind::Corruption, "ROBA.DBF: truncated"},
      {"record length",
       [&] {
         std::string b = good;
         b[10] = 50;
         return b;
       }(),
       {},
       Status::Kind::Corruption,
       "disagrees"},
      {"text file", "Ovo nije tabela.\n", {}, Status::Kind::Corruption, "ROBA.DBF: not a DBF"},
      {"empty file", "", {}, Status::Kind::Corruption, "not a DBF"},
      {"index on a missing field", good, {"OTHER_N"}, Status::Kind::InvalidArgument, "NEMA_"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::spit(dir_.file("ROBA.DBF"), c.bytes);
    std::vector<std::string> files = dir_.files();
    std::string ntx = testing::slurp(dir_.file("OTHER_N.NTX"));
    Status st = use("ROBA", {.new_area = true, .indexes = c.indexes});
    EXPECT_EQ(st.kind(), c.kind);
    EXPECT_NE(st.message().find(c.says), std::string::npos) << st.message();
    EXPECT_TRUE(neterr());
    EXPECT_FALSE(used());
    EXPECT_EQ(testing::slurp(dir_.file("ROBA.DBF")), c.bytes);
    EXPECT_EQ(testing::slurp(dir_.file("OTHER_N.NTX")), ntx);
    EXPECT_EQ(dir_.files(), files);
  }

  // An index on a field the table does not have is not written at all.
  testing::spit(dir_.file("ROBA.DBF"), good);
  ASSERT_TRUE(use("ROBA").ok());
  std::vector<std::string> files = dir_.files();
  Status st = index_on("ROBS_ + NEMA_", "BAD");
  EXPECT_EQ(st.kind(), Status::Kind::InvalidArgument);
  EXPECT_NE(st.message().find("BAD.NTX"), std::string::npos) << st.message();
  EXPECT_NE(st.message().find("NEMA_"), std::string::npos) << st.message();
  EXPECT_EQ(dir_.files(), files);
  EXPECT_EQ(index_ord(), 0);
}

TEST_F(Areas, IndexFileMadeElsewhere) {
  std::string dir = testing::source_file("testdata/ntx-made-elsewhere/");
  if (!std::filesystem::exists(dir + "test1.ntx")) GTEST_FAIL() << "missing fixture " << dir;
  std::filesystem::copy_file(dir + "test.dbf", dir_.file("test.dbf"));
  std::filesystem::copy_file(dir + "test1.ntx", dir_.file("test1.ntx"));
  ASSERT_TRUE(use("TEST", {.exclusive = false, .indexes = {"TEST1"}}).ok());
  EXPECT_EQ(index_key(1), "FIELD->LAST");
  std::string walk;
  for (testkit::must(go_top()); !eof(); testkit::must(skip()))
    walk += field_get("LAST").as_text() + "\t" + std::to_string(recno()) + "\n";
  EXPECT_EQ(walk, testing::slurp(dir + "test1.walk.txt"));
  ASSERT_TRUE(seek(std::string("Acker")).ok());
  EXPECT_TRUE(found());
  EXPECT_EQ(recno(), 199u);
}

}  // namespace
}  // namespace tables
