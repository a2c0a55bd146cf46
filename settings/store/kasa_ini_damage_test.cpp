// The settings files as the start may find them: damaged, in another shape
// than a file, too large, or outside the register's data folder. The cases
// are generated: KASA_DAMAGE_SEED gives another seed than CTest's.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include "platform/ini/ini_encoding.h"
#include "platform/ini/ini_file.h"
#include "platform/ini/ini_parse.h"
#include "platform/ini/typed_ini.h"
#include "runtime/cp1250.h"
#include "runtime/xbase_text.h"
#include "settings/store/kasa_dbf.h"
#include "settings/store/kasa_ini_repair.h"
#include "settings/store/kasa_ini_startup.h"
#include "settings/store/settings_loader.h"
#include "testing/forked_child.h"
#include "testing/register_identity.h"
#include "testing/store_fixture.h"
#include "testing/test_seed.h"

namespace settings::store {
namespace {

using testing::Seen;
using testing::slurp;
using testing::spit;
namespace fs = std::filesystem;

unsigned damage_seed() { return testkit::seed_from_env("KASA_DAMAGE_SEED", 20261216u); }

// A register's own KASA.INI: store 05, register 02, its VAT groups.
std::string own_kasa_ini() {
  std::string text = testing::testdata("kasa_ini_factory.ini");
  auto set = [&](const std::string& from, const std::string& to) { text.replace(text.find(from), from.size(), to); };
  set("cObjekat_Kase=11", "cObjekat_Kase=05");
  set("cBroj_Kase=11", "cBroj_Kase=02");
  set("cModRada=trgovacki mod rada", "cModRada=restoranski mod rada");
  text += "[PDV]\r\nPDVgrupe=00,20,10,00,00,00,00,00,00\r\n";
  return text;
}

struct Shape {
  std::string name;
  std::string bytes;
  IniDamage damage;
  std::string cause;  // as the box gives it
};

// Where an editor's UTF-8 may go wrong: bytes that are no UTF-8, and
// letters that Windows-1250 lacks.
struct Utf8Fault {
  const char* name;
  std::string bytes;
  char32_t letter;  // 0: no UTF-8
};
const Utf8Fault kUtf8Faults[] = {
    {"a Windows-1250 byte", "\x8A", 0},     {"a lone continuation byte", "\xA9", 0},
    {"a letter cut short", "\xC4", 0},      {"an overlong form", "\xC0\xAF", 0},
    {"a surrogate", "\xED\xA0\x80", 0},     {"a Cyrillic letter", "Ж", 0x0416},
    {"a letter outside the BMP", "\U0001F600", 0x1F600},
};

// The line (from 1) of the byte at `at`, line ends as the INI parser takes them.
size_t line_of(const std::string& text, size_t at) {
  size_t line = 1;
  for (size_t i = 0; i < at; ++i)
    if (text[i] == '\n' || (text[i] == '\r' && text[i + 1] != '\n')) ++line;
  return line;
}

// The damaged files of one seed: empty, blank, cut short anywhere before the
// device code, a NUL or another control byte anywhere, random bytes, and
// the file saved as UTF-8 with each fault at a place of the seed's.
std::vector<Shape> damaged_shapes(unsigned seed) {
  std::mt19937 random(seed);
  const std::string own = own_kasa_ini();
  // A cut before the device code's value; one inside or after it leaves a
  // device named, and the file loads with the keys it still has.
  const size_t device_value = own.find("cFP=") + 4;
  std::vector<Shape> out = {{"empty", "", IniDamage::Blank, {}}, {"blanks", " \r\n\t\r\n", IniDamage::Blank, {}}};
  for (int i = 0; i < 6; ++i) {
    const size_t cut = 1 + random() % device_value;
    const std::string part = own.substr(0, cut);
    out.push_back({"cut at " + std::to_string(cut), part,
                   rt::alltrim(part).empty() ? IniDamage::Blank : IniDamage::NoDevice, {}});
  }
  const char controls[] = {'\0', '\x01', '\x08', '\x0B', '\x0C', '\x1A', '\x1F', '\x7F'};
  for (int i = 0; i < 6; ++i) {
    std::string odd = own;
    const char c = controls[random() % sizeof controls];
    // Not the last byte: a 0x1A there is the file's end.
    odd[random() % (odd.size() - 1)] = c;
    out.push_back({"byte " + std::to_string(static_cast<unsigned char>(c)) + " inside", odd, IniDamage::NotText, {}});
  }
  for (int i = 0; i < 3; ++i) {
    std::string garbage(1 + random() % 3000, '\0');
    for (char& c : garbage) c = static_cast<char>(random());
    out.push_back({"random bytes", garbage, find_damage(ini::stored_text(garbage)), {}});
  }
  const std::string utf8 = rt::cp1250_to_utf8(own);
  for (const Utf8Fault& f : kUtf8Faults) {
    const size_t at = random() % (utf8.size() + 1);
    std::string marked = utf8;
    marked.insert(at, f.bytes);
    const std::string line = std::to_string(line_of(marked, at));
    char letter[16];
    std::snprintf(letter, sizeof letter, "U+%04X", static_cast<unsigned>(f.letter));
    out.push_back({std::string("UTF-8 with ") + f.name + " at " + std::to_string(at),
                   "\xEF\xBB\xBF" + marked, f.letter ? IniDamage::NotWindows1250 : IniDamage::NotUtf8,
                   f.letter ? "sačuvan je kao UTF-8, a red "_w + line + " sadrži znak "_w + letter +
                                  " kog nema u kodnoj strani Windows-1250"
                            : "sačuvan je kao UTF-8, a red "_w + line + " nije ispravan UTF-8"});
  }
  for (Shape& shape : out)
    if (shape.cause.empty()) shape.cause = damage_cause(shape.damage);
  return out;
}

// The last line of the box of a start that keeps the register's identity.
const std::string kIdentityKept = "Ništa nije promenjeno. Ispravite fajl i ponovo pokrenite program."_w;

class KasaIniShapes : public testing::StoreTest {
 protected:
  // What was shown, without the tones (a KASA.DBF made anew sounds one).
  std::vector<Seen> boxes() const {
    std::vector<Seen> out;
    for (const Seen& s : seen())
      if (s.kind != "tone") out.push_back(s);
    return out;
  }
  // The box a damaged file gets after its repair, naming its copy.
  std::vector<Seen> repaired_box(const std::string& cause, const std::string& copy = "KASA.INI.bak") const {
    return {{"box",
             "error",
             "KASA.INI",
             {"INI fajl", kasa_ini().string(), "JE OŠTEĆEN: "_w + cause + ".",
              "Podešavanja koja nedostaju vraćena su na fabričke vrednosti;"_w,
              "prethodni sadržaj sačuvan je u fajlu"_w, (prog() / copy).string(),
              "Proverite podešavanja i ponovo pokrenite program."_w}}};
  }
  // The box of a file that is there but is not read.
  static std::vector<Seen> unreadable_box(const fs::path& file, const std::string& title, const std::string& cause) {
    return {{"box", "error", title, {"INI fajl", file.string(), "NE MOŽE SE PROČITATI."_w, file.string() + ": " + cause}}};
  }
  // A device that ComPort.INI names.
  void comport_naming(const std::string& code) {
    std::string text = testing::testdata("comport_default.ini");
    text.replace(text.find("cfp=POST"), 8, "cfp=" + code);
    spit(comport_ini(), text);
  }
  // The files of the program folder and KASA.DBF, by name.
  std::map<std::string, std::string> files() const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(prog())) out[e.path().filename().string()] = slurp(e.path());
    out["KASA.DBF"] = fs::exists(kasa_dbf()) ? slurp(kasa_dbf()) : "<none>";
    return out;
  }
};

