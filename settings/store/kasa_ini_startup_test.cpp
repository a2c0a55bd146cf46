#include "settings/store/kasa_ini_startup.h"

#include <filesystem>

#include "runtime/cp1250.h"
#include "runtime/kept_copy.h"
#include "runtime/xbase_text.h"
#include "settings/store/comport_default.h"
#include "settings/store/kasa_dbf.h"
#include "settings/store/kasa_ini_factory.h"
#include "testing/small_disk.h"
#include "testing/store_fixture.h"

namespace settings::store {
namespace {

using testing::Seen;
using testing::slurp;
using testing::spit;
using testing::testdata;

class StartupTest : public testing::StoreTest {};

TEST_F(StartupTest, FirstStartWritesTheFactoryFilesAndLoads) {
  call(&KASA_INIT_INI);

  EXPECT_EQ(slurp(kasa_ini()), testdata("kasa_ini_factory.ini"));
  EXPECT_EQ(slurp(comport_ini()), testdata("comport_default.ini"));
  EXPECT_TRUE(std::filesystem::exists(kasa_dbf()));
  EXPECT_FALSE(std::filesystem::exists(data() / "pomocna.dbf"));
  EXPECT_EQ(var("fp").text_or("?"), "POST");
  EXPECT_EQ(var("ModFP").number_or(-1), 1);
  // The serial layer was not asked: its variables do not exist yet.
  EXPECT_FALSE(rt::vars::exists("nComPort"));
  // The privates of start-up end with it.
  EXPECT_FALSE(rt::vars::exists("KasaIni"));
  EXPECT_FALSE(rt::vars::exists("IniFile"));
  // No box; the new KASA.DBF's tone, then the factory file's.
  EXPECT_EQ(seen(), (std::vector<Seen>{tone("2000"), tone("300")}));
}

TEST_F(StartupTest, SecondStartChangesNoSettingsFile) {
  call(&KASA_INIT_INI);
  const std::string kasa = slurp(kasa_ini()), comport = slurp(comport_ini());
  const auto kasa_time = std::filesystem::last_write_time(kasa_ini());
  script({});

  call(&KASA_INIT_INI);
  EXPECT_EQ(slurp(kasa_ini()), kasa);
  EXPECT_EQ(std::filesystem::last_write_time(kasa_ini()), kasa_time);
  EXPECT_EQ(slurp(comport_ini()), comport);
  EXPECT_TRUE(seen().empty());
}

TEST_F(StartupTest, OnlyAMissingComPortIniIsWritten) {
  const std::string own =
      "[KASA_CFG]\r\ncObjekat_Kase=05\r\ncBroj_Kase=02\r\ncStampaRacunaKupcu=printer fiskalni\r\n"
      "[PRINTER_CFG]\r\ncFP=GP550\r\n";
  spit(kasa_ini(), own);

  call(&KASA_INIT_INI);
  EXPECT_EQ(slurp(kasa_ini()), own);
  EXPECT_EQ(slurp(comport_ini()), testdata("comport_default.ini"));
  EXPECT_EQ(var("fp").text_or("?"), "GP550");
  EXPECT_EQ(var("cObjekat_Kase").text_or("?"), "05");
  EXPECT_FALSE(rt::vars::exists("nComPort"));
}

// Without the driver's writer the serial layer writes its own defaults.
TEST_F(StartupTest, ComPortIniFallsBackToTheSerialLayer) {
  set_comport_ini_writer(nullptr);
  call(&KASA_INIT_INI);
  EXPECT_TRUE(std::filesystem::exists(comport_ini()));
  EXPECT_TRUE(rt::vars::exists("nComPort"));
  EXPECT_EQ(var("fp").text_or("?"), "POST");
}

TEST_F(StartupTest, ComPortIniUnderAnotherSpellingCountsAsPresent) {
  call(&KASA_INIT_INI);
  std::filesystem::rename(comport_ini(), prog() / "COMPORT.INI");
  spit(prog() / "COMPORT.INI", "[FP]\r\ncfp=DP35\r\n");
  call(&KASA_INIT_INI);
  EXPECT_FALSE(std::filesystem::exists(comport_ini()));
  EXPECT_EQ(slurp(prog() / "COMPORT.INI"), "[FP]\r\ncfp=DP35\r\n");
}

// The box of a repaired KASA.INI: the file, the cause, the copy.
std::vector<Seen> repaired_box(const std::filesystem::path& kasa_ini, const std::string& cause) {
  return {{"box",
           "error",
           "KASA.INI",
           {"INI fajl", kasa_ini.string(), "JE OŠTEĆEN: "_w + cause + ".",
            "Podešavanja koja nedostaju vraćena su na fabričke vrednosti;"_w, "prethodni sadržaj sačuvan je u fajlu"_w,
            kasa_ini.string() + ".bak", "Proverite podešavanja i ponovo pokrenite program."_w}}};
}

const std::string kNoDevice = "ne navodi fiskalni uređaj ([PRINTER_CFG] cFP)"_w;

// A KASA.INI without a device code keeps the user's settings: a copy first,
// then the missing factory keys, the device from ComPort.INI when it names
// one of the ten models, else the factory device. The repair is said and
// the program ends; the next start runs on the repaired file.
TEST_F(StartupTest, BlankDeviceCodeIsRepairedInPlace) {
  const struct {
    const char* comport_code;
    const char* code;
    const char* name;
  } cases[] = {
      {"DP35", "DP35", "DP35 fiskalna kasa"},
      {" GP100 ", "GP100", "GP100 fiskalna kasa"},
      {"XYZ", "POST", "POS printer termalni"},
      {"", "POST", "POS printer termalni"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.comport_code);
    start_again();
    std::filesystem::remove(kasa_dbf());
    std::filesystem::remove(prog() / "KASA.INI.bak");
    const std::string before =
        "; set up by hand\r\n"
        "[KASA_CFG]\r\n"
        "cObjekat_Kase=05\r\n"
        "cBroj_Kase=02\r\n"
        "cModFP=\r\n"
        "cModRada=restoranski mod rada\r\n"
        "cObjekat_Kase_fix=05\r\n"
        "[PRINTER_CFG]\r\n"
        "cFP=  \r\n"
        "FISKALNI_PRINTER_DISPLAY=1\r\n"
        "[PDV]\r\n"
        "PDVgrupe=00,20,10,00,00,00,00,00,00\r\n";
    spit(kasa_ini(), before);
    const std::string comport = testdata("comport_default.ini");
    std::string edited = comport;
    edited.replace(edited.find("cfp=POST"), 8, std::string("cfp=") + c.comport_code);
    spit(comport_ini(), edited);

    script({"1"});
    EXPECT_THROW(call(&KASA_INIT_INI), rt::ProgramEnd);
    EXPECT_EQ(seen(), repaired_box(kasa_ini(), kNoDevice));
    // Nothing was loaded or mirrored from the damaged file.
    EXPECT_FALSE(std::filesystem::exists(kasa_dbf()));
    EXPECT_FALSE(rt::vars::exists("ModRada"));

    EXPECT_EQ(slurp(prog() / "KASA.INI.bak"), before);
    const std::string after = slurp(kasa_ini());
    const std::string expected =
        "; set up by hand\r\n"
        "[KASA_CFG]\r\n"
        "cObjekat_Kase=05\r\n"
        "cBroj_Kase=02\r\n"
        "cModFP=prodaja iz racunara\r\n"
        "cModRada=restoranski mod rada\r\n"
        "cObjekat_Kase_fix=05\r\n"
        "cLokacija_Prijema=C:\\VALMERIX\\FIRME\\FIRMA-01\\2001\r\n"
        "cLokacija_Slanja=C:\\VALMERIX\\FIRME\\FIRMA-01\\2001\r\n"
        "cModZaliha=dozvola prodaje robe bez zaliha\r\n"
        "cRadSaRacunom=rad sa racunom kupca iskljucen\r\n"
        "cRadSaKupcima=rad sa kupcima iskljucen\r\n"
        "cUpis_Kolicine=ima upisa kolicine posle skenera\r\n"
        "cStampaRacunaKupcu=printer nefiskalni\r\n"
        "[PRINTER_CFG]\r\n"
        "cFP=" +
        std::string(c.code) +
        "\r\n"
        "FISKALNI_PRINTER_DISPLAY=1\r\n"
        "cFiskalni_Printer=" +
        c.name +
        "\r\n"
        "FISKALNI_PRINTER_DISPLAY_ZBIR=0\r\n"
        "[PDV]\r\n"
        "PDVgrupe=00,20,10,00,00,00,00,00,00\r\n"
        "[EPSON_CFG]\r\n"
        "cPreskok_Redova=0 - preskok redova za EPSON TM\r\n"
        "cTipStampe=40 znakova CONDENSED za EPSON TM\r\n"
        "cTipRacuna=jedna roba JEDAN RED za EPSON TM\r\n"
        "cFiokaPin=5 - otvaranje na PIN za EPSON TM\r\n";
    EXPECT_EQ(after, expected);
    // ComPort.INI keeps its sections; [FP] names the device now (a value
    // that already reads as the code is left as written).
    std::string comport_expected = edited;
    if (rt::alltrim(c.comport_code) != c.code)
      comport_expected.replace(comport_expected.find("cfp="), 4 + std::string(c.comport_code).size(),
                               std::string("cfp=") + c.code);
    EXPECT_EQ(slurp(comport_ini()), comport_expected);

    // The next start loads the repaired file without a word.
    script({});
    call(&KASA_INIT_INI);
    EXPECT_EQ(var("fp").text_or("?"), c.code);
    EXPECT_EQ(var("ModRada").text_or("?"), "2");
    EXPECT_EQ(var("cObjekat_Kase").text_or("?"), "05");
    EXPECT_EQ(slurp(kasa_ini()), expected);
    for (const Seen& s : seen()) EXPECT_NE(s.kind, "box") << s;
  }
}

// A repair that cannot be written leaves no device: the box names the key,
// then the program ends; KASA.INI is as it was.
TEST_F(StartupTest, BlankDeviceCodeThatCannotBeRepairedEndsTheProgram) {
  const struct {
    const char* name;
    void (*block)(const std::filesystem::path& kasa_ini);
    std::string (*why)(const std::string& kasa_ini);
  } cases[] = {
      {"read-only KASA.INI",
       [](const std::filesystem::path& kasa_ini) {
         std::filesystem::permissions(kasa_ini,
                                      std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
       },
       [](const std::string& kasa_ini) { return kasa_ini + ": nema dozvole za upis"; }},
      {"every name for a copy taken",
       [](const std::filesystem::path& kasa_ini) {
         std::filesystem::create_directory(kasa_ini.string() + ".bak");
         for (const std::string& name : rt::copy_names(kasa_ini.string() + ".bak"))
           if (!std::filesystem::exists(name)) spit(name, "an older copy");
       },
       [](const std::string& kasa_ini) {
         return kasa_ini + ".bak ... " + kasa_ini + ".999: datoteka već postoji"_w;
       }},
  };
  const std::string before = "[KASA_CFG]\r\ncObjekat_Kase=05\r\ncBroj_Kase=02\r\n[PRINTER_CFG]\r\ncFP=\r\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    start_again();
    for (const std::string& name : rt::copy_names((prog() / "KASA.INI.bak").string())) std::filesystem::remove_all(name);
    if (std::filesystem::exists(kasa_ini()))
      std::filesystem::permissions(kasa_ini(), std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    spit(kasa_ini(), before);
    spit(comport_ini(), testdata("comport_default.ini"));
    c.block(kasa_ini());
    script({"1"});

    EXPECT_THROW(call(&KASA_INIT_INI), rt::ProgramEnd);
    EXPECT_EQ(slurp(kasa_ini()), before);
    EXPECT_EQ(seen(), (std::vector<Seen>{{"box",
                                          "error",
                                          "KASA.INI",
                                          {"INI fajl", kasa_ini().string(), "JE OŠTEĆEN: "_w + kNoDevice + ".",
                                           "Popravka nije uspela:", c.why(kasa_ini().string())}}}));
  }
}

// A program folder whose name has Serbian and Cyrillic letters is named as
// the file system spells it: the Serbian letters as themselves, the
// Cyrillic ones (which a box's Windows-1250 text cannot hold) visibly.
TEST_F(StartupTest, AFolderIsNamedInTheBoxAsTheFileSystemSpellsIt) {
  const std::filesystem::path program = prog() / "Kasa Čačak Šabac" / "прод";
  std::filesystem::create_directories(program / "KASA.INI");
  rt::set_program_dir(program.string());
  script({"1"});

  EXPECT_THROW(call(&KASA_INIT_INI), rt::ProgramEnd);
  const std::string shown = prog().string() + "/Kasa Čačak Šabac/"_w + "<U+043F><U+0440><U+043E><U+0434>/KASA.INI";
  EXPECT_EQ(seen(), (std::vector<Seen>{{"box",
                                        "error",
                                        "KASA.INI",
                                        {"INI fajl", shown, "NE MOŽE SE PROČITATI."_w,
                                         shown + ": to je folder, a ne datoteka"}}}));
}

TEST_F(StartupTest, UnreadableKasaIniIsNeverErasedAndEndsTheProgram) {
  // A folder in the file's place cannot be read as a file, also by root.
  std::filesystem::create_directory(kasa_ini());
  spit(kasa_ini() / "keep", "x");
  script({"1"});

  EXPECT_THROW(call(&KASA_INIT_INI), rt::ProgramEnd);
  EXPECT_EQ(slurp(kasa_ini() / "keep"), "x");
  EXPECT_FALSE(std::filesystem::exists(prog() / "KASA.INI.bak"));
  EXPECT_EQ(
      seen(),
      (std::vector<Seen>{{"box",
                          "error",
                          "KASA.INI",
                          {"INI fajl", kasa_ini().string(), "NE MOŽE SE PROČITATI."_w,
                           kasa_ini().string() + ": to je folder, a ne datoteka"}}}));
}

// A program folder where KASA.INI cannot be made: the box once, saying the
// write failed and why (the folder, never the file, is missing), then the end.
TEST_F(StartupTest, KasaIniThatCannotBeWrittenEndsTheProgram) {
  const std::filesystem::path missing = prog() / "no-such-folder";
  rt::set_program_dir(missing.string());
  script({"1"});

  EXPECT_THROW(call(&KASA_INIT_INI), rt::ProgramEnd);
  std::vector<Seen> boxes;
  for (const Seen& s : seen())
    if (s.kind == "box") boxes.push_back(s);
  EXPECT_EQ(
      boxes,
      (std::vector<Seen>{{"box",
                          "error",
                          "KASA.INI",
                          {"Upis u KASA.INI nije uspeo:",
                           missing.string() + ": folder ne postoji"}}}));
}

// A full program folder with KASA.INI missing: ComPort.INI is never removed,
// the failed write is said in a box and the program ends.
TEST_F(StartupTest, AFullDiskWithoutKasaIniKeepsComPortIni) {
  testkit::SmallDisk disk(256 * 1024);
  SKIP_WITHOUT_SMALL_DISK(disk);
  rt::set_program_dir(disk.path());
  const std::string own = "[FP]\r\ncfp=DP35\r\n[DP35]\r\nnComPort=3\r\n";
  spit(disk.file("ComPort.INI"), own);
  disk.fill(0);
  script({"1"});

  EXPECT_THROW(call(&KASA_INIT_INI), rt::ProgramEnd);
  EXPECT_EQ(slurp(disk.file("ComPort.INI")), own);
  std::vector<Seen> boxes;
  for (const Seen& s : seen())
    if (s.kind == "box") boxes.push_back(s);
  EXPECT_EQ(boxes, (std::vector<Seen>{{"box",
                                        "error",
                                        "KASA.INI",
                                        {"Upis u KASA.INI nije uspeo:",
                                         disk.file("KASA.INI") + ": disk je pun"}}}));
}

// The first start on a full data disk: why KASA.DBF could not be made is
// the first and only reason shown (no table-in-use box), however often
// the start tries to make it, and the start ends there.
TEST_F(StartupTest, AFullDataDiskSaysNoSpaceOnce) {
  testkit::SmallDisk disk(256 * 1024);
  SKIP_WITHOUT_SMALL_DISK(disk);
  ASSERT_TRUE(rt::set_data_dir(disk.path()));
  disk.fill(0);
  script({"1", "1", "1"});
  EXPECT_THROW(call(&KASA_INIT_INI), rt::ProgramEnd);
  EXPECT_THROW(call(&KASA_INIT), rt::ProgramEnd);
  std::vector<Seen> boxes;
  for (const Seen& s : seen())
    if (s.kind == "box") boxes.push_back(s);
  ASSERT_EQ(boxes.size(), 1u) << ::testing::PrintToString(boxes);
  EXPECT_EQ(boxes[0].title, "KASA.DBF");
  ASSERT_EQ(boxes[0].lines.size(), 3u);
  EXPECT_EQ(boxes[0].lines[0], "KASA.DBF nije napravljena:");
  EXPECT_EQ(boxes[0].lines[1], disk.file("KASA.DBF"));
  EXPECT_NE(boxes[0].lines[2].find("KASA.DBF: upis nije uspeo: disk je pun"), std::string::npos) << boxes[0].lines[2];
}

TEST_F(StartupTest, FactoryResetAsksFirst) {
  const std::string own = "[KASA_CFG]\r\ncObjekat_Kase=05\r\n[PDV]\r\nPDVgrupe=x\r\n";
  spit(kasa_ini(), own);
  script({"N"});
  EXPECT_EQ(call(&KASA_INI_KREIRAJ, {1}).logical_or(true), false);
  EXPECT_EQ(slurp(kasa_ini()), own);
  EXPECT_FALSE(std::filesystem::exists(kasa_dbf()));
  ASSERT_EQ(seen().size(), 1u);
  EXPECT_EQ(seen()[0], (Seen{"question",
                             "question",
                             "Postavljanje Sistema na Default",
                             {"Postavljanje Sistema Programa, odnosno parametara",
                              "rada programa kao i pojedinih operacija programa,",
                              "na default vrednosti - na \"Fabričko Podešavanje\","_w,
                              "čime će biti poništena sva dosadašnja setovanja."_w}}));

  script({"Y", "1"});
  EXPECT_EQ(call(&KASA_INI_KREIRAJ, {1}).logical_or(false), true);
  EXPECT_EQ(slurp(kasa_ini()), testdata("kasa_ini_factory.ini"));
  EXPECT_TRUE(std::filesystem::exists(kasa_dbf()));
  std::vector<Seen> after = seen();
  after.erase(after.begin());
  EXPECT_EQ(after, (std::vector<Seen>{tone("2000"),
                                      tone("300"),
                                      tone("100"),
                                      {"box",
                                       "info",
                                       "Postavljanje Sistema na Default",
                                       {"Sistem rada programa postavljen je na default vrednosti",
                                        "čime su resetovana i poništena sva dosadašnja setovanja."_w}}}));
}

TEST_F(StartupTest, FactoryFileAskedForButNotWrittenSaysSo) {
  // A folder where KASA.INI belongs: the file cannot be replaced.
  std::filesystem::remove(kasa_ini());
  std::filesystem::create_directories(kasa_ini() / "keep");
  script({"Y", "1"});
  EXPECT_EQ(call(&KASA_INI_KREIRAJ, {1}).logical_or(false), true);
  EXPECT_TRUE(std::filesystem::is_directory(kasa_ini() / "keep"));
  std::vector<Seen> after = seen();
  ASSERT_FALSE(after.empty());
  // The box says which file and why.
  EXPECT_EQ(after.back(), (Seen{"box",
                                "error",
                                "Postavljanje Sistema na Default",
                                {"Upis u KASA.INI nije uspeo:", rt::in_program_dir("KASA.INI") + ": to je folder, a ne datoteka"}}));
  for (const Seen& s : after) EXPECT_NE(s.kind + s.detail, "boxinfo") << s;
}

TEST_F(StartupTest, FactoryFileSilentWithoutOne) {
  for (rt::Args args : {rt::Args{}, rt::Args{2}, rt::Args{rt::Value()}}) {
    std::filesystem::remove(kasa_ini());
    script({});
    EXPECT_EQ(call(&KASA_INI_KREIRAJ, args).logical_or(false), true);
    EXPECT_EQ(slurp(kasa_ini()), testdata("kasa_ini_factory.ini"));
    EXPECT_EQ(seen(), (std::vector<Seen>{tone("2000"), tone("300")}));
  }
}

TEST_F(StartupTest, DataFolderOfTheHostGoesIntoBothLocations) {
  rt::vars::set_public("DB_adresa", "D:\\FIRME\\F-07\\2024");
  call(&KASA_INI_KREIRAJ);
  const std::string text = slurp(kasa_ini());
  EXPECT_NE(text.find("cLokacija_Prijema=D:\\FIRME\\F-07\\2024\r\n"), std::string::npos);
  EXPECT_NE(text.find("cLokacija_Slanja=D:\\FIRME\\F-07\\2024\r\n"), std::string::npos);

  rt::vars::set_public("DB_adresa", 5);
  call(&KASA_INI_KREIRAJ);
  EXPECT_EQ(slurp(kasa_ini()), testdata("kasa_ini_factory.ini"));
}

}  // namespace
}  // namespace settings::store
