// The start never puts a factory store code, register number or data
// folder in place of one that a line of KASA.INI names: it says which
// lines, writes nothing and ends. A file whose lines name none, or only
// values that name nothing, is repaired (or falls back) as before.
#include "settings/store/kasa_ini_identity.h"

#include <filesystem>
#include <functional>
#include <map>
#include <tuple>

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

// The box of a start that keeps the register's identity: the file, the
// damage, then each fault's heading and the lines it names (by the
// fault's heading; "DATA" stands for the data folder).
struct Named {
  IdentityFault fault;
  std::string line;
};
std::vector<std::string> kept_box(const std::string& file, const std::string& cause, const std::vector<Named>& named,
                                  const std::string& data) {
  const std::map<IdentityFault, std::vector<std::string>> headings = {
      {IdentityFault::OutOfPlace,
       {"Podaci kase koje fajl navodi nisu na svom mestu u odeljku [KASA_CFG]",
        "i bili bi zamenjeni fabričkim vrednostima:"_w}},
      {IdentityFault::Unreadable,
       {"Podaci kase u ovim redovima ne mogu se pročitati (kontrolni znak,"_w,
        "tabulator, prelom reda ili slovo kog nema u kodnoj strani Windows-1250):"}},
      {IdentityFault::Incomplete,
       {"Fajl navodi šifru prodajnog objekta ili broj kase, a drugi podatak"_w,
        "nedostaje, prazan je ili je presečen:"_w}},
  };
  std::vector<std::string> lines = {"INI fajl", file};
  if (!cause.empty()) lines.push_back("JE OŠTEĆEN: "_w + cause + ".");
  for (const auto& [fault, heading] : headings) {
    bool headed = false;
    for (Named n : named) {
      if (n.fault != fault) continue;
      if (!headed) lines.insert(lines.end(), heading.begin(), heading.end());
      headed = true;
      if (size_t at = n.line.find("DATA"); at != std::string::npos) n.line.replace(at, 4, data);
      lines.push_back(n.line);
    }
  }
  lines.push_back("Ništa nije promenjeno. Ispravite fajl i ponovo pokrenite program."_w);
  return lines;
}

// The same register with [KASA_CFG] last, its register number the file's
// last line without a line end (a file cut short there still names its
// device).
std::vector<std::string> kasa_cfg_last(const std::string& folder) {
  return {"[PRINTER_CFG]",    "cFP=DP55",         "[KASA_CFG]", "cStampaRacunaKupcu=printer nefiskalni",
          "cLokacija_Prijema=" + folder, "cObjekat_Kase=07", "cBroj_Kase=01"};
}