// Every damaged KASA.INI is said, the start ends (status 3 through the
// program end) and KASA.DBF is not written from it. Either the file is
// repaired: the copy holds it as it was, the lines that were whole keep
// their values, the store code, register number and data folder its lines
// name are kept, and the next start runs on the repaired file without a
// word. Or the repair would have put a factory value in place of one of
// those: the box names the line and nothing is written.
TEST_F(KasaIniShapes, DamagedKasaIniIsRepairedSaidAndKept) {
  const unsigned seed = damage_seed();
  SCOPED_TRACE("KASA_DAMAGE_SEED=" + std::to_string(seed));
  for (const Shape& shape : damaged_shapes(seed)) {
    SCOPED_TRACE(shape.name);
    start_again();
    fs::remove(prog() / "KASA.INI.bak");
    fs::remove(kasa_dbf());
    comport_naming("DP55");
    spit(kasa_ini(), shape.bytes);
    ASSERT_NE(shape.damage, IniDamage::None);
    ASSERT_EQ(find_damage(ini::stored_text(shape.bytes)), shape.damage);
    const auto before = files();
    const auto identity = testkit::register_identity(shape.bytes);
    script({"1"});

    EXPECT_THROW(call(&KASA_INIT_INI), rt::ProgramEnd);
    EXPECT_FALSE(fs::exists(kasa_dbf()));
    const std::vector<Seen> shown = boxes();
    ASSERT_EQ(shown.size(), 1u) << ::testing::PrintToString(shown);
    if (shown[0].lines.back() == kIdentityKept) {
      EXPECT_EQ(shown[0].lines[2], "JE OŠTEĆEN: "_w + shape.cause + ".");
      EXPECT_FALSE(identity.empty()) << ::testing::PrintToString(shown);
      EXPECT_EQ(files(), before);
      continue;
    }
    EXPECT_EQ(shown, repaired_box(shape.cause));
    EXPECT_EQ(slurp(prog() / "KASA.INI.bak"), shape.bytes);

    const std::string repaired = slurp(kasa_ini());
    EXPECT_EQ(find_damage(ini::stored_text(repaired)), IniDamage::None);
    EXPECT_FALSE(repaired.starts_with(ini::kUtf8Mark));
    for (const auto& [key, values] : identity)
      EXPECT_TRUE(values.count(ini::INI_READ("C", "KASA_CFG", key, kasa_ini().string()).text_or(""))) << key;
    // Each entry on a whole line of text keeps its value (random bytes may
    // repeat a key: only the first one of a name is read).
    const std::string text = ini::stored_text(shape.bytes).text;
    const ini::Document doc = ini::parse(text);
    auto damaged = [&](const ini::Line& line) {
      return !line.has_line_end() ||
             find_damage(std::string_view(text).substr(line.start, line.next - line.start)) == IniDamage::NotText;
    };
    for (const ini::Section& section : doc.sections) {
      // A damaged header leaves its keys to the section above (the copy
      // keeps them).
      if (damaged(doc.lines[section.header])) continue;
      for (size_t i = section.header + 1; i < section.end; ++i) {
        const ini::Line& line = doc.lines[i];
        if (line.kind != ini::LineKind::Entry || damaged(line) || line.name == "cFP" ||
            line.name == "cFiskalni_Printer" || rt::alltrim(ini::unquoted(line.value)).empty() ||
            ini::find_entry(doc, *ini::find_section(doc, section.name), line.name) != &line ||
            ini::find_section(doc, section.name) != &section)
          continue;
        EXPECT_EQ(ini::INI_READ("C", section.name, line.name, kasa_ini().string()).text_or("?"),
                  ini::unquoted(line.value))
            << line.name;
      }
    }
    EXPECT_EQ(ini::INI_READ("C", "PRINTER_CFG", "cFP", kasa_ini().string()).text_or(""), "DP55");

    script({});
    call(&KASA_INIT_INI);
    EXPECT_TRUE(boxes().empty()) << ::testing::PrintToString(boxes());
    EXPECT_EQ(var("fp").text_or(""), "DP55");
    EXPECT_TRUE(fs::exists(kasa_dbf()));
  }
}

