#include <gtest/gtest.h>

#include "invoices/schoolbooks/schoolbook_document.h"
#include "invoices/schoolbooks/schoolbook_fixture.h"
#include "platform/base/temp_names.h"
#include "testing/outside_writers.h"
#include "testing/pdf_pages.h"

namespace invoices::schoolbooks {
namespace {

using testing::Record;
using Lines = std::vector<std::string>;

class SchoolDocumentsTest : public testing::SchoolbookFolder {
 protected:
  // "BRJ0_ ROBS_ KOLI_" of each row of the archive items, "*" before a
  // deleted one.
  std::vector<std::string> archived_items() {
    std::vector<std::string> out;
    for (const Record& r : read_table("FT_20"))
      out.push_back(r.at("*") + r.at("BRJ0_") + " " + r.at("ROBS_") + " " + r.at("KOLI_"));
    return out;
  }
  std::vector<Record> archived_list() { return read_table("FS_20"); }
  bool asked(const std::string& title) {
    for (const ui::LogEntry* e : logged(ui::LogEntry::Kind::Question))
      if (e->title == title) return true;
    return false;
  }
};

// The file MAG ends in a line end ("20\r\n"); the store's name printed in
// a document's header line is the first line alone.
TEST_F(SchoolDocumentsTest, StoreNameIsTheFirstLineOfMag) {
  EXPECT_EQ(store_name_from_mag(), "20");
  EXPECT_EQ(store_code_from_mag(), "20");
}

// The three documents made by the host from a script, as a shop runs them:
// a pupil's invoice, a school's order and a publisher's receipt, and the
// pupil's invoice once more, replacing the archived one.
TEST_F(SchoolDocumentsTest, FromTheHost) {
  if (const char* why = tables::testing::missing_readers()) GTEST_SKIP() << why;
  write("skola.kasa",
        "PUBLIC MAG := \"20\"\n"
        "FAKTURA_DATABASE(.T.)\n"
        "USE {\"SIF.DBF\", \"SIF_1\", \"SIF_2\"}\n"
        "GOTO 1\n"
        "STAMPA__FAKTURE__KUPCU(\"01\")\n"
        "STAMPA__FAKTURE__SKOLI(\"NARUD\\x8eBENICA\")\n"
        "STAMPA__FAKTURE__IZDAVACU(\"PRIJEMNICA\", \"jedan-izdavac-sve-skole\")\n"
        "GOTO 1\n"  // the orders leave the register at its top in its first order
        "STAMPA__FAKTURE__KUPCU(\"01\")\n");
  write("answers.txt",
        "Y\n"                                                         // make the archive
        "Y\nY\n1\n"                                                   // pupil: number, archive, done
        "set cName 51\nkey ENTER\nset cName 7\nkey ENTER\nY\nY\n1\n"  // school
        "key ENTER\nset cName 44\nkey ENTER\nY\nY\n1\n"               // publisher
        "Y\nY\nY\n1\n");                                              // pupil again: replace
  auto r = testkit::run(
      {std::string(::getenv("KASA_BIN")) + "/kasa", "--ui", "script:answers.txt", "run", "skola.kasa"},
      {.env = {"KASA_PROGRAM_DIR=" + data_file(".")}});
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, ".T.\nNIL\nNIL\nNIL\nNIL\n");

  // Both halves of each document in the archive, the pupil's invoice once.
  std::vector<std::string> headers;
  for (const Record& h : archived_list())
    headers.push_back(h.at("*") + h.at("BRJ0_") + "|" + h.at("DOBS_") + "|" + h.at("DOBN_") + "|" + h.at("MAGN_") +
                      "|" + h.at("OPST_") + "|" + h.at("ZBIR_"));
  EXPECT_EQ(headers, (std::vector<std::string>{
                         " F20-5107|0051|OŠ Vuk Karadžić|KNJIGE-ZA-SKOLE|08|410.00"_w,
                         " F20-4400|0044|Zavod za udžbenike|KNJIGE-ZA-IZDAVACE|08|420.00"_w,
                         " F20-0123|0123|Petrović Marko|Knjižara 20|01|100.00"_w,
                     }));
  EXPECT_EQ(archived_items(),
            (std::vector<std::string>{" F20-5107 A2 1.000", " F20-5107 A1 3.000", " F20-4400 A1 4.000",
                                      " F20-4400 A3 1.000", " F20-0123 A1 1.000"}));
  // The VAT each item's retail value contains.
  std::vector<std::string> vat;
  for (const Record& i : read_table("FT_20"))
    vat.push_back(i.at("ROBS_") + " " + i.at("VRED_MPR_") + " " + i.at("PPOD_") + " " + i.at("VRED_FAK_"));
  EXPECT_EQ(vat, (std::vector<std::string>{"A2 110.00 10.00 100.00", "A1 300.00 50.00 250.00", "A1 400.00 66.67 333.33",
                                           "A3 20.00 3.33 16.67", "A1 100.00 16.67 70.00"}));

