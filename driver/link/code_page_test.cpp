/*
 * Checks the byte maps of code_page.cpp against two parallel strings that list the 62 pairs in
 * table order, then the bytes outside the table, the four exported conversions, and the named
 * variables CO1251 leaves behind in the caller's frame.
 */
#include "driver/link/code_page.h"

#include <gtest/gtest.h>

#include "runtime/named_vars.h"
#include "testing/process_state.h"

namespace {

using namespace driver::link;

// kLatin and kCyrillic are parallel: byte i of one is the pair partner of byte i of the other, 31
// capitals and shifted keys first, then 31 small letters and unshifted keys.
const std::string kLatin = "ABCDEFGHIJKLMNOPQRSTUVWXYZ{|}:\"abcdefghijklmnopqrstuvwxyz[\\];'";
const std::string kCyrillic =
    "\xC0\xC1\xD6\xC4\xC5\xD4\xC3\xD5\xC8\xA3\xCA\xCB\xCC\xCD\xCE\xCF\x8A\xD0\xD1\xD2\xD3\xC2\x8C\x8F\xC8\xC7"
    "\xD8\xC6\x80\xD7\x8E"
    "\xE0\xE1\xF6\xE4\xE5\xF4\xE3\xF5\xE8\xBC\xEA\xEB\xEC\xED\xEE\xEF\x9A\xF0\xF1\xF2\xF3\xE2\x9C\x9F\xE8\xE7"
    "\xF8\xE6\x90\xF7\x9E";

std::string text_of(const rt::Value& v) { return v.as_text(); }

// Forward, every pair gives its partner; backward, the first pair that names a byte wins, so the
// two strings cannot simply be swapped.
TEST(CodePage, The62PairsBothWays) {
  ASSERT_EQ(kLatin.size(), 62u);
  ASSERT_EQ(kCyrillic.size(), 62u);
  EXPECT_EQ(latin_text_to_1251(kLatin), kCyrillic);
  // Back again every pair is itself, except Y and y, whose letters belong
  // first to I and i.
  std::string back = kLatin;
  back[24] = 'I';
  back[31 + 24] = 'i';
  EXPECT_EQ(cyrillic_1251_text_to_latin(kCyrillic), back);
  for (size_t i = 0; i < 62; ++i) {
    unsigned char l = static_cast<unsigned char>(kLatin[i]);
    unsigned char c = static_cast<unsigned char>(kCyrillic[i]);
    EXPECT_EQ(latin_to_1251(l), c) << "pair " << i + 1;
    if (l != 'Y' && l != 'y') {
      EXPECT_EQ(cyrillic_1251_to_latin(latin_to_1251(l)), l) << "pair " << i + 1;
    }
  }
}

// Each direction is checked only against its own string, since a byte may be in one table and not
// the other.
TEST(CodePage, EveryOtherBytePassesUnchanged) {
  for (int b = 0; b < 256; ++b) {
    auto c = static_cast<unsigned char>(b);
    if (kLatin.find(static_cast<char>(c)) == std::string::npos) {
      EXPECT_EQ(latin_to_1251(c), c) << b;
    }
    if (kCyrillic.find(static_cast<char>(c)) == std::string::npos) {
      EXPECT_EQ(cyrillic_1251_to_latin(c), c) << b;
    }
  }
}

// CO1251 and OC1251 assign named variables, so these cases run under the process-state guard and
// inside a private frame.
TEST(CodePage, ExportedConversions) {
  testkit::ProcessStateGuard state;
  rt::vars::PrivateFrame frame;
  struct Case {
    const char* name;
    rt::Value (*fn)(const rt::Args&);
    std::string in;
    std::string out;
  } cases[] = {
      {"CO1251 empty", CO1251, "", ""},
      {"OC1251 empty", OC1251, "", ""},
      {"CO1251 punctuation keys", CO1251, "[]\\;'", "\xF8\x90\xE6\xF7\x9E"},
      {"OC1251 memory prefix", OC1251, "\xC4\xD2", "DT"},
      {"OC1251 Sha is a brace", OC1251, "\xD8", "{"},
      {"OC1251 I", OC1251, "\xC8", "I"},
      {"CO1251 Y", CO1251, "Y", "\xC8"},
      {"digits and marks", CO1251, "12 34,5.", "12 34,5."},
      {"CO1251 of Cyrillic", CO1251, kCyrillic, kCyrillic},
      {"OC1251 of plain ASCII", OC1251, "Racun 12", "Racun 12"},
      {"Windows-1250 C caron reaches the device as I", CO1251, "\xC8", "\xC8"},
      {"OC1251 of that byte", OC1251, "\xC8", "I"},
      {"ASC_TO_1251 first only", ASC_TO_1251, "abc", "\xE0"},
      {"S1251_TO_ASC", S1251_TO_ASC, "\xE8", "i"},
      {"ASC_TO_1251 empty", ASC_TO_1251, "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(text_of(c.fn({rt::Value(c.in)})), c.out) << c.name;
  // With no argument, text_or gives the empty text, and so does the result.
  EXPECT_EQ(text_of(CO1251({})), "");
}

TEST(CodePage, WorkingValuesReachTheCallersVariables) {
  testkit::ProcessStateGuard state;
  rt::vars::PrivateFrame frame;
  // jj starts at 99; after "ab" (length 2) it holds 3, the length plus one, and the declared
  // cString_1251 is overwritten with the result.
  rt::vars::declare_private("jj", rt::Value(99.0));
  rt::vars::declare_private("cString_1251", rt::Value("old"));
  CO1251({rt::Value("ab")});
  EXPECT_EQ(rt::vars::get("jj").as_number(), 3);
  EXPECT_EQ(rt::vars::get("cString_1251").as_text(), "\xE0\xE1");
}

}  // namespace
