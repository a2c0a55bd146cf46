// The parsed view and the pure edits, on strings.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ini/ini_edit.h"
#include "platform/ini/ini_parse.h"

namespace ini {
namespace {

// One text read many ways.
constexpr std::string_view kMixed =
    "orphan=before any section\r\n"
    "; comment=not a key\r\n"
    "[ Kasa_Cfg ] ; trailing note\r\n"
    "  cObjekat_Kase =  11  \r\n"
    "\tcModFP\t=\tprodaja iz racunara\n"
    "path=C:\\VALMERIX\\a=b;c\r"
    "no equals sign\r\n"
    "empty=\r\n"
    "COBJEKAT_KASE=second, never read\r\n"
    "[PDV\r\n"
    "[pdv]\r\n"
    "PDVgrupe=0,20,10\r\n"
    "[KASA_CFG]\r\n"
    "cBroj_Kase=duplicate section, never read";

// Each case is checked against find_value on one parse of kMixed. The orphan key sits before the
// first header, so no section name reaches it, and the second [KASA_CFG] header is never the
// section that is found.
TEST(IniParse, ReadsKeysAsThePrivateProfileRulesSay) {
  std::string text(kMixed);
  Document doc = parse(text);
  struct Case {
    const char* section;
    const char* key;
    std::optional<std::string> value;
  } cases[] = {
      {"KASA_CFG", "cObjekat_Kase", "11"},            // trimmed, first of two
      {"kasa_cfg", "COBJEKAT_KASE", "11"},            // names ignore case
      {" KASA_CFG ", " cObjekat_Kase ", "11"},        // names trimmed
      {"KASA_CFG", "cModFP", "prodaja iz racunara"},  // tabs, LF line end
      {"KASA_CFG", "path", "C:\\VALMERIX\\a=b;c"},    // first "=" splits, ";" kept
      {"KASA_CFG", "empty", ""},                      // present, empty
      {"KASA_CFG", "no equals sign", std::nullopt},   // not a key
      {"KASA_CFG", "cBroj_Kase", std::nullopt},       // only in the later duplicate
      {"KASA_CFG", "; comment", std::nullopt},        // comments are no keys
      {"PDV", "PDVgrupe", "0,20,10"},                 // "[PDV" without "]" is no header
      {"", "orphan", std::nullopt},                   // keys before any section
      {"NOSUCH", "PDVgrupe", std::nullopt},
  };
  for (const Case& c : cases) {
    std::optional<std::string_view> got = find_value(doc, c.section, c.key);
    // The found view is copied into an owning optional, so EXPECT_EQ can compare it with the table
    // and print it, and a missing value shows as nullopt.
    std::optional<std::string> value = got ? std::optional<std::string>(std::string(*got)) : std::nullopt;
    EXPECT_EQ(value, c.value) << "[" << c.section << "] " << c.key;
  }
}

TEST(IniParse, ListsInFileOrderEachNameOnce) {
  std::string text(kMixed);
  Document doc = parse(text);
  // Sections are listed by their first spelling. "Kasa_Cfg" comes from the first header and "pdv"
  // from "[pdv]", because "[PDV" has no ']' and is an Other line; the later "[KASA_CFG]" is
  // skipped as a case-insensitive duplicate.
  EXPECT_EQ(section_names(doc), (std::vector<std::string>{"Kasa_Cfg", "pdv"}));
  // The second COBJEKAT_KASE is a duplicate and "no equals sign" is not an entry, so four keys
  // remain. cBroj_Kase lives only in the duplicate section and is not listed.
  EXPECT_EQ(key_names(doc, "kasa_cfg"), (std::vector<std::string>{"cObjekat_Kase", "cModFP", "path", "empty"}));
  EXPECT_EQ(key_lines(doc, "KASA_CFG"), (std::vector<std::string>{"cObjekat_Kase=11", "cModFP=prodaja iz racunara",
                                                                  "path=C:\\VALMERIX\\a=b;c", "empty="}));
  EXPECT_TRUE(key_lines(doc, "NOSUCH").empty());
  EXPECT_TRUE(section_names(parse("")).empty());
}

// Each parse is walked to check that every line starts at the previous line's next offset and that
// the last next offset equals the text size.
TEST(IniParse, LinesCoverEveryByte) {
  for (std::string_view text :
       {std::string_view(""), std::string_view("\r\n\r\n"), std::string_view("a\r\rb\n\r\nc"), kMixed}) {
    Document doc = parse(text);
    size_t pos = 0;
    for (const Line& line : doc.lines) {
      EXPECT_EQ(line.start, pos);
      pos = line.next;
    }
    EXPECT_EQ(pos, text.size());
  }
  // The five lines are "a\r", "\r", "b\n", "\r\n" and "c": a lone CR is its own line end, and CR
  // LF counts as one.
  EXPECT_EQ(parse("a\r\rb\n\r\nc").lines.size(), 5u);
}

// The last two cases trace the clamp: the magnitude saturates at 2147483648, which negated is the
// int32 minimum, while the positive result is cut to 2147483647.
TEST(IniParse, LeadingIntTakesSignAndDigits) {
  struct Case {
    const char* value;
    int32_t expected;
  } cases[] = {
      {"25", 25},
      {"  -7 ", -7},
      {"+3", 3},
      {"2abc", 2},
      {"0", 0},
      {"abc", 0},
      {"", 0},
      {"1.9", 1},
      {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(leading_int(c.value), c.expected) << c.value;
}

TEST(IniEdit, NamesAndValuesThatCannotBeWritten) {
  // Line ends, brackets and '=' are refused in both kinds of name, because any of them would
  // change how the written line reads back.
  for (const char* bad : {"A\rB", "A\nB", "[A", "A]", "A=B"}) {
    EXPECT_FALSE(writable_section_name(bad)) << bad;
    EXPECT_FALSE(writable_key_name(bad)) << bad;
  }
  // A leading ';' is refused only for keys, even after blanks, because a line whose trimmed body
  // starts with ';' reads as a Comment, while a section line starts with '['.
  EXPECT_FALSE(writable_key_name(";key"));
  EXPECT_FALSE(writable_key_name("  ;key"));
  EXPECT_TRUE(writable_section_name(";section"));
  EXPECT_TRUE(writable_key_name("key;x"));
  EXPECT_TRUE(writable_key_name("cLokacija Prijema"));
  // Only the text before the first CR or LF is kept, and ';' and '=' pass through, since a value
  // is everything after the entry's first '='.
  EXPECT_EQ(writable_value("first\r\nsecond"), "first");
  EXPECT_EQ(writable_value("first\nsecond"), "first");
  EXPECT_EQ(writable_value("first\rsecond"), "first");
  EXPECT_EQ(writable_value("a;b=c"), "a;b=c");
}

// Each case: the text, one edit, the whole text after it.
struct EditCase {
  const char* name;
  std::string before;
  std::function<std::optional<std::string>(std::string_view)> edit;
  std::optional<std::string> after;  // std::nullopt: nothing changes
};

// set, del and erase capture their arguments by value in a lambda, so each table case runs its own
// edit on its own before text.
std::function<std::optional<std::string>(std::string_view)> set(const char* s, const char* k, const char* v) {
  return [=](std::string_view t) { return set_value(t, s, k, v); };
}
std::function<std::optional<std::string>(std::string_view)> del(const char* s, const char* k) {
  return [=](std::string_view t) { return remove_key(t, s, k); };
}
std::function<std::optional<std::string>(std::string_view)> erase(const char* s) {
  return [=](std::string_view t) { return remove_section(t, s); };
}

// The expected texts show the edit rules. New lines use CR LF. A new key goes after the last
// non-blank line of the first matching section. A replaced line becomes key=value with the file's
// spelling of the key. A deleted key loses every occurrence within its section.
TEST(IniEdit, CaseTable) {
  const EditCase cases[] = {
      {"new file", "", set("A", "x", "1"), "[A]\r\nx=1\r\n"},
      {"new section at the end", "[A]\r\nx=1\r\n", set("B", "y", "2"), "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
      {"new section after a last line without line end", "[A]\r\nx=1", set("B", "y", "2"),
       "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
      {"new key ends its section, before the blank lines", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", set("a", "z", "3"),
       "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"},
      {"new key after a trailing comment of its section", "[A]\r\nx=1\r\n; old\r\n[B]\r\n", set("A", "z", "3"),
       "[A]\r\nx=1\r\n; old\r\nz=3\r\n[B]\r\n"},
      {"new key in an empty last section", "[A]", set("A", "z", "3"), "[A]\r\nz=3\r\n"},
      {"new key keeps the caller's spelling", "[A]\r\n", set("a", "NewKey", "v"), "[A]\r\nNewKey=v\r\n"},
      {"existing key replaced in place, file's spelling kept", "[A]\r\n  CFP =  POST \r\ny=2\r\n",
       set("a", "cfp", "FP550"), "[A]\r\nCFP=FP550\r\ny=2\r\n"},
      {"LF line of a replaced key gets CR LF, others keep LF", "[A]\nx=1\ny=2\n", set("A", "x", "9"),
       "[A]\nx=9\r\ny=2\n"},
      {"same value: nothing to write", "[A]\nx = 1\n", set("A", "x", "1"), std::nullopt},
      {"only the first of duplicate keys is replaced", "[A]\r\nx=1\r\nX=2\r\n", set("A", "x", "3"),
       "[A]\r\nx=3\r\nX=2\r\n"},
      {"only the first of duplicate sections is written", "[A]\r\n[B]\r\n[A]\r\n", set("A", "x", "1"),
       "[A]\r\nx=1\r\n[B]\r\n[A]\r\n"},
      {"empty value", "[A]\r\nx=1\r\n", set("A", "x", ""), "[A]\r\nx=\r\n"},
      {"delete key: every occurrence in the section", "[A]\r\nx=1\r\ny=2\r\nX=3\r\n[B]\r\nx=4\r\n", del("A", "x"),
       "[A]\r\ny=2\r\n[B]\r\nx=4\r\n"},
      {"delete missing key", "[A]\r\ny=2\r\n", del("A", "x"), std::nullopt},
      {"delete key of a missing section", "[A]\r\nx=2\r\n", del("B", "x"), std::nullopt},
      {"delete last key without line end", "[A]\r\ny=2\r\nx=1", del("A", "x"), "[A]\r\ny=2\r\n"},
      {"erase section up to the next header", "[A]\r\nx=1\r\n; about B\r\n\r\n[B]\r\ny=2\r\n", erase("a"),
       "[B]\r\ny=2\r\n"},
      {"erase every duplicate of the section", "[A]\r\nx=1\r\n[B]\r\n[A]\r\nz=3\r\n", erase("A"), "[B]\r\n"},
      {"erase keeps what comes before the first section", "; head\r\n[A]\r\nx=1\r\n", erase("A"), "; head\r\n"},
      {"erase missing section", "[A]\r\n", erase("B"), std::nullopt},
  };
  // Because std::optional is compared, a nullopt result matches only a case whose after is
  // nullopt, meaning the text needed no change.
  for (const EditCase& c : cases) EXPECT_EQ(c.edit(c.before), c.after) << c.name;
}

// A hand-edited file with comments, a foreign section, blank lines, tabs, a
// LF-only line and Windows-1250 bytes: a write changes its one line or adds
// its one line, and every other byte stays.
TEST(IniEdit, KeepsEveryOtherByte) {
  // The high bytes, the tab-indented comment and the lone-LF line must come through untouched,
  // which depends on every byte belonging to exactly one line.
  const std::string before =
      "; KASA.INI - ne menjati rucno\r\n"
      "\r\n"
      "[KASA_CFG]\r\n"
      "cLokacija_Prijema = C:\\VALMERIX\\FIRME\\FIRMA-01\\2001\r\n"
      "cModFP=prodaja iz racunara\n"
      "\t; cModRada=restoranski mod rada\r\n"
      "cModRada=trgovacki mod rada\r\n"
      "\r\n"
      "[TUDJA_SEKCIJA]\r\n"
      "naziv=\x8A"
      "ECER \xC8"
      "A\x8E\r\n"
      "   \r\n"
      "[PRINTER_CFG]\r\n"
      "cFP=POST\r\n";
  // The dereference relies on this edit changing the text: cModRada is matched without regard to
  // case and replaced in place, keeping the file's spelling.
  std::string after = *set_value(before, "kasa_cfg", "CMODRADA", "restoranski mod rada");
  // These two calls add keys at the ends of their sections: the display key goes after cFP in the
  // last section, and cStampaRacunaKupcu goes after cModRada but before the blank line.
  after = *set_value(after, "PRINTER_CFG", "FISKALNI_PRINTER_DISPLAY", "0");
  after = *set_value(after, "KASA_CFG", "cStampaRacunaKupcu", "printer nefiskalni");
  // PDV has no header in the file, so a new header and its entry are appended after the last line.
  after = *set_value(after, "PDV", "PDVgrupe", "0,20,10");
  EXPECT_EQ(after,
            "; KASA.INI - ne menjati rucno\r\n"
            "\r\n"
            "[KASA_CFG]\r\n"
            "cLokacija_Prijema = C:\\VALMERIX\\FIRME\\FIRMA-01\\2001\r\n"
            "cModFP=prodaja iz racunara\n"
            "\t; cModRada=restoranski mod rada\r\n"
            "cModRada=restoranski mod rada\r\n"
            "cStampaRacunaKupcu=printer nefiskalni\r\n"
            "\r\n"
            "[TUDJA_SEKCIJA]\r\n"
            "naziv=\x8A"
            "ECER \xC8"
            "A\x8E\r\n"
            "   \r\n"
            "[PRINTER_CFG]\r\n"
            "cFP=POST\r\n"
            "FISKALNI_PRINTER_DISPLAY=0\r\n"
            "[PDV]\r\n"
            "PDVgrupe=0,20,10\r\n");
}

}  // namespace
}  // namespace ini
