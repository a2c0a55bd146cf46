// The start against every file it reads, in every shape a damaged or
// unexpected file takes: a generated matrix of targets (the files) and
// shapes, each shape with the outcome the start owes it.
//
//   - a table the table engine refuses: a box naming the table and the
//     cause, and the program ends (status 3 from the host);
//   - a table another program holds exclusively: waited for, then the
//     network box naming it, again after "try again"; given up, the program
//     ends. One an open of this process holds: no damage; only a step that
//     needs the table alone shows the table-in-use box;
//   - a table's name that is a link to nothing: a box naming the table, the
//     link kept, and the program ends;
//   - a damaged index: built again, and said on the wait notice;
//   - a damaged KASA.INI (empty, cut short, garbage, NUL bytes, a letter
//     its UTF-8 cannot give in Windows-1250): repaired, the box names it and
//     its copy KASA.INI.bak, and the program ends; the next start runs on
//     the repaired file. Where the repair would put a factory value in place
//     of a store code, register number or data folder a line of the file
//     still names, nothing is written and the program ends;
//   - KASA.INI naming the register in a way the start cannot take in (a
//     control byte, a tab or a lone CR in a code, a code missing, blank or
//     cut at the file's end while the other names the register): the box
//     names the line, nothing is written, and the program ends;
//   - KASA.INI or ComPort.INI saved as UTF-8 with its mark: read as such;
//   - ComPort.INI or USER.TMP with such bytes: read as they are and kept;
//   - a settings file that is a FIFO, a folder, a link to nothing or to a
//     device, or is larger than 1 MiB: its box, kept as it is, and the
//     program ends; a link to a regular file is read through;
//   - a store code that names no tables: KASA.INI copied, the box naming the
//     folder looked in and the copy, and the start goes on with store 11
//     and register 11;
//   - bytes past a table's records that are no records (a text, another
//     table's rows, a row with letters in a number field): cut after a copy
//     of the whole file, which the box names; only records are taken in;
//   - a table another program saved with a field more (a memo, a float) or
//     with asterisks for its empty numbers: read, its indexes built again;
//   - a field the register reads of another type: refused, as a missing one.
//
// In every case nothing is replaced without a word and nothing the operator
// had is lost: a file the start changed is an index it said it built again,
// or a table of such an index whose rows stayed as they were.
//
// The garbage, cut points and header bytes come from a seed: 54 by default,
// another through KASA_DAMAGE_SEED. A new kind of file joins the matrix as a
// row of targets(), its shapes in shapes() and the outcome they owe in
// expect_outcome().
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/ini/typed_ini.h"
#include "platform/ini/ini_encoding.h"
#include "platform/ini/ini_file.h"
#include "platform/tables/files/lock_holder_fixture.h"
#include "platform/tables/table_check.h"
#include "platform/tables/work_areas.h"
#include "register/database_check.h"
#include "register/database_forming.h"
#include "register/register_fixture.h"
#include "register/setup/current_operator.h"
#include "register/tables/article_table.h"
#include "register/tables/customer_tables.h"
#include "register/tables/database_tables.h"
#include "register/tables/item_tables.h"
#include "register/tables/receipt_headers.h"
#include "runtime/cp1250.h"
#include "runtime/ascii_case.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/lock_limit.h"
#include "runtime/program_end.h"
#include "settings/store/kasa_dbf.h"
#include "settings/store/kasa_ini_startup.h"
#include "testing/english_words.h"
#include "testing/outside_writers.h"
#include "testing/register_identity.h"
#include "testing/test_seed.h"

