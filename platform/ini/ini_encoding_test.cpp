#include "platform/ini/ini_encoding.h"

#include <gtest/gtest.h>

#include "runtime/cp1250.h"

namespace ini {
namespace {

TEST(IniEncoding, AMarkedFileIsReadAsUtf8AndTheFirstFaultIsTold) {
  const std::string mark(kUtf8Mark);
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
    bool marked;
    std::optional<MarkFault> fault;
  } cases[] = {
      {"no mark: byte for byte", "[A]\r\nk=\x8A" "ifra\r\n", "[A]\r\nk=\x8A" "ifra\r\n", false, {}},
      {"no mark, UTF-8 all the same: byte for byte", "k=Šifra\n", "k=Šifra\n", false, {}},
      {"a mark further on is no mark", "k=1\n" + mark, "k=1\n" + mark, false, {}},
      {"mark, CR LF", mark + "[A]\r\nk=Šifra đak\r\n", "[A]\r\nk="_w + "Šifra đak"_w + "\r\n", true, {}},
      {"mark, LF", mark + "[A]\nk=Čačak\n", "[A]\nk="_w + "Čačak"_w + "\n", true, {}},
      {"the mark alone", mark, "", true, {}},
      {"a Windows-1250 byte in line 3", mark + "[A]\r\nx=1\r\nk=\x8A" "ifra\r\n",
       "[A]\r\nx=1\r\nk=\x1A" "ifra\r\n", true, MarkFault{3, 0}},
      {"a Cyrillic letter in line 2", mark + "[A]\nk=Жито\n", "[A]\nk=\x1A\x1A\x1A\x1A\n", true,
       MarkFault{2, 0x0416}},
      {"a letter outside the BMP", mark + "k=\U0001F600\r\n", "k=\x1A\r\n", true, MarkFault{1, 0x1F600}},
      {"cut in a letter at the end", mark + "a\rb\rk=\xC5", "a\rb\rk=\x1A", true, MarkFault{3, 0}},
      {"an overlong form", mark + "k=\xC0\xAF\n", "k=\x1A\x1A\n", true, MarkFault{1, 0}},
  };
  for (const Case& c : cases) {
    // Names the row in any failure message.
    SCOPED_TRACE(c.name);
    const StoredText st = stored_text(c.bytes);
    EXPECT_EQ(st.text, c.text);
    EXPECT_EQ(st.marked, c.marked);
    // ASSERT stops the row before fault-> would be used on an empty optional.
    ASSERT_EQ(st.fault.has_value(), c.fault.has_value());
    if (c.fault) {
      EXPECT_EQ(st.fault->line, c.fault->line);
      EXPECT_EQ(st.fault->letter, c.fault->letter);
    }
  }
}

}  // namespace
}  // namespace ini