// Identity lines the start cannot take in, in the register's own file:
// each control byte at a place of the seed's in the store code and in the
// register number, a tab and a lone CR inside them, a UTF-8 letter
// Windows-1250 lacks, one of the two missing or blank, and the file cut at
// each place of the register number's line (key and value).
struct IdentityShape {
  std::string name;
  std::string bytes;
  std::string key;  // the key the box names
};

std::vector<IdentityShape> identity_shapes(unsigned seed) {
  std::mt19937 random(seed);
  const std::string own = own_kasa_ini();
  std::vector<IdentityShape> out;
  for (const auto& [key, code] : {std::pair{"cObjekat_Kase", "05"}, std::pair{"cBroj_Kase", "02"}}) {
    const std::string line = std::string(key) + "=" + code;
    const size_t at = own.find(line + "\r\n");
    auto with_value = [&](const std::string& value) {
      std::string b = own;
      b.replace(at, line.size(), std::string(key) + "=" + value);
      return b;
    };
    for (int c = 0; c < 0x80; c = c == 0x1F ? 0x7F : c + 1) {
      if (c == '\t' || c == '\r' || c == '\n') continue;
      std::string value = code;
      value.insert(random() % (value.size() + 1), 1, static_cast<char>(c));
      out.push_back({std::string(key) + " with byte " + std::to_string(c), with_value(value), key});
    }
    out.push_back({std::string(key) + " with a tab inside", with_value("0\t" + std::string(1, code[1])), key});
    out.push_back({std::string(key) + " with a lone CR inside", with_value("0\r" + std::string(1, code[1])), key});
    out.push_back({std::string(key) + " blank", with_value(""), key});
    std::string missing = own;
    missing.erase(at, line.size() + 2);
    out.push_back({std::string(key) + " missing", missing, key});
    out.push_back({std::string(key) + " with a letter Windows-1250 lacks",
                   "\xEF\xBB\xBF" + rt::cp1250_to_utf8(own.substr(0, at + line.size())) + "Ж" +
                       rt::cp1250_to_utf8(own.substr(at + line.size())),
                   key});
    if (key != std::string("cBroj_Kase")) continue;
    for (size_t cut = at + 1; cut <= at + line.size(); ++cut)
      out.push_back({"cut " + std::to_string(cut - at) + " bytes into " + key, own.substr(0, cut), key});
  }
  return out;
}