namespace mostran {
namespace {

using Kind = ui::LogEntry::Kind;
using Files = std::map<std::string, std::string>;  // "data/NAME" or "program/NAME" -> bytes

// What a file is to the start.
enum class FileKind { Table, Index, Settings };

// What the start owes a file in a shape.
enum class Outcome {
  TableRefused,     // a box naming the table and the cause; the program ends
  TableInUse,       // no damage: passed over, or the table-in-use box of a step that needs it alone
  IndexBuiltAgain,  // built again and said; no box; the start goes on
  SettingsDamaged,  // KASA.INI: repaired and said, the program ends; others: read as they are
  SettingsRefused,  // its box; kept as it is; the program ends
  ReadThrough,      // read through the link; no box; the start goes on
  FallBack,         // the missing-database box naming the folder and KASA.INI's copy; store 11, register 11
  IdentityKept,     // KASA.INI names the register in a way the start cannot take in: the box names the line; nothing written
  HeldElsewhere,    // another program holds the table: the network box naming it, once more on "try again"; given up, the program ends
  // Layouts and keys (expect_layout_outcome):
  NotTheTable,      // a table without a field its creator gives it: see expect_layout_outcome
  ReadRight,        // a header padded as other writers pad it: read right, nothing said
  OtherKey,         // an index on another key: built again on its own key and said
  // Rows past a table's count (see the block of their shapes):
  RowsTakenIn,  // the record past the count taken in: a box naming the table and how many; its indexes built again
  RowCut,       // a blank row or a part of one past the count: cut without a word
  // Tables another program changed in place without their indexes:
  AppendedInPlace,  // every index of the table lacks the row: built again and said; the rows kept
  PackedInPlace,    // packed with one row appended, count kept: no look-up gives another record; said and
                    // built again once one found it
  BytesKept,    // bytes past the count that are no records: cut after a copy of the whole file, the box names it
  // Tables other programs saved (see the block of their shapes):
  SavedElsewhere,  // read as it is, its indexes built again and said; no box
};

// One file the start reads. index_of names the table of an index; group
// lists the indexes one builder makes together (the start builds them all
// when one is said).
struct Target {
  std::string file;
  FileKind kind;
  std::string table = {};
  std::vector<std::string> group = {};
};

// The register the matrix starts: register 02 of store 05, beside the
// default database of store 11 and register 11.
std::vector<Target> targets() {
  const std::vector<std::string> items = {"KASAB_02.NTX", "KASAD_02.NTX"};
  const std::vector<std::string> second = {"KASOB_02.NTX", "KASOD_02.NTX"};
  const std::vector<std::string> headers = {"KBLOK_02.NTX"};
  const std::vector<std::string> articles = {"KROBA_05_S.NTX", "KROBA_05_N.NTX", "KROBA_05_B.NTX", "KROBA_05_K.NTX"};
  const std::vector<std::string> customers = {"KUP_S.NTX", "KUP_N.NTX", "KUPCI_S.NTX", "KUPCI_OS.NTX"};
  std::vector<Target> out;
  for (const char* table : {"KASA_02.DBF", "KASO_02.DBF", "KBON_02.DBF", "KBLOK_02.DBF", "KROBA_05.DBF", "KUP.DBF",
                            "KUPCI.DBF", "KUPCI_OS.DBF", "KASA.DBF"})
    out.push_back({table, FileKind::Table});
  auto indexes = [&](const std::string& table, const std::vector<std::string>& group) {
    for (const std::string& index : group) out.push_back({index, FileKind::Index, table, group});
  };
  indexes("KASA_02.DBF", items);
  indexes("KASO_02.DBF", second);
  indexes("KBLOK_02.DBF", headers);
  indexes("KROBA_05.DBF", articles);
  out.push_back({"KUP_S.NTX", FileKind::Index, "KUP.DBF", customers});
  out.push_back({"KUP_N.NTX", FileKind::Index, "KUP.DBF", customers});
  out.push_back({"KUPCI_S.NTX", FileKind::Index, "KUPCI.DBF", customers});
  // Alone it is built alone.
  out.push_back({"KUPCI_OS.NTX", FileKind::Index, "KUPCI_OS.DBF", {"KUPCI_OS.NTX"}});
  // The settings files in the program folder.
  for (const char* file : {"KASA.INI", "ComPort.INI", "USER.TMP"}) out.push_back({file, FileKind::Settings});
  return out;
}

// ---- Shapes ----

using Rng = std::mt19937;

uint32_t u16(const std::string& b, size_t at) {
  return static_cast<unsigned char>(b[at]) | static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}
uint32_t u32(const std::string& b, size_t at) { return u16(b, at) | u16(b, at + 2) << 16; }
void put16(std::string& b, size_t at, uint32_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& b, size_t at, uint32_t v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}
std::string garbage(Rng& rng, size_t n) {
  std::string b(n, '\0');
  for (char& c : b) c = static_cast<char>(rng());
  return b;
}
size_t pick(Rng& rng, size_t lo, size_t hi) { return std::uniform_int_distribution<size_t>(lo, hi)(rng); }

// The file as a shape leaves it: its bytes, nullopt for a shape that does
// not apply to it, or a step of its own (a folder in its place, an open
// that holds it).
struct Spoiled {
  std::optional<std::string> bytes;
  std::function<void(const std::string& path)> instead = nullptr;
};

// Another program that holds a table while the start runs (see the shape
// "held by another program"); let go after the case.
std::unique_ptr<tables::testing::LockHolder>& holder() {
  static std::unique_ptr<tables::testing::LockHolder> h;
  return h;
}

struct Shape {
  std::string name;
  FileKind kind;
  Outcome outcome;
  std::function<Spoiled(const std::string& bytes, Rng& rng)> make;
};

Spoiled bytes(std::string b) { return {std::move(b)}; }
Spoiled not_applicable() { return {}; }

// Table bytes: the header length, record length and count as written.
size_t header_length(const std::string& t) { return u16(t, 8); }
size_t record_length(const std::string& t) { return u16(t, 10); }
size_t record_count(const std::string& t) { return u32(t, 4); }
size_t field_count(const std::string& t) { return (header_length(t) - 33) / 32; }
// Where in a record the field of the descriptor at `descriptor` starts.
size_t field_offset(const std::string& t, size_t descriptor) {
  size_t offset = 1;
  for (size_t at = 32; at < descriptor; at += 32) offset += static_cast<unsigned char>(t[at + 16]);
  return offset;
}

// Whether the table engine refuses a table of these bytes.
bool refused(const std::string& table_bytes) {
  const std::string name = "SHAPE_PROBE.DBF";
  tables::ntx::testing::write_bytes(name, table_bytes);
  const bool no = !tables::table_condition(name).ok();
  std::remove(name.c_str());
  return no;
}

std::vector<Shape> table_shapes() {
  auto table = [](std::string name, std::function<Spoiled(const std::string&, Rng&)> make) {
    return Shape{std::move(name), FileKind::Table, Outcome::TableRefused, std::move(make)};
  };
  return {
      table("a count past the file",
            [](const std::string& t, Rng& rng) {
              std::string b = t;
              put32(b, 4, static_cast<uint32_t>(record_count(t) + pick(rng, 1, 1000)));
              return bytes(b);
            }),
      table("a count of 0xFFFFFFFF",
            [](const std::string& t, Rng&) {
              std::string b = t;
              put32(b, 4, 0xFFFFFFFF);
              return bytes(b);
            }),
      table("a header length of 0xFFFF",
            [](const std::string& t, Rng&) {
              std::string b = t;
              put16(b, 8, 0xFFFF);
              return bytes(b);
            }),
      table("a record length of 0",
            [](const std::string& t, Rng&) {
              std::string b = t;
              put16(b, 10, 0);
              return bytes(b);
            }),
      table("a record length of +7",
            [](const std::string& t, Rng&) {
              std::string b = t;
              put16(b, 10, static_cast<uint32_t>(record_length(t) + 7));
              return bytes(b);
            }),
      table("no end mark on the descriptors",
            [](const std::string& t, Rng&) {
              std::string b = t;
              b[32 + 32 * field_count(t)] = 'X';
              return bytes(b);
            }),
      table("a header cut at 100 bytes", [](const std::string& t, Rng&) { return bytes(t.substr(0, 100)); }),
      table("the last record cut in half",
            [](const std::string& t, Rng&) {
              if (record_count(t) == 0) return not_applicable();
              return bytes(t.substr(0, header_length(t) + (record_count(t) - 1) * record_length(t) +
                                           record_length(t) / 2));
            }),
      table("random header bytes that break the layout",
            [](const std::string& t, Rng& rng) {
              for (int attempt = 0; attempt < 100; ++attempt) {
                std::string b = t;
                for (size_t n = pick(rng, 1, 8); n > 0; --n) b[pick(rng, 0, header_length(t) - 1)] = static_cast<char>(rng());
                if (refused(b)) return bytes(b);
              }
              return not_applicable();
            }),
      // The engine's other refusals.
      table("an unknown version byte",
            [](const std::string& t, Rng&) {
              std::string b = t;
              b[0] = 0x30;
              return bytes(b);
            }),
      table("a field without a name",
            [](const std::string& t, Rng& rng) {
              std::string b = t;
              b[32 + 32 * pick(rng, 0, field_count(t) - 1)] = '\0';
              return bytes(b);
            }),
      table("a field of width 0",
            [](const std::string& t, Rng& rng) {
              std::string b = t;
              b[32 + 32 * pick(rng, 0, field_count(t) - 1) + 16] = '\0';
              return bytes(b);
            }),
      table("no fields",
            [](const std::string& t, Rng&) {
              std::string b = t.substr(0, 32) + "\x0D\x1A";
              put32(b, 4, 0);
              put16(b, 8, 33);
              put16(b, 10, 1);
              return bytes(b);
            }),
      table("an empty file", [](const std::string&, Rng&) { return bytes(""); }),
      table("cut inside the first 32 bytes",
            [](const std::string& t, Rng& rng) { return bytes(t.substr(0, pick(rng, 1, 31))); }),
      table("a folder in its place",
            [](const std::string&, Rng&) {
              return Spoiled{std::nullopt, [](const std::string& path) {
                               std::remove(path.c_str());
                               ::mkdir(path.c_str(), 0755);
                             }};
            }),
      table("a link to nothing",
            [](const std::string&, Rng&) {
              return Spoiled{std::nullopt, [](const std::string& path) {
                               std::remove(path.c_str());
                               ASSERT_EQ(::symlink((path + ".nowhere").c_str(), path.c_str()), 0) << path;
                             }};
            }),
      Shape{"held by another program", FileKind::Table, Outcome::HeldElsewhere,
            [](const std::string&, Rng&) {
              return Spoiled{std::nullopt, [](const std::string& path) {
                               holder() = std::make_unique<tables::testing::LockHolder>(path, tables::kShareLockOffset);
                               ASSERT_TRUE(holder()->held()) << path;
                             }};
            }},
      Shape{"held exclusively by another open", FileKind::Table, Outcome::TableInUse,
            [](const std::string&, Rng&) {
              return Spoiled{std::nullopt, [](const std::string& path) {
                               ::tables::KeepSelection keep;
                               ASSERT_TRUE(::tables::use(path, {.alias = "HOLDER", .exclusive = true, .new_area = true})
                                               .ok());
                             }};
            }},
  };
}

// NTX bytes: header fields and pages.
constexpr size_t kPage = 1024;

// The first leaf holding at least two entries, or 0.
size_t leaf_with_two(const std::string& x) {
  for (size_t page = kPage; page + kPage <= x.size(); page += kPage) {
    const size_t first = page + u16(x, page + 2);
    if (u16(x, page) >= 2 && first + 8 <= page + kPage && u32(x, first) == 0) return page;
  }
  return 0;
}

std::vector<Shape> index_shapes() {
  auto index = [](std::string name, std::function<Spoiled(const std::string&, Rng&)> make) {
    return Shape{std::move(name), FileKind::Index, Outcome::IndexBuiltAgain, std::move(make)};
  };
  return {
      index("missing",
            [](const std::string&, Rng&) {
              return Spoiled{std::nullopt, [](const std::string& path) { std::remove(path.c_str()); }};
            }),
      index("an empty file", [](const std::string&, Rng&) { return bytes(""); }),
      index("cut inside its header",
            [](const std::string& x, Rng& rng) { return bytes(x.substr(0, pick(rng, 1, kPage - 1))); }),
      index("a header and no root page", [](const std::string& x, Rng&) { return bytes(x.substr(0, kPage)); }),
      index("garbage after a readable header",
            [](const std::string& x, Rng& rng) {
              return bytes(x.substr(0, kPage) + garbage(rng, std::max(x.size(), 2 * kPage) - kPage));
            }),
      index("garbage throughout", [](const std::string& x, Rng& rng) { return bytes(garbage(rng, x.size())); }),
      index("cut at a page inside the tree",
            [](const std::string& x, Rng& rng) {
              if (x.size() < 3 * kPage) return not_applicable();
              return bytes(x.substr(0, x.size() - kPage * pick(rng, 1, x.size() / kPage - 2)));
            }),
      index("cut inside a page",
            [](const std::string& x, Rng& rng) { return bytes(x.substr(0, x.size() - pick(rng, 1, kPage - 1))); }),
      index("root page offset outside the file",
            [](const std::string& x, Rng& rng) {
              std::string b = x;
              put32(b, 4, static_cast<uint32_t>(x.size() + kPage * pick(rng, 0, 100)));
              return bytes(b);
            }),
      index("the signature of a conditional index",
            [](const std::string& x, Rng&) {
              std::string b = x;
              put16(b, 0, 7);
              return bytes(b);
            }),
      index("a key length of 0",
            [](const std::string& x, Rng&) {
              std::string b = x;
              put16(b, 14, 0);
              return bytes(b);
            }),
      index("a key naming no field of the table",
            [](const std::string& x, Rng&) {
              std::string b = x;
              const std::string expr = "NEMA_POLJA_";
              std::memset(&b[22], 0, 256);
              std::memcpy(&b[22], expr.data(), expr.size());
              return bytes(b);
            }),
      index("an update cut short",
            [](const std::string& x, Rng&) {
              std::string b = x;
              b.replace(568, 4, "UPDT");
              return bytes(b);
            }),
      index("built for another table",
            [](const std::string& x, Rng& rng) {
              std::string b = x;
              put32(b, 1016, static_cast<uint32_t>(rng()) | 1);  // after the tag "TGEN"
              return bytes(b);
            }),
      index("entries out of order",
            [](const std::string& x, Rng&) {
              const size_t page = leaf_with_two(x);
              if (page == 0) return not_applicable();
              std::string b = x;
              const size_t key_length = u16(x, 14);
              const size_t first = page + u16(x, page + 2) + 8, second = page + u16(x, page + 4) + 8;
              if (b.compare(first, key_length, b, second, key_length) == 0) return not_applicable();
              std::string key = b.substr(first, key_length);
              b.replace(first, key_length, b.substr(second, key_length));
              b.replace(second, key_length, key);
              return bytes(b);
            }),
      index("an entry past the table's end",
            [](const std::string& x, Rng& rng) {
              const size_t page = leaf_with_two(x);
              if (page == 0) return not_applicable();
              std::string b = x;
              put32(b, page + u16(x, page + 2) + 4, static_cast<uint32_t>(1000000 + pick(rng, 0, 1000)));
              return bytes(b);
            }),
  };
}

// KASA.INI with the store code or the register number (the seed's pick)
// changed by `change`.
std::string with_code(const std::string& s, Rng& rng, const std::function<std::string(std::string)>& change) {
  const std::string key = pick(rng, 0, 1) ? "cObjekat_Kase=" : "cBroj_Kase=";
  const size_t at = s.find(key) + key.size();
  const size_t end = s.find_first_of("\r\n", at);
  std::string b = s;
  b.replace(at, end - at, change(s.substr(at, end - at)));
  return b;
}

// Settings files: the bytes a crash, a disk or another program leaves, and
// what may stand in a file's place.
std::vector<Shape> settings_shapes() {
  auto damaged = [](std::string name, std::function<Spoiled(const std::string&, Rng&)> make) {
    return Shape{std::move(name), FileKind::Settings, Outcome::SettingsDamaged, std::move(make)};
  };
  auto instead = [](std::string name, Outcome outcome, std::function<void(const std::string& path)> make) {
    return Shape{std::move(name), FileKind::Settings, outcome,
                 [make](const std::string&, Rng&) { return Spoiled{std::nullopt, make}; }};
  };
  auto refused = [&](std::string name, std::function<void(const std::string& path)> make) {
    return instead(std::move(name), Outcome::SettingsRefused, std::move(make));
  };
  // INI files only: USER.TMP is no INI file.
  auto ini_bytes = [](std::string name, Outcome outcome, std::function<std::string(const std::string&, Rng&)> make) {
    return Shape{std::move(name), FileKind::Settings, outcome, [make](const std::string& s, Rng& rng) {
                   return s.find('[') == std::string::npos ? not_applicable() : bytes(make(s, rng));
                 }};
  };
  // KASA.INI only: the file that names the register.
  auto kasa_ini_bytes = [](std::string name, std::function<std::string(const std::string&, Rng&)> make) {
    return Shape{std::move(name), FileKind::Settings, Outcome::IdentityKept, [make](const std::string& s, Rng& rng) {
                   return s.find("cObjekat_Kase=") == std::string::npos || s.find("cBroj_Kase=") == std::string::npos
                              ? not_applicable()
                              : bytes(make(s, rng));
                 }};
  };
  auto linked = [](const std::string& target, const std::string& path) {
    std::remove(path.c_str());
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0) << path;
  };
  return {
      damaged("an empty file", [](const std::string&, Rng&) { return bytes(""); }),
      // KASA.INI before its device code's value: cut after it, the file
      // still names its device and loads with the keys it has.
      damaged("cut short",
              [](const std::string& s, Rng& rng) {
                const size_t device = s.find("cFP=");
                return bytes(s.substr(0, pick(rng, 1, device == std::string::npos ? s.size() - 1 : device + 4)));
              }),
      damaged("garbage", [](const std::string&, Rng& rng) { return bytes(garbage(rng, pick(rng, 1, 3000))); }),
      damaged("NUL bytes inside",
              [](const std::string& s, Rng& rng) {
                std::string b = s;
                for (size_t n = pick(rng, 1, 3); n > 0; --n) b[pick(rng, 0, b.size() - 1)] = '\0';
                return bytes(b);
              }),
      Shape{"larger than 1 MiB", FileKind::Settings, Outcome::SettingsRefused,
            [](const std::string& s, Rng&) {
              return bytes(s + "\r\n;" + std::string(rt::kSettingsFileLimit, 'x') + "\r\n");
            }},
      refused("a FIFO", [](const std::string& path) {
        std::remove(path.c_str());
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
      }),
      refused("a folder", [](const std::string& path) {
        std::remove(path.c_str());
        ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
      }),
      refused("a link to nothing", [linked](const std::string& path) { linked(path + ".nowhere", path); }),
      refused("a link to /dev/zero", [linked](const std::string& path) { linked("/dev/zero", path); }),
      instead("a link to a file", Outcome::ReadThrough,
              [linked](const std::string& path) {
                std::filesystem::rename(path, path + ".real");
                linked(path + ".real", path);
              }),
      // An editor's "UTF-8": the mark at the head, read as UTF-8.
      ini_bytes("saved as UTF-8 with its mark", Outcome::ReadThrough,
                [](const std::string& s, Rng&) { return std::string(ini::kUtf8Mark) + rt::cp1250_to_utf8(s); }),
      ini_bytes("saved as UTF-8 with a letter Windows-1250 lacks", Outcome::SettingsDamaged,
                [](const std::string& s, Rng& rng) {
                  std::string b = rt::cp1250_to_utf8(s);
                  b.insert(pick(rng, 0, b.size()), "Ж");
                  return std::string(ini::kUtf8Mark) + b;
                }),
      // Identity lines the start cannot take in: a control byte, a tab or a
      // lone CR in a code, a code missing, blank or cut at the file's end.
      kasa_ini_bytes("a control byte in a code",
                [](const std::string& s, Rng& rng) {
                  return with_code(s, rng, [&rng](std::string code) {
                    int c = static_cast<int>(pick(rng, 0, 0x1F));
                    if (c == '\t' || c == '\r' || c == '\n') c = 0x7F;
                    code.insert(pick(rng, 0, code.size()), 1, static_cast<char>(c));
                    return code;
                  });
                }),
      kasa_ini_bytes("a tab inside a code",
                [](const std::string& s, Rng& rng) {
                  return with_code(s, rng, [](std::string code) { return code.insert(1, "\t"); });
                }),
      kasa_ini_bytes("a lone CR inside a code",
                [](const std::string& s, Rng& rng) {
                  return with_code(s, rng, [](std::string code) { return code.insert(1, "\r"); });
                }),
      kasa_ini_bytes("a code blank",
                [](const std::string& s, Rng& rng) { return with_code(s, rng, [](const std::string&) { return ""; }); }),
      kasa_ini_bytes("a code missing",
                [](const std::string& s, Rng& rng) {
                  std::string b = s;
                  const std::string key = pick(rng, 0, 1) ? "cObjekat_Kase=" : "cBroj_Kase=";
                  const size_t at = b.find(key);
                  b.erase(at, b.find('\n', at) + 1 - at);
                  return b;
                }),
      kasa_ini_bytes("the register number cut at the file's end",
                [](const std::string& s, Rng& rng) {
                  // [KASA_CFG] moved last, so the file cut in it still names its device.
                  std::string b = s;
                  const size_t at = b.find("cBroj_Kase=");
                  const std::string line = b.substr(at, b.find('\n', at) + 1 - at);
                  b.erase(at, line.size());
                  b += "[KASA_CFG]\r\n" + line;
                  return b.substr(0, b.size() - line.size() + pick(rng, 1, line.find('=') + 2));
                }),
      Shape{"a store code that names no tables", FileKind::Settings, Outcome::FallBack,
            [](const std::string& s, Rng&) {
              const std::string key = "cObjekat_Kase=";
              const size_t at = s.find(key);
              if (at == std::string::npos) return not_applicable();
              std::string b = s;
              b.replace(at + key.size(), 2, "77");
              return bytes(b);
            }},
  };
}

std::vector<Shape> layout_shapes();
std::optional<size_t> some_field(const std::string& t, Rng& rng, bool n_only);
std::vector<std::string> needed_fields(const std::string& table);
std::vector<::tables::FieldInfo> header_record(const std::string& t);
// ---- Special files and rows past the count ----
//
// A FIFO where a table or an index should be, or a link to one (in the data
// folder, so the matrix sees it kept): the table gets its box, the index is
// built again as a regular file; no open waits on the FIFO. And a table whose
// header counts one record less than it holds: a record with content past
// the count (an exclusive writer's append a crash kept from its count) is
// taken in and said, a blank one (a killed shared append's) or a part of one
// is cut.

void make_fifo(const std::string& path) {
  std::remove(path.c_str());
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
}

void link_to_fifo(const std::string& path) {
  const std::string fifo = path + ".fifo";
  make_fifo(fifo);
  std::remove(path.c_str());
  ASSERT_EQ(::symlink(fifo.c_str(), path.c_str()), 0) << path;
}

std::vector<Shape> special_file_shapes() {
  std::vector<Shape> out;
  for (const FileKind kind : {FileKind::Table, FileKind::Index}) {
    const Outcome outcome = kind == FileKind::Table ? Outcome::TableRefused : Outcome::IndexBuiltAgain;
    out.push_back({"a FIFO", kind, outcome, [](const std::string&, Rng&) { return Spoiled{std::nullopt, make_fifo}; }});
    out.push_back({"a link to a FIFO", kind, outcome, [](const std::string&, Rng&) {
                     return Spoiled{std::nullopt, link_to_fifo};
                   }});
  }
  return out;
}

// The table's bytes with its count set to n and its rows followed by tail
// instead of the end mark.
std::string counted(const std::string& t, size_t n, const std::string& tail) {
  std::string b = t.substr(0, header_length(t) + record_count(t) * record_length(t)) + tail;
  put32(b, 4, static_cast<uint32_t>(n));
  return b;
}

std::vector<Shape> uncounted_row_shapes() {
  const std::string end(1, '\x1A');
  auto blank = [](const std::string& t) { return std::string(record_length(t), ' '); };
  return {
      {"a count one short with a whole record past it", FileKind::Table, Outcome::RowsTakenIn,
       [end](const std::string& t, Rng&) {
         if (record_count(t) == 0) return not_applicable();
         return bytes(counted(t, record_count(t) - 1, end));
       }},
      {"a count one short with a whole record, a blank one and part of one past it", FileKind::Table,
       Outcome::RowsTakenIn,
       [blank](const std::string& t, Rng& rng) {
         if (record_count(t) == 0) return not_applicable();
         return bytes(
             counted(t, record_count(t) - 1, blank(t) + blank(t).substr(0, pick(rng, 1, record_length(t) - 1))));
       }},
      {"a count one short with a blank record past it", FileKind::Table, Outcome::RowCut,
       [blank, end](const std::string& t, Rng&) { return bytes(counted(t, record_count(t), blank(t) + end)); }},
      // Bytes that are no records: another program's note, two rows long
      // with no end mark; rows of another table of the folder; a copy of the
      // last record with letters in one of its number fields.
      {"a text note past the count", FileKind::Table, Outcome::BytesKept,
       [](const std::string& t, Rng&) {
         const std::string line = "Napomena: stanje provereno rucno, ne menjati.\r\n";
         std::string note;
         while (note.size() < 2 * record_length(t)) note += line;
         return bytes(counted(t, record_count(t), note.substr(0, 2 * record_length(t))));
       }},
      {"rows of another table past the count", FileKind::Table, Outcome::BytesKept,
       [](const std::string&, Rng& rng) {
         const uint32_t choice = static_cast<uint32_t>(rng());
         return Spoiled{std::nullopt, [choice](const std::string& path) {
                          const std::string folder = path.substr(0, path.rfind('/'));
                          const std::string t = tables::ntx::testing::read_bytes(path);
                          std::vector<std::string> donors;
                          for (const Target& d : targets()) {
                            if (d.kind != FileKind::Table) continue;
                            const std::string b = tables::ntx::testing::read_bytes(folder + "/" + d.file);
                            if (record_length(b) != record_length(t) && record_count(b) >= 3) donors.push_back(b);
                          }
                          ASSERT_FALSE(donors.empty());
                          const std::string& donor = donors[choice % donors.size()];
                          // Its rows as a shop fills them: names and places in its texts.
                          std::string rows = donor.substr(header_length(donor), 3 * record_length(donor));
                          for (size_t at = 32; donor[at] != '\x0D'; at += 32) {
                            const size_t width = static_cast<unsigned char>(donor[at + 16]);
                            if (donor[at + 11] != 'C' || width < 3) continue;
                            for (size_t r = 0; r < 3; ++r)
                              for (size_t i = 0; i < width; ++i)
                                rows[r * record_length(donor) + field_offset(donor, at) + i] = "BEOGRAD KNEZ "[i % 13];
                          }
                          tables::ntx::testing::write_bytes(path, counted(t, record_count(t), rows + '\x1A'));
                        }};
       }},
      {"a record with letters in a number field past the count", FileKind::Table, Outcome::BytesKept,
       [](const std::string& t, Rng& rng) {
         const std::optional<size_t> at = some_field(t, rng, true);
         if (!at || record_count(t) == 0) return not_applicable();
         const size_t last = header_length(t) + (record_count(t) - 1) * record_length(t);
         std::string row = t.substr(last, record_length(t));
         const size_t width = static_cast<unsigned char>(t[*at + 16]);
         row.replace(field_offset(t, *at), width, std::string("x12.5ab").substr(0, std::min<size_t>(width, 7)));
         return bytes(counted(t, record_count(t), row + '\x1A'));
       }},
  };
}

// ---- Tables other programs saved ----
//
// Another program that saves a whole table (a spreadsheet, a scripting
// language's DBF library) may add a field of its own, and writes an empty
// number as it likes: the register reads such a table as it is, and builds
// its indexes again (the save left no generation in it).

// Runs an independent writer over the table at path; the test fails when it does.
void rewrite_with(const std::vector<std::string>& argv) {
  const testkit::RunResult r = testkit::run(argv);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
}

// python3-dbf adds a memo field in place (and leaves a backup beside it).
constexpr const char* kAddMemo = R"(
import sys, dbf
t = dbf.Table(sys.argv[1])
t.open(dbf.READ_WRITE)
t.add_fields('XM_ M')
t.close()
)";

