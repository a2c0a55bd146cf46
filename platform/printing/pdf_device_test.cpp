// The test page through the PDF device, read back with poppler's tools: the
// words in order, every font embedded, the page sizes, and text widths at
// 72 dpi. test_page.png beside this file is its first page for a person to
// look at (KASA_KEEP_TEST_PAGE=folder keeps the PDFs to make it again).
#include "platform/printing/pdf_device.h"

#include <gtest/gtest.h>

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
  testkit::RunResult boxes = run({"pdftotext", "-bbox", "-f", "2", "-l", "2", pdf, "-"});
  ASSERT_EQ(boxes.status, 0) << boxes.err;
  size_t at = boxes.out.find(">MMMMMMMMMM<");
  ASSERT_NE(at, std::string::npos) << boxes.out;
  size_t tag = boxes.out.rfind("<word", at);
  double x_min = 0, x_max = 0;
  ASSERT_EQ(std::sscanf(boxes.out.c_str() + tag, "<word xMin=\"%lf\" yMin=\"%*f\" xMax=\"%lf\"", &x_min, &x_max), 2);
  EXPECT_NEAR(x_max - x_min, 83.3, 1.5);
}

}  // namespace
}  // namespace printing