// Each is named in the box with its file and line (or as missing), nothing
// is written, KASA.DBF least of all, and the program ends.
TEST_F(KasaIniShapes, IdentityLinesTheStartCannotTakeInStopIt) {
  const unsigned seed = damage_seed();
  SCOPED_TRACE("KASA_DAMAGE_SEED=" + std::to_string(seed));
  for (const IdentityShape& shape : identity_shapes(seed)) {
    SCOPED_TRACE(shape.name);
    start_again();
    comport_naming("DP55");
    spit(kasa_ini(), shape.bytes);
    ASSERT_FALSE(testkit::register_identity(shape.bytes).empty());
    const auto before = files();
    script({"1"});

    EXPECT_THROW(call(&KASA_INIT_INI), rt::ProgramEnd);
    const std::vector<Seen> shown = boxes();
    ASSERT_EQ(shown.size(), 1u) << ::testing::PrintToString(shown);
    EXPECT_EQ(shown[0].title, "KASA.INI");
    EXPECT_EQ(shown[0].lines[1], kasa_ini().string());
    EXPECT_EQ(shown[0].lines.back(), kIdentityKept);
    bool named = false;
    for (const std::string& l : shown[0].lines)
      named = named || ((l.starts_with("red ") || l.find(": nema ga") != std::string::npos) &&
                        l.find(shape.key) != std::string::npos);
    EXPECT_TRUE(named) << ::testing::PrintToString(shown);
    EXPECT_EQ(files(), before);
  }
}