// Perl XBase writes the table anew with a float field more.
constexpr const char* kAddFloat = R"(
use strict; use XBase;
my ($path) = @ARGV;
my $old = XBase->new(name => $path, ignorememo => 1) or die XBase->errstr;
my @rows = map { [ $old->get_record($_) ] } 0 .. $old->last_record;
my @names = $old->field_names; my @types = $old->field_types;
my @lengths = $old->field_lengths; my @decimals = $old->field_decimals;
$old->close;
my $tmp = "$path.new.dbf";
my $new = XBase->create(name => $tmp, field_names => [@names, 'XF_'], field_types => [@types, 'F'],
  field_lengths => [@lengths, 12], field_decimals => [@decimals, 3]) or die XBase->errstr;
for my $i (0 .. $#rows) {
  my ($deleted, @values) = @{$rows[$i]};
  $new->set_record($i, @values, undef) or die $new->errstr;
  $new->delete_record($i) if $deleted;
}
$new->close;
rename $tmp, $path or die "rename: $!";
)";

std::vector<Shape> saved_elsewhere_shapes() {
  auto saved = [](std::string name, std::function<void(const std::string& path, Rng& rng)> make) {
    return Shape{std::move(name), FileKind::Table, Outcome::SavedElsewhere,
                 [make](const std::string&, Rng& rng) {
                   if (testkit::missing_readers()) return not_applicable();
                   const uint32_t seed = static_cast<uint32_t>(rng());
                   return Spoiled{std::nullopt, [make, seed](const std::string& path) {
                                    Rng own(seed);
                                    make(path, own);
                                  }};
                 }};
  };
  return {
      saved("saved with a memo field more",
            [](const std::string& path, Rng&) {
              rewrite_with({"/usr/bin/python3", "-c", kAddMemo, path});
            }),
      saved("saved with a float field more",
            [](const std::string& path, Rng&) { rewrite_with({"/usr/bin/perl", "-e", kAddFloat, path}); }),
      // Three writers of other makers write an empty number as asterisks
      // over the width: in a number field no index keys on, in every record,
      // the table saved whole (no generation, no code-page mark).
      saved("saved with asterisks for the empty numbers of a field",
            [](const std::string& path, Rng& rng) {
              std::string t = tables::ntx::testing::read_bytes(path);
              const std::vector<std::string> mirror = needed_fields("KASA.DBF");
              std::vector<size_t> numbers;
              for (size_t i = 0; i < field_count(t); ++i) {
                const size_t at = 32 + 32 * i;
                const std::string name = header_record(t)[i].name;
                if (t[at + 11] == 'N' && std::find(mirror.begin(), mirror.end(), name) == mirror.end())
                  numbers.push_back(at);
              }
              ASSERT_FALSE(numbers.empty());
              const size_t at = numbers[pick(rng, 0, numbers.size() - 1)];
              const size_t width = static_cast<unsigned char>(t[at + 16]);
              for (size_t r = 0; r < record_count(t); ++r)
                t.replace(header_length(t) + r * record_length(t) + field_offset(t, at), width, std::string(width, '*'));
              t.replace(20, 8, 8, '\0');
              t[29] = '\0';
              tables::ntx::testing::write_bytes(path, t);
            }),
  };
}

