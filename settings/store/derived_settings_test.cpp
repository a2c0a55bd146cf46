/*
 * Checks derive_settings, device_digit, device_name and receipt_line_width against the factory
 * option texts and the device table; each case table names its cases, so a failure points at one
 * input.
 */
#include "settings/store/derived_settings.h"

#include <gtest/gtest.h>

#include "testing/every_model.h"

namespace settings::store {
namespace {

// Each text selects the first value of its option, so the factory set gives the DerivedSettings
// defaults except for the device digit.
OptionTexts factory_texts() {
  OptionTexts t;
  t.cModFP = "prodaja iz racunara";
  t.cModZaliha = "dozvola prodaje robe bez zaliha";
  t.cRadSaRacunom = "rad sa racunom kupca iskljucen";
  t.cRadSaKupcima = "rad sa kupcima iskljucen";
  t.cModRada = "trgovacki mod rada";
  t.cUpis_Kolicine = "ima upisa kolicine posle skenera";
  t.cFiskalni_Printer = "POS printer termalni";
  t.cPreskok_Redova = "0 - preskok redova za EPSON TM";
  t.cFiokaPin = "5 - otvaranje na PIN za EPSON TM";
  t.cTipStampe = "40 znakova CONDENSED za EPSON TM";
  t.cTipRacuna = "jedna roba JEDAN RED za EPSON TM";
  return t;
}

TEST(DerivedSettings, FactoryTexts) {
  DerivedSettings d = derive_settings(factory_texts());
  EXPECT_EQ(d.ModFP, 1);
  EXPECT_EQ(d.ModZaliha, 0);
  EXPECT_EQ(d.Radsaracunom, 0);
  EXPECT_EQ(d.Radsakupcima, 0);
  EXPECT_EQ(d.Upis_Kolicine, 1);
  EXPECT_EQ(d.ModRada, "1");
  // "POS printer termalni" is the second row, at index 1.
  EXPECT_EQ(d.Fiskalni_Printer, "1");
  EXPECT_EQ(d.Preskok_redova, 0);
  EXPECT_EQ(d.FiokaPin, "5");
  EXPECT_EQ(d.TipStampe, "1");
  EXPECT_EQ(d.TipRacuna, "1");
}

// Any text but the one named selects the other option: blank, other case, a
// stray blank, the other option's own text.
TEST(DerivedSettings, EveryOtherTextSelectsTheOtherOption) {
  // Each case edits one text of a fresh factory set and tests only the field that text drives.
  struct Case {
    const char* name;
    void (*edit)(OptionTexts&);
    bool (*holds)(const DerivedSettings&);
  };
  const Case cases[] = {
      {"cModFP blank", [](OptionTexts& t) { t.cModFP = ""; }, [](const DerivedSettings& d) { return d.ModFP == 2; }},
      {"cModFP printer", [](OptionTexts& t) { t.cModFP = "prodaja iz printera"; },
       [](const DerivedSettings& d) { return d.ModFP == 2; }},
      {"cModZaliha blank", [](OptionTexts& t) { t.cModZaliha = ""; },
       [](const DerivedSettings& d) { return d.ModZaliha == 1; }},
      {"cRadSaRacunom on", [](OptionTexts& t) { t.cRadSaRacunom = "rad sa racunom kupca ukljucen"; },
       [](const DerivedSettings& d) { return d.Radsaracunom == 1; }},
      {"cRadSaKupcima upper case", [](OptionTexts& t) { t.cRadSaKupcima = "RAD SA KUPCIMA ISKLJUCEN"; },
       [](const DerivedSettings& d) { return d.Radsakupcima == 1; }},
      {"cUpis_Kolicine blank", [](OptionTexts& t) { t.cUpis_Kolicine = ""; },
       [](const DerivedSettings& d) { return d.Upis_Kolicine == 0; }},
      {"cModRada blank", [](OptionTexts& t) { t.cModRada = ""; },
       [](const DerivedSettings& d) { return d.ModRada == "2"; }},
      {"cModRada trailing blank", [](OptionTexts& t) { t.cModRada = "trgovacki mod rada "; },
       [](const DerivedSettings& d) { return d.ModRada == "2"; }},
      {"cTipStampe other", [](OptionTexts& t) { t.cTipStampe = "normalna stampa"; },
       [](const DerivedSettings& d) { return d.TipStampe == "2"; }},
      {"cTipRacuna blank", [](OptionTexts& t) { t.cTipRacuna = ""; },
       [](const DerivedSettings& d) { return d.TipRacuna == "2"; }},
      {"cPreskok_Redova 3", [](OptionTexts& t) { t.cPreskok_Redova = "3 - preskok"; },
       [](const DerivedSettings& d) { return d.Preskok_redova == 3; }},
      {"cPreskok_Redova letter", [](OptionTexts& t) { t.cPreskok_Redova = "x3"; },
       [](const DerivedSettings& d) { return d.Preskok_redova == 0; }},
      {"cPreskok_Redova blank", [](OptionTexts& t) { t.cPreskok_Redova = ""; },
       [](const DerivedSettings& d) { return d.Preskok_redova == 0; }},
      {"cFiokaPin blank", [](OptionTexts& t) { t.cFiokaPin = ""; },
       [](const DerivedSettings& d) { return d.FiokaPin.empty(); }},
      {"cFiokaPin 2", [](OptionTexts& t) { t.cFiokaPin = "2 - pin"; },
       [](const DerivedSettings& d) { return d.FiokaPin == "2"; }},
  };
  for (const Case& c : cases) {
    // A new copy for each case keeps one case's edit out of the next.
    OptionTexts t = factory_texts();
    c.edit(t);
    // The name labels the failing case, since the expectation alone reports only false.
    EXPECT_TRUE(c.holds(derive_settings(t))) << c.name;
  }
}

// Lower case and a trailing blank miss, like the empty name, and a miss gives "0", the same digit
// as row 0's "POS printer matricni".
TEST(DerivedSettings, DeviceDigitByExactDisplayName) {
  const struct {
    const char* name;
    const char* digit;
  } cases[] = {
      {"POS printer matricni", "0"},     {"GALEB FP550 fiskalni printer", "2"},
      {"BINGO Plus fiskalna kasa", "3"}, {"DP35 fiskalna kasa", "5"},
      {"GP100 fiskalna kasa", "9"},      {"gp100 fiskalna kasa", "0"},
      {"GP100 fiskalna kasa ", "0"},     {"", "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(device_digit(c.name), c.digit) << c.name;
  EXPECT_STREQ(device_name("DP35"), "DP35 fiskalna kasa");
  // device_name also matches exactly: a trailing blank or an empty code gives nullptr.
  EXPECT_EQ(device_name("DP35 "), nullptr);
  EXPECT_EQ(device_name(""), nullptr);
}

TEST(DerivedSettings, ReceiptLineWidthOfEachModel) {
  const struct {
    const char* model;
    int width;
  } expectations[] = {
      {"POSM", 40}, {"POST", 40}, {"FP550", 30}, {"BINGO", 30}, {"FP600", 30},
      {"DP35", 30}, {"DP55", 30}, {"GP550", 30}, {"GP350", 20}, {"GP100", 20},
  };
  // One expectation per model: each row's own code must give its listed width through the
  // exact-code path of receipt_line_width.
  testkit::for_every_model(expectations, [](const DeviceModel& row, const auto& e) {
    EXPECT_EQ(receipt_line_width(row.code), e.width);
  });
}

// A code that is no model's is searched for in the width lists
// "FP550,GP550,FP600" (30), "GP350,GP100" (20) and "POSM,POST" (40), in that
// order: a part of a code, even across a comma, is found.
TEST(DerivedSettings, ReceiptLineWidthOfAnotherCodeByTheWidthLists) {
  const struct {
    const char* code;
    int width;
  } cases[] = {
      {"P35", 20}, {"GP", 30},   {"P10", 20},   {"POS", 40}, {"0,GP5", 30}, {"0,GP1", 20},
      {"T", 40},   {"DP35 ", 30}, {"dp35", 30}, {"", 30},    {"D", 30},     {"BINGO2", 30},
  };
  // "0,GP5" spans "FP550,GP550" in the 30 list; "0,GP1" appears only in "GP350,GP100", giving 20;
  // "T" appears only in "POSM,POST", giving 40; "DP35 ", "dp35", "D" and "BINGO2" are in no list
  // and match no model's code, so they get 30.
  for (const auto& c : cases) EXPECT_EQ(receipt_line_width(c.code), c.width) << '"' << c.code << '"';
}

}  // namespace
}  // namespace settings::store