// Eight starts at once on a KASA.INI that needs repair: one repairs it
// (one copy, one box, and that start ends), the others wait for the repair
// under the folder's lock and run on the repaired file without a word.
// Every start has read the damaged file before any can repair it.
TEST_F(KasaIniShapes, StartsAtOnceRepairTheFileOnce) {
  spit(kasa_ini(), own_kasa_ini());
  comport_naming("DP55");
  call(&KASA_INIT_INI);  // KASA.DBF made, as a register has it
  std::string damaged = own_kasa_ini();
  damaged.replace(damaged.find("cFP=POST"), 8, "cFP=");
  spit(kasa_ini(), damaged);

  enum Outcome { kRepaired = 10, kRanOn = 20, kOther = 30 };
  constexpr int kStarts = 8;
  const std::vector<Seen> repair_box = repaired_box(damage_cause(IniDamage::NoDevice));
  const int folder = ::open(prog().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  ASSERT_EQ(::flock(folder, LOCK_EX), 0);
  std::vector<testkit::ChildWord> read(kStarts);
  std::vector<testkit::ForkedChild> starts;
  starts.reserve(kStarts);
  for (int i = 0; i < kStarts; ++i)
    starts.emplace_back([&, i] {
      std::string bytes;
      (void)ini::read_bytes(kasa_ini().string(), bytes);
      read[static_cast<size_t>(i)].tell(bytes == damaged ? '1' : '0');
      script({"1"});
      try {
        call(&KASA_INIT_INI);
        return boxes().empty() && var("fp").text_or("") == "DP55" ? kRanOn : kOther;
      } catch (const rt::ProgramEnd&) {
        return boxes() == repair_box ? kRepaired : kOther;
      }
    });
  for (testkit::ChildWord& word : read) {
    char w = 0;
    ASSERT_TRUE(word.heard(&w));
    EXPECT_EQ(w, '1');
  }
  // A moment for the starts to reach the lock; they meet it however long
  // they take.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  ::flock(folder, LOCK_UN);
  ::close(folder);
  std::map<int, int> outcomes;
  for (testkit::ForkedChild& start : starts) ++outcomes[start.wait()];
  EXPECT_EQ(outcomes, (std::map<int, int>{{kRepaired, 1}, {kRanOn, kStarts - 1}}));
  EXPECT_EQ(slurp(prog() / "KASA.INI.bak"), damaged);
  EXPECT_FALSE(fs::exists(prog() / "KASA.INI.ba1"));
  EXPECT_EQ(find_damage(ini::stored_text(slurp(kasa_ini()))), IniDamage::None);
}

// A KASA.INI or ComPort.INI that is no regular file, or is too large, is
// told with its cause and kept as it is; the start ends before it writes
// anything. A link to a regular file is read through.
TEST_F(KasaIniShapes, SettingsFilesThatAreNoRegularFileAreToldAndKept) {
  const std::string good_kasa = own_kasa_ini();
  const std::string good_comport = testing::testdata("comport_default.ini");
  struct Case {
    std::string name;
    std::function<void(const fs::path&)> make;
    std::string cause;  // empty: read through
  };
  const std::string big(rt::kSettingsFileLimit + 1, ';');
  const Case cases[] = {
      {"FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       "to je FIFO (imenovana cev), a ne obična datoteka"_w},
      {"link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
       "to je uređaj, a ne obična datoteka"_w},
      {"folder", [](const fs::path& p) { fs::create_directory(p); }, "to je folder, a ne datoteka"},
      {"link to nothing", [](const fs::path& p) { fs::create_symlink(p.string() + ".nowhere", p); },
       "veza (link) vodi na datoteku koja ne postoji"},
      {"socket",
       [](const fs::path& p) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un at{};
         at.sun_family = AF_UNIX;
         ASSERT_LT(p.string().size(), sizeof at.sun_path);
         std::snprintf(at.sun_path, sizeof at.sun_path, "%s", p.c_str());
         ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
         ::close(fd);
       },
       "to je soket, a ne obična datoteka"_w},
      {"1 MiB and a byte", [&](const fs::path& p) { spit(p, big); }, "datoteka je veća od 1 MiB"_w},
      {"link to a file", [](const fs::path& p) { fs::create_symlink(p.string() + ".real", p); }, ""},
  };
  for (const bool kasa : {true, false}) {
    for (const Case& c : cases) {
      const fs::path file = kasa ? kasa_ini() : comport_ini();
      SCOPED_TRACE(file.filename().string() + ": " + c.name);
      start_again();
      for (const fs::path& p : {kasa_ini(), comport_ini()}) {
        fs::remove_all(p);
        fs::remove(p.string() + ".real");
        fs::remove(p.string() + ".bak");
      }
      fs::remove(kasa_dbf());
      spit(kasa ? comport_ini() : kasa_ini(), kasa ? good_comport : good_kasa);
      spit(file.string() + ".real", kasa ? good_kasa : good_comport);
      c.make(file);
      const auto kind = fs::symlink_status(file).type();
      const std::string other = slurp(kasa ? comport_ini() : kasa_ini());
      script({"1"});

      if (c.cause.empty()) {
        call(&KASA_INIT_INI);
        EXPECT_TRUE(boxes().empty()) << ::testing::PrintToString(boxes());
        EXPECT_EQ(var("cObjekat_Kase").text_or(""), "05");
        EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::symlink);
        continue;
      }
      EXPECT_THROW(call(&KASA_INIT_INI), rt::ProgramEnd);
      EXPECT_EQ(boxes(), unreadable_box(file, kasa ? "KASA.INI" : "ComPort.INI", c.cause));
      EXPECT_EQ(fs::symlink_status(file).type(), kind);
      if (kind == fs::file_type::regular) {
        EXPECT_EQ(slurp(file), big);
      }
      EXPECT_EQ(slurp(kasa ? comport_ini() : kasa_ini()), other);
      EXPECT_FALSE(fs::exists(prog() / "KASA.INI.bak"));
      EXPECT_FALSE(fs::exists(kasa_dbf()));
    }
  }
}

