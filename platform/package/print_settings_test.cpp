/*
 * Checks the print settings against a data folder of the test's own. First there is no
 * VALMERIX.INI and every value takes its default; then the test writes a file, and switches,
 * language, firm values and store marks come back as written.
 */
#include "platform/package/print_settings.h"

#include <gtest/gtest.h>

#include "platform/package/package_fixture.h"

namespace package {
namespace {

TEST(PrintSettings, SwitchesLanguageAndFirmFromThePackageIni) {
  testing::DataFolder data("print-settings");
  // With no settings file the language is "srb", switches read 0, the firm has sixteen values and
  // the marks are empty.
  EXPECT_EQ(STAMPA_LANGUAGE(), "srb");
  EXPECT_EQ(print_switch("STAMPA_PDV_TABELE"), rt::Value(0));
  EXPECT_EQ(PODACI__O__FIRMI().as_array().size(), 16u);
  EXPECT_EQ(OZNAKE_OBJEKTA_UCITAVANJE("FK"), "");

  data.write("VALMERIX.INI",
             "[STAMPA]\r\njezik=eng\r\nprinter_dialog=1\r\npdv_tabele=1\r\nkataloski_broj=1\r\n"
             "[FIRMA]\r\nnaziv=Knjizara d.o.o.\r\npib=100200300\r\nracun_datum=20240131\r\na3=kraj\r\n"
             "[OZNAKE]\r\nFK=K1 P2\r\n");
  EXPECT_EQ(STAMPA_LANGUAGE(), "eng");
  // Switches left out of the file, such as oznaka_firme, read as 0; only printer_dialog,
  // pdv_tabele and kataloski_broj are set to 1.
  const std::pair<const char*, int> switches[] = {{"STAMPA_PRINTER_DIALOG", 1}, {"STAMPA_OZNAKA_FIRME", 0},
                                                  {"STAMPA_LOGO_SLIKE", 0},     {"STAMPA_BANER_SLIKE", 0},
                                                  {"STAMPA_PDV_TABELE", 1},     {"STAMPA_PECAT_POTPIS", 0},
                                                  {"STAMPA__OPISA_ARTIKLA", 0}, {"STAMPA_KATALOSKOG_BROJA", 1}};
  for (const auto& [name, on] : switches) EXPECT_EQ(print_switch(name), rt::Value(on)) << name;
  EXPECT_TRUE(print_switch("STAMPA_NECEGA").is_nil());
  const rt::Value firm_value = PODACI__O__FIRMI();
  const rt::ValueList& firm = firm_value.as_array();
  EXPECT_EQ(firm[0], rt::Value("Knjizara d.o.o."));
  EXPECT_EQ(firm[6], rt::Value("100200300"));
  // Index 11 is racun_datum, the one firm value read as a date.
  EXPECT_EQ(firm[11], rt::Value(rt::Date::from_ymd(2024, 1, 31)));
  EXPECT_EQ(firm[15], rt::Value("kraj"));
  EXPECT_EQ(OZNAKE_OBJEKTA_UCITAVANJE("FK"), "K1 P2");
  EXPECT_EQ(OZNAKE_OBJEKTA_UCITAVANJE("KA"), "");
}

}  // namespace
}  // namespace package
