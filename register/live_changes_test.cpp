// A running register and another program that changes its tables between
// two of its commands, as the package's other programs and a technician's
// tools do: the customers packed with one appended after, or emptied with
// one appended; the articles with a code written in place of another,
// saved whole again, or packed with one appended. The register is the host
// `kasa`, kept running through every step (its opens and caches live on);
// the other program is python3-dbf and Perl XBase. After each change the
// register looks customers up and writes its work list back into the
// articles, then starts again: no look-up or write-back gives another
// record or blames another user, and every index of the changed table then
// holds the table's keys, as the independent reader walks them.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/access_code.h"
#include "platform/ini/typed_ini.h"
#include "platform/package/article_record.h"
#include "register/register_fixture.h"
#include "register/tables/article_table.h"
#include "register/tables/customer_tables.h"
#include "runtime/xbase_text.h"
#include "testing/outside_writers.h"
#include "testing/run_program.h"

namespace mostran {
namespace {

const std::vector<std::string> kCustomers = {"0043", "1207", "2210", "3001", "5000", "7777"};
std::string customer_name(const std::string& code) { return "Kupac " + std::string(code.rbegin(), code.rend()); }

// Record 12 of the articles holds 83047; the work list renames it and
// brings 00105 in.
std::string article_code(int n) { return n == 12 ? "83047" : std::to_string(83000 + n * 37); }

class LiveChanges : public test::RegisterFolder {
 protected:
  void SetUp() override {
    RegisterFolder::SetUp();
    if (const char* missing = testkit::missing_writers()) GTEST_SKIP() << missing;
    if (const char* missing = testkit::missing_readers()) GTEST_SKIP() << missing;
    ASSERT_EQ(start_once("1\n"), 3) << "the default database formed";
    ASSERT_EQ(start_once(""), 0);
    name_tables();
    std::vector<test::Row> customers;
    for (const std::string& c : kCustomers) customers.push_back({{"KUDS_", c}, {"KUDN_", customer_name(c)}});
    add_rows(db::kCustomers, customers);
    std::vector<test::Row> articles;
    for (int n = 1; n <= 20; ++n)
      articles.push_back({{"ROBS_", article_code(n)}, {"ROBN_", "ARTIKAL " + std::to_string(n)}, {"CENA_MPR_", 10.0 * n}});
    add_rows("KROBA_11.DBF", articles);
    ASSERT_TRUE(db::build_indexes(db::customer_indexes()));
    ASSERT_TRUE(db::build_indexes(db::article_indexes()));
    ASSERT_TRUE(::tables::dbcreate("IZVOR.DBF", package::article_record()).ok());
    add_rows("IZVOR.DBF", {{{"ROBS_", "83047"}, {"ROBN_", "NOVO IME"}, {"CENA_MPR_", 99.5}},
                           {{"ROBS_", "00105"}, {"ROBN_", "NOVI ARTIKAL"}, {"CENA_MPR_", 5.0}}});
    ASSERT_TRUE(::ini::INI_WRITE("C", "SIFRE", "nivo3", rt::Value(base::hash_access_code("1234")),
                                 program_ + "/SIFRE.INI"));
  }

  // One start of its own (the register's first two), with these answers:
  // its exit status.
  int start_once(const std::string& answers) {
    tables::ntx::testing::write_bytes(root_ + "/start.prg", "KASA_INIT_INI()\nKASA()\n");
    return testkit::run(kasa_command(answers, {"run", root_ + "/start.prg"})).status;
  }

