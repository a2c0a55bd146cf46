// The start never puts a factory store code, register number or data
// folder in place of one that a line of KASA.INI names: it says which
// lines, writes nothing and ends. A file whose lines name none, or only
// values that name nothing, is repaired (or falls back) as before.
#include "settings/store/kasa_ini_identity.h"

#include <filesystem>
#include <functional>
#include <map>

#include "platform/ini/typed_ini.h"
#include "runtime/cp1250.h"
#include "settings/store/kasa_ini_repair.h"
#include "settings/store/kasa_ini_startup.h"
#include "testing/store_fixture.h"

namespace settings::store {
namespace {

using testing::Seen;
using testing::slurp;
using testing::spit;
namespace fs = std::filesystem;

// Register 01 of store 07, line by line (line n is lines[n - 1]).
std::vector<std::string> own_lines(const std::string& folder) {
  return {"; kasa 07/01",
          "[KASA_CFG]",
          "cLokacija_Prijema=" + folder,
          "cObjekat_Kase=07",
          "cBroj_Kase=01",
          "cModRada=restoranski mod rada",
          "cStampaRacunaKupcu=printer nefiskalni",
          "[PRINTER_CFG]",
          "cFP=DP55"};
}

std::string joined(const std::vector<std::string>& lines, bool last_line_end = true) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += lines[i] + (i + 1 < lines.size() || last_line_end ? "\r\n" : "");
  return out;
}

class KasaIniIdentity : public testing::StoreTest {
 protected:
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(prog())) out[e.path().filename().string()] = slurp(e.path());
    out["KASA.DBF"] = fs::exists(kasa_dbf()) ? slurp(kasa_dbf()) : "<none>";
    return out;
  }
  std::string read(const char* key) const { return ini::INI_READ("C", "KASA_CFG", key, kasa_ini().string()).text_or("?"); }
};

const std::string kNotText = "sadrži bajtove koji nisu tekst"_w;

