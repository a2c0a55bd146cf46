// The test page through the PDF device, read back with poppler's tools: the
// words in order, every font embedded, the page sizes, and text widths at
// 72 dpi. test_page.png beside this file is its first page for a person to
// look at (KASA_KEEP_TEST_PAGE=folder keeps the PDFs to make it again).
#include "platform/printing/pdf_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <sstream>

#include "platform/printing/page_printer.h"
#include "testing/run_program.h"
#include "runtime/cp1250.h"
#include "runtime/folder_fixture.h"
#include "testing/files.h"

namespace printing {
namespace {

using testkit::run;

// Every font the invoice layouts name.
const char* const kFonts[] = {
    "18.Arial Bold",      "16.Arial Bold",   "14.Verdana Bold", "12.Verdana Bold",  "11.Verdana",
    "10.Verdana Bold",    "9.Arial",         "9.Arial Bold",    "8.Arial",          "7.Arial",
    "8.Verdana Bold",     "7.Verdana Bold",  "8.Arial Bold",    "10.Arial Bold",    "16.Verdana Bold",
    "8.Courier New Bold", "12.Courier Bold", "8.Consolas Bold", "12.Consolas Bold", "14.Consolas Bold",
};

std::string logo(const char* name) { return testkit::source_file(std::string("testdata/pictures/") + name); }

// Draws the test page; returns the words it printed, in reading order.
std::vector<std::string> draw_test_page(PagePrinter& p) {
  std::vector<std::string> words;
  auto say = [&](double row, double col, const std::string& text, const SayOptions& o = {}) {
    p.say(row, col, text, o);
    std::istringstream in(page_text_utf8(text, o.code_page.value_or(kCentralEurope)));
    for (std::string w; in >> w;) words.push_back(w);
  };
  EXPECT_TRUE(p.bitmap(1, 2, 4, 38, logo("LOGO1.BMP")));
  EXPECT_TRUE(p.bitmap(1, 42, 4, 77, logo("LOGO1.JPG")));
  double row = 5;
  double step = (p.nRows() - 15.0) / std::size(kFonts);
  for (const char* font : kFonts) {
    EXPECT_TRUE(p.set_font(font));
    say(row, 2, std::string(font) + " " + "Šićević Željko Đorđe"_w);
    row += step;
  }
  EXPECT_TRUE(p.set_font("10.Arial", kCyrillic));
  say(row, 2, "\xD8\xE8\x9E\xE5\xE2\xE8\x9E \xC6\xE5\x9A\xEA\xEE", {.code_page = kCyrillic});
  EXPECT_TRUE(p.set_font("10.Arial"));
  p.box(row + 1.5, 2, row + 3, 78, {.filled = true, .frame = 1});
  say(row + 1.8, 40, "SIVA TRAKA", {.align = Align::Centre});
  p.box(row + 4, 4, row + 9, 34, {.radius_x = 90, .radius_y = 90, .frame = 8});
  p.box(row + 4, 42, row + 9, 77, {.radius_x = 90, .radius_y = 90, .frame = 1});
  p.line(row + 6.5, 4, row + 6.5, 34);
  say(row + 4.6, 5, "OKVIR 8");
  say(row + 4.6, 43, "OKVIR 1");
  p.eject();
  say(1, 68, "Strana   2");
  say(3, 2, "MMMMMMMMMM");
  return words;
}

std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The words pdftotext finds on a page, each with the left, top and right of
// its box.
struct PlacedWord {
  std::string text;
  double left = 0, top = 0, right = 0;
};
std::vector<PlacedWord> placed_words(const std::string& pdf, int page) {
  const std::string p = std::to_string(page);
  testkit::RunResult boxes = run({"pdftotext", "-bbox", "-f", p, "-l", p, pdf, "-"});
  EXPECT_EQ(boxes.status, 0) << boxes.err;
  std::vector<PlacedWord> words;
  for (size_t at = boxes.out.find("<word "); at != std::string::npos; at = boxes.out.find("<word ", at + 1)) {
    PlacedWord w;
    if (std::sscanf(boxes.out.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\"", &w.left, &w.top,
                    &w.right) != 3)
      continue;
    const size_t from = boxes.out.find('>', at) + 1;
    w.text = boxes.out.substr(from, boxes.out.find('<', from) - from);
    words.push_back(w);
  }
  return words;
}

class TestPage : public ::testing::Test {
 protected:
  rt::testing::TestFolder folder_{"test-page"};

