/*
 * Checks the title code: what NAZIV_FAKTURE2 returns and leaves in FKname.CFG for each file
 * content, and which radio the dialog shows selected and what it stores under scripted presses.
 */
#include "invoices/documents/document_titles.h"

#include <gtest/gtest.h>

#include "invoices/documents/documents_fixture.h"

namespace invoices::documents {
namespace {

class TitlesTest : public testing::ShopFolders {};

TEST_F(TitlesTest, CodeAndTitleFromTheFile) {
  struct Case {
    const char* file;  // nullptr: no file
    const char* code;
    std::string title;
    const char* file_after;
  };
  // A file with any code in it is never rewritten. Only a missing file, or one of blanks and line
  // ends alone, gets "01". Lowercase "po" and "08" with a digit zero match nothing and keep
  // FAKTURA.
  const Case cases[] = {
      {nullptr, "01", "FAKTURA", "01"},
      {"   ", "01", "FAKTURA", "01"},
      {" P7 ", "P7", "PREDRAČUN"_w, " P7 "},
      {"03", "03", "RAČUN"_w, "03"},
      {"IZ", "IZ", "IZDATNICA", "IZ"},
      {"O8", "O8", "PONUDA", "O8"},
      {"08", "08", "FAKTURA", "08"},  // the digit zero: no match
      {"po", "po", "FAKTURA", "po"},
      {"XX", "XX", "FAKTURA", "XX"},
      // A line end left by an editor or echo is no part of the code.
      {"O9\n", "O9", "OTPREMNICA", "O9\n"},
      {" P6 \r\n", "P6", "PROFAKTURA", " P6 \r\n"},
      {"\r\n", "01", "FAKTURA", "01"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(data.file("FKname.CFG"));
    if (c.file) data.write("FKname.CFG", c.file);
    rt::Value got = NAZIV_FAKTURE2({});
    EXPECT_EQ(got.as_array()[0], rt::Value(c.code)) << c.code;
    EXPECT_EQ(got.as_array()[1], rt::Value(c.title)) << c.code;
    EXPECT_EQ(data.read("FKname.CFG"), c.file_after) << c.code;
  }
  // NAZIV_FAKTURE1 stores even a code the table does not know, exactly as given.
  NAZIV_FAKTURE1(rt::Args{rt::Value("Q")});
  EXPECT_EQ(data.read("FKname.CFG"), "Q");
}

TEST_F(TitlesTest, DialogStoresAPickAtOnce) {
  struct Case {
    const char* before;  // nullptr: no file
    std::vector<std::string> script;
    const char* after;
    const char* selected;  // the radio shown selected when the form opened
  };
  // OK or Exit alone leaves a missing file missing. Two picks keep the last, e.g. PONUDA then
  // OTPREMNICA stores O9.
  const Case cases[] = {
      {nullptr, {"press OK"}, "<missing>", nullptr},
      {nullptr, {"press Exit"}, "<missing>", nullptr},
      {"01", {"press PROFAKTURA", "press Exit"}, "P6", "FAKTURA"},
      {"XX", {"press PONUDA", "press OTPREMNICA", "press OK"}, "O9", nullptr},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(data.file("FKname.CFG"));
    if (c.before) data.write("FKname.CFG", c.before);
    ui::ScriptedFrontEnd& fe = ui::install_script(c.script);
    NAZIV_FAKTURE({});
    EXPECT_EQ(data.read("FKname.CFG"), c.after);
    const ui::LogEntry& form = fe.log()[0];
    EXPECT_EQ(form.title, "Naziv dokumenta fakture");
    std::string selected;
    // The selected radio is the logged line beginning "radio" that contains "(*)". With "XX" no
    // line qualifies, so selected stays empty.
    for (const std::string& line : form.lines)
      if (line.rfind("radio", 0) == 0 && line.find("(*)") != std::string::npos) selected = line;
    if (c.selected) {
      EXPECT_NE(selected.find(c.selected), std::string::npos) << selected;
    } else {
      EXPECT_EQ(selected, "") << c.after;
    }
  }
}

}  // namespace
}  // namespace invoices::documents
