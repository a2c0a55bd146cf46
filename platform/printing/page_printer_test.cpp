// The grid, font and overflow rules of the page printer on the recording
// device: where each call lands, in points.
#include "platform/printing/page_printer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "platform/printing/recording_device.h"
#include "runtime/cp1250.h"
#include "testing/files.h"

namespace printing {
namespace {

// The log is shared with the recording device, so the test can still read it after the printer has
// taken ownership of the device.
struct Printed {
  std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
  std::unique_ptr<PagePrinter> printer;
  explicit Printed(PageSetup setup = {}) {
    printer = std::make_unique<PagePrinter>(setup, std::make_unique<RecordingDevice>(log));
  }
};

// Portrait A4: rows of 5 mm (14.17 pt), columns of 2.475 mm (7.02 pt) from
// the 6 mm (17.01 pt) margins. Landscape 40 x 80: rows 14.03, columns 10.10.
TEST(PagePrinter, GridFontAndOverflowRules) {
  struct Case {
    const char* name;
    PageSetup setup;
    std::function<void(PagePrinter&)> draw;
    const char* last;  // the last line the device recorded
  };
  const PageSetup portrait;
  // An explicit 40 x 80 grid gives landscape rows of 561.26 / 40 = 14.03 pt and columns of 807.87
  // / 80 = 10.10 pt, so row 2 column 10 lands at 117.99,31.04.
  const PageSetup landscape{Orientation::Landscape, 40, 80, ""};
  // Condensing traces: at column 70 the room is 578.27 - 508.11 = 70.16 pt, so 0.58 is raised to
  // 0.70 and the 84 pt drawn is clipped. Centred on column 5 (52.09) the room is 2 * 35.08 =
  // 70.16, which also gives 0.70, and x = 52.09 - 42 = 10.09 lies left of the margin. Box: 90 dots
  // give r10.80, frame 8 gives w2.00, and row 15 gives 17.01 + 14 * 14.173 = 215.43.
  const Case cases[] = {
      {"row 1 column 0 is the corner of the margins", portrait, [](PagePrinter& p) { p.say(1, 0, "A"); },
       "text \"Liberation Sans\" 10 @17.01,17.01 x1.00 clip 17.01-578.27 \"A\""},
      {"fractional row and column", portrait, [](PagePrinter& p) { p.say(10.6, 2.8, "A"); },
       "text \"Liberation Sans\" 10 @36.65,153.07 x1.00 clip 17.01-578.27 \"A\""},
      {"centred on column 40, the middle of the page", portrait,
       [](PagePrinter& p) {
         // The recording shows the family the device maps the face to, not the name given.
         EXPECT_TRUE(p.set_font("14.Verdana Bold"));
         // The anchor of column 40 is 297.64 and x is 280.84, so the recorded text is 2 * 16.8 =
         // 33.6 pt wide.
         p.say(10, 40, "ABCD", {.align = Align::Centre});
       },
       "text \"DejaVu Sans\" 14 bold @280.84,144.57 x1.00 clip 17.01-578.27 \"ABCD\""},
      {"right edge at the column", portrait, [](PagePrinter& p) { p.say(2, 78, "ABCDE", {.align = Align::Right}); },
       "text \"Liberation Sans\" 10 @534.24,31.18 x1.00 clip 17.01-578.27 \"ABCDE\""},
      {"a font for one text leaves the current font", portrait,
       [](PagePrinter& p) {
         EXPECT_TRUE(p.set_font("8.Arial Bold"));
         // Only this text uses the 16-point font; the line after it shows the 8-point current font
         // still in place.
         p.say(1, 0, "X", {.font = parse_font("16.Verdana Bold")});
         p.say(2, 0, "Y");
       },
       "text \"Liberation Sans\" 8 bold @17.01,31.18 x1.00 clip 17.01-578.27 \"Y\""},
      {"a name that is no font keeps the current one", portrait,
       [](PagePrinter& p) {
         EXPECT_TRUE(p.set_font("9.Arial"));
         // A name without a point size does not parse, so the 9-point font set just before is
         // kept.
         EXPECT_FALSE(p.set_font("Verdana"));
         p.say(1, 0, "Z");
       },
       "text \"Liberation Sans\" 9 @17.01,17.01 x1.00 clip 17.01-578.27 \"Z\""},
      {"Windows-1250 converted at the device", portrait, [](PagePrinter& p) { p.say(1, 0, "ŠĐČĆŽ"_w); },
       "text \"Liberation Sans\" 10 @17.01,17.01 x1.00 clip 17.01-578.27 \"ŠĐČĆŽ\""},
      {"Windows-1251 with its font", portrait,
       [](PagePrinter& p) {
         EXPECT_TRUE(p.set_font("10.Arial", kCyrillic));
         // The bytes are read in the code page given to set_font, not in the default one.
         p.say(1, 0, "\xCF\xD0\xC8\xCC\xC5\xD0");
       },
       "text \"Liberation Sans\" 10 @17.01,17.01 x1.00 clip 17.01-578.27 \"ПРИМЕР\""},
      {"too wide: condensed to fit the right margin", portrait,
       [](PagePrinter& p) { p.say(1, 64, std::string(20, 'W')); },  // 120 pt in 112.25 pt: 0.935, down
       "text \"Liberation Sans\" 10 @466.02,17.01 x0.93 clip 17.01-578.27 \"WWWWWWWWWWWWWWWWWWWW\""},
      {"far too wide: condensed to 70 % and clipped", portrait,
       [](PagePrinter& p) { p.say(1, 70, std::string(20, 'W')); },
       "text \"Liberation Sans\" 10 @508.11,17.01 x0.70 clip 17.01-578.27 \"WWWWWWWWWWWWWWWWWWWW\""},
      {"centred text crossing the left margin is condensed about its centre", portrait,
       [](PagePrinter& p) { p.say(1, 5, std::string(20, 'W'), {.align = Align::Centre}); },
       "text \"Liberation Sans\" 10 @10.09,17.01 x0.70 clip 17.01-578.27 \"WWWWWWWWWWWWWWWWWWWW\""},
      {"landscape 40 x 80", landscape, [](PagePrinter& p) { p.say(2, 10, "A"); },
       "text \"Liberation Sans\" 10 @117.99,31.04 x1.00 clip 17.01-824.88 \"A\""},
      {"rounded, heavy, filled box", portrait,
       [](PagePrinter& p) { p.box(10, 4, 15, 34, {.filled = true, .radius_x = 90, .radius_y = 90, .frame = 8}); },
       "box 45.07,144.57-255.54,215.43 r10.80/10.80 w2.00 filled"},
      {"hairline box with square corners", portrait, [](PagePrinter& p) { p.box(10, 42, 15, 77); },
       "box 311.67,144.57-557.22,215.43 r0.00/0.00 w0.50"},
      {"line", portrait, [](PagePrinter& p) { p.line(55, 8, 55, 78); }, "line 73.13,782.36-564.24,782.36 w0.50"},
      {"eject ends the page and counts it", portrait,
       [](PagePrinter& p) {
         // The last record is the begin of the new page, with its size.
         p.eject();
         EXPECT_EQ(p.nPage(), 2);
       },
       "page 595.28x841.89"},
      {"close ends the last page once", portrait,
       [](PagePrinter& p) {
         EXPECT_TRUE(p.close().ok());
         EXPECT_FALSE(p.lActive());
         // Drawing after close() records nothing: the last record stays the finish.
         p.say(1, 1, "after");
         // A second close() is still Ok.
         EXPECT_TRUE(p.close().ok());
       },
       "finish"},
  };
  // Each case gets a fresh printer and log. The ASSERT keeps back() off an empty log, and a
  // failure there stops the remaining cases.
  for (const Case& c : cases) {
    Printed out(c.setup);
    c.draw(*out.printer);
    ASSERT_FALSE(out.log->empty()) << c.name;
    EXPECT_EQ(out.log->back(), c.last) << c.name;
  }
}

TEST(PagePrinter, DefaultGridsAndTheGridGiven) {
  struct Case {
    PageSetup setup;
    int rows, columns;
    const char* first;
  };
  const Case cases[] = {
      {{}, 57, 80, "page 595.28x841.89"},
      {{Orientation::Landscape}, 40, 80, "page 841.89x595.28"},
      {{Orientation::Portrait, 66, 96}, 66, 96, "page 595.28x841.89"},
  };
  for (const Case& c : cases) {
    Printed out(c.setup);
    EXPECT_EQ(out.printer->nRows(), c.rows);
    EXPECT_EQ(out.printer->nColumns(), c.columns);
    // The first record is the page the constructor opened, sized by orientation.
    EXPECT_EQ(out.log->front(), c.first);
    EXPECT_EQ(out.printer->nPage(), 1);
    // The last row ends on the bottom margin.
    EXPECT_NEAR(out.printer->y_of(c.rows + 1), out.printer->page_height() - kMargin, 1e-9);
  }
}

TEST(PagePrinter, OverflowsAreKeptForTheCaller) {
  Printed out;
  // This text is condensed to 0.93 but not clipped; the one at column 70 is floored at 0.70 and
  // clipped; the text that fits leaves no record.
  out.printer->say(1, 64, std::string(20, 'W'));
  out.printer->say(2, 70, std::string(20, 'W'));
  out.printer->say(3, 0, "fits");
  ASSERT_EQ(out.printer->overflows().size(), 2u);
  EXPECT_FALSE(out.printer->overflows()[0].clipped);
  EXPECT_TRUE(out.printer->overflows()[1].clipped);
  EXPECT_DOUBLE_EQ(out.printer->overflows()[1].scale_x, kLeastCondensing);
  EXPECT_EQ(out.printer->overflows()[1].row, 2);
}

TEST(PagePrinter, PicturesFittedOrAtTheirOwnSize) {
  const std::string logo = testkit::source_file("testdata/pictures/LOGO1.BMP");
  Printed out;
  // 200 x 50 pixels into 5 rows x 75 columns: the height limits, centred.
  ASSERT_TRUE(out.printer->bitmap(1, 2, 6, 77, logo));
  // The cells span x 31.04 to 557.22 (526.18 wide) and y 17.01 to 87.87 (70.87 tall). The scale is
  // 70.87 / 50 = 1.417, giving a width of 283.46 and x = 31.04 + 242.72 / 2 = 152.40.
  EXPECT_EQ(out.log->back(), "picture LOGO1.BMP 152.40,17.01-435.86,87.87");
  // At its own size: 96 pixels to the inch.
  ASSERT_TRUE(out.printer->bitmap(40, 12, logo));
  // Row 40 is 17.01 + 39 * 14.173 = 569.76 and column 12 is 101.20; the 200 x 50 px picture
  // becomes 150 x 37.5 pt.
  EXPECT_EQ(out.log->back(), "picture LOGO1.BMP 101.20,569.76-251.20,607.26");
  size_t lines = out.log->size();
  EXPECT_FALSE(out.printer->bitmap(1, 2, 6, 77, "/no/such/POTPIS1.BMP"));
  // A file that exists but is no picture fails just like a missing one.
  EXPECT_FALSE(out.printer->bitmap(1, 2, testkit::source_file("README.md")));
  EXPECT_EQ(out.log->size(), lines) << "an unreadable picture draws nothing";
}

TEST(PagePrinter, AnInactivePrinterDrawsNothing) {
  // An inactive printer still computes its grid and accepts every call.
  std::unique_ptr<PagePrinter> p = PagePrinter::inactive();
  EXPECT_FALSE(p->lActive());
  p->say(1, 1, "x");
  p->eject();
  EXPECT_EQ(p->nRows(), kPortraitRows);
  EXPECT_TRUE(p->close().ok());
}

}  // namespace
}  // namespace printing
