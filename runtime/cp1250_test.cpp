#include "runtime/cp1250.h"

#include <gtest/gtest.h>

namespace rt {
namespace {

TEST(Cp1250, LiteralGivesWindows1250Bytes) {
  EXPECT_EQ("ŠČĆŽĐšđčćž"_w, std::string("\x8A\xC8\xC6\x8E\xD0\x9A\xF0\xE8\xE6\x9E"));
  EXPECT_EQ("ŠTAMPA"_w.size(), 6u);
  EXPECT_EQ("plain"_w, "plain");
}

TEST(Cp1250, RoundTripThroughUtf8) {
  std::string all;
  for (int b = 0x20; b < 0x100; ++b)
    if (cp1250_code_point(static_cast<unsigned char>(b)) != 0) all += static_cast<char>(b);
  EXPECT_EQ(utf8_to_cp1250(cp1250_to_utf8(all)), all);
  EXPECT_EQ(cp1250_to_utf8("\x8A"), "Š");
  EXPECT_EQ(utf8_to_cp1250("Ж"), "?");
}

// Typed text arrives whole or is refused with its place.
TEST(Cp1250, ExactConversionNamesWhatItCannotHold) {
  struct Case {
    const char* name;
    std::string utf8;
    std::string bytes;  // empty: refused
    const char* says;
  } cases[] = {
      {"Serbian Latin", "Šifra đak", "\x8A" "ifra \xF0" "ak", ""},
      {"Cyrillic", "Hleb Жито", "", "character 6 of the text (U+0416) has no Windows-1250 byte"},
      {"outside the BMP", "ab\U0001F600", "", "character 3 of the text (U+1F600) has no Windows-1250 byte"},
      {"a Windows-1250 byte", "ab\x8A", "", "character 3 of the text is not UTF-8"},
      {"cut short", "abc\xC5", "", "character 4 of the text is not UTF-8"},
      {"overlong", "\xC0\xAF", "", "character 1 of the text is not UTF-8"},
      {"a surrogate", "\xED\xA0\x80", "", "character 1 of the text is not UTF-8"},
  };
  for (const Case& c : cases) {
    std::string out = "kept";
    Status s = utf8_to_cp1250_exact(c.utf8, out, "the text");
    if (c.bytes.empty()) {
      EXPECT_EQ(s.message(), c.says) << c.name;
      EXPECT_EQ(out, "kept") << c.name;
    } else {
      EXPECT_TRUE(s.ok()) << c.name << ": " << s.message();
      EXPECT_EQ(out, c.bytes) << c.name;
    }
  }
  EXPECT_EQ(utf8_to_cp1250("ab\x8A\xC0\xAF"), "ab???");
}

// A path as the file system spells it, in a text of the system's: what
// Windows-1250 holds as itself, anything else visibly, never another letter.
TEST(Cp1250, APathIsShownAsTheFileSystemSpellsIt) {
  struct Case {
    std::string path;
    std::string shown;
  } cases[] = {
      {"/srv/kasa/KASA.INI", "/srv/kasa/KASA.INI"},
      {"/srv/Kasa Čačak Šabac/Đurđevo žito", "/srv/Kasa Čačak Šabac/Đurđevo žito"_w},
      {"/srv/прод/KASA.INI", "/srv/<U+043F><U+0440><U+043E><U+0434>/KASA.INI"},
      {"/srv/\xC8" "a\xE8" "ak", "/srv/<xC8>a<xE8>ak"},  // Windows-1250 bytes are no UTF-8
      {"a\nb\x01", "a<U+000A>b<U+0001>"},         // a line break would cut a box's line
      {"€ ☃", "\x80 <U+2603>"},
  };
  for (const Case& c : cases) EXPECT_EQ(shown_path(c.path), c.shown) << c.path;
}

TEST(Cp1251, CyrillicAsUtf8) {
  EXPECT_EQ(cp1251_to_utf8("\xC0\xE0 \xDF\xFF"), "Аа Яя");
  EXPECT_EQ(cp1251_to_utf8("\x80\x8A\xA8\xB9"), "ЂЉЁ№");
  EXPECT_EQ(cp1251_to_utf8("\x98"), "\uFFFD");
  EXPECT_EQ(cp1251_to_utf8("ABC"), "ABC");
}

}  // namespace
}  // namespace rt