// Damaged or not, a file whose lines name the register where the start
// would not read them: the box names the file, the damage, the lines;
// nothing is written (no copy, no repair, no KASA.DBF) and the program ends.
TEST_F(KasaIniIdentity, ValuesALineNamesAreNeverReplacedByFactoryOnes) {
  struct Case {
    std::string name;
    std::function<std::string(std::vector<std::string>)> make;
    std::string cause;  // empty: not damaged
    std::vector<std::string> named;
  } cases[] = {
      {"a NUL in the [KASA_CFG] header",
       [](std::vector<std::string> l) {
         l[1] = std::string("[KASA\0_CFG]", 11);
         return joined(l);
       },
       kNotText,
       {"red 3: cLokacija_Prijema=DATA", "red 4: cObjekat_Kase=07", "red 5: cBroj_Kase=01"}},
      {"no [KASA_CFG] header and no device",
       [](std::vector<std::string> l) {
         l.erase(l.begin() + 1);
         l.back() = "cFP=";
         return joined(l);
       },
       damage_cause(IniDamage::NoDevice),
       {"red 2: cLokacija_Prijema=DATA", "red 3: cObjekat_Kase=07", "red 4: cBroj_Kase=01"}},
      {"cut short in the register number",
       [](std::vector<std::string> l) {
         l.resize(5);
         l[4] = "cBroj_Kase=0";
         return joined(l, false);
       },
       damage_cause(IniDamage::NoDevice),
       {"red 5: cBroj_Kase=0"}},
      {"a letter Windows-1250 lacks in the header of a UTF-8 file",
       [](std::vector<std::string> l) {
         l[1] = "[KASA_CFG] Ж";
         return "\xEF\xBB\xBF" + joined(l);
       },
       "sačuvan je kao UTF-8, a red 2 sadrži znak U+0416 kog nema u kodnoj strani Windows-1250"_w,
       {"red 3: cLokacija_Prijema=DATA", "red 4: cObjekat_Kase=07", "red 5: cBroj_Kase=01"}},
      {"not damaged: the register under another section",
       [](std::vector<std::string> l) {
         l[1] = "[EPSON_CFG]";
         return joined(l);
       },
       "",
       {"red 3: cLokacija_Prijema=DATA", "red 4: cObjekat_Kase=07", "red 5: cBroj_Kase=01"}},
      {"not damaged: the codes in a second [KASA_CFG]",
       [](std::vector<std::string> l) {
         l.push_back("[KASA_CFG]");
         l.push_back(l[3]);
         l.push_back(l[4]);
         l[3] = "cObjekat_Kase=";
         l.erase(l.begin() + 4);
         return joined(l);
       },
       "",
       {"red 10: cObjekat_Kase=07", "red 11: cBroj_Kase=01"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_again();
    const std::string bytes = c.make(own_lines(data().string()));
    spit(kasa_ini(), bytes);
    spit(comport_ini(), testing::testdata("comport_default.ini"));
    const auto before = files();
    script({"1"});

    EXPECT_THROW(call(&KASA_INIT_INI), rt::ProgramEnd);
    std::vector<std::string> lines = {"INI fajl", kasa_ini().string()};
    if (!c.cause.empty()) lines.push_back("JE OŠTEĆEN: "_w + c.cause + ".");
    lines.push_back("Podaci kase koje fajl navodi nisu na svom mestu u odeljku [KASA_CFG]");
    lines.push_back("i bili bi zamenjeni fabričkim vrednostima:"_w);
    for (std::string named : c.named) {
      if (size_t at = named.find("DATA"); at != std::string::npos) named.replace(at, 4, data().string());
      lines.push_back(named);
    }
    lines.push_back("Ništa nije promenjeno. Ispravite fajl i ponovo pokrenite program."_w);
    EXPECT_EQ(seen(), (std::vector<Seen>{{"box", "error", "KASA.INI", lines}}));
    EXPECT_EQ(files(), before);
  }
}

// Where nothing a line names would be replaced, the repair runs: a store
// code or register number of "11" or "00", the factory data folder, values
// kept in place; and a line holding bytes that are no text is not read.
TEST_F(KasaIniIdentity, ValuesThatNameNothingDoNotStopTheRepair) {
  struct Case {
    std::string name;
    std::function<std::string(std::vector<std::string>)> make;
    std::map<std::string, std::string> after;
  } cases[] = {
      {"codes 11 and 00, the factory folder, below a damaged header",
       [](std::vector<std::string> l) {
         l[1] = std::string("[KASA\0_CFG]", 11);
         l[2] = "cLokacija_Prijema=C:\\VALMERIX\\FIRME\\FIRMA-01\\2001";
         l[3] = "cObjekat_Kase=11";
         l[4] = "cBroj_Kase=00";
         return joined(l);
       },
       {{"cObjekat_Kase", "11"}, {"cBroj_Kase", "11"}}},
      {"a NUL elsewhere: the codes stay where they are",
       [](std::vector<std::string> l) {
         l[5] = std::string("cModRada=\0", 10);
         return joined(l);
       },
       {{"cObjekat_Kase", "07"}, {"cBroj_Kase", "01"}, {"cModRada", "trgovacki mod rada"}}},
      {"a NUL in the register number's own line: not read",
       [](std::vector<std::string> l) {
         l[4] = std::string("cBroj_Kase=0\x01", 13);
         return joined(l);
       },
       {{"cObjekat_Kase", "07"}, {"cBroj_Kase", "11"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_again();
    fs::remove(prog() / "KASA.INI.bak");
    const std::string bytes = c.make(own_lines(data().string()));
    spit(kasa_ini(), bytes);
    spit(comport_ini(), testing::testdata("comport_default.ini"));
    script({"1"});

    EXPECT_THROW(call(&KASA_INIT_INI), rt::ProgramEnd);
    ASSERT_EQ(seen().size(), 1u);
    EXPECT_EQ(seen()[0].lines[3], "Podešavanja koja nedostaju vraćena su na fabričke vrednosti;"_w);
    EXPECT_EQ(slurp(prog() / "KASA.INI.bak"), bytes);
    for (const auto& [key, value] : c.after) EXPECT_EQ(read(key.c_str()), value) << key;
  }
}

// The rule itself, on texts: only the lines where the start would not read
// an identity value are named, in the order of the keys.
TEST(IdentityOutOfPlace, NamesOnlyTheLinesTheStartWouldNotRead) {
  const std::string text =
      "cBroj_Kase=03\r\n[KASA_CFG]\r\ncObjekat_Kase=07\r\ncBroj_Kase=\r\n[X]\r\ncObjekat_Kase=05\r\ncbroj_kase = '02'\r\n";
  EXPECT_TRUE(identity_out_of_place(text, "[KASA_CFG]\r\ncObjekat_Kase=07\r\ncBroj_Kase=04\r\n").empty());
  const std::vector<IdentityLine> found = identity_out_of_place(text, text);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].line, 1u);
  EXPECT_EQ(found[0].text, "cBroj_Kase=03");
  EXPECT_EQ(found[1].line, 7u);
  EXPECT_EQ(found[1].text, "cbroj_kase = '02'");
}

}  // namespace
}  // namespace settings::store