// Damaged or not, a file whose lines name the register where the start
// would not read them, or in a way it cannot take in, or only half: the box
// names the file, the damage, the lines; nothing is written (no copy, no
// repair, no KASA.DBF) and the program ends.
TEST_F(KasaIniIdentity, ValuesALineNamesAreNeverReplacedByFactoryOnes) {
  using enum IdentityFault;
  struct Case {
    std::string name;
    std::function<std::string(std::vector<std::string>)> make;
    std::string cause;  // empty: not damaged
    std::vector<Named> named;
  } cases[] = {
      {"a NUL in the [KASA_CFG] header",
       [](std::vector<std::string> l) {
         l[1] = std::string("[KASA\0_CFG]", 11);
         return joined(l);
       },
       kNotText,
       {{OutOfPlace, "red 3: cLokacija_Prijema=DATA"},
        {OutOfPlace, "red 4: cObjekat_Kase=07"},
        {OutOfPlace, "red 5: cBroj_Kase=01"}}},
      {"no [KASA_CFG] header and no device",
       [](std::vector<std::string> l) {
         l.erase(l.begin() + 1);
         l.back() = "cFP=";
         return joined(l);
       },
       damage_cause(IniDamage::NoDevice),
       {{OutOfPlace, "red 2: cLokacija_Prijema=DATA"},
        {OutOfPlace, "red 3: cObjekat_Kase=07"},
        {OutOfPlace, "red 4: cBroj_Kase=01"}}},
      {"cut short in the register number",
       [](std::vector<std::string> l) {
         l.resize(5);
         l[4] = "cBroj_Kase=0";
         return joined(l, false);
       },
       damage_cause(IniDamage::NoDevice),
       {{OutOfPlace, "red 5: cBroj_Kase=0"}}},
      {"a letter Windows-1250 lacks in the header of a UTF-8 file",
       [](std::vector<std::string> l) {
         l[1] = "[KASA_CFG] Ж";
         return "\xEF\xBB\xBF" + joined(l);
       },
       "sačuvan je kao UTF-8, a red 2 sadrži znak U+0416 kog nema u kodnoj strani Windows-1250"_w,
       {{OutOfPlace, "red 3: cLokacija_Prijema=DATA"},
        {OutOfPlace, "red 4: cObjekat_Kase=07"},
        {OutOfPlace, "red 5: cBroj_Kase=01"}}},
      {"not damaged: the register under another section",
       [](std::vector<std::string> l) {
         l[1] = "[EPSON_CFG]";
         return joined(l);
       },
       "",
       {{OutOfPlace, "red 3: cLokacija_Prijema=DATA"},
        {OutOfPlace, "red 4: cObjekat_Kase=07"},
        {OutOfPlace, "red 5: cBroj_Kase=01"}}},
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
       {{OutOfPlace, "red 10: cObjekat_Kase=07"}, {OutOfPlace, "red 11: cBroj_Kase=01"}}},
      // Values the start cannot take in as they stand.
      {"a letter Windows-1250 lacks in the register number of a UTF-8 file",
       [](std::vector<std::string> l) {
         l[4] = "cBroj_Kase=0Ж";
         return "\xEF\xBB\xBF" + joined(l);
       },
       "sačuvan je kao UTF-8, a red 5 sadrži znak U+0416 kog nema u kodnoj strani Windows-1250"_w,
       {{Unreadable, "red 5: cBroj_Kase=0<1A>"}}},
      {"a tab inside the store code",
       [](std::vector<std::string> l) {
         l[3] = "cObjekat_Kase=0\t7";
         return joined(l);
       },
       "",
       {{Unreadable, "red 4: cObjekat_Kase=0<09>7"}}},
      {"a lone CR inside the register number",
       [](std::vector<std::string> l) {
         l[4] = "cBroj_Kase=0\r1";
         return joined(l);
       },
       "",
       {{Unreadable, "red 5: cBroj_Kase=0<0D>1"}}},
      {"a lone CR before the store code",
       [](std::vector<std::string> l) {
         l[3] = "cObjekat_Kase=\r07";
         return joined(l);
       },
       "",
       {{Unreadable, "red 4: cObjekat_Kase=<0D>07"}}},
      // One code without the other.
      {"the register number missing",
       [](std::vector<std::string> l) {
         l.erase(l.begin() + 4);
         return joined(l);
       },
       "",
       {{Incomplete, "red 4: cObjekat_Kase=07"}, {Incomplete, "cBroj_Kase: nema ga u odeljku [KASA_CFG]"}}},
      {"the store code blank",
       [](std::vector<std::string> l) {
         l[3] = "cObjekat_Kase=  ";
         return joined(l);
       },
       "",
       {{Incomplete, "red 5: cBroj_Kase=01"}, {Incomplete, "red 4: cObjekat_Kase="}}},
      {"the register number cut short at the file's end",
       [](std::vector<std::string> l) {
         l = kasa_cfg_last(l[2].substr(l[2].find('=') + 1));
         l.back() = "cBroj_Kase=0";
         return joined(l, false);
       },
       "",
       {{Incomplete, "red 6: cObjekat_Kase=07"}, {Incomplete, "red 7: cBroj_Kase=0"}}},
      {"the register number cut inside its name at the file's end",
       [](std::vector<std::string> l) {
         l = kasa_cfg_last(l[2].substr(l[2].find('=') + 1));
         l.back() = "cBroj_Ka";
         return joined(l, false);
       },
       "",
       {{Incomplete, "red 6: cObjekat_Kase=07"}, {Incomplete, "cBroj_Kase: nema ga u odeljku [KASA_CFG]"}}},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // Control bytes in a code: a damaged file; the line is named as it is.
  for (const auto& [line, value, shown] :
       {std::tuple{3, std::string("cObjekat_Kase=0\x01" "7"), "cObjekat_Kase=0<01>7"},
        std::tuple{4, std::string("cBroj_Kase=01\0", 14), "cBroj_Kase=01<00>"},
        std::tuple{3, std::string("cObjekat_Kase=\x1b" "07"), "cObjekat_Kase=<1B>07"}})
    all.push_back({"a control byte: " + std::string(shown),
                   [line, value](std::vector<std::string> l) {
                     l[static_cast<size_t>(line)] = value;
                     return joined(l);
                   },
                   kNotText,
                   {{Unreadable, "red " + std::to_string(line + 1) + ": " + shown}}});
  for (const Case& c : all) {
    SCOPED_TRACE(c.name);
    start_again();
    const std::string bytes = c.make(own_lines(data().string()));
    spit(kasa_ini(), bytes);
    spit(comport_ini(), testing::testdata("comport_default.ini"));
    const auto before = files();
    script({"1"});

    EXPECT_THROW(call(&KASA_INIT_INI), rt::ProgramEnd);
    EXPECT_EQ(seen(), (std::vector<Seen>{
                          {"box", "error", "KASA.INI", kept_box(kasa_ini().string(), c.cause, c.named, data().string())}}));
    EXPECT_EQ(files(), before);
  }
}

