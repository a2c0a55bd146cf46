#include "platform/ui/combining.h"

#include <gtest/gtest.h>

#include "runtime/cp1250.h"

namespace ui {
namespace {

TEST(Combining, BaseAndMarkMakeTheCodePagesLetter) {
  struct Case {
    char32_t base, mark, letter;  // letter 0: none in Windows-1250
  };
  const Case cases[] = {
      {U'c', 0x30C, U'č'}, {U'C', 0x30C, U'Č'}, {U'c', 0x301, U'ć'}, {U'C', 0x301, U'Ć'}, {U's', 0x30C, U'š'},
      {U'S', 0x30C, U'Š'}, {U'z', 0x30C, U'ž'}, {U'Z', 0x30C, U'Ž'}, {U'a', 0x301, U'á'}, {U'O', 0x30B, U'Ő'},
      {U'u', 0x30A, U'ů'}, {U'Z', 0x307, U'Ż'}, {U'L', 0x30C, U'Ľ'}, {U'n', 0x301, U'ń'},
      // Unicode has these, Windows-1250 has not: nothing.
      {U'x', 0x301, 0},    {U'a', 0x300, 0},    {U'g', 0x30C, 0},    {U'n', 0x303, 0},
      // Not a base letter, or a mark on a letter that already has one.
      {U'1', 0x30C, 0},    {U'č', 0x301, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(compose(c.base, c.mark), c.letter) << std::hex << static_cast<unsigned>(c.base) << "+"
                                                 << static_cast<unsigned>(c.mark);
  }
  EXPECT_TRUE(is_combining_mark(0x30C));
  EXPECT_FALSE(is_combining_mark(U'č'));
}

// Every letter the table makes is one byte of the code page, and every
// Serbian letter with a mark can be made.
TEST(Combining, SerbianLettersAllCompose) {
  for (char32_t base : {U'c', U's', U'z', U'C', U'S', U'Z'}) EXPECT_GT(rt::cp1250_byte(compose(base, 0x30C)), 0);
  for (char32_t base : {U'c', U'C'}) EXPECT_GT(rt::cp1250_byte(compose(base, 0x301)), 0);
}

}  // namespace
}  // namespace ui