// ---- Tables changed in place by other programs ----
//
// A general-purpose DBF tool changes a table where it lies and leaves the
// NTX files beside it alone: a row appended (Perl XBase; the count raised),
// or a row deleted and the table packed with a row appended after it
// (python3-dbf, then Perl XBase; the count and the header's bytes 20..27
// as they were, so nothing in the header tells of it).

// Whether the table has indexes of the register (a change in place of one
// without any costs nothing).
bool has_indexes(const std::string& table) {
  for (const Target& t : targets())
    if (t.kind == FileKind::Index && t.table == table) return true;
  return false;
}

// Appends a copy of the table's last row with Perl XBase: a row of content
// that no builder purges.
void append_copy_of_last_row(const std::string& path) {
  const testkit::RunResult r =
      testkit::run({"/usr/bin/perl", "-MXBase", "-e",
                    "my $t = XBase->new(name => $ARGV[0], ignorememo => 1) or die XBase->errstr;"
                    "my @r = $t->get_record($t->last_record); shift @r;"
                    "$t->set_record($t->last_record + 1, @r) or die $t->errstr; $t->close;",
                    path});
  ASSERT_EQ(r.status, 0) << path << ": " << r.err;
}

std::vector<Shape> in_place_shapes() {
  auto in_place = [](std::string name, Outcome outcome, std::function<void(const std::string&, uint32_t)> change) {
    return Shape{std::move(name), FileKind::Table, outcome, [change](const std::string& t, Rng& rng) {
                   if (testkit::missing_writers() || record_count(t) < 3) return not_applicable();
                   const uint32_t which = static_cast<uint32_t>(pick(rng, 1, record_count(t) - 1));
                   return Spoiled{std::nullopt, [change, which](const std::string& path) {
                                    if (!has_indexes(std::filesystem::path(path).filename().string())) return;
                                    change(path, which);
                                  }};
                 }};
  };
  return {
      in_place("a row appended in place, no index touched", Outcome::AppendedInPlace,
               [](const std::string& path, uint32_t) { append_copy_of_last_row(path); }),
      in_place("packed in place with one row appended, the count kept", Outcome::PackedInPlace,
               [](const std::string& path, uint32_t which) {
                 testkit::mark_deleted_elsewhere(path, {static_cast<int>(which)}, true);
                 append_copy_of_last_row(path);
               }),
  };
}

std::vector<Shape> shapes() {
  std::vector<Shape> out = table_shapes();
  for (Shape& s : index_shapes()) out.push_back(std::move(s));
  for (Shape& s : settings_shapes()) out.push_back(std::move(s));
  for (Shape& s : layout_shapes()) out.push_back(std::move(s));
  for (Shape& s : special_file_shapes()) out.push_back(std::move(s));
  for (Shape& s : uncounted_row_shapes()) out.push_back(std::move(s));
  for (Shape& s : in_place_shapes()) out.push_back(std::move(s));
  for (Shape& s : saved_elsewhere_shapes()) out.push_back(std::move(s));
  return out;
}

uint32_t seed() { return testkit::seed_from_env("KASA_DAMAGE_SEED", 54u); }

// ---- The fixture ----

// A start that does not end (an open that waits on a FIFO) ends the test
// process with the case's name instead of holding CTest up to its time-out.
// A hang detector, never a timing: a start takes well under a second.
class StartBound {
 public:
  static constexpr unsigned kSeconds = 120;
  explicit StartBound(const std::string& what) {
    std::snprintf(what_, sizeof what_, "the start did not end within %u s: %s\n", kSeconds, what.c_str());
    struct sigaction hung {};
    hung.sa_handler = [](int) {
      (void)!::write(2, what_, std::strlen(what_));
      ::_exit(1);
    };
    ::sigaction(SIGALRM, &hung, &before_);
    ::alarm(kSeconds);
  }
  ~StartBound() {
    ::alarm(0);
    ::sigaction(SIGALRM, &before_, nullptr);
  }
  StartBound(const StartBound&) = delete;
  StartBound& operator=(const StartBound&) = delete;

 private:
  static inline char what_[512];
  struct sigaction before_ {};
};

class StartDamage : public test::RegisterFolder {
 protected:
  // The default database, register 02 of store 05 set up beside it, rows in
  // every table (enough for index trees of several pages), indexes built.
  void SetUp() override {
    RegisterFolder::SetUp();
    // Another program's hold is waited for this long before it is told.
    rt::set_lock_limit_ms(100);
    // The serial settings as the driver writes them (it is not loaded here).
    tables::ntx::testing::write_bytes(program_ + "/ComPort.INI",
                                      "[FP]\r\ncfp=POST\r\n[POST]\r\nnComPort=1\r\nnBaudRate=19200\r\n");
    answers({"1"});
    rt::invoke(&settings::store::KASA_INIT_INI, {});
    ASSERT_THROW(rt::invoke(&KASA, {}), rt::ProgramEnd);
    ASSERT_TRUE(ini::INI_WRITE("C", "KASA_CFG", "cObjekat_Kase", "05", program_ + "/KASA.INI"));
    ASSERT_TRUE(ini::INI_WRITE("C", "KASA_CFG", "cBroj_Kase", "02", program_ + "/KASA.INI"));
    answers({"Y", "1"});
    ASSERT_THROW(rt::invoke(&FORMIRAJ_DBF_NTX_KASE, {}), rt::ProgramEnd);
    Rng rng(seed());
    for (const char* table : {"KASA_02.DBF", "KASO_02.DBF", "KBON_02.DBF", "KBLOK_02.DBF", "KROBA_05.DBF", "KUP.DBF",
                              "KUPCI.DBF", "KUPCI_OS.DBF"})
      fill(table, table == std::string("KBON_02.DBF") ? 3 : 120, rng);
    answers({});
    rt::invoke(&KASA_NTX, {});
    ASSERT_TRUE(ui_log().empty()) << transcript();
    answers({});
    ASSERT_FALSE(start()) << transcript();
    for (const ui::LogEntry& e : ui_log()) ASSERT_NE(e.kind, Kind::Box) << transcript();
    whole_ = files();
  }

  // Rows of digits and dates: no code the builders purge.
  static void fill(const std::string& table, int rows, Rng& rng) {
    ::tables::KeepSelection keep;
    ASSERT_TRUE(::tables::use(table, {.exclusive = true, .new_area = true}).ok()) << table;
    const std::vector<::tables::FieldInfo> fields = ::tables::dbstruct();
    for (int r = 0; r < rows; ++r) {
      ASSERT_TRUE(::tables::append_blank().ok());
      for (const ::tables::FieldInfo& f : fields) {
        if (f.type == 'C') {
          std::string text;
          for (int i = 0; i < std::min(f.width, 8); ++i) text += static_cast<char>('0' + rng() % 10);
          ASSERT_TRUE(::tables::replace(f.name, text).ok()) << f.name;
        } else if (f.type == 'D') {
          ASSERT_TRUE(::tables::replace(f.name, rt::Date::from_ymd(2026, 1 + static_cast<int>(rng() % 12),
                                                                     1 + static_cast<int>(rng() % 28)))
                          .ok());
        }
      }
    }
    ASSERT_TRUE(::tables::close_area().ok());
  }

  // The start as the host runs it, up to the operator's name; true when it
  // ended the program.
  bool start() {
    const StartBound bound(case_);
    try {
      rt::invoke(&settings::store::KASA_INIT_INI, {});
      rt::invoke(&KASA, {});
      rt::invoke(&settings::store::KASA_INIT, {});
      rt::invoke(&setup::XKASIR, {});
    } catch (const rt::ProgramEnd&) {
      return true;
    }
    return false;
  }

  // Each file's bytes; a link is told with its target, anything but a file
  // by its kind (never opened).
  Files files() const {
    namespace fs = std::filesystem;
    Files out;
    for (const char* folder : {"data", "program"})
      for (const auto& e : fs::directory_iterator(root_ + "/" + folder)) {
        const std::string key = std::string(folder) + "/" + e.path().filename().string();
        std::string& entry = out[key];
        if (e.is_symlink()) entry = "<link to " + fs::read_symlink(e.path()).string() + ">";
        if (e.is_regular_file())
          entry += tables::ntx::testing::read_bytes(e.path().string());
        else if (!e.is_symlink())
          entry = "<kind " + std::to_string(static_cast<int>(e.status().type())) + ">";
      }
    return out;
  }

  // Where a target lies, as files() names it: the settings files in the
  // program folder under the spelling the start gave them.
  std::string key_of(const Target& t) const {
    if (t.kind != FileKind::Settings) return "data/" + t.file;
    for (const auto& [key, b] : whole_)
      if (rt::equal_ignoring_case(key, "program/" + t.file)) return key;
    return "program/" + t.file;
  }

