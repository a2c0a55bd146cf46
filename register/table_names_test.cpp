// The table-name variables as KASA_DBF_NAZIV forms them from KASA.INI.
#include <string>
#include <vector>

#include "platform/ini/typed_ini.h"
#include "register/register_fixture.h"
#include "register/table_names.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/named_vars.h"
#include "settings/store/kasa_ini_startup.h"

namespace mostran {
namespace {

// Each test starts from a register folder with the factory KASA.INI, so configure only overwrites
// the two codes in it.
class TableNames : public test::RegisterFolder {
 protected:
  void SetUp() override {
    RegisterFolder::SetUp();
    rt::invoke(&settings::store::KASA_INIT_INI, {});  // the factory KASA.INI
  }
  void configure(const std::string& store, const std::string& reg) {
    std::string ini = program_ + "/KASA.INI";
    ASSERT_TRUE(ini::INI_WRITE("C", "KASA_CFG", "cObjekat_Kase", store, ini));
    ASSERT_TRUE(ini::INI_WRITE("C", "KASA_CFG", "cBroj_Kase", reg, ini));
  }
  // Gives "<not a text>" when the variable holds no text, so an unset or numeric variable fails a
  // text comparison instead of matching "".
  static std::string var(const char* name) { return rt::vars::get(name).text_or("<not a text>"); }
};

TEST_F(TableNames, ComeFromTheStoreCodeAndRegisterNumberInKasaIni) {
  configure("05", "02");
  // Invoked through the runtime with no arguments; it rereads KASA.INI, so the codes written just
  // above take effect.
  rt::invoke(&KASA_DBF_NAZIV, {});
  const std::pair<const char*, const char*> names[] = {
      {"MAG", "05"},
      {"KAS", "02"},
      {"KASA_STAV", "KASA_02.DBF"},
      {"KASA_STAV_BROJ", "KASAB_02.NTX"},
      {"KASA_STAV_DATUM", "KASAD_02.NTX"},
      {"KASA_DEL", "KASO_02.DBF"},
      {"KASA_DEL_BROJ", "KASOB_02.NTX"},
      {"KASA_DEL_DATUM", "KASOD_02.NTX"},
      {"KASA_BON", "KBON_02.DBF"},
      {"KASA_PRN", "KASA_02.TMP"},
      {"KASA_TMP", "KASA_02.TMP"},
      {"KASA_BLOK", "KBLOK_02.DBF"},
      {"KASA_BLOK_BROJ", "KBLOK_02.NTX"},
      {"SPISAK_ROBE", "KROBA_05.DBF"},
      {"SPISAK_ROBE_SIFRA", "KROBA_05_S.NTX"},
      {"SPISAK_ROBE_NAZIV", "KROBA_05_N.NTX"},
      {"SPISAK_ROBE_BARCOD", "KROBA_05_B.NTX"},
      {"SPISAK_ROBE_KATBR", "KROBA_05_K.NTX"},
      {"ROBA_PRN", "KROBA_05.TMP"},
      {"ROBA_TMP", "KROBA_05.TMP"},
      {"KUPCI_SPISAK", "KUP.DBF"},
      {"KUPCI_SPISAK_SIFRA", "KUP_S.NTX"},
      {"KUPCI_SPISAK_NAZIV", "KUP_N.NTX"},
      {"KUPCI_RACUNI", "KUPCI.DBF"},
      {"KUPCI_RACUNI_SIFRA", "KUPCI_S.NTX"},
  };
  // Store "05" forms the article names and register "02" the item, receipt and block names; the
  // customer names stay fixed.
  for (const auto& [name, value] : names) EXPECT_EQ(var(name), value) << name;

  const std::pair<const char*, int> areas[] = {
      {"KASA_BLOK_SELECT", 1},    {"KASA_STAV_SELECT", 4},   {"KUPCI_SPISAK_SELECT", 5},
      {"KUPCI_RACUNI_SELECT", 6}, {"SPISAK_ROBE_SELECT", 7}, {"KASA_BON_SELECT", 27},
  };
  // number_or(-1) makes a missing or non-numeric work area fail visibly rather than read as zero.
  for (const auto& [name, area] : areas) EXPECT_EQ(rt::vars::get(name).number_or(-1), area) << name;

  // Declared for the host and left unset: a new public holds false.
  for (const char* name :
       {"KASA_PRN_SELECT", "SPISAK_POREZA_SELECT", "SPISAK_POREZA", "ARHIVA", "ARHIVA_B", "ARHIVA_D"}) {
    ASSERT_TRUE(rt::vars::exists(name)) << name;
    // logical_or(true) turns any non-logical value into true, so only a real false passes.
    EXPECT_EQ(rt::vars::get(name).logical_or(true), false) << name;
  }
}

TEST_F(TableNames, UseTheCodesAsLoadedUnlessTheyCannotNameAFile) {
  struct Case {
    std::string store;
    const char* reg;
    const char* articles;  // SPISAK_ROBE
    const char* items;     // KASA_STAV
  };
  // A refused store empties only the article name and a refused register only the item name, which
  // shows that the two codes are checked apart.
  const Case cases[] = {
      {"05", "2", "KROBA_05.DBF", "KASA_2.DBF"},
      {"A7", "1", "KROBA_A7.DBF", "KASA_1.DBF"},
      // Codes that are not letters and digits form no names at all.
      {"../x", "02", "", "KASA_02.DBF"},
      {"05", "0/2", "KROBA_05.DBF", ""},
      {"0 5", "0.2", "", ""},
      {"Č5"_w, "02", "", "KASA_02.DBF"},
  };
  // The cases run one after another in one process, so each call must overwrite every name the
  // previous case set, back to empty included.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.store + "/" + c.reg);
    configure(c.store, c.reg);
    rt::invoke(&KASA_DBF_NAZIV, {});
    EXPECT_EQ(var("SPISAK_ROBE"), c.articles);
    EXPECT_EQ(var("KASA_STAV"), c.items);
    // The customer names depend on neither code, so they stay set even when both codes are
    // refused.
    EXPECT_EQ(var("KUPCI_SPISAK"), "KUP.DBF");
  }
}

}  // namespace
}  // namespace mostran
