/*
 * Tests the VAT check through its script entry. Each case writes both [PDV] keys and queues a
 * scripted answer for each box it expects, then compares the returned data, the boxes shown and
 * the file text. A refusal gives one blank and only the refusal box; the last two tests cover
 * resetting both keys to the factory values.
 */
#include "settings/vat/vat_check.h"

#include "platform/ini/ini_file.h"
#include "runtime/cp1250.h"
#include "settings/vat/vat_fixture.h"

namespace settings::vat {
namespace {

using testing::ExpectedBox;
using Lines = std::vector<std::string>;

class VatCheck : public testing::VatTest {};

// The factory rates are 20 in group 3 and 10 in group 4, and the flags are set for groups 1, 3 and
// 4.
const std::string kFactoryData = "02,010110000,0,0,0,20,10,0,0,0,0";

// The lines of the refusal text, which refuse() separates with ';'.
const ExpectedBox kRefusal = {
    "error style=CB colour=R",
    "STOP::PDV stope su neispravne",
    {"GEŠKA: "_w, "OPŠTA PDV STOPA I/ILI POSEBNA PDV STOPA,"_w, "NISU ISPRAVNO UPISANE U TABELU PDV STOPA", " ",
     "Iz operacije programa: [ Konfiguracija ]", "pa zatim iz operacije [PDV stope i grupe]",
     "upišite ispravne obe PDV stope, i takođe"_w, "ispravno čekirajte stope koje su upisane"_w,
     "(fiskalizovane) u vaš fiskalni printer,"_w, "ili koje će te upisati u fiskalni printer"_w, " "}};

const ExpectedBox kRepaired = {"info", "KASA.INI", {"Ažurirane PDV stope i grupe"_w}};

TEST_F(VatCheck, DataAndRefusals) {
  struct Case {
    const char* name;
    std::string rates;
    std::string flags;
    std::string expected;  // " " when refused
  };
  // The rates are nine two-digit fields: "000000191000000000" reads 0,0,0,19,10,0,0,0,0, which
  // sums to 29 and is refused. The comma, length, blank and sign cases fail the shape check before
  // any sum is taken.
  const Case cases[] = {
      {"factory settings", "000000201000000000", "010110000", kFactoryData},
      {"sum 30 in group 8 passes", "000000000000000030", "000000001", "02,000000001,0,0,0,0,0,0,0,0,30"},
      {"a leading zero is not sent", "000000200500050000", "000110100", "02,000110100,0,0,0,20,5,0,5,0,0"},
      {"inactive rates count in the sum", "100000200000000000", "000100000", "02,000100000,10,0,0,20,0,0,0,0,0"},
      {"sum 20 is refused", "000000200000000000", "010110000", " "},
      {"sum 29 is refused", "000000191000000000", "010110000", " "},
      // Texts that would go into the device frame unchecked.
      {"flags with a comma", "000000201000000000", "0101,0000", " "},
      {"flags too short", "000000201000000000", "01011", " "},
      {"flags too long", "000000201000000000", "0101100001", " "},
      {"flags other than 0 and 1", "000000201000000000", "0X0110000", " "},
      {"rate field with a blank", "00000020 100000000", "010110000", " "},
      {"rate field with a sign", "0000002010-5000000", "010110000", " "},
      {"rate table too short", "0000002010", "010110000", " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_pdv(c.rates, c.flags);
    const std::string before = ini_text();
    // One answer for the refusal box, and none when the data passes.
    script(Lines(c.expected == " " ? 1 : 0, "1"));
    EXPECT_EQ(PDV_STOPE_GRUPE_KONTROLA({}).as_text(), c.expected);
    EXPECT_EQ(boxes(), c.expected == " " ? std::vector<ExpectedBox>{kRefusal} : std::vector<ExpectedBox>{});
    // Both keys are non-empty in every case, so nothing is reset and the file must stay as
    // written.
    EXPECT_EQ(ini_text(), before) << "the check wrote to KASA.INI";
  }
}

TEST_F(VatCheck, EmptyFlagsResetBothKeys) {
  // These rates alone sum to 18 + 10 = 28 and would be refused, but the empty flags reset both
  // keys, so the factory data comes back.
  write_pdv("000000181000000000", "");
  script({"1"});
  EXPECT_EQ(PDV_STOPE_GRUPE_KONTROLA({}).as_text(), kFactoryData);
  EXPECT_EQ(boxes(), std::vector<ExpectedBox>{kRepaired});
  EXPECT_EQ(ini::read_value(ini_path(), "PDV", "PDVgrupe"), "000000201000000000");
  EXPECT_EQ(ini::read_value(ini_path(), "PDV", "PDVflag"), "010110000");
}

TEST_F(VatCheck, MissingFileIsCreatedWithBothKeys) {
  // With no file, loading creates [PDV] with both keys and shows the repaired box.
  script({"1"});
  EXPECT_EQ(PDV_STOPE_GRUPE_KONTROLA({}).as_text(), kFactoryData);
  EXPECT_EQ(boxes(), std::vector<ExpectedBox>{kRepaired});
  EXPECT_EQ(ini::read_section_names(ini_path()), Lines{"PDV"});
  EXPECT_EQ(ini::read_key_names(ini_path(), "PDV"), (Lines{"PDVgrupe", "PDVflag"}));
}

}  // namespace
}  // namespace settings::vat
