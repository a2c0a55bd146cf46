// Tests only: printed pages as a reader sees them. The page printer's own
// record of what it drew (the recording device's lines) is read back into
// text runs and rules, each text measured with the fonts the PDF device
// uses, and checked:
//
//   layout_faults   two runs overprinting, or on one line with less than a
//                   thin space between them (a reader takes them for one
//                   word); a run crossing a frame or a rule, or nearer than
//                   1 mm to a frame's outline, inside or out; a run cut at
//                   the printable edge or running off the page; a line end
//                   or other control character inside a run.
//   content_faults  every text the document must carry stands in exactly
//                   one run across the pages (none lost, none twice).
//
// A run's box: from its left edge to the end of its last non-blank
// character (blanks are not ink), scaled by its condensing; vertically from
// 0.75 of the font's size above the baseline (capitals) to 0.2 below it
// (descenders).
//
// PageTap records every page printer opened while it lives; the printers'
// own devices still draw (the PDF is written as usual).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testkit::pages {

struct TextRun {
  int page = 0;
  std::string text;  // UTF-8, as drawn
  double points = 0;
  double line = 0;  // the top of its line, where the printer placed it, points
  double left = 0, right = 0, top = 0, bottom = 0;  // ink box, points
  double clip_left = 0, clip_right = 0;
  double slack = 0;  // points the record's rounding of the condensing may add to the width
};

// A frame (box outline) or a rule (line).
struct Rule {
  int page = 0;
  bool frame = false;
  bool filled = false;  // a shaded band under its outline
  double left = 0, top = 0, right = 0, bottom = 0;
  double width = 0;  // of the outline or line, points
};

struct Drawing {
  struct Page {
    double width = 0, height = 0;
  };
  std::vector<Page> pages;
  std::vector<TextRun> runs;
  std::vector<Rule> rules;
};

// The record (RecordingDevice lines, any number of documents: each "page"
// line starts the next page) read back; texts measured by the PDF device.
Drawing read_drawing(const std::vector<std::string>& record);

// What a reader would find wrong on the pages, one line per fault naming the
// page and the texts; empty when the pages are clean.
std::vector<std::string> layout_faults(const Drawing& drawing);

// Each wanted text (UTF-8) must occur exactly once across all runs; one
// line per text that is missing or repeated.
std::vector<std::string> content_faults(const Drawing& drawing, const std::vector<std::string>& wanted);

// Pages a reader would find wasted: a page after the first whose content
// (apart from a head repeated from the page before, such as column headings,
// and the "Strana n" / "Page n" caption) would have fit in the room left free
// on the page before, below `gap_rows` free rows of the page's grid (the
// spacing a layout keeps above a block). Content ends on every page at
// area(page).content_bottom (points from the top): what lies below it, a
// bottom block, is not counted. A layout that keeps a block whole across
// pages (a card, a band) names the pages it moved whole with `kept`: a page
// it calls kept is no fault.
struct PageArea {
  double content_bottom = 0;  // points from the page's top
  double row_height = 0;      // points
};
// What a page held, for a caller's rule on blocks kept whole.
struct PageUse {
  int page = 0;
  std::string first;             // the first text of its content (after the head), trimmed
  double below_last_line = 0;    // rows of the page before from the top of its last text line to its content bottom
};
std::vector<std::string> page_use_faults(const Drawing& drawing,
                                         const std::function<PageArea(const Drawing::Page&)>& area,
                                         double gap_rows,
                                         const std::function<bool(const PageUse&)>& kept = {});

// Faults one to a line for a test's message, the first twelve and a count
// of the rest.
std::string listed(const std::vector<std::string>& faults);

class PageTap {
 public:
  PageTap();
  ~PageTap();
  PageTap(const PageTap&) = delete;
  PageTap& operator=(const PageTap&) = delete;

  const std::vector<std::string>& record() const { return *record_; }
  Drawing drawing() const { return read_drawing(*record_); }
  void clear() { record_->clear(); }

 private:
  std::shared_ptr<std::vector<std::string>> record_;
};

}  // namespace testkit::pages
