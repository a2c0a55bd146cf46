/*
 * These tests drive the school-book prompts and documents with scripted answers ("set cName …"
 * fills the field, "key ENTER" submits it, "key ESC" presses the exit button). For each run they
 * check the returned value and the public variables it leaves. For the boxes, they check the exact
 * lines the front end logged against a testdata file. PromptTest runs on a plain data folder.
 * TextsTest runs on a school-book folder with a registered pupil, so the whole documents can reach
 * their confirmation questions.
 */
#include "invoices/schoolbooks/entry_prompts.h"

#include <stdlib.h>

#include <fstream>
#include <map>

#include "invoices/data_folder_fixture.h"
#include "invoices/schoolbooks/schoolbook_fixture.h"
#include "runtime/cp1250.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_date.h"
#include "testing/files.h"

namespace invoices::schoolbooks {
namespace {

using PromptTest = invoices::testing::DataFolderTest;

// A variable that holds no text reads as "<not a text>", so it fails any comparison with an
// expected code instead of matching a default.
std::string text_of(const char* name) { return rt::vars::get(name).text_or("<not a text>"); }

TEST(FourDigits, NumericValueWithLeadingZeros) {
  // Only the numeric value counts: "12AB" gives 12 and so 0012, while "AB" has no digits and gives
  // 0000.
  const std::pair<const char*, const char*> cases[] = {
      {"44", "0044"}, {"0", "0000"}, {"60", "0060"}, {"7", "0007"}, {"AB", "0000"}, {"12AB", "0012"}, {"9999", "9999"},
  };
  for (const auto& [answer, expected] : cases) EXPECT_EQ(four_digits(answer), expected) << answer;
}

// The code is returned and also left in sifra_izdavaca, each padded to four digits: "44" gives
// "0044".
TEST_F(PromptTest, PublisherCode) {
  EXPECT_TRUE(run("SIFRA__IZDAVACA", {}, {"set cName 44", "key ENTER"}) == rt::Value("0044"));
  EXPECT_EQ(text_of("sifra_izdavaca"), "0044");
  EXPECT_TRUE(run("SIFRA__IZDAVACA", {}, {"set cName 60", "key ENTER"}) == rt::Value("0060"));
  // A cancel, by the exit button, an empty answer or one without a digit,
  // resets the code.
  for (const char* cancel : {"key ESC", "set cName \"\"", "set cName AB"}) {
    SCOPED_TRACE(cancel);
    std::vector<std::string> answers{cancel};
    // A typed answer needs ENTER to submit it, but the exit button ends the prompt by itself, so
    // ENTER is added only for the typed cancels.
    if (std::string(cancel) != "key ESC") answers.push_back("key ENTER");
    EXPECT_TRUE(run("SIFRA__IZDAVACA", {}, answers) == rt::Value(""));
    EXPECT_EQ(text_of("sifra_izdavaca"), "0000");
  }
}

// A one-school code fills koja__skola and the one-school line. The answer 0 gives "0000", which
// reads as all schools and gives the all-schools line.
TEST_F(PromptTest, SchoolCodeAndScopeLine) {
  EXPECT_TRUE(run("SIFRA__SKOLE", {}, {"set cName 99", "key ENTER"}) == rt::Value("0099"));
  EXPECT_EQ(text_of("sifra_skole"), "0099");
  EXPECT_EQ(text_of("koja__skola"), "0099");
  EXPECT_EQ(text_of("tekst__koja__skola"), "NARUDŽBENICA JE ZA KNJIGE ŠKOLE 0099"_w);

  EXPECT_TRUE(run("SIFRA__SKOLE", {}, {"set cName 0", "key ENTER"}) == rt::Value("0000"));
  EXPECT_EQ(text_of("koja__skola"), "0000");
  EXPECT_EQ(text_of("tekst__koja__skola"), "NARUDŽBENICA JE ZA KNJIGE SVIH ŠKOLA"_w);

  // School 51 is set first, so the cancel that follows is seen to reset the variables: sifra_skole
  // goes back to "0000", koja__skola to "" and the line to all schools, instead of keeping 0051.
  run("SIFRA__SKOLE", {}, {"set cName 51", "key ENTER"});
  EXPECT_TRUE(run("SIFRA__SKOLE", {}, {"set cName ABC", "key ENTER"}) == rt::Value(""));
  EXPECT_EQ(text_of("koja__skola"), "");
  EXPECT_EQ(text_of("sifra_skole"), "0000");
  EXPECT_EQ(text_of("tekst__koja__skola"), "NARUDŽBENICA JE ZA KNJIGE SVIH ŠKOLA"_w);
}

// The order's number from the store, the partner code and the ordinal; its
// date is the end of the package's work period.
TEST_F(PromptTest, OrderNumberAndDate) {
  // DATUM2 of the work period is set to 31.01.2024, which the prompt copies into datum_fakture.
  set_key("datum2", "20240131", "PERIOD");
  struct Case {
    const char* code;
    const char* answer;
    const char* number;
  };
  // The number is "F" + store + "-" + the last two digits of the code + the last two of the
  // ordinal. For example, "123" becomes 0123, then "23", giving F20-4423. Code 0000 gives "00", so
  // ordinal 5 yields F20-0005.
  const Case cases[] = {
      {"0044", "77", "F20-4477"},
      {"0044", "123", "F20-4423"},
      {"0044", "0", "F20-4400"},
      {"0000", "5", "F20-0005"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + "/" + c.answer);
    // datum_fakture is cleared before each run, so the check below proves this run set it and not
    // an earlier case.
    rt::vars::set_public("datum_fakture", rt::Value());
    EXPECT_TRUE(run("BROJ__FAKTURE", {rt::Value("20"), rt::Value(c.code)},
                    {std::string("set cName ") + c.answer, "key ENTER"}) == rt::Value(c.number));
    EXPECT_EQ(text_of("broj_fakture"), c.number);
    EXPECT_TRUE(rt::vars::get("datum_fakture") == rt::Value(rt::Date::from_ymd(2024, 1, 31)));
  }
  for (const char* cancel : {"key ESC", "set cName X"}) {
    SCOPED_TRACE(cancel);
    std::vector<std::string> answers{cancel};
    if (std::string(cancel) != "key ESC") answers.push_back("key ENTER");
    EXPECT_TRUE(run("BROJ__FAKTURE", {rt::Value("20"), rt::Value("0044")}, answers) == rt::Value(""));
    EXPECT_EQ(text_of("broj_fakture"), "");
    // After a cancel, datum_fakture keeps the reset value, today, and not the period's DATUM2.
    EXPECT_TRUE(rt::vars::get("datum_fakture") == rt::Value(rt::today()));
  }
}

// Every help and question text of the school-book documents, byte for byte
// with its trailing blanks, as the boxes show it: the prompts' help in the
// read box titled title + "|" + label, the confirmation questions with the
// fixture's store 20, pupil 0123, school 0051, ordinal 7, publisher 0044 and
// the period 01.09.2024-15.09.2024.
using TextsTest = testing::SchoolbookFolder;

TEST_F(TextsTest, HelpAndQuestionTextsByteForByte) {
  std::map<std::string, std::vector<std::string>> expected;
  std::ifstream in(testkit::source_file("invoices/schoolbooks/testdata/prompt_help_texts.txt"));
  std::string current;
  for (std::string line; std::getline(in, line);) {
    // Sections start with "== name". Each following line ends with a "|" that marks where its
    // trailing blanks stop; that mark is cut off and the rest is converted to CP1250.
    if (line.rfind("== ", 0) == 0)
      current = line.substr(3);
    else
      expected[current].push_back(rt::utf8_to_cp1250(line.substr(0, line.size() - 1)));  // the "|" end mark
  }
  struct Case {
    const char* section;
    const char* export_name;
    std::vector<rt::Value> args;
    std::vector<std::string> answers;
    std::string title;
  };
  // The sequence presses F1 at the first prompt, then leaves with the exit button.
  const std::vector<std::string> help_of_first{"key F1", "1", "key ESC"};
  const Case cases[] = {
      {"SIFRA__IZDAVACA", "SIFRA__IZDAVACA", {}, help_of_first, "ŠIFRA IZDAVAČA:|0001-0050"_w},
      {"SIFRA__SKOLE", "SIFRA__SKOLE", {}, help_of_first, "ŠIFRA ŠKOLE|0051-0099"_w},
      {"BROJ__FAKTURE", "BROJ__FAKTURE", {"20", "0044"}, help_of_first, "PORUDŽBENICA:|BR. 0001-0099"_w},
      {"STAMPA__FAKTURE__SKOLI help",
       "STAMPA__FAKTURE__SKOLI",
       {"PRIJEMNICA"},
       help_of_first,
       "Šifra škole:|Šifra 0051-0099"_w},
      {"STAMPA__FAKTURE__SKOLI help",
       "STAMPA__FAKTURE__SKOLI",
       {"PRIJEMNICA"},
       {"set cName 51", "key ENTER", "key F1", "1", "key ESC"},
       "Redni broj fakture:|Broj 0001-9999"},
      {"STAMPA__FAKTURE__KUPCU numbering", "STAMPA__FAKTURE__KUPCU", {"01"}, {"N"}, "FAKTURA ZA UČENIKA (KUPCA)"_w},
      {"STAMPA__FAKTURE__SKOLI summary",
       "STAMPA__FAKTURE__SKOLI",
       {"PRIJEMNICA"},
       {"set cName 51", "key ENTER", "set cName 7", "key ENTER", "N"},
       "NARUDŽBENICA I PRIJEMNICA ZA ŠKOLU"_w},
      {"STAMPA__FAKTURE__IZDAVACU summary",
       "STAMPA__FAKTURE__IZDAVACU",
       {"PRIJEMNICA", "jedan-izdavac-sve-skole"},
       {"key ENTER", "set cName 44", "key ENTER", "N"},
       "NARUDŽBENICA I PRIJEMNICA ZA IZDAVAČA"_w},
  };
  // There are seven sections for eight cases, because both prompts of the school order show the
  // same help section.
  ASSERT_EQ(expected.size(), 7u);
  register_on("0123");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    ASSERT_EQ(expected.count(c.section), 1u);
    run(c.export_name, rt::Args(rt::ValueList(c.args)), c.answers);
    const ui::LogEntry* shown = nullptr;
    // If several boxes carry the case's title, the last one logged is checked.
    for (const ui::LogEntry& e : fe().log())
      if ((e.kind == ui::LogEntry::Kind::Box || e.kind == ui::LogEntry::Kind::Question) && e.title == c.title)
        shown = &e;
    ASSERT_NE(shown, nullptr) << fe().transcript();
    EXPECT_EQ(shown->lines, expected[c.section]);
  }
}

}  // namespace
}  // namespace invoices::schoolbooks
