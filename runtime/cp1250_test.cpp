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

TEST(Cp1251, CyrillicAsUtf8) {
  EXPECT_EQ(cp1251_to_utf8("\xC0\xE0 \xDF\xFF"), "Аа Яя");
  EXPECT_EQ(cp1251_to_utf8("\x80\x8A\xA8\xB9"), "ЂЉЁ№");
  EXPECT_EQ(cp1251_to_utf8("\x98"), "\uFFFD");
  EXPECT_EQ(cp1251_to_utf8("ABC"), "ABC");
}

}  // namespace
}  // namespace rt