  // The prints, read back.
  const std::vector<std::string> printed = pdfs();
  ASSERT_EQ(printed.size(), 3u);  // the pupil's invoice printed again in its own file
  std::map<std::string, std::string> text_of;
  for (const std::string& pdf : printed) {
    const std::string text = testkit::pdf_text(pdf);
    for (const char* number : {"F20-0123", "F20-5107", "F20-4400"})
      if (text.find(number) != std::string::npos) text_of[number] = text;
  }
  const std::pair<const char*, std::vector<std::string>> expected[] = {
      {"F20-0123", {"RAČUN", "Petrović Marko", "Čitanka 1", "100.00"}},
      {"F20-5107", {"NARUDŽBENICA ZA ŠKOLSKE UDŽBENIKE", "OŠ Vuk Karadžić", "Matematika 1", "Čitanka 1", "410.00"}},
      {"F20-4400",
       {"PRIJEMNICA ZA ŠKOLSKE UDŽBENIKE", "( ŠKOLA 0000 )", "Zavod za udžbenike", "Sveska", "OŠ Njegoš", "K-52"}},
  };
  for (const auto& [number, words] : expected)
    for (const std::string& word : words)
      EXPECT_NE(text_of[number].find(word), std::string::npos) << number << ": " << word << "\n" << text_of[number];