  void restore() {
    (void)::tables::close_all();
    for (const char* folder : {"data", "program"})
      for (const auto& e : std::filesystem::directory_iterator(root_ + "/" + folder))
        std::filesystem::remove_all(e.path());
    for (const auto& [name, b] : whole_) tables::ntx::testing::write_bytes(root_ + "/" + name, b);
  }

  Files whole_;
  std::string case_ = "setting up";  // the case a start that does not end is named by
};

// The indexes the start said it builds again.
std::set<std::string> said(const std::vector<ui::LogEntry>& log) {
  std::set<std::string> out;
  for (const ui::LogEntry& e : log) {
    if (e.kind != Kind::Wait) continue;
    size_t end = e.title.find(".NTX");
    if (end == std::string::npos) continue;
    size_t begin = e.title.rfind(' ', end);
    out.insert(e.title.substr(begin + 1, end + 4 - begin - 1));
  }
  return out;
}

// A table's bytes but for the date of its last change and its generation,
// which a build that packs it writes anew.
std::string table_rows(std::string b) {
  if (b.size() >= 28) {
    b.replace(1, 3, 3, '\0');
    b.replace(20, 8, 8, '\0');
  }
  return b;
}

struct Case {
  const Target& target;
  const Shape& shape;
  bool ended;
  const std::vector<ui::LogEntry>& log;
  const Files& spoiled;  // the folders as the shape left them
  const Files& after;
  std::string transcript;
  std::string key;   // the target as files() names it
  std::string path;  // and its full path
  std::string data_folder;
  // Starts once more: empty when that start ran through without a box.
  std::function<std::string()> next_start;
  // Starts once more: what that start showed (it must not end the program).
  std::function<std::vector<ui::LogEntry>()> start_again = nullptr;
};

std::vector<const ui::LogEntry*> boxes(const std::vector<ui::LogEntry>& log) {
  std::vector<const ui::LogEntry*> out;
  for (const ui::LogEntry& e : log)
    if (e.kind == Kind::Box) out.push_back(&e);
  return out;
}

// The last line of the box of a start that keeps the register's identity.
const std::string kIdentityKept = "Ništa nije promenjeno. Ispravite fajl i ponovo pokrenite program."_w;

std::string text_of(const ui::LogEntry& e) {
  std::string t = e.title;
  for (const std::string& l : e.lines) t += "|" + l;
  return t;
}

void expect_unchanged(const Case& c, const std::set<std::string>& except = {}) {
  for (const auto& [name, b] : c.spoiled) {
    if (except.count(name) || (name == "data/KASA.DBF" && c.target.file != "KASA.DBF")) continue;
    auto it = c.after.find(name);
    if (it == c.after.end()) {
      ADD_FAILURE() << name << " is gone";
      continue;
    }
    if (name.ends_with(".DBF") ? table_rows(it->second) != table_rows(b) : it->second != b)
      ADD_FAILURE() << name << " changed without a word";
  }
}

void expect_layout_outcome(const Case& c);
// ---- Rows past the count: what the start owes them ----

// The table of a shape with rows past its count as the start must leave
// it: its count raised by `taken`, the rows taken in kept byte for byte,
// what lay after them cut, and the end mark after the rows.
std::string settled(const std::string& spoiled, size_t taken) {
  const size_t n = record_count(spoiled) + taken;
  std::string b = spoiled.substr(0, header_length(spoiled) + n * record_length(spoiled)) + '\x1A';
  put32(b, 4, static_cast<uint32_t>(n));
  return b;
}

void expect_rows_settled(const Case& c, size_t taken) {
  EXPECT_FALSE(c.ended) << c.transcript;
  const std::string expected = settled(c.spoiled.at(c.key), taken);
  EXPECT_EQ(table_rows(c.after.at(c.key)), table_rows(expected)) << "the table as the start left it";
  // python3-dbfread reads up to the end mark: every row it finds is
  // counted, and each holds the bytes it had.
  const testkit::TableRead read = testkit::read_table(c.path, testkit::TableValues::Stored);
  ASSERT_EQ(read.records.size(), record_count(expected));
  for (size_t i = 0; i < read.records.size(); ++i) {
    std::string row(read.records[i].deleted ? "*" : " ");
    for (const std::string& v : read.records[i].values) row += v;
    EXPECT_EQ(row, expected.substr(header_length(expected) + i * record_length(expected), record_length(expected)))
        << "record " << i + 1;
  }
  const std::vector<const ui::LogEntry*> shown = boxes(c.log);
  const std::set<std::string> told = said(c.log);
  std::set<std::string> rebuilt = {c.key};
  if (taken == 0) {
    EXPECT_TRUE(shown.empty()) << c.transcript;
    EXPECT_TRUE(told.empty()) << c.transcript;
  } else {
    ASSERT_EQ(shown.size(), 1u) << c.transcript;
    EXPECT_EQ(shown[0]->detail, "info");
    EXPECT_EQ(text_of(*shown[0]), "TABELA|U tabelu " + c.target.file +
                                      " vraćeni su zapisi koje zaglavlje nije brojalo.|Broj vraćenih zapisa: "_w +
                                      std::to_string(taken));
    // The indexes built before lack the record's key: all built again.
    for (const Target& t : targets()) {
      if (t.kind != FileKind::Index || t.table != c.target.file) continue;
      EXPECT_TRUE(told.count(t.file)) << t.file << " not built again: " << c.transcript;
      for (const std::string& g : t.group) rebuilt.insert("data/" + g);
    }
  }
  expect_unchanged(c, rebuilt);
  for (const Target& t : targets()) {
    if (t.kind != FileKind::Index) continue;
    EXPECT_EQ(::tables::index_condition(t.table, t.file), ::tables::IndexState::Fits) << t.file;
  }
  EXPECT_EQ(c.next_start(), "");
}

// ---- Tables changed in place: what the start and the look-ups owe them ----

// Seeks the key of every record of the table through each of its indexes,
// the table open shared as the sales screen opens it. A look-up that lands
// on a record holding another key fails the test; so does one that finds
// nothing unless may_miss. Returns the look-ups refused (an index found not
// fitting its table, or already marked so).
int look_up_every_record(const std::string& table, bool may_miss) {
  int refused = 0;
  for (const Target& t : targets()) {
    if (t.kind != FileKind::Index || t.table != table) continue;
    ::tables::KeepSelection keep;
    if (!::tables::use(table, {.alias = "LOOKUP", .exclusive = false, .new_area = true, .indexes = {t.file}}).ok()) {
      ++refused;
      ::tables::set_neterr(false);
      continue;
    }
    const uint32_t count = ::tables::reccount();
    for (uint32_t n = 1; n <= count; ++n) {
      if (!::tables::go_to(n).ok()) {
        ADD_FAILURE() << table << ": record " << n << " cannot be read";
        break;
      }
      const ::tables::ntx::KeyExpr& expr = ::tables::area().order_file(1)->expr();
      const std::string key = expr.eval(::tables::area().record(), n);
      if (!::tables::seek(rt::Value(key)).ok()) {
        ++refused;
        continue;
      }
      if (!::tables::found()) {
        EXPECT_TRUE(may_miss) << t.file << ": the key of record " << n << " is not found";
        continue;
      }
      EXPECT_EQ(expr.eval(::tables::area().record(), ::tables::recno()), key)
          << t.file << ": the key of record " << n << " gave record " << ::tables::recno();
    }
    (void)::tables::close_area();
  }
  return refused;
}

void expect_in_place(const Case& c) {
  EXPECT_FALSE(c.ended) << c.transcript;
  EXPECT_TRUE(boxes(c.log).empty()) << c.transcript;
  if (!has_indexes(c.target.file)) {
    expect_unchanged(c);
    return;
  }
  const std::set<std::string> told = said(c.log);
  std::set<std::string> rebuilt;
  for (const Target& t : targets()) {
    if (t.kind != FileKind::Index) continue;
    if (t.table == c.target.file && c.shape.outcome == Outcome::AppendedInPlace) {
      EXPECT_TRUE(told.count(t.file)) << t.file << " lacks the row and was not built again: " << c.transcript;
    }
    if (told.count(t.file))
      for (const std::string& g : t.group) rebuilt.insert("data/" + g);
  }
  // The rows stay as the other program left them (a build packs, and the
  // changed table holds no row marked deleted).
  expect_unchanged(c, rebuilt);
  if (c.shape.outcome == Outcome::AppendedInPlace) {
    for (const Target& t : targets()) {
      if (t.kind != FileKind::Index) continue;
      EXPECT_EQ(::tables::index_condition(t.table, t.file), ::tables::IndexState::Fits) << t.file;
    }
    EXPECT_EQ(look_up_every_record(c.target.file, false), 0);
    EXPECT_EQ(c.next_start(), "");
    return;
  }
  // Packed in place: the start has nothing to go by. The look-ups that meet
  // the shifted records refuse them, and mark the index, which the next
  // start builds again, with its group, and says; then every look-up finds
  // its own record. (An index of the group whose look-ups all met a record
  // of their key, among equal keys, is built with the group unmarked.)
  EXPECT_GT(look_up_every_record(c.target.file, true), 0) << "no look-up met a shifted record";
  const std::vector<ui::LogEntry> again = c.start_again();
  EXPECT_TRUE(boxes(again).empty());
  const std::set<std::string> said_again = said(again);
  bool one_said = false;
  for (const Target& t : targets()) {
    if (t.kind != FileKind::Index) continue;
    if (t.table == c.target.file) one_said = one_said || said_again.count(t.file) > 0;
    EXPECT_EQ(::tables::index_condition(t.table, t.file), ::tables::IndexState::Fits) << t.file;
  }
  EXPECT_TRUE(one_said) << "no index was built again after a look-up found it not fitting";
  EXPECT_EQ(look_up_every_record(c.target.file, false), 0);
}