// A start reads KASA.INI from disk once while the file stays as it is; a
// change on disk, or a write of this process, is read at the next start
// step, however soon it comes.
TEST_F(KasaIniShapes, AStartReadsKasaIniOnceUntilItChanges) {
  spit(kasa_ini(), own_kasa_ini());
  const std::string path = kasa_ini().string();
  call(&KASA_INIT_INI);
  call(&KASA_INIT_INI);
  call(&KASA_INI_UCITAJ);
  call(&INI_OTVORI);
  EXPECT_EQ(ini::times_read(path), 1u);

  // Another program's change: a new file in its place.
  std::string changed = slurp(kasa_ini());
  changed.replace(changed.find("cBroj_Kase=02"), 13, "cBroj_Kase=03");
  spit(prog() / "KASA.new", changed);
  fs::rename(prog() / "KASA.new", kasa_ini());
  call(&KASA_INIT_INI);
  EXPECT_EQ(var("cBroj_Kase").text_or(""), "03");
  EXPECT_EQ(ini::times_read(path), 2u);

  // This process's own writes, each of the same size as the one before.
  for (const char* number : {"04", "05", "06"}) {
    ASSERT_TRUE(ini::INI_WRITE("C", "KASA_CFG", "cBroj_Kase", std::string(number), path));
    call(&KASA_INIT_INI);
    EXPECT_EQ(var("cBroj_Kase").text_or(""), number);
  }
  EXPECT_EQ(ini::times_read(path), 5u);
}