// A 0x1A ending the file, as DOS editors wrote it, is the file's end: the
// register runs as the store and register its last lines name, and the
// file is not taken for damaged.
TEST_F(KasaIniIdentity, ACtrlZEndingTheFileIsTheFilesEnd) {
  for (const bool line_end : {true, false}) {
    SCOPED_TRACE(line_end ? "after the last line end" : "right after the register number");
    start_again();
    const std::string bytes = joined(kasa_cfg_last(data().string()), line_end) + "\x1A";
    spit(kasa_ini(), bytes);
    spit(comport_ini(), testing::testdata("comport_default.ini"));
    script({});
    call(&KASA_INIT_INI);
    for (const Seen& e : seen()) EXPECT_EQ(e.kind, "tone") << ::testing::PrintToString(seen());
    EXPECT_EQ(var("cObjekat_Kase").text_or(""), "07");
    EXPECT_EQ(var("cBroj_Kase").text_or(""), "01");
    EXPECT_EQ(var("fp").text_or(""), "DP55");
    EXPECT_EQ(slurp(kasa_ini()), bytes);
    EXPECT_FALSE(fs::exists(prog() / "KASA.INI.bak"));
  }
}

// Where nothing a line names would be replaced, the repair runs: a store
// code or register number of "11" or "00", the factory data folder, values
// kept in place; a line of another key holding bytes that are no text is
// left out.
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
      {"a NUL in another key's line below the codes",
       [](std::vector<std::string> l) {
         l[6] = std::string("cStampaRacunaKupcu=\x01", 20);
         return joined(l);
       },
       {{"cObjekat_Kase", "07"}, {"cBroj_Kase", "01"}}},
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
// an identity value, or not take it in, are named, in the order of the rules.
TEST(IdentityFaults, NamesOnlyTheLinesTheStartWouldNotTakeIn) {
  const std::string text =
      "cBroj_Kase=03\r\n[KASA_CFG]\r\ncObjekat_Kase=07\r\ncBroj_Kase=\r\n[X]\r\ncObjekat_Kase=05\r\ncbroj_kase = '02'\r\n";
  EXPECT_TRUE(identity_faults(text, "[KASA_CFG]\r\ncObjekat_Kase=07\r\ncBroj_Kase=04\r\n").empty());
  const std::vector<IdentityLine> found = identity_faults(text, text);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].line, 1u);
  EXPECT_EQ(found[0].text, "cBroj_Kase=03");
  EXPECT_EQ(found[1].line, 7u);
  EXPECT_EQ(found[1].text, "cbroj_kase = '02'");

  // A tab in a value another section holds, while [KASA_CFG] gives one the
  // start reads: never read, so never named. An edge tab is a blank.
  EXPECT_TRUE(identity_faults("[X]\r\ncBroj_Kase=0\t2\r\n[KASA_CFG]\r\ncObjekat_Kase=\t07\t\r\ncBroj_Kase=01\r\n",
                              "[KASA_CFG]\r\ncObjekat_Kase=07\r\ncBroj_Kase=01\r\n")
                  .empty());
  // Store 11, or "00", names nothing: a missing register number with it is no fault.
  for (const char* store : {"11", "00", ""})
    EXPECT_TRUE(identity_faults("[KASA_CFG]\r\ncObjekat_Kase=" + std::string(store) + "\r\n",
                                "[KASA_CFG]\r\ncObjekat_Kase=" + std::string(store) + "\r\n")
                    .empty())
        << store;
  // A code of two characters ending the file without a line end is whole.
  EXPECT_TRUE(identity_faults("[KASA_CFG]\r\ncObjekat_Kase=07\r\ncBroj_Kase=01",
                              "[KASA_CFG]\r\ncObjekat_Kase=07\r\ncBroj_Kase=01")
                  .empty());
}

}  // namespace
}  // namespace settings::store