// Bytes past the count that are no records: the whole file kept in a copy
// beside it, which the one box names; only records are taken in (none of
// these shapes holds one), what follows them cut. Every value the
// independent reader parses reads as its type.
//
// Rows of another table may happen to read as this one's records (its
// texts over this one's texts, its dates over dates): those are taken in
// and counted by the box, as any record would be; whatever the box counts,
// each row taken in holds the bytes it had and every value reads as its type.
void expect_bytes_kept(const Case& c) {
  EXPECT_FALSE(c.ended) << c.transcript;
  const std::vector<const ui::LogEntry*> shown = boxes(c.log);
  ASSERT_EQ(shown.size(), 1u) << c.transcript;
  EXPECT_EQ(shown[0]->detail, "info");
  std::string text = text_of(*shown[0]);
  size_t taken = 0;
  const std::string taken_lead = "TABELA|U tabelu " + c.target.file +
                                 " vraćeni su zapisi koje zaglavlje nije brojalo.|Broj vraćenih zapisa: "_w;
  if (text.rfind(taken_lead, 0) == 0) {
    taken = std::stoul(text.substr(taken_lead.size()));
    text = "TABELA" + text.substr(text.find('|', taken_lead.size()));
  }
  EXPECT_TRUE(taken == 0 || c.shape.name == "rows of another table past the count") << text;
  const std::string lead = "TABELA|Sa kraja tabele " + c.target.file +
                           " uklonjeni su bajtovi koji nisu njeni zapisi;|cela tabela je pre toga sačuvana kao "_w;
  ASSERT_EQ(text.rfind(lead, 0), 0u) << text;
  const std::string copy = text.substr(lead.size());
  ASSERT_TRUE(c.after.count("data/" + copy)) << copy;
  EXPECT_EQ(c.after.at("data/" + copy), c.spoiled.at(c.key)) << "the copy holds the table as it was";
  EXPECT_FALSE(c.spoiled.count("data/" + copy)) << "the copy is a new file";
  EXPECT_EQ(table_rows(c.after.at(c.key)), table_rows(settled(c.spoiled.at(c.key), taken)));
  if (!testkit::missing_readers()) {
    const testkit::TableRead read = testkit::read_table(c.path);
    EXPECT_EQ(read.records.size(), record_count(c.spoiled.at(c.key)) + taken);
  }
  std::set<std::string> rebuilt = {c.key};
  for (const Target& t : targets()) {
    if (t.kind != FileKind::Index || t.table != c.target.file) continue;
    EXPECT_EQ(said(c.log).count(t.file), taken > 0 ? 1u : 0u) << t.file << ": " << c.transcript;
    for (const std::string& g : t.group) rebuilt.insert("data/" + g);
  }
  expect_unchanged(c, taken > 0 ? rebuilt : std::set<std::string>{c.key});
  EXPECT_EQ(c.next_start(), "");
}

// A table another program saved whole, with a field more or asterisks for
// its empty numbers: no box, the start goes on, the table's indexes (if it
// has any) built again and said where the writer left no generation in it
// (one that kept it kept the records too), each record as the writer left
// it (the builders' packing aside, which keeps every row here), and the
// next start says nothing.
void expect_read_as_saved(const Case& c) {
  EXPECT_FALSE(c.ended) << c.transcript;
  EXPECT_TRUE(boxes(c.log).empty()) << c.transcript;
  std::set<std::string> rebuilt = {c.key};
  const std::set<std::string> told = said(c.log);
  const bool generation_kept = c.spoiled.at(c.key).substr(20, 8) != std::string(8, '\0');
  for (const Target& t : targets()) {
    if (t.kind != FileKind::Index || t.table != c.target.file) continue;
    EXPECT_EQ(told.count(t.file), generation_kept ? 0u : 1u) << t.file << ": " << c.transcript;
    for (const std::string& g : t.group) rebuilt.insert("data/" + g);
  }
  expect_unchanged(c, rebuilt);
  for (const Target& t : targets()) {
    if (t.kind != FileKind::Index) continue;
    EXPECT_EQ(::tables::index_condition(t.table, t.file), ::tables::IndexState::Fits) << t.file;
  }
  if (testkit::missing_readers()) return;
  // The rows as the writer left them, by python3-dbf, the reader of another
  // maker that reads asterisks as an empty number and a memo field's file.
  // The table as the writer left it, with its memo file, in a folder of its own.
  const std::string folder = c.data_folder + "/../before";
  std::filesystem::create_directories(folder);
  const std::string stem = c.target.file.substr(0, c.target.file.rfind('.'));
  for (const auto& [name, b] : c.spoiled)
    if (name.rfind("data/" + stem + ".", 0) == 0) tables::ntx::testing::write_bytes(folder + name.substr(4), b);
  const std::string before = folder + "/" + c.target.file;
  const char* dump = R"(
import sys, dbf
for path in sys.argv[1:]:
    t = dbf.Table(path, codepage='cp1250')
    t.open(dbf.READ_ONLY)
    for r in t:
        print(dbf.is_deleted(r), [r[f] for f in t.field_names])
    t.close()
    print('--')
)";
  const testkit::RunResult r = testkit::run({"/usr/bin/python3", "-c", dump, before, c.path});
  std::filesystem::remove_all(folder);
  EXPECT_EQ(r.status, 0) << r.err;
  const size_t half = r.out.find("--\n");
  ASSERT_NE(half, std::string::npos) << r.out;
  EXPECT_EQ(r.out.substr(half + 3), r.out.substr(0, half + 3)) << "the rows as the writer left them";
  EXPECT_GT(half, 100u) << r.out;
  EXPECT_EQ(c.next_start(), "");
}

void expect_outcome(const Case& c) {
  const std::vector<const ui::LogEntry*> shown = boxes(c.log);
  switch (c.shape.outcome) {
    case Outcome::NotTheTable:
    case Outcome::ReadRight:
    case Outcome::OtherKey:
      expect_layout_outcome(c);
      break;
    case Outcome::TableRefused: {
      EXPECT_TRUE(c.ended);
      ASSERT_EQ(shown.size(), 1u) << c.transcript;
      EXPECT_EQ(shown[0]->detail, "error") << c.transcript;
      const std::string text = text_of(*shown[0]);
      EXPECT_TRUE(text.find("Tabela je oštećena:"_w) != std::string::npos ||
                  text.find("Tabela se ne može pročitati:"_w) != std::string::npos)
          << text;
      EXPECT_NE(text.find(c.target.file), std::string::npos) << text;
      // The cause in Serbian, whatever the engine found.
      EXPECT_EQ(testkit::english_words(text), std::vector<std::string>{}) << rt::cp1250_to_utf8(text);
      expect_unchanged(c);
      break;
    }
    case Outcome::TableInUse: {
      // An open of this process: no damage, checked by that open; only a
      // step that needs the table alone says it is in use (the receipt
      // headers' layout check, which ends the program, and KASA.DBF's
      // check).
      const bool needed_alone = c.target.file == "KBLOK_02.DBF" || c.target.file == "KASA.DBF";
      EXPECT_EQ(c.ended, c.target.file == "KBLOK_02.DBF") << c.transcript;
      ASSERT_EQ(shown.size(), needed_alone ? 1u : 0u) << c.transcript;
      if (needed_alone) {
        EXPECT_EQ(shown[0]->detail.substr(0, 7), "network") << c.transcript;
      }
      expect_unchanged(c);
      break;
    }
    case Outcome::IndexBuiltAgain: {
      EXPECT_FALSE(c.ended) << c.transcript;
      EXPECT_TRUE(shown.empty()) << c.transcript;
      const std::set<std::string> told = said(c.log);
      EXPECT_TRUE(told.count(c.target.file)) << c.transcript << ::testing::PrintToString(told);
      // Built as a regular file: a link in its place is replaced, its target kept.
      EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(c.path))) << c.path;
      // The builder makes its whole group again, and may pack the tables
      // under it; nothing outside the group is touched.
      std::set<std::string> rebuilt;
      for (const Target& t : targets())
        if (t.kind == FileKind::Index && told.count(t.file))
          for (const std::string& g : t.group) rebuilt.insert("data/" + g);
      expect_unchanged(c, rebuilt);
      for (const Target& t : targets()) {
        if (t.kind != FileKind::Index) continue;
        EXPECT_EQ(::tables::index_condition(t.table, t.file), ::tables::IndexState::Fits) << t.file;
      }
      break;
    }
    case Outcome::SettingsDamaged: {
      if (c.target.file != "KASA.INI") {
        // The operator's record and the serial settings are read as they
        // are; nothing is put in their place.
        EXPECT_FALSE(c.ended) << c.transcript;
        EXPECT_TRUE(shown.empty()) << c.transcript;
        expect_unchanged(c);
        break;
      }
      EXPECT_TRUE(c.ended) << c.transcript;
      ASSERT_EQ(shown.size(), 1u) << c.transcript;
      const std::string text = text_of(*shown[0]);
      EXPECT_EQ(shown[0]->title, "KASA.INI");
      EXPECT_NE(text.find("JE OŠTEĆEN:"_w), std::string::npos) << text;
      const auto codes = testkit::register_identity(c.spoiled.at(c.key));
      if (text.ends_with(kIdentityKept)) {
        // A repair would have put 11 in place of a code a line still names:
        // nothing is written, and the box names such a line.
        EXPECT_FALSE(codes.empty()) << text;
        expect_unchanged(c);
        for (const auto& [name, b] : c.after) EXPECT_FALSE(name.ends_with(".bak")) << name;
        break;
      }
      // The repair keeps each code a line of the file names.
      for (const auto& [key, values] : codes)
        EXPECT_TRUE(values.count(ini::INI_READ("C", "KASA_CFG", key, c.path).text_or(""))) << key << "\n" << text;
      EXPECT_NE(text.find("|" + c.path + ".bak"), std::string::npos) << text;
      // The copy holds the file as it was; nothing else is written, KASA.DBF
      // least of all.
      EXPECT_TRUE(c.after.count(c.key + ".bak") && c.after.at(c.key + ".bak") == c.spoiled.at(c.key));
      EXPECT_EQ(c.after.at("data/KASA.DBF"), c.spoiled.at("data/KASA.DBF"));
      expect_unchanged(c, {c.key});
      EXPECT_EQ(c.next_start(), "");
      break;
    }
    case Outcome::SettingsRefused: {
      EXPECT_TRUE(c.ended) << c.transcript;
      ASSERT_EQ(shown.size(), 1u) << c.transcript;
      const std::string text = text_of(*shown[0]);
      EXPECT_NE(text.find("|" + c.path + "|"), std::string::npos) << text;
      EXPECT_NE(text.find("NE MOŽE SE PROČITATI."_w), std::string::npos) << text;
      expect_unchanged(c);
      for (const auto& [name, b] : c.after) EXPECT_FALSE(name.ends_with(".bak")) << name;
      if (c.target.file == "KASA.INI") {
        EXPECT_EQ(c.after.at("data/KASA.DBF"), c.spoiled.at("data/KASA.DBF"));
      }
      break;
    }
    case Outcome::ReadThrough: {
      EXPECT_FALSE(c.ended) << c.transcript;
      EXPECT_TRUE(shown.empty()) << c.transcript;
      expect_unchanged(c);
      break;
    }
    case Outcome::FallBack: {
      EXPECT_FALSE(c.ended) << c.transcript;
      ASSERT_EQ(shown.size(), 1u) << c.transcript;
      const std::string text = text_of(*shown[0]);
      EXPECT_NE(text.find("= 77|"), std::string::npos) << text;
      EXPECT_NE(text.find(" * tražena u folderu: "_w + c.data_folder + "|"), std::string::npos) << text;
      for (const char* key : {"cObjekat_Kase", "cBroj_Kase"})
        EXPECT_EQ(ini::INI_READ("C", "KASA_CFG", key, c.path).text_or(""), "11") << key;
      // The operator's setting is kept in a copy, which the box names.
      EXPECT_TRUE(text.ends_with("|Prethodni KASA.INI sačuvan je u fajlu|"_w + c.path + ".bak")) << text;
      EXPECT_TRUE(c.after.count(c.key + ".bak") && c.after.at(c.key + ".bak") == c.spoiled.at(c.key));
      expect_unchanged(c, {c.key});
      break;
    }
    case Outcome::IdentityKept: {
      EXPECT_TRUE(c.ended) << c.transcript;
      ASSERT_EQ(shown.size(), 1u) << c.transcript;
      const std::string text = text_of(*shown[0]);
      EXPECT_EQ(shown[0]->title, "KASA.INI");
      EXPECT_NE(text.find("|" + c.path + "|"), std::string::npos) << text;
      EXPECT_TRUE(text.ends_with(kIdentityKept)) << text;
      EXPECT_NE(text.find("|red "), std::string::npos) << text;
      expect_unchanged(c);
      for (const auto& [name, b] : c.after) EXPECT_FALSE(name.ends_with(".bak")) << name;
      EXPECT_EQ(c.after.at("data/KASA.DBF"), c.spoiled.at("data/KASA.DBF"));
      break;
    }
    case Outcome::HeldElsewhere: {
      // Told when the wait ends, told again after "try again", given up.
      EXPECT_TRUE(c.ended) << c.transcript;
      EXPECT_TRUE(shown.empty()) << c.transcript;
      std::vector<const ui::LogEntry*> told;
      for (const ui::LogEntry& e : c.log)
        if (e.kind == Kind::Choice) told.push_back(&e);
      ASSERT_EQ(told.size(), 2u) << c.transcript;
      for (const ui::LogEntry* e : told) {
        EXPECT_EQ(e->detail.substr(0, 7), "network") << c.transcript;
        EXPECT_EQ(e->lines.at(2), c.target.file) << c.transcript;
        EXPECT_EQ(e->buttons, (std::vector<std::string>{"Pokušaj ponovo"_w, "Odustani"})) << c.transcript;
      }
      expect_unchanged(c);
      break;
    }
    case Outcome::RowsTakenIn:
      expect_rows_settled(c, 1);
      break;
    case Outcome::RowCut:
      expect_rows_settled(c, 0);
      break;
    case Outcome::AppendedInPlace:
    case Outcome::PackedInPlace:
      expect_in_place(c);
      break;
    case Outcome::BytesKept:
      expect_bytes_kept(c);
      break;
    case Outcome::SavedElsewhere:
      expect_read_as_saved(c);
      break;
  }
}

