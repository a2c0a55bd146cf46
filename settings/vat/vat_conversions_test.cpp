/*
 * Tests the VAT conversions through their script entries against a KASA.INI that each case writes.
 * Each case checks the returned value, the boxes shown, one 4000 Hz tone per error box and an
 * unchanged file. Further tests pin the STOP texts byte for byte and walk every tax group both
 * ways with its factory values. Others show that the flags play no part, test the checked lookup,
 * and cover creating or repairing the rate table, including a repair the file refuses.
 */
#include "settings/vat/vat_conversions.h"

#include <functional>

#include "platform/ini/ini_file.h"
#include "runtime/cp1250.h"
#include "settings/vat/tax_letters.h"
#include "settings/vat/vat_fixture.h"
#include "settings/vat/vat_table.h"
#include "testing/every_tax_group.h"

namespace settings::vat {
namespace {

using testing::ExpectedBox;
using Lines = std::vector<std::string>;

class VatConversions : public testing::VatTest {};

// The fields read 00,00,00,20,10,00,00,00,00, so rate 20 is group 3 and rate 10 is group 4.
const std::string kFactoryIni = "[PDV]\r\nPDVgrupe=000000201000000000\r\nPDVflag=010110000\r\n";
// Groups 2 and 5 both at 20 %.
const std::string kTwiceTwenty = "[PDV]\r\nPDVgrupe=000020000020000000\r\n";
// Only eight characters: groups 4 to 8 read 0.
const std::string kShortTable = "[PDV]\r\nPDVgrupe=00000020\r\n";

// The same text as kDefaultArticleName: the article name shown when PDV_STOPEUGRUPE gets none.
const std::string kDefaultName = "XXXXXXXXXXXXXXXXXXXXXXXXX";

// The STOP box expected for an unlisted rate, following rate_not_allowed_text line by line; rate
// is the rounded whole number as text.
ExpectedBox rate_box(const std::string& rate, const std::string& code, const std::string& name) {
  return {"error",
          "STOP",
          {"PDV stopa  " + rate + " %  nije dozvoljena,", "nije upisana u tabelu:", "KASA - PDV GRUPE FISKALNE KASE",
           "iz operacije:", "PDV stope i PDV grupe Fiskalne kase", " ", "Šifra i naziv artikla: "_w + code, name}};
}

// The STOP box expected for a code that names no group, with the code as the caller wrote it.
ExpectedBox group_box(const std::string& code) {
  return {"error",
          "STOP",
          {"PDV grupa  " + code + "  nije dozvoljena,", "nije predviđena u fiskalnim uređajima."_w,
           "Desilo se pogrešno učitavanje podataka"_w, "iz memorije fiskalnog uređaja."_w, " ",
           "PDV stopa za artikal stavlja se na nulu", "TARIFA za artikal stavlja se na znak X"}};
}

// Wraps a C string as a text Value, so codes and letters are passed as text rather than as
// numbers.
rt::Value text(const char* s) { return rt::Value(std::string(s)); }

TEST_F(VatConversions, ConversionTable) {
  struct Case {
    const char* name;
    std::string ini;
    std::function<rt::Value()> call;
    rt::Value expected;
    std::vector<ExpectedBox> boxes;  // each error box comes after a 4000 Hz tone
  };
  // kTwiceTwenty and kShortTable carry no PDVflag; the conversions read only the rate table, so
  // such a file stays as written.
  const Case cases[] = {
      // Rate to group.
      {"rate 20", kFactoryIni, [] { return PDV_STOPEUGRUPE({20}); }, "03", {}},
      {"rate 10", kFactoryIni, [] { return PDV_STOPEUGRUPE({10}); }, "04", {}},
      {"rate 0 is not searched", kFactoryIni, [] { return PDV_STOPEUGRUPE({0}); }, "00", {}},
      {"negative rate", kFactoryIni, [] { return PDV_STOPEUGRUPE({-5}); }, "00", {}},
      {"no rate at all", kFactoryIni, [] { return PDV_STOPEUGRUPE({}); }, "00", {}},
      {"19.6 rounds to 20", kFactoryIni, [] { return PDV_STOPEUGRUPE({19.6}); }, "03", {}},
      {"10.4 rounds to 10", kFactoryIni, [] { return PDV_STOPEUGRUPE({10.4}); }, "04", {}},
      {"rate 18 is in no group",
       kFactoryIni,
       [] { return PDV_STOPEUGRUPE({18}); },
       "00",
       {rate_box("18", "00000", kDefaultName)}},
      {"17.5 shows the rounded rate and the article",
       kFactoryIni,
       [] {
         // 17.5 rounds half away from zero to 18, which the factory table lacks; the box shows 18
         // and the given article.
         return PDV_STOPEUGRUPE({17.5, text("12345"), text("MLEKO 1L")});
       },
       "00",
       {rate_box("18", "12345", "MLEKO 1L")}},
      {"same rate twice: the lower group", kTwiceTwenty, [] { return PDV_STOPEUGRUPE({20}); }, "02", {}},
      {"short table: group 4 reads 0",
       kShortTable,
       [] { return PDV_STOPEUGRUPE({10}); },
       "00",
       {rate_box("10", "00000", kDefaultName)}},
      // Group to rate.
      {"group 04", kFactoryIni, [] { return PDV_GRUPEUSTOPE({text("04")}); }, 10.0, {}},
      {"group 4 and a blank", kFactoryIni, [] { return PDV_GRUPEUSTOPE({text(" 4")}); }, 10.0, {}},
      {"group 03", kFactoryIni, [] { return PDV_GRUPEUSTOPE({text("03")}); }, 20.0, {}},
      {"empty code is group 0", kFactoryIni, [] { return PDV_GRUPEUSTOPE({text("")}); }, 0.0, {}},
      {"no code is 00", kFactoryIni, [] { return PDV_GRUPEUSTOPE({}); }, 0.0, {}},
      {"group 9", kFactoryIni, [] { return PDV_GRUPEUSTOPE({text("9")}); }, 0.0, {group_box("9")}},
      {"group 09", kFactoryIni, [] { return PDV_GRUPEUSTOPE({text("09")}); }, 0.0, {group_box("09")}},
      {"group 33", kFactoryIni, [] { return PDV_GRUPEUSTOPE({text("33")}); }, 0.0, {group_box("33")}},
      {"group 2.5", kFactoryIni, [] { return PDV_GRUPEUSTOPE({text("2.5")}); }, 0.0, {group_box("2.5")}},
      {"short table: group 03", kShortTable, [] { return PDV_GRUPEUSTOPE({text("03")}); }, 20.0, {}},
      {"short table: group 04", kShortTable, [] { return PDV_GRUPEUSTOPE({text("04")}); }, 0.0, {}},
      // Group to letter.
      {"letter of 06", kFactoryIni, [] { return SLOVO__ZA_PORESKU_GRUPU({text("06")}); }, "\xC8", {}},
      {"letter of 3", kFactoryIni, [] { return SLOVO__ZA_PORESKU_GRUPU({text("3")}); }, "\x80", {}},
      {"letter of 9", kFactoryIni, [] { return SLOVO__ZA_PORESKU_GRUPU({text("9")}); }, "\x80", {}},
      {"letter of -1", kFactoryIni, [] { return SLOVO__ZA_PORESKU_GRUPU({text("-1")}); }, "\x80", {}},
      {"letter of empty", kFactoryIni, [] { return SLOVO__ZA_PORESKU_GRUPU({text("")}); }, "\xC0", {}},
      {"letter of nothing", kFactoryIni, [] { return SLOVO__ZA_PORESKU_GRUPU({}); }, "\xC0", {}},
      // Letter to group.
      {"group of J", kFactoryIni, [] { return SLOVO__IZ_PORESKE_GRUPE({text("\xA3")}); }, "07", {}},
      {"only the first byte counts",
       kFactoryIni,
       [] {
         // Byte 0xCA is group 8's letter (202 in kTaxGroups), and the bytes after it are ignored.
         return SLOVO__IZ_PORESKE_GRUPE(
             {text("\xCA"
                   "ABC")});
       },
       "08",
       {}},
      {"Latin X", kFactoryIni, [] { return SLOVO__IZ_PORESKE_GRUPE({text("X")}); }, "03", {}},
      {"byte 193", kFactoryIni, [] { return SLOVO__IZ_PORESKE_GRUPE({text("\xC1")}); }, "03", {}},
      {"empty letter", kFactoryIni, [] { return SLOVO__IZ_PORESKE_GRUPE({text("")}); }, "03", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_ini(c.ini);
    // One scripted answer per expected box.
    script(Lines(c.boxes.size(), "1"));
    const rt::Value result = c.call();
    // On failure the result is shown as UTF-8, or as "(a number)" when it is not text.
    EXPECT_TRUE(result == c.expected) << rt::cp1250_to_utf8(rt::Value(result).text_or("(a number)"));
    EXPECT_EQ(boxes(), c.boxes);
    // stop_box sounds a tone before each error box, so the tone count equals the box count.
    EXPECT_EQ(tones("4000 Hz"), static_cast<int>(c.boxes.size()));
    // No case's table is empty or missing, so nothing is repaired and the file must stay as
    // written.
    EXPECT_EQ(ini_text(), c.ini) << "a conversion wrote to KASA.INI";
  }
}

// Pins the exact bytes, escaped here, and the CR between lines; no CR ends either text.
TEST_F(VatConversions, StopTextsJoinLinesWithCarriageReturns) {
  EXPECT_EQ(rate_not_allowed_text(18, "00000", "XX"),
            "PDV stopa  18 %  nije dozvoljena,\rnije upisana u tabelu:\rKASA - PDV GRUPE FISKALNE KASE\r"
            "iz operacije:\rPDV stope i PDV grupe Fiskalne kase\r \r"
            "\x8A"
            "ifra i naziv artikla: 00000\rXX");
  EXPECT_EQ(group_not_allowed_text("09"),
            "PDV grupa  09  nije dozvoljena,\rnije predvi\xF0"
            "ena u fiskalnim ure\xF0"
            "ajima.\r"
            "Desilo se pogre\x9Ano u\xE8itavanje podataka\riz memorije fiskalnog ure\xF0"
            "aja.\r \r"
            "PDV stopa za artikal stavlja se na nulu\rTARIFA za artikal stavlja se na znak X");
}

// Every group: its letter and back to its code, its Latin name, and what
// the factory KASA.INI holds for it.
TEST_F(VatConversions, EveryGroupBothWaysAndItsFactoryValues) {
  // One expectation per kTaxGroups row, in group order, so a new group needs its row here.
  struct Expectation {
    int group;
    const char* code;
    const char* letter;  // Windows-1251
    std::string latin;   // Windows-1250
    double factory_rate;
    bool factory_active;
  };
  const Expectation expectations[] = {
      {0, "00", "\xC0", "A", 0, false},   {1, "01", "\xC3", "G", 0, true},  {2, "02", "\xC4", "D", 0, false},
      {3, "03", "\x80", "Đ"_w, 20, true}, {4, "04", "\xC5", "E", 10, true}, {5, "05", "\xC6", "Ž"_w, 0, false},
      {6, "06", "\xC8", "I", 0, false},   {7, "07", "\xA3", "J", 0, false}, {8, "08", "\xCA", "K", 0, false},
  };
  // A missing KASA.INI gets the factory rates (the flags are not written).
  const Flags factory_flags = flags_from_text(kFactoryFlags);
  // For each group this checks the letter from its code, that letter back to the same code, the
  // Latin name, and the rate from the factory table that the first rate lookup writes.
  testkit::for_every_tax_group(expectations, [&](const TaxGroup&, const Expectation& e) {
    const std::string letter = SLOVO__ZA_PORESKU_GRUPU({rt::Value(e.code)}).as_text();
    EXPECT_EQ(letter, e.letter);
    EXPECT_EQ(SLOVO__IZ_PORESKE_GRUPE({rt::Value(letter)}).as_text(), e.code);
    EXPECT_EQ(group_code(e.group), e.code);
    EXPECT_EQ(latin_letter_of_group(e.group), e.latin);
    // Group 3 reads 20, group 4 reads 10 and every other group reads 0.
    EXPECT_EQ(PDV_GRUPEUSTOPE({rt::Value(e.code)}).as_number(), e.factory_rate);
    EXPECT_EQ(factory_flags[static_cast<size_t>(e.group)], e.factory_active);
  });
  // Creating the missing file shows no box.
  EXPECT_TRUE(boxes().empty());
}

TEST_F(VatConversions, FlagsPlayNoPart) {
  // All flags are 0, yet rates still map, because the conversions never read PDVflag.
  write_ini("[PDV]\r\nPDVgrupe=000000201000000000\r\nPDVflag=000000000\r\n");
  EXPECT_EQ(PDV_STOPEUGRUPE({20}).as_text(), "03");
  EXPECT_EQ(PDV_GRUPEUSTOPE({rt::Value("04")}).as_number(), 10);
  EXPECT_TRUE(boxes().empty());
}

// group_for_rate reports an unlisted rate as nullopt where PDV_STOPEUGRUPE would give "00"; rate 0
// still gives group 0 without a search.
TEST_F(VatConversions, CheckedLookupSaysNone) {
  write_ini(kFactoryIni);
  // One answer, for the box that rate 18 raises.
  script({"1"});
  EXPECT_EQ(group_for_rate(20), 3);
  EXPECT_EQ(group_for_rate(0), 0);
  EXPECT_EQ(group_for_rate(18, "101", "HLEB"), std::nullopt);
  EXPECT_EQ(boxes(), (std::vector<ExpectedBox>{rate_box("18", "101", "HLEB")}));
}

TEST_F(VatConversions, MissingFileIsCreatedWithOnlyTheRateTable) {
  // The fixture starts with no KASA.INI. A conversion creates it with PDVgrupe only and, unlike
  // the VAT check, shows no box.
  ASSERT_FALSE(ini_exists());
  EXPECT_EQ(PDV_STOPEUGRUPE({20}).as_text(), "03");
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(ini::read_section_names(ini_path()), Lines{"PDV"});
  EXPECT_EQ(ini::read_key_names(ini_path(), "PDV"), Lines{"PDVgrupe"});
  EXPECT_EQ(ini::read_value(ini_path(), "PDV", "PDVgrupe"), "000000201000000000");
}

TEST_F(VatConversions, EmptyRateTableIsRepairedAndTheRestKept) {
  // Text before [PDV] must come through the repair byte for byte.
  const std::string other = "; kasa\r\n[PRINTER_CFG]\r\ncFP=FP550\r\n\r\n";
  // A PDVgrupe of blanks counts as empty: it is replaced by the factory table while PDVflag keeps
  // its value.
  write_ini(other + "[PDV]\r\nPDVgrupe=  \r\nPDVflag=111111111\r\n");
  script({"1"});
  EXPECT_EQ(PDV_GRUPEUSTOPE({rt::Value("03")}).as_number(), 20);
  EXPECT_EQ(boxes(), (std::vector<ExpectedBox>{{"info", "KASA.INI", {"Ažurirane PDV stope i grupe"_w}}}));
  const std::string after = ini_text();
  EXPECT_EQ(after.substr(0, other.size()), other);
  EXPECT_EQ(ini::read_value(ini_path(), "PDV", "PDVgrupe"), "000000201000000000");
  EXPECT_EQ(ini::read_value(ini_path(), "PDV", "PDVflag"), "111111111");
  // A repair is no STOP case, so its info box comes without a tone.
  EXPECT_EQ(tones("4000 Hz"), 0);
}

// A repair that KASA.INI does not take is not announced as made: the box
// names the key, and the conversion goes on with the factory rates.
TEST_F(VatConversions, ARepairTheFileRefusesIsReportedNotAnnounced) {
  write_ini("[PDV]\r\nPDVgrupe=\r\nPDVflag=111111111\r\n");
  const std::string before = ini_text();
  // Makes the file read-only so that the repair write fails.
  std::filesystem::permissions(ini_path(), std::filesystem::perms::owner_read);
  script({"1"});
  // The lookup still uses the factory rates, so group 3 reads 20.
  EXPECT_EQ(PDV_GRUPEUSTOPE({rt::Value("03")}).as_number(), 20);
  std::filesystem::permissions(ini_path(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  // An error box naming the key takes the place of the repaired box.
  EXPECT_EQ(boxes(), (std::vector<ExpectedBox>{{"error", "KASA.INI", {"Upis u KASA.INI nije uspeo:", "[PDV] PDVgrupe"}}}));
  EXPECT_EQ(ini_text(), before);
}

TEST_F(VatConversions, TestRoutinesShowEachResult) {
  write_ini(kFactoryIni);
  // Fifteen answers: ten info boxes, three rate boxes and two group boxes.
  script(Lines(15, "1"));
  TESTPDVGRUPA({});
  TESTPDVSTOPA({});
  // Each STOP box comes before the info box of the same value; padl pads 8, 0 and 5 to two places,
  // as in "Stopa =  8".
  std::vector<ExpectedBox> expected = {
      rate_box("18", "00000", kDefaultName),      {"info", "Stopa = 18", {"PDV grupa = 00"}},
      rate_box("8", "00000", kDefaultName),       {"info", "Stopa =  8", {"PDV grupa = 00"}},
      {"info", "Stopa =  0", {"PDV grupa = 00"}}, {"info", "Stopa = 20", {"PDV grupa = 03"}},
      rate_box("5", "00000", kDefaultName),       {"info", "Stopa =  5", {"PDV grupa = 00"}},
      {"info", "Grupa = 03", {"PDV stopa = 20"}}, {"info", "Grupa = 04", {"PDV stopa = 10"}},
      {"info", "Grupa = 00", {"PDV stopa =  0"}}, group_box("09"),
      {"info", "Grupa = 09", {"PDV stopa =  0"}}, group_box("33"),
      {"info", "Grupa = 33", {"PDV stopa =  0"}},
  };
  EXPECT_EQ(boxes(), expected);
}

}  // namespace
}  // namespace settings::vat