  // Nothing of the work tables is left in the data folder.
  for (const auto& e : std::filesystem::directory_iterator(data_file(".")))
    EXPECT_EQ(e.path().filename().string().rfind("f", 0), std::string::npos) << e.path();
}

// A pupil's subscription marked deleted by another program (the package's
// programs delete by marking and pack later) is neither printed on the
// pupil's invoice nor archived.
TEST_F(SchoolDocumentsTest, ASubscriptionMarkedDeletedIsNeitherPrintedNorArchived) {
  if (const char* why = tables::testing::missing_readers()) GTEST_SKIP() << why;
  if (const char* why = testkit::missing_writers()) GTEST_SKIP() << why;
  subscriptions({
      article("0123", "0044", "A1", "Čitanka 1"_w, 1, 70, 100, 20, testing::day(1, 9)),
      article("0123", "0007", "A2", "Matematika 1", 4, 50, 110, 10, testing::day(2, 9)),
  });
  testkit::mark_deleted_elsewhere(data_file("CROBA.DBF"), {2});
  archive_tables();
  register_on("0123");
  set_key("broj_fakture_ON", "0");
  EXPECT_TRUE(run("STAMPA__FAKTURE__KUPCU", rt::Args{rt::Value("01")}, {"Y", "Y", "1"}).is_nil());
  EXPECT_EQ(archived_items(), (std::vector<std::string>{" F20-0123 A1 1.000"}));
  ASSERT_EQ(archived_list().size(), 1u);
  EXPECT_EQ(archived_list()[0].at("ZBIR_"), "100.00");
  const std::vector<std::string> printed = pdfs();
  ASSERT_EQ(printed.size(), 1u);
  const std::string text = testkit::pdf_text(printed[0]);
  EXPECT_NE(text.find("Čitanka 1"), std::string::npos) << text;
  EXPECT_EQ(text.find("Matematika"), std::string::npos) << text;
}

// The ways a document stops: a code or an ordinal without digits is a
// cancel; an order without items or whose item filling failed is neither
// printed nor archived. And a one-school order holds that school's items
// only.
TEST_F(SchoolDocumentsTest, StopsAndFilters) {
  struct Case {
    const char* name;
    const char* driver;
    std::vector<rt::Value> args;
    std::vector<std::string> answers;
    rt::Value result;
    std::string last_box;               // "" when none
    std::vector<std::string> archived;  // the archive items afterwards
    const char* numbering = "0";
    bool without_article_list = false;
  };
  const rt::Value kNil, kFalse(false);
  const Case cases[] = {
      {"school code without digits",
       "STAMPA__FAKTURE__SKOLI",
       {"NARUDŽBENICA"_w},
       {"set cName AB", "key ENTER"},
       kFalse,
       "",
       {}},
      {"ordinal without digits",
       "STAMPA__FAKTURE__SKOLI",
       {"NARUDŽBENICA"_w},
       {"set cName 51", "key ENTER", "set cName -", "key ENTER"},
       kFalse,
       "",
       {}},
      {"publisher code without digits",
       "STAMPA__FAKTURE__IZDAVACU",
       {"NARUDŽBENICA"_w, "jedan-izdavac-sve-skole"},
       {"key ENTER", "set cName AB", "key ENTER"},
       kFalse,
       "",
       {}},
      {"publisher ordinal without digits",
       "STAMPA__FAKTURE__IZDAVACU",
       {"NARUDŽBENICA"_w, "svi-izdavaci-sve-skole"},
       {"key ENTER", "set cName X", "key ENTER"},
       kFalse,
       "",
       {},
       "1"},
      {"a school without items",
       "STAMPA__FAKTURE__SKOLI",
       {"NARUDŽBENICA"_w},
       {"set cName 60", "key ENTER", "set cName 1", "key ENTER", "Y", "1"},
       kNil,
       "Dokument nema upisane stavke artikala",
       {}},
      {"pupil without the article list",
       "STAMPA__FAKTURE__KUPCU",
       {"01"},
       {"Y", "1"},
       kNil,
       "NEMA LISTE ARTIKALA ZA FAKTURISANJE",
       {},
       "0",
       true},
      {"publishers without the article list",
       "STAMPA__FAKTURE__IZDAVACU",
       {"PRIJEMNICA", "?"},
       {"key ENTER", "Y", "1"},
       kNil,
       "NEMA LISTE ARTIKALA ZA NARUDŽBENICU"_w,
       {},
       "0",
       true},
      {"one school's order",
       "STAMPA__FAKTURE__IZDAVACU",
       {"NARUDŽBENICA"_w, "svi-izdavaci-jedna-skola"},
       {"key ENTER", "set cName 51", "key ENTER", "Y", "Y", "1"},
       kNil,
       "NARUDŽBENICA JE USPEŠNO ARHIVIRANA"_w,
       {" F20-0000 A1 3.000", " F20-0000 A2 1.000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_again();
    archive_tables();
    register_on("0123");
    set_key("broj_fakture_ON", c.numbering);
    rt::vars::set_public("xMAG", "05");  // the documents take their store from MAG
    if (c.without_article_list) std::filesystem::remove(data_file("CROBA.DBF"));
    const size_t temp_before = std::distance(std::filesystem::directory_iterator(base::temp_folder()), {});
    const size_t log_before = fe().log().size();

    EXPECT_TRUE(run(c.driver, rt::Args(rt::ValueList(c.args)), c.answers) == c.result);
    EXPECT_EQ(tables::current_area(), 3);
    EXPECT_EQ(archived_items(), c.archived);
    EXPECT_EQ(pdfs().size(), c.archived.empty() ? 0u : 1u);
    EXPECT_EQ(asked("ARHIVIRANJE"), !c.archived.empty());
    std::string last_box;
    for (size_t i = log_before; i < fe().log().size(); ++i)
      if (fe().log()[i].kind == ui::LogEntry::Kind::Box) last_box = fe().log()[i].lines.front();
    EXPECT_EQ(last_box, c.last_box);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(base::temp_folder()), {}), temp_before);
  }
}

}  // namespace
}  // namespace invoices::schoolbooks