// ---- Layouts and keys ----
//
// A table that the engine reads but the register cannot use, a header
// another writer padded, and an index of the right table on another key:
//   - another table's file in a table's place, or a field of the table
//     renamed: the table lacks a field its creator gives it. The start names
//     the table and the first field it lacks and ends, every byte kept; but
//     KASA.DBF without a field the mirror writes is made anew from KASA.INI,
//     said once, its old file kept as KASA.BAK, and a receipt-header table
//     without DOBE_ is brought to the current layout, its old file kept as
//     KBLOK_02.BAK (an older layout of the table: both are converted);
//   - two fields of one name, an N field with more decimals than its width,
//     a header length one byte past or short of its descriptors: refused;
//   - one padding byte 0x00 or 0x1A after the terminator: read right (the
//     records as the independent reader reads them), nothing said;
//   - an index on another key (another index of the table copied over it, or
//     one built on another field): built again on its builder's key, said.

// The fields each table's creator gives it; for
// KASA.DBF the thirteen the mirror writes (the others are never read).
std::vector<std::string> fields_of(const std::vector<::tables::FieldInfo>& record) {
  std::vector<std::string> out;
  for (const ::tables::FieldInfo& f : record) out.push_back(f.name);
  return out;
}
std::vector<::tables::FieldInfo> needed_record(const std::string& table) {
  if (table == "KASA.DBF") {
    const std::set<std::string> mirror = {"OP7_",     "OP8_",    "OP9_",   "MODRADA_", "PRINTER_",
                                          "KOLICINA_", "STAMPA_", "RACUN_", "FIOKA_",   "PRESKOK_",
                                          "LOPRIJEM_", "LOSLANJE_", "LOOBJEKT_"};
    std::vector<::tables::FieldInfo> out;
    for (const ::tables::FieldInfo& f : settings::store::kasa_dbf_fields())
      if (mirror.count(f.name)) out.push_back(f);
    return out;
  }
  if (table == "KBLOK_02.DBF") return db::block_header_record();
  if (table == "KROBA_05.DBF") return db::article_record();
  if (table == "KUP.DBF") return db::partner_record();
  if (table == "KUPCI.DBF") return db::account_record();
  if (table == "KUPCI_OS.DBF") return db::second_account_record();
  return db::item_record();
}
std::vector<std::string> needed_fields(const std::string& table) { return fields_of(needed_record(table)); }

// The fields a table's header holds: name, type, width, decimals.
std::vector<::tables::FieldInfo> header_record(const std::string& t) {
  std::vector<::tables::FieldInfo> out;
  for (size_t at = 32; at + 32 <= t.size() && t[at] != '\x0D'; at += 32)
    out.push_back({t.substr(at, std::min<size_t>(t.find('\0', at) - at, 11)), t[at + 11],
                   static_cast<unsigned char>(t[at + 16]), static_cast<unsigned char>(t[at + 17])});
  return out;
}
std::vector<std::string> header_fields(const std::string& t) { return fields_of(header_record(t)); }

// The first of `needed` that `have` lacks; empty when none.
std::string first_missing(const std::vector<std::string>& needed, const std::vector<std::string>& have) {
  for (const std::string& n : needed)
    if (std::find(have.begin(), have.end(), n) == have.end()) return n;
  return "";
}

// The first field of `needed` that the header `t` lacks or holds with
// another type (N and F one type, at least the decimals wanted), with the
// type it holds (0: lacks it); no name when every field fits.
struct Unfit {
  std::string field;
  char held = 0;
};
Unfit first_unfit(const std::vector<::tables::FieldInfo>& needed, const std::string& t) {
  const std::vector<::tables::FieldInfo> have = header_record(t);
  auto number = [](char type) { return type == 'N' || type == 'F'; };
  for (const ::tables::FieldInfo& n : needed) {
    auto h = std::find_if(have.begin(), have.end(), [&](const ::tables::FieldInfo& f) { return f.name == n.name; });
    if (h == have.end()) return {n.name, 0};
    if (number(n.type) ? !number(h->type) || h->decimals < n.decimals : h->type != n.type) return {n.name, h->type};
  }
  return {};
}

std::string base_name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The key expression an index's header holds.
std::string key_in(const std::string& x) { return x.size() < 278 ? "" : x.substr(22, x.find('\0', 22) - 22); }

// The descriptor offset of a field the seed picks; `n_only`: of N fields only.
std::optional<size_t> some_field(const std::string& t, Rng& rng, bool n_only) {
  std::vector<size_t> at;
  for (size_t i = 0; i < field_count(t); ++i)
    if (!n_only || t[32 + 32 * i + 11] == 'N') at.push_back(32 + 32 * i);
  if (at.empty()) return std::nullopt;
  return at[pick(rng, 0, at.size() - 1)];
}

std::vector<Shape> layout_shapes() {
  auto refused = [](std::string name, std::function<Spoiled(const std::string&, Rng&)> make) {
    return Shape{std::move(name), FileKind::Table, Outcome::TableRefused, std::move(make)};
  };
  auto header_length_by = [](int by) {
    return [by](const std::string& t, Rng&) {
      std::string b = t;
      put16(b, 8, static_cast<uint32_t>(static_cast<int>(header_length(t)) + by));
      return bytes(b);
    };
  };
  return {
      // Another table of the folder whose fields do not cover this one's,
      // copied over it.
      Shape{"another table's layout", FileKind::Table, Outcome::NotTheTable,
            [](const std::string&, Rng& rng) {
              const uint32_t choice = static_cast<uint32_t>(rng());
              return Spoiled{std::nullopt, [choice](const std::string& path) {
                               const std::string folder = path.substr(0, path.rfind('/'));
                               const std::vector<std::string> needed = needed_fields(base_name(path));
                               std::vector<std::string> donors;
                               for (const Target& t : targets()) {
                                 if (t.kind != FileKind::Table || t.file == base_name(path)) continue;
                                 const std::string b = tables::ntx::testing::read_bytes(folder + "/" + t.file);
                                 if (!first_missing(needed, header_fields(b)).empty()) donors.push_back(b);
                               }
                               ASSERT_FALSE(donors.empty());
                               tables::ntx::testing::write_bytes(path, donors[choice % donors.size()]);
                             }};
            }},
      Shape{"a field renamed", FileKind::Table, Outcome::NotTheTable,
            [](const std::string& t, Rng& rng) {
              std::string b = t;
              const size_t at = *some_field(t, rng, false);
              b.replace(at, 11, std::string("ZZZZZZZZZZ") + '\0');
              return bytes(b);
            }},
      // A field given another type: a memo, or the type of a writer that
      // has not the one the register reads (a date declared text, a number
      // declared text, a text declared a number).
      Shape{"a memo field", FileKind::Table, Outcome::NotTheTable,
            [](const std::string& t, Rng& rng) {
              std::string b = t;
              b[*some_field(t, rng, false) + 11] = 'M';
              return bytes(b);
            }},
      Shape{"a field of another type", FileKind::Table, Outcome::NotTheTable,
            [](const std::string& t, Rng& rng) {
              std::string b = t;
              const size_t at = *some_field(t, rng, false);
              b[at + 11] = t[at + 11] == 'C' ? 'N' : 'C';
              b[at + 17] = '\0';
              return bytes(b);
            }},
      refused("a field's name twice",
              [](const std::string& t, Rng& rng) {
                if (field_count(t) < 2) return not_applicable();
                std::string b = t;
                const size_t to = *some_field(t, rng, false);
                size_t from = to;
                while (from == to) from = *some_field(t, rng, false);
                b.replace(to, 11, t.substr(from, 11));
                return bytes(b);
              }),
      refused("decimals above the width",
              [](const std::string& t, Rng& rng) {
                const std::optional<size_t> at = some_field(t, rng, true);
                if (!at) return not_applicable();
                std::string b = t;
                const size_t width = static_cast<unsigned char>(t[*at + 16]);
                b[*at + 17] = static_cast<char>(pick(rng, width + 1, 255));
                return bytes(b);
              }),
      refused("a header length one past its descriptors", header_length_by(+1)),
      refused("a header length one short of its descriptors", header_length_by(-1)),
      Shape{"one padding byte after the terminator", FileKind::Table, Outcome::ReadRight,
            [](const std::string& t, Rng& rng) {
              std::string b = t;
              b.insert(header_length(t), 1, rng() % 2 ? '\0' : '\x1A');
              put16(b, 8, static_cast<uint32_t>(header_length(t) + 1));
              return bytes(b);
            }},
      // A sibling index of the same table copied over it, or, for a table
      // with one index, one built on another of its fields.
      Shape{"an index of the same table on another key", FileKind::Index, Outcome::OtherKey,
            [](const std::string& x, Rng&) {
              const std::string key = key_in(x);
              return Spoiled{std::nullopt, [key](const std::string& path) {
                               const std::string folder = path.substr(0, path.rfind('/'));
                               const std::vector<Target> all = targets();
                               const Target& me = *std::find_if(all.begin(), all.end(), [&](const Target& t) {
                                 return t.kind == FileKind::Index && t.file == base_name(path);
                               });
                               for (const Target& t : all) {
                                 if (t.kind != FileKind::Index || t.table != me.table || t.file == me.file) continue;
                                 tables::ntx::testing::write_bytes(
                                     path, tables::ntx::testing::read_bytes(folder + "/" + t.file));
                                 return;
                               }
                               ::tables::KeepSelection keep;
                               ASSERT_TRUE(::tables::use(me.table, {.exclusive = true, .new_area = true}).ok());
                               std::string other;
                               for (const ::tables::FieldInfo& f : ::tables::dbstruct())
                                 if (f.type == 'C' && key.find(f.name) == std::string::npos && other.empty())
                                   other = f.name;
                               ASSERT_TRUE(::tables::index_on(other, me.file).ok()) << other;
                               ASSERT_TRUE(::tables::close_area().ok());
                             }};
            }},
  };
}

