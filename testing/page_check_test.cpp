/*
 * Draws small pages with a page printer and checks that the checker finds exactly the fault a
 * reader would, or none. Each layout case prints one page through a recording device that wraps
 * the PDF device, so the record carries the PDF device's measures; the record is then read back
 * and judged. The content and page-use cases record without a PDF and check text counts and wasted
 * pages. The tap case checks that a PageTap also records, leaving the printer's own device its own
 * lines.
 */
#include "testing/page_check.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/printing/page_printer.h"
#include "platform/printing/pdf_device.h"
#include "platform/printing/recording_device.h"
#include "runtime/cp1250.h"
#include "runtime/folder_fixture.h"

namespace testkit::pages {
namespace {

using printing::Align;
using printing::PagePrinter;

// The faults of one page drawn by `draw` on a recording printer that
// measures as the PDF device does (9-point Arial, the portrait grid).
std::vector<std::string> faults_of(const std::function<void(PagePrinter&)>& draw) {
  // A fresh folder and record per call, so no case sees another's page or PDF.
  rt::testing::TestFolder folder("page_check");
  auto record = std::make_shared<std::vector<std::string>>();
  PagePrinter p({}, std::make_unique<printing::RecordingDevice>(
                        record, std::make_unique<printing::PdfDevice>(folder.file("page.pdf"))));
  // Each case draws in this font unless it passes its own.
  EXPECT_TRUE(p.set_font("9.Arial"));
  draw(p);
  EXPECT_TRUE(p.close().ok());
  // Closing first flushes the last page into the record before it is read.
  return layout_faults(read_drawing(*record));
}

std::string joined(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += l + "\n";
  return s;
}

TEST(PageCheckTest, SeesWhatAReaderSees) {
  struct Case {
    const char* name;
    std::function<void(PagePrinter&)> draw;
    const char* fault;  // part of the one fault expected; "" for a clean page
  };
  // An empty fault means the page must be clean; otherwise exactly one fault must come out, and it
  // must contain the text given.
  const Case cases[] = {
      {"columns apart",
       [](PagePrinter& p) {
         p.say(5, 4, "Količina"_w);
         p.say(5, 20, "Cena bez PDV");
         // One row down, the same text at the same column neither overprints nor touches the
         // first.
         p.say(6, 4, "Količina"_w);  // the next row
       },
       ""},
      {"two lines on one row",
       [](PagePrinter& p) {
         p.say(5, 4, "Stopa 20 %");
         // Both on row 5, two columns apart: the first text runs on into the second.
         p.say(5, 6, "Iznos u valuti EUR");
       },
       "overprint \"Stopa 20 %\" / \"Iznos u valuti EUR\""},
      {"headings run together",
       [](PagePrinter& p) {
         // Right-aligned at column 52, this heading ends where the next begins, leaving less than
         // a thin space.
         p.say(5, 52, "Količina"_w, {.align = Align::Right});
         p.say(5, 52, "Cena bez PDV");
       },
       "no gap between \"Količina\" and \"Cena bez PDV\""},
      {"inside its frame",
       [](PagePrinter& p) {
         p.box(4, 2, 7, 40);
         p.say(5, 4, "Kupac");
       },
       ""},
      {"through its frame",
       [](PagePrinter& p) {
         p.box(4, 2, 7, 12);
         p.say(5, 4, "Kupac sa veoma dugim nazivom");
       },
       "\"Kupac sa veoma dugim nazivom\" crosses a frame"},
      {"too tall for its frame",
       [](PagePrinter& p) {
         // A 16-point bold run at row 4.5 is taller than a frame from 4.6 to 5.4; only the
         // crossing is reported, not also the closeness.
         p.box(4.6, 2, 5.4, 40);
         p.say(4.5, 4, "UKUPNO", {.font = printing::PageFont{.points = 16, .face = "Verdana", .bold = true}});
       },
       "crosses a frame"},
      {"against its frame's top inside",
       [](PagePrinter& p) {
         // The frame's top is the text's own row, so the ink sits inside the frame within 1 mm of
         // its top.
         p.box(5, 2, 7, 40);
         p.say(5, 4, "Ukupno");
       },
       "\"Ukupno\" within 1 mm of a frame"},
      {"on its frame's edge outside",
       [](PagePrinter& p) {
         // The frame ends on the text's row; the text lies just outside, below its bottom edge.
         p.box(3, 2, 5, 40);
         p.say(5, 30, "Ukupno");
       },
       "\"Ukupno\" within 1 mm of a frame"},
      {"a rule under the text",
       [](PagePrinter& p) {
         p.say(5, 4, "Naziv");
         // A rule a whole row below stays clear of the text's descenders.
         p.line(6, 2, 6, 40);
       },
       ""},
      {"a rule through the text",
       [](PagePrinter& p) {
         p.say(5, 4, "Naziv");
         p.line(5.5, 2, 5.5, 40);
       },
       "\"Naziv\" crosses a rule"},
      {"a column rule through the text",
       [](PagePrinter& p) {
         p.say(5, 4, "Naziv artikla");
         // A vertical rule at column 6 from row 4 to 7 cuts through text that starts at column 4.
         p.line(4, 6, 7, 6);
       },
       "crosses a rule"},
      {"past the right margin",
       [](PagePrinter& p) { p.say(5, 70, std::string(60, 'W')); },
       "cut at the edge"},
      {"below the last row", [](PagePrinter& p) { p.say(58, 4, "Potpis"); }, "off the page"},
      {"a line end inside", [](PagePrinter& p) { p.say(5, 4, "objekat: 20\r\n"); }, "a line end or control"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> faults = faults_of(c.draw);
    // Same rule as the table's comment: empty means clean, else one matching fault.
    if (std::string(c.fault).empty()) {
      EXPECT_TRUE(faults.empty()) << c.name << ":\n" << joined(faults);
    } else {
      ASSERT_EQ(faults.size(), 1u) << c.name << ":\n" << joined(faults);
      EXPECT_NE(faults[0].find(c.fault), std::string::npos) << c.name << ": " << faults[0];
    }
  }
}

TEST(PageCheckTest, EveryWantedTextOnceAcrossThePages) {
  auto record = std::make_shared<std::vector<std::string>>();
  // No PDF here; only the text counts matter, so the record alone is enough.
  PagePrinter p({}, std::make_unique<printing::RecordingDevice>(record));
  p.say(5, 4, "Hleb");
  p.say(6, 4, "Mleko 1");
  // Starts page 2; pages in the drawing are numbered from 1.
  p.eject();
  p.say(5, 4, "Mleko 1");
  ASSERT_TRUE(p.close().ok());
  const Drawing d = read_drawing(*record);
  ASSERT_EQ(d.pages.size(), 2u);
  EXPECT_EQ(d.runs.back().page, 2);
  // One line per wanted text at fault, in the wanted list's order here: the repeat, then the
  // missing one.
  EXPECT_EQ(content_faults(d, {"Hleb", "Mleko 1", "Sok"}),
            (std::vector<std::string>{"\"Mleko 1\" printed 2 times", "\"Sok\" missing"}));
}

// A page after the first that the page before still had room for.
TEST(PageCheckTest, PagesTheContentNeeds) {
  struct Case {
    const char* name;
    double last_row;  // of page 1
    bool only_head;   // page 2 holds the repeated head alone
    const char* fault;
  };
  // With 2 gap rows, row 45 as page 1's last leaves room for the signature line and its gap, so
  // page 2 is wasted; row 52 leaves room for the line but not the gap; a page 2 holding only the
  // repeated head is always wasted.
  const Case cases[] = {
      {"page 1 full", 53, false, ""},
      {"room for the line and its gap", 45, false, "page 2: its content"},
      {"room for the line, not its gap", 52, false, ""},
      {"a page of headings", 53, true, "page 2: nothing but its head"},
  };
  for (const Case& c : cases) {
    auto record = std::make_shared<std::vector<std::string>>();
    PagePrinter p({}, std::make_unique<printing::RecordingDevice>(record));
    auto head = [&] {
      p.say(3, 4, "Naziv");
      p.say(3, 60, "Iznos");
    };
    head();
    for (double row = 4; row <= c.last_row; ++row) p.say(row, 4, "Stavka " + std::to_string(row));
    p.eject();
    // The page caption and the repeated head are left out when page 2's content is weighed.
    p.say(1, 68, "Strana   2");
    head();
    if (!c.only_head) p.say(5, 4, "Potpis");
    p.say(55, 4, "VALMERIX");  // the bottom block
    ASSERT_TRUE(p.close().ok());
    const std::vector<std::string> faults = page_use_faults(
        read_drawing(*record), [](const Drawing::Page&) { return PageArea{.content_bottom = 768, .row_height = 14.17}; },
        2);
    if (std::string(c.fault).empty()) {
      EXPECT_TRUE(faults.empty()) << c.name << ":\n" << joined(faults);
    } else {
      ASSERT_EQ(faults.size(), 1u) << c.name << ":\n" << joined(faults);
      EXPECT_NE(faults[0].find(c.fault), std::string::npos) << c.name << ": " << faults[0];
    }
    // The kept callback is only tried for the case that faults with real content, row 45.
    if (c.only_head || std::string(c.fault).empty()) continue;
    // A layout that moved its block whole says so for the page, and it is
    // no fault; it is told the block's first text and the rows from the top
    // of the last line before (row 45) to the content bottom (768 pt).
    std::vector<PageUse> asked;
    const std::vector<std::string> kept = page_use_faults(
        read_drawing(*record), [](const Drawing::Page&) { return PageArea{.content_bottom = 768, .row_height = 14.17}; },
        2, [&](const PageUse& use) {
          asked.push_back(use);
          return true;
        });
    EXPECT_TRUE(kept.empty()) << c.name << ":\n" << joined(kept);
    ASSERT_EQ(asked.size(), 1u) << c.name;
    EXPECT_EQ(asked[0].page, 2);
    EXPECT_EQ(asked[0].first, "Potpis");
    // The rows from kMargin down to 768, less the 44 rows lying above row 45's top.
    EXPECT_NEAR(asked[0].below_last_line, (768 - printing::kMargin) / 14.17 - 44, 0.1);
  }
}

// The tap records what printers draw while their own devices still draw.
TEST(PageCheckTest, TapRecordsAndPassesOn) {
  auto own = std::make_shared<std::vector<std::string>>();
  {
    PageTap tap;
    PagePrinter p({}, std::make_unique<printing::RecordingDevice>(own));
    p.say(5, 4, "Hleb");
    ASSERT_TRUE(p.close().ok());
    EXPECT_EQ(content_faults(tap.drawing(), {"Hleb"}), std::vector<std::string>{});
  }
  // The tap took a copy; the printer's own record still got every line.
  EXPECT_EQ(own->size(), 4u);  // page, text, end page, finish
}

}  // namespace
}  // namespace testkit::pages