// The register's data folder in KASA.INI and the current folder: another
// existing folder stops the start with both named, before anything is
// written; the same folder through a link, the factory value, an empty key
// or a folder that does not exist let it run.
TEST_F(KasaIniShapes, AStartOutsideTheRegistersDataFolderStops) {
  const fs::path other = prog().parent_path() / "other-data";
  const fs::path link = prog().parent_path() / "data-link";
  fs::create_directories(other);
  fs::create_symlink(data(), link);
  const std::string real_data = fs::canonical(data()).string();
  struct Case {
    std::string location;
    bool stops;
  };
  std::string backslashed = data().string();
  for (char& c : backslashed)
    if (c == '/') c = '\\';
  const Case cases[] = {
      {other.string(), true},
      {other.string() + "/", true},
      {data().string(), false},
      {link.string(), false},
      {backslashed, false},
      {"C:\\VALMERIX\\FIRME\\FIRMA-01\\2001", false},
      {"", false},
      {(prog().parent_path() / "no-such-folder").string(), false},
      {(prog() / "KASA.INI").string(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location);
    start_again();
    fs::remove(kasa_dbf());
    std::string text = own_kasa_ini();
    const std::string key = "cLokacija_Prijema=";
    const size_t at = text.find(key) + key.size();
    text.replace(at, text.find("\r\n", at) - at, c.location);
    text.erase(text.find("cStampaRacunaKupcu="), text.find("\r\n", text.find("cStampaRacunaKupcu=")) + 2 -
                                                        text.find("cStampaRacunaKupcu="));
    spit(kasa_ini(), text);
    spit(comport_ini(), testing::testdata("comport_default.ini"));
    script({"1"});
    if (!c.stops) {
      call(&KASA_INIT_INI);
      EXPECT_TRUE(boxes().empty()) << ::testing::PrintToString(boxes());
      continue;
    }
    EXPECT_THROW(call(&KASA_INIT_INI), rt::ProgramEnd);
    EXPECT_EQ(boxes(), (std::vector<Seen>{{"box",
                                          "error",
                                          "POGREŠAN FOLDER BAZE PODATAKA KASE"_w,
                                          {"Kasa je pokrenuta u folderu", real_data,
                                           "a njena baza podataka je u folderu", fs::canonical(other).string(),
                                           "(KASA.INI, [KASA_CFG] cLokacija_Prijema).",
                                           "Ništa nije promenjeno. Pokrenite kasu u folderu njene baze podataka."_w}}}));
    // Nothing written: not the missing key of the load, not KASA.DBF.
    EXPECT_EQ(slurp(kasa_ini()), text);
    EXPECT_FALSE(fs::exists(kasa_dbf()));
  }
}

// The same register's file as an editor saves it "UTF-8": line by line,
// with the mark at the head.
std::string saved_as_utf8(const std::vector<std::string>& lines, const std::string& eol) {
  std::string out(ini::kUtf8Mark);
  for (const std::string& line : lines) out += line + eol;
  return out;
}

// A KASA.INI saved as UTF-8 with its mark (CR LF or LF line ends) runs as
// the store and register it names, its letters in Windows-1250; a file an
// earlier start had moved to store 11 and register 11 below the unread
// first section runs as its own again. The first write that changes it
// stores it in Windows-1250 without the mark, after a copy of its bytes,
// and says so once; later writes say nothing.
TEST_F(KasaIniShapes, KasaIniSavedAsUtf8RunsAsItsRegisterAndIsStoredBackWithoutTheMark) {
  const std::vector<std::string> lines = {
      "; kasa u Čačku",
      "[KASA_CFG]",
      "cObjekat_Kase=07",
      "cBroj_Kase=01",
      "cLokacija_Slanja=D:\\FIRME\\Šabac-Žabalj\\2025",
      "cModRada=trgovacki mod rada",
      "cStampaRacunaKupcu=printer nefiskalni",
      "[PRINTER_CFG]",
      "cFiskalni_Printer=DP55 fiskalna kasa",
      "cFP=DP55",
  };
  const std::vector<std::string> moved = {"[KASA_CFG]", "cObjekat_Kase=11", "cBroj_Kase=11"};
  struct Case {
    std::string name;
    std::string eol;
    bool moved_before;
  } cases[] = {{"CR LF", "\r\n", false}, {"LF", "\n", false}, {"moved to 11/11 before", "\r\n", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_again();
    for (const char* f : {"KASA.INI.bak", "KASA.INI.ba1"}) fs::remove(prog() / f);
    std::vector<std::string> all = lines;
    if (c.moved_before) all.insert(all.end(), moved.begin(), moved.end());
    const std::string utf8 = saved_as_utf8(all, c.eol);
    spit(kasa_ini(), utf8);
    spit(comport_ini(), testing::testdata("comport_default.ini"));
    script({});

    call(&KASA_INIT_INI);
    EXPECT_TRUE(boxes().empty()) << ::testing::PrintToString(boxes());
    EXPECT_EQ(var("cObjekat_Kase").text_or(""), "07");
    EXPECT_EQ(var("cBroj_Kase").text_or(""), "01");
    EXPECT_EQ(var("fp").text_or(""), "DP55");
    EXPECT_EQ(var("cLokacija_Slanja").text_or(""), "D:\\FIRME\\Šabac-Žabalj\\2025"_w);
    EXPECT_EQ(slurp(kasa_ini()), utf8);
    EXPECT_FALSE(fs::exists(prog() / "KASA.INI.bak"));

    // A settings dialog's write: the whole file in Windows-1250, no mark,
    // the changed line with the program's CR LF, every other byte as read.
    script({"1"});
    ASSERT_TRUE(ini::INI_WRITE("C", "KASA_CFG", "cModRada", "restoranski mod rada", kasa_ini().string()));
    std::string expected;
    for (const std::string& line : all)
      expected += line == "cModRada=trgovacki mod rada" ? "cModRada=restoranski mod rada\r\n"
                                                         : rt::utf8_to_cp1250(line) + c.eol;
    EXPECT_EQ(slurp(kasa_ini()), expected);
    EXPECT_EQ(slurp(prog() / "KASA.INI.bak"), utf8);
    EXPECT_EQ(boxes(), (std::vector<Seen>{{"box",
                                          "info",
                                          "KASA.INI",
                                          {"INI fajl", kasa_ini().string(),
                                           "bio je sačuvan kao UTF-8 (sa oznakom na početku);"_w,
                                           "sada je sačuvan u kodnoj strani Windows-1250, bez oznake."_w,
                                           "Prethodni sadržaj sačuvan je u fajlu"_w,
                                           (prog() / "KASA.INI.bak").string()}}}));

    script({});
    ASSERT_TRUE(ini::INI_WRITE("C", "KASA_CFG", "cModRada", "trgovacki mod rada", kasa_ini().string()));
    call(&KASA_INIT_INI);
    EXPECT_TRUE(boxes().empty()) << ::testing::PrintToString(boxes());
    EXPECT_EQ(var("cObjekat_Kase").text_or(""), "07");
    EXPECT_FALSE(fs::exists(prog() / "KASA.INI.ba1"));
  }
}

// Copies of KASA.INI already there (the operator's own, an earlier
// repair's, in any case of the letters) are kept byte for byte: the repair
// copies to the first free name, and its box gives that name. A repair that
// cannot be written leaves no copy behind.
TEST_F(KasaIniShapes, ARepairKeepsEveryEarlierCopy) {
  const std::string damaged = "[KASA_CFG]\r\ncObjekat_Kase=05\r\ncBroj_Kase=02\r\n[PRINTER_CFG]\r\ncFP=\r\n";
  spit(comport_ini(), testing::testdata("comport_default.ini"));
  spit(prog() / "KASA.INI.bak", "the operator's copy");
  spit(prog() / "kasa.ini.BA1", "an earlier repair's copy");
  spit(kasa_ini(), damaged);
  script({"1"});
  EXPECT_THROW(call(&KASA_INIT_INI), rt::ProgramEnd);
  EXPECT_EQ(boxes(), repaired_box(damage_cause(IniDamage::NoDevice), "KASA.INI.ba2"));
  EXPECT_EQ(slurp(prog() / "KASA.INI.bak"), "the operator's copy");
  EXPECT_EQ(slurp(prog() / "kasa.ini.BA1"), "an earlier repair's copy");
  EXPECT_EQ(slurp(prog() / "KASA.INI.ba2"), damaged);

  // Read-only: nothing repaired, and no new copy.
  start_again();
  spit(kasa_ini(), damaged);
  fs::permissions(kasa_ini(), fs::perms::owner_read | fs::perms::group_read);
  script({"1"});
  EXPECT_THROW(call(&KASA_INIT_INI), rt::ProgramEnd);
  EXPECT_FALSE(fs::exists(prog() / "KASA.INI.ba3"));
  EXPECT_EQ(slurp(kasa_ini()), damaged);
  fs::permissions(kasa_ini(), fs::perms::owner_write, fs::perm_options::add);
}

// A KASA.INI that needs repair and is a link to a file elsewhere: the box
// names the link and the file it leads to; neither is changed, no copy is
// made, and the program ends.
TEST_F(KasaIniShapes, ALinkedKasaIniIsToldAndNotRepaired) {
  const fs::path elsewhere = prog().parent_path() / "shared-settings";
  fs::create_directories(elsewhere / "sub");
  const std::string damaged =
      "[KASA_CFG]\r\ncObjekat_Kase=05\r\ncBroj_Kase=02\r\ncModRada=restoranski mod rada\r\n[PRINTER_CFG]\r\ncFP=\r\n";
  struct Case {
    std::string name;
    fs::path target;  // as the link names it
    fs::path file;    // the file it leads to
  } cases[] = {
      {"absolute", elsewhere / "KASA.INI", elsewhere / "KASA.INI"},
      {"relative, through a second link", "../shared-settings/link.ini", elsewhere / "sub" / "KASA.INI"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start_again();
    fs::remove(kasa_ini());
    fs::remove(elsewhere / "link.ini");
    spit(comport_ini(), testing::testdata("comport_default.ini"));
    spit(c.file, damaged);
    if (c.file != c.target.lexically_normal() && c.target.is_relative())
      fs::create_symlink(c.file, elsewhere / "link.ini");
    fs::create_symlink(c.target, kasa_ini());
    const std::string comport = slurp(comport_ini());
    script({"1"});

    EXPECT_THROW(call(&KASA_INIT_INI), rt::ProgramEnd);
    EXPECT_EQ(boxes(), (std::vector<Seen>{{"box",
                                          "error",
                                          "KASA.INI",
                                          {"INI fajl", kasa_ini().string(),
                                           "JE OŠTEĆEN: "_w + damage_cause(IniDamage::NoDevice) + ".",
                                           "To je veza (link) na fajl", fs::canonical(c.file).string(),
                                           "Ništa nije promenjeno. Popravite taj fajl i ponovo pokrenite program."_w}}}));
    EXPECT_TRUE(fs::is_symlink(kasa_ini()));
    EXPECT_EQ(fs::read_symlink(kasa_ini()), c.target);
    EXPECT_EQ(slurp(c.file), damaged);
    EXPECT_EQ(slurp(comport_ini()), comport);
    for (const fs::path& folder : {prog(), elsewhere, elsewhere / "sub"})
      for (const auto& e : fs::directory_iterator(folder))
        EXPECT_EQ(e.path().extension().string().find(".ba"), std::string::npos) << e.path();
    EXPECT_FALSE(fs::exists(kasa_dbf()));
  }
}

}  // namespace
}  // namespace settings::store