// A field of the first record of the table at path, as the engine reads it.
rt::Value first_record_field(const std::string& path, const std::string& field) {
  ::tables::KeepSelection keep;
  EXPECT_TRUE(::tables::use(path, {.exclusive = false, .read_only = true, .new_area = true}).ok()) << path;
  rt::Value v = ::tables::field_get(field);
  (void)::tables::close_area();
  return v;
}

// The fields of a table as the engine reads them, record by record: the
// deletion flag and each field's bytes.
std::vector<testkit::TableRecord> read_by_engine(const std::string& path) {
  std::vector<testkit::TableRecord> out;
  ::tables::KeepSelection keep;
  EXPECT_TRUE(::tables::use(path, {.exclusive = false, .read_only = true, .new_area = true}).ok()) << path;
  for (uint32_t n = 1; n <= ::tables::reccount(); ++n) {
    EXPECT_TRUE(::tables::go_to(n).ok());
    const std::string_view rec = ::tables::area().record();
    testkit::TableRecord r{.deleted = rec[0] == '*', .values = {}};
    for (const ::tables::dbf::Field& f : ::tables::area().fields())
      r.values.emplace_back(rec.substr(static_cast<size_t>(f.offset), static_cast<size_t>(f.width)));
    out.push_back(std::move(r));
  }
  (void)::tables::close_area();
  return out;
}

void expect_layout_outcome(const Case& c) {
  const std::vector<const ui::LogEntry*> shown = boxes(c.log);
  switch (c.shape.outcome) {
    case Outcome::NotTheTable: {
      const std::string& spoiled = c.spoiled.at(c.key);
      const Unfit unfit = first_unfit(needed_record(c.target.file), spoiled);
      const std::string& lacks = unfit.field;
      if (lacks.empty()) {
        // Only a field nothing reads was renamed or given another type (one
        // of KASA.DBF's blank ones).
        EXPECT_FALSE(c.ended) << c.transcript;
        EXPECT_TRUE(shown.empty()) << c.transcript;
        expect_unchanged(c);
      } else if (c.target.file == "KASA.DBF") {
        EXPECT_FALSE(c.ended) << c.transcript;
        ASSERT_EQ(shown.size(), 1u) << c.transcript;
        EXPECT_EQ(shown[0]->title, "DATABASE");
        EXPECT_EQ(shown[0]->lines,
                  (std::vector<std::string>{"Izmena u KASA.DBF", "Stara tabela je sačuvana kao KASA.BAK"_w}));
        ASSERT_TRUE(c.after.count("data/KASA.BAK"));
        EXPECT_EQ(c.after.at("data/KASA.BAK"), spoiled);
        // Made anew and filled from KASA.INI: store 05, not the default 11.
        EXPECT_EQ(header_fields(c.after.at(c.key)), fields_of(settings::store::kasa_dbf_fields()));
        EXPECT_EQ(first_record_field(c.path, "LOOBJEKT_"), rt::Value("05"));
        expect_unchanged(c, {c.key});
      } else if (c.target.file == "KBLOK_02.DBF" && first_missing({"DOBE_"}, header_fields(spoiled)) == "DOBE_") {
        EXPECT_FALSE(c.ended) << c.transcript;
        ASSERT_EQ(shown.size(), 1u) << c.transcript;
        EXPECT_EQ(shown[0]->title, "Nova Baza podataka");
        ASSERT_TRUE(c.after.count("data/KBLOK_02.BAK"));
        EXPECT_EQ(c.after.at("data/KBLOK_02.BAK"), spoiled);
        EXPECT_EQ(header_fields(c.after.at(c.key)), needed_fields(c.target.file));
        expect_unchanged(c, {c.key, "data/KBLOK_02.NTX"});
      } else {
        EXPECT_TRUE(c.ended) << c.transcript;
        ASSERT_EQ(shown.size(), 1u) << c.transcript;
        const std::string text = text_of(*shown[0]) + "|";
        EXPECT_NE(text.find("Tabela je oštećena:"_w), std::string::npos) << text;
        // The table, then the field it lacks, whatever words the cause is told
        // in; or the field and both its types.
        const size_t table_at = text.find(c.target.file + ": ");
        EXPECT_NE(table_at, std::string::npos) << text;
        if (unfit.held == 0) {
          EXPECT_NE(text.find(" " + lacks + "|", table_at), std::string::npos) << text;
        } else {
          char wanted = 0;
          for (const ::tables::FieldInfo& f : needed_record(c.target.file))
            if (f.name == lacks) wanted = f.type;
          EXPECT_NE(text.find("polje " + lacks + " je tipa " + unfit.held, table_at), std::string::npos) << text;
          EXPECT_NE(text.find(std::string(", a ne ") + wanted, table_at), std::string::npos) << text;
        }
        expect_unchanged(c);
      }
      break;
    }
    case Outcome::ReadRight: {
      EXPECT_FALSE(c.ended) << c.transcript;
      EXPECT_TRUE(shown.empty()) << c.transcript;
      expect_unchanged(c);
      if (testkit::missing_readers()) break;
      const testkit::TableRead read = testkit::read_table(c.path, testkit::TableValues::Stored);
      const std::vector<testkit::TableRecord> engine = read_by_engine(c.path);
      ASSERT_EQ(engine.size(), read.records.size());
      EXPECT_FALSE(engine.empty());
      for (size_t i = 0; i < engine.size(); ++i)
        if (engine[i] != read.records[i]) {
          ADD_FAILURE() << "record " << i + 1 << ": the engine reads" << engine[i] << "\nthe independent reader"
                        << read.records[i];
          break;
        }
      break;
    }
    case Outcome::OtherKey: {
      // As any index built again; then it holds its builder's key.
      Shape as_built_again = c.shape;
      as_built_again.outcome = Outcome::IndexBuiltAgain;
      expect_outcome({c.target, as_built_again, c.ended, c.log, c.spoiled, c.after, c.transcript, c.key, c.path,
                      c.data_folder, c.next_start});
      const std::string key = key_in(c.after.at(c.key));
      EXPECT_NE(key, key_in(c.spoiled.at(c.key))) << "still on the other key";
      int builders = 0;
      for (const db::DatabaseTable& t : db::database_tables()) {
        if (!t.indexes) continue;
        for (const db::IndexSpec& ix : t.indexes().indexes)
          if (ix.file == c.target.file) {
            EXPECT_EQ(key, ix.key);
            ++builders;
          }
      }
      EXPECT_EQ(builders, 1) << c.target.file;
      const testkit::RunResult oracle = tables::ntx::testing::ntx_oracle(c.data_folder + "/" + c.target.table, c.path);
      EXPECT_EQ(oracle.status, 0) << oracle.out << oracle.err;
      break;
    }
    default:
      ADD_FAILURE() << "not a layout outcome";
  }
}

// One file of the matrix in every shape of its kind. A test per file, so
// that the matrix is shared out among the cores a test run has.
class StartDamageOf : public StartDamage, public ::testing::WithParamInterface<size_t> {};

TEST_P(StartDamageOf, EveryShapeGetsItsOutcome) {
  const Target target = targets().at(GetParam());
  Rng rng(seed() ^ 0x5A17u ^ static_cast<uint32_t>(GetParam() << 8));
  int met = 0;  // shapes that applied
  for (const Shape& shape : shapes()) {
    if (shape.kind != target.kind) continue;
    SCOPED_TRACE(target.file + ", " + shape.name + ", seed " + std::to_string(seed()));
    case_ = target.file + ", " + shape.name;
    restore();
    const std::string key = key_of(target);
    const std::string path = root_ + "/" + key;
    ASSERT_TRUE(whole_.count(key)) << key;
    Spoiled s = shape.make(whole_.at(key), rng);
    if (!s.bytes && !s.instead) continue;
    if (s.bytes) tables::ntx::testing::write_bytes(path, *s.bytes);
    if (s.instead) s.instead(path);
    const Files spoiled = files();
    if (shape.outcome == Outcome::HeldElsewhere)
      answers({"1", "2"});  // try again, then give up
    else
      answers({"1", "1", "1", "1"});
    const bool ended = start();
    (void)::tables::close_all();
    holder().reset();
    const Files after = files();
    auto next_start = [this] {
      answers({"1", "1"});
      const bool again_ended = start();
      (void)::tables::close_all();
      return again_ended || !boxes(ui_log()).empty() ? transcript() : std::string();
    };
    auto start_again = [this] {
      answers({"1", "1"});
      EXPECT_FALSE(start()) << transcript();
      (void)::tables::close_all();
      return ui_log();
    };
    expect_outcome(
        {target, shape, ended, ui_log(), spoiled, after, transcript(), key, path, data_, next_start, start_again});
    ++met;
    if (HasFailure()) return;
  }
  EXPECT_GE(met, 10) << target.file << ": too few shapes applied";
}

std::string damaged_file_name(const ::testing::TestParamInfo<size_t>& info) {
  std::string name = targets().at(info.param).file;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryFile, StartDamageOf, ::testing::Range<size_t>(0, targets().size()), damaged_file_name);

// An index built again from garbage is one the independent reader agrees
// with: one index of each builder's group, picked by the seed (the builder
// writes the whole group the same way, and the matrix above holds every
// index of it to the table engine's own walk).
TEST_F(StartDamage, AnIndexBuiltAgainFromGarbageIsOneTheIndependentReaderAgreesWith) {
  Rng rng(seed() ^ 0x5A17u);
  std::map<std::vector<std::string>, std::vector<const Target*>> by_group;
  const std::vector<Target> all_targets = targets();
  for (const Target& t : all_targets)
    if (t.kind == FileKind::Index) by_group[t.group].push_back(&t);
  for (const auto& [group, members] : by_group) {
    const Target& t = *members[pick(rng, 0, members.size() - 1)];
    SCOPED_TRACE(t.file + ", seed " + std::to_string(seed()));
    restore();
    const std::string& x = whole_.at("data/" + t.file);
    tables::ntx::testing::write_bytes(data_file(t.file), x.substr(0, kPage) + garbage(rng, x.size()));
    answers({});
    EXPECT_FALSE(start()) << transcript();
    EXPECT_EQ(oracle_differences(t.table, t.file), "") << t.file;
  }
}

}  // namespace
}  // namespace mostran