  std::string print(Orientation orientation, const std::string& name, std::vector<std::string>* words) {
    std::string pdf = folder_.file(name);
    PagePrinter p({orientation, 0, 0, "TEST"}, std::make_unique<PdfDevice>(pdf));
    *words = draw_test_page(p);
    EXPECT_TRUE(p.close().ok());
    if (const char* keep = std::getenv("KASA_KEEP_TEST_PAGE")) {
      std::filesystem::copy_file(pdf, std::string(keep) + "/" + name,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    return pdf;
  }
};

TEST_F(TestPage, ReadsBackWordForWordWithEveryFontEmbedded) {
  for (Orientation o : {Orientation::Portrait, Orientation::Landscape}) {
    std::vector<std::string> words;
    std::string pdf = print(o, o == Orientation::Portrait ? "portrait.pdf" : "landscape.pdf", &words);

    testkit::RunResult text = run({"pdftotext", "-raw", pdf, "-"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(words_of(text.out), words);

    testkit::RunResult fonts = run({"pdffonts", pdf});
    ASSERT_EQ(fonts.status, 0) << fonts.err;
    std::istringstream lines(fonts.out);
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);  // the heading and its rule
    int listed = 0;
    for (; std::getline(lines, line); ++listed) {
      EXPECT_NE(line.find(" yes yes "), std::string::npos) << "embedded subset: " << line;
    }
    for (const char* face : {"LiberationSans-Bold", "LiberationSans ", "DejaVuSans-Bold", "DejaVuSans ",
                             "LiberationMono-Bold", "DejaVuSansMono-Bold"}) {
      EXPECT_NE(fonts.out.find(face), std::string::npos) << face;
    }
    EXPECT_GE(listed, 6);

    testkit::RunResult info = run({"pdfinfo", pdf});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("Pages:           2"), std::string::npos) << info.out;
    const char* size = o == Orientation::Portrait ? "Page size:       595.276 x 841.89 pts (A4)"
                                                  : "Page size:       841.89 x 595.276 pts (A4)";
    EXPECT_NE(info.out.find(size), std::string::npos) << info.out;
  }
}

// Ten capital Ms of 10-point Liberation Sans are 83.3 points wide (0.833 em
// each); laid out at pango's default 96 dpi they would be 111 points.
TEST_F(TestPage, TextIsLaidOutAt72Dpi) {
  std::vector<std::string> words;
  std::string pdf = print(Orientation::Portrait, "portrait.pdf", &words);
  std::vector<PlacedWord> placed = placed_words(pdf, 2);
  auto m = std::find_if(placed.begin(), placed.end(), [](const PlacedWord& w) { return w.text == "MMMMMMMMMM"; });
  ASSERT_NE(m, placed.end());
  EXPECT_NEAR(m->right - m->left, 83.3, 1.5);
}

// A text met again is drawn from its layout of the first time: more texts
// than the device keeps, each drawn twice, then earlier ones again in other
// places, sizes and fonts, and a text measured in one font and drawn in
// another. Every word stands where it was put, at its own font's width.
TEST(PdfTexts, TextsDrawnAgainKeepTheirFontAndPlace) {
  rt::testing::TestFolder folder("pdf-texts");
  const std::string pdf = folder.file("texts.pdf");
  const PageFont small{8, "Arial"}, large{20, "Arial"}, bold{20, "Arial", true};
  const int kTexts = static_cast<int>(PdfDevice::kLaidOutTexts) + 300;
  auto name = [](int i) { return "T" + std::to_string(10000 + i); };
  auto grid_x = [](int i) { return 10.0 + (i % 12) * 48; };
  auto grid_y = [](int i) { return 10.0 + (i / 12) * 7.2; };
  {
    PdfDevice device(pdf);
    auto at = [](double x, double y) { return TextPlacement{x, y, 1, 0, 595}; };
    // Pages 1 and 2: every text, on a grid of 12 columns.
    for (int page = 1; page <= 2; ++page) {
      device.begin_page(595.2756, 841.8898, {0, 0, 595.2756, 841.8898});
      for (int i = 0; i < kTexts; ++i) device.text(small, name(i), at(grid_x(i), grid_y(i)));
      device.end_page();
    }
    device.begin_page(595.2756, 841.8898, {0, 0, 595.2756, 841.8898});
    const double large_m = device.text_width(large, "MMMMMMMMMM");
    EXPECT_NEAR(device.text_width(small, "MMMMMMMMMM"), large_m * 8 / 20, 0.1);
    device.text(small, "MMMMMMMMMM", at(50, 100));
    device.text(large, "MMMMMMMMMM", at(50, 200));
    device.text(bold, name(0), at(300, 300));
    device.text(small, name(0), at(300, 400));
    device.text(small, name(kTexts - 1), at(50, 600));
    device.text(large, name(kTexts - 1), at(300, 500));
    device.end_page();
    ASSERT_TRUE(device.finish().ok());
  }

  for (int page = 1; page <= 2; ++page) {
    std::vector<PlacedWord> words = placed_words(pdf, page);
    ASSERT_EQ(words.size(), static_cast<size_t>(kTexts)) << "page " << page;
    for (int i = 0; i < kTexts; ++i) {
      SCOPED_TRACE(name(i) + " on page " + std::to_string(page));
      auto w = std::find_if(words.begin(), words.end(), [&](const PlacedWord& p) { return p.text == name(i); });
      ASSERT_NE(w, words.end());
      EXPECT_NEAR(w->left, grid_x(i), 1);
      EXPECT_NEAR(w->top, grid_y(i), 2);
    }
  }

  struct Wanted {
    std::string text;
    double left, top, width;
  };
  // Liberation Sans: M is 0.833 em wide, T 0.611, a digit 0.556, in bold
  // as in regular.
  const double t_word = 0.611 + 5 * 0.556;  // "T" and five digits, in em
  const Wanted wanted[] = {
      {"MMMMMMMMMM", 50, 100, 8 * 8.33},        {"MMMMMMMMMM", 50, 200, 20 * 8.33},
      {name(0), 300, 300, 20 * t_word},         {name(0), 300, 400, 8 * t_word},
      {name(kTexts - 1), 300, 500, 20 * t_word}, {name(kTexts - 1), 50, 600, 8 * t_word},
  };
  std::vector<PlacedWord> last = placed_words(pdf, 3);
  ASSERT_EQ(last.size(), std::size(wanted));
  for (const Wanted& want : wanted) {
    SCOPED_TRACE(want.text + " at " + std::to_string(want.top));
    auto w = std::find_if(last.begin(), last.end(), [&](const PlacedWord& p) {
      return p.text == want.text && std::abs(p.left - want.left) < 1 && std::abs(p.top - want.top) < 6;
    });
    ASSERT_NE(w, last.end());
    EXPECT_NEAR(w->right - w->left, want.width, want.width * 0.03);
  }
}

// A picture reaches the PDF pixel for pixel: the image the PDF holds, as
// pdfimages takes it out, is the BMP's own pixels, read here from the file
// (24 bits, the bottom row first, each pixel blue, green, red).
TEST(PdfPictures, ABitmapReachesThePdfPixelForPixel) {
  rt::testing::TestFolder folder("pdf-picture");
  const std::string pdf = folder.file("logo.pdf");
  PagePrinter p({Orientation::Portrait, 0, 0, "TEST"}, std::make_unique<PdfDevice>(pdf));
  ASSERT_TRUE(p.bitmap(1, 2, 6, 40, logo("LOGO1.BMP")));
  ASSERT_TRUE(p.close().ok());
  testkit::RunResult images = run({"pdfimages", pdf, folder.file("image")});
  ASSERT_EQ(images.status, 0) << images.err;

  const std::string bmp = testkit::slurp(logo("LOGO1.BMP"));
  auto le32 = [&](size_t at) {
    return static_cast<int>(static_cast<uint8_t>(bmp[at]) | static_cast<uint8_t>(bmp[at + 1]) << 8 |
                            static_cast<uint8_t>(bmp[at + 2]) << 16 | static_cast<uint8_t>(bmp[at + 3]) << 24);
  };
  const int width = le32(18), height = le32(22), offset = le32(10);
  ASSERT_EQ(width * 3 % 4, 0) << "rows without padding";
  std::string rgb;
  for (int y = height - 1; y >= 0; --y)
    for (int x = 0; x < width; ++x) {
      const size_t at = static_cast<size_t>(offset + (y * width + x) * 3);
      rgb += {bmp[at + 2], bmp[at + 1], bmp[at]};
    }
  const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  const std::string ppm = folder.read("image-000.ppm");
  ASSERT_EQ(ppm.substr(0, header.size()), header);
  EXPECT_TRUE(ppm.substr(header.size()) == rgb) << "the PDF's image is not the picture's pixels";
  EXPECT_EQ(folder.read("image-001.ppm"), "<missing>") << "one image";
}

}  // namespace
}  // namespace printing