  // Every index of the table against the independent reader.
  void expect_indexes_hold(const std::vector<std::string>& indexes, const std::string& table, const char* after) {
    for (const std::string& index : indexes)
      EXPECT_EQ(oracle_differences(table, index), "") << after << ": " << index;
  }
};

// The answers the running register is given, in the order it asks: any
// box it was not meant to show (another user blamed, a look-up refused
// twice) takes an answer meant for a later one, and the run stops short.
constexpr const char* kAnswers =
    // The work list made from IZVOR.DBF: question, source, printout.
    "Y\nIZVOR.DBF\n1\n"
    // Customers packed with one appended: the one look-up that meets it.
    "1\n"
    // Each write-back: printout, question, mode "Ažuriraj", access code, result.
    "1\nY\n2\n1234\n1\n"
    "1\nY\n2\n1234\n1\n"
    // Customers emptied with one appended: the one look-up that meets it.
    "1\n"
    "1\nY\n2\n1234\n1\n";

TEST_F(LiveChanges, ARunningRegisterNeverTakesAnotherRecordNorBlamesAnotherUser) {
  testkit::Session reg(kasa_command(kAnswers, {"run", "-"}));
  auto command = [&](const std::string& line) {
    EXPECT_TRUE(reg.send(line + "\n"));
    return reg.next_line();
  };
  auto next_start = [&] { EXPECT_EQ(command("KASA()"), "NIL") << reg.err(); };
  const std::vector<std::string> customer_indexes = {"KUP_S.NTX", "KUP_N.NTX"};
  std::vector<std::string> article_indexes;
  for (const package::ArticleIndex& index : package::kArticleIndexes)
    article_indexes.push_back(package::article_index_file("11", index));
  // Looks every customer up by code: the name given is the customer's own
  // or none at all.
  auto look_up = [&](const std::vector<std::string>& codes, const std::vector<std::string>& gone) {
    for (const std::string& c : codes) {
      const std::string found = command("PODACI__O__KUPCU__SKOLA(\"" + c + "\")");
      ASSERT_FALSE(found.empty()) << c << ": the register stopped: " << reg.err();
      for (const std::string& other : kCustomers) {
        if (other != c) {
          EXPECT_EQ(found.find(customer_name(other)), std::string::npos) << c << " gave " << found;
        }
      }
      if (std::find(gone.begin(), gone.end(), c) != gone.end()) {
        EXPECT_EQ(found.find("Kupac"), std::string::npos) << c << ": " << found;
      }
    }
    // Once more: every one there is found now.
    for (const std::string& c : codes) {
      if (std::find(gone.begin(), gone.end(), c) != gone.end()) continue;
      EXPECT_NE(command("PODACI__O__KUPCU__SKOLA(\"" + c + "\")").find(customer_name(c)), std::string::npos) << c;
    }
  };
  auto write_back = [&](const char* after) { EXPECT_EQ(command("RADNU_LISTU_UPISI_KA()"), ".T.") << after << reg.err(); };

  ASSERT_EQ(command("KASA_INIT_INI()"), "NIL") << reg.err();
  next_start();
  ASSERT_EQ(command("RADNU_LISTU_NAPRAVI_KA()"), ".T.") << reg.err();

  // The customers packed where they lie, one appended after.
  testkit::mark_deleted_elsewhere(data_file(db::kCustomers), {2}, true);  // 0043
  testkit::append_elsewhere(data_file(db::kCustomers), {{"KUDS_", "9999"}, {"KUDN_", customer_name("9999")}});
  look_up(kCustomers, {"0043"});
  next_start();
  expect_indexes_hold(customer_indexes, db::kCustomers, "packed with one appended");

  // An article's code written in place of another: the list's 83047 is
  // no longer record 12's, which keeps its own.
  testkit::edit_elsewhere(data_file("KROBA_11.DBF"), 12, {{"ROBS_", "99002"}});
  write_back("a code written in place");
  next_start();
  expect_indexes_hold(article_indexes, "KROBA_11.DBF", "a code written in place");
  const std::vector<std::string> rows = rows_of("KROBA_11.DBF", "ROBS_,ROBN_");
  ASSERT_EQ(rows.size(), 22u);
  EXPECT_EQ(rows[11], "99002|" + rt::padr("ARTIKAL 12", 25));
  EXPECT_EQ(rows[20], "83047|" + rt::padr("NOVO IME", 25));
  EXPECT_EQ(rows[21], "00105|" + rt::padr("NOVI ARTIKAL", 25));

  // The articles saved whole again with the same rows.
  testkit::resave_elsewhere(data_file("KROBA_11.DBF"));
  write_back("saved whole again");
  next_start();
  expect_indexes_hold(article_indexes, "KROBA_11.DBF", "saved whole again");
  EXPECT_EQ(rows_of("KROBA_11.DBF", "ROBS_,ROBN_"), rows) << "nothing appended twice";

  // The customers emptied, one appended.
  testkit::empty_elsewhere(data_file(db::kCustomers));
  testkit::append_elsewhere(data_file(db::kCustomers), {{"KUDS_", "5877"}, {"KUDN_", customer_name("5877")}});
  look_up({"5877", "1207"}, {"1207"});
  next_start();
  expect_indexes_hold(customer_indexes, db::kCustomers, "emptied with one appended");

  // The articles packed where they lie, one appended after.
  testkit::mark_deleted_elsewhere(data_file("KROBA_11.DBF"), {3}, true);
  testkit::append_elsewhere(data_file("KROBA_11.DBF"), {{"ROBS_", "77777"}, {"ROBN_", "DODAT"}});
  write_back("packed with one appended");
  next_start();
  expect_indexes_hold(article_indexes, "KROBA_11.DBF", "packed with one appended");
  EXPECT_EQ(rows_of("KROBA_11.DBF", "ROBS_").size(), 22u) << "one gone, one appended, none doubled";

  EXPECT_EQ(reg.finish(), 0) << reg.err();
  EXPECT_EQ(reg.err().find("network"), std::string::npos) << reg.err();
  EXPECT_EQ(reg.err().find("not used"), std::string::npos) << reg.err();
}

}  // namespace
}  // namespace mostran
