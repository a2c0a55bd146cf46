/*
 * Table-driven checks of parse_font and device_family on the names the layouts use, and of
 * page_text_utf8 in both code pages and with an unknown one.
 */
#include "platform/printing/page_font.h"

#include <gtest/gtest.h>

#include "runtime/cp1250.h"

namespace printing {
namespace {

TEST(PageFont, NamesAsTheLayoutsGiveThem) {
  struct Case {
    const char* name;
    std::optional<PageFont> font;
    const char* family;
  };
  // Style words come off in any order. The family depends only on the face, so Courier and Courier
  // New map to the same family.
  const Case cases[] = {
      {"14.Verdana Bold", PageFont{14, "Verdana", true, false}, "DejaVu Sans"},
      {"11.Verdana", PageFont{11, "Verdana", false, false}, "DejaVu Sans"},
      {"8.Courier New Bold", PageFont{8, "Courier New", true, false}, "Liberation Mono"},
      {"12.Courier Bold", PageFont{12, "Courier", true, false}, "Liberation Mono"},
      {"9.Arial", PageFont{9, "Arial", false, false}, "Liberation Sans"},
      {"8.Consolas Bold", PageFont{8, "Consolas", true, false}, "DejaVu Sans Mono"},
      {"10.Times New Roman Italic Bold", PageFont{10, "Times New Roman", true, true}, "Liberation Serif"},
      {"Arial", std::nullopt, ""},
      {"0.Arial", std::nullopt, ""},
      {"10.", std::nullopt, ""},
      {"10.Bold", PageFont{10, "Bold", false, false}, "Bold"},  // a face, not a style
  };
  for (const Case& c : cases) {
    std::optional<PageFont> got = parse_font(c.name);
    EXPECT_EQ(got, c.font) << c.name;
    // The family is checked only for names that parsed; the rejected cases leave it empty.
    if (got) {
      EXPECT_EQ(device_family(got->face), c.family) << c.name;
    }
  }
}

TEST(PageFont, TextBytesInTheCodePageOfTheFont) {
  EXPECT_EQ(page_text_utf8("Šićević Željko Đorđe"_w, kCentralEurope), "Šićević Željko Đorđe");
  EXPECT_EQ(page_text_utf8("\xCF\xD0\xC8\xCC\xC5\xD0 \x80\x9A\xB9", kCyrillic), "ПРИМЕР Ђљ№");
  // 0x98 has no character in Windows-1251, so it becomes U+FFFD.
  EXPECT_EQ(page_text_utf8("\x98", kCyrillic), "\uFFFD");
  EXPECT_EQ(page_text_utf8("\x8A", 0), "Š");  // any other code page reads as Windows-1250
}

}  // namespace
}  // namespace printing
