/*
 * Checks what the printing layer drew, as captured by a recording device. read_drawing parses the
 * record's page, text, box and line entries into a Drawing, giving each text run an ink box
 * measured with the PDF device's font widths and baselines. layout_faults then finds runs that
 * overprint or touch each other, cross rules or frames, sit within 1 mm of a frame, pass the
 * margins or clip, or hold control characters. content_faults checks that each wanted text is
 * printed exactly once, and page_use_faults flags pages whose content would have fit on the page
 * before. PageTap routes printing through a RecordingDevice that fills one shared record, and
 * listed formats faults for a message.
 */
#include "testing/page_check.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <tuple>

#include "platform/printing/page_printer.h"
#include "platform/printing/pdf_device.h"
#include "platform/printing/recording_device.h"

namespace testkit::pages {
namespace {

constexpr double kTolerance = 0.5;  // points a drawing may be off by
// Fractions of the font size that a run's ink box reaches above and below the baseline: a 10 pt
// font with its baseline at 100 gives top 92.5 and bottom 102.
constexpr double kAboveBaseline = 0.75;
constexpr double kBelowBaseline = 0.2;
constexpr double kLeastGap = 0.2;  // of the smaller font's size: a thin space
// 72 points per inch over 25.4 mm per inch: about 2.83 pt.
constexpr double kFrameRoom = 72 / 25.4;  // 1 mm between a text's ink and a frame

// Widths and baselines from the PDF device's fonts, on a scratch file.
class Metrics {
 public:
  // The process id in the name keeps two test processes from writing the same scratch file.
  Metrics()
      : file_((std::filesystem::temp_directory_path() / ("page_check_" + std::to_string(::getpid()) + ".pdf"))
                  .string()),
        pdf_(file_) {}

  double width(const printing::PageFont& font, const std::string& text) {
    // Widths are cached by face, size, weight, slant and text, so the PDF device measures each
    // string only once.
    auto key = std::tuple(font.face, font.points, font.bold, font.italic, text);
    auto it = widths_.find(key);
    if (it == widths_.end()) it = widths_.emplace(key, pdf_.text_width(font, text)).first;
    return it->second;
  }
  double baseline(const printing::PageFont& font) { return pdf_.baseline(font); }

 private:
  std::string file_;
  printing::PdfDevice pdf_;
  std::map<std::tuple<std::string, double, bool, bool, std::string>, double> widths_;
};

// The ink spans from the width of the leading spaces to the width up to the last non-space
// character, both scaled by the condensing: "  AB" at x 10, scale 1, with 5 pt per character,
// gives left 20 and right 30.
TextRun measured(Metrics& metrics, const printing::PageFont& font, double x, double y, double scale,
                 const std::string& text) {
  TextRun run;
  run.text = text;
  run.points = font.points;
  run.line = y;
  const size_t first = text.find_first_not_of(' ');
  const size_t last = text.find_last_not_of(' ');
  run.left = x + metrics.width(font, text.substr(0, first)) * scale;
  run.right = x + metrics.width(font, text.substr(0, last + 1)) * scale;
  // The record gives the condensing to two decimals.
  if (scale != 1) run.slack = metrics.width(font, text.substr(0, last + 1)) * 0.005;
  // The device's baseline offset is added to the drawing's y, and top and bottom are taken from
  // there.
  const double baseline = y + metrics.baseline(font);
  run.top = baseline - kAboveBaseline * font.points;
  run.bottom = baseline + kBelowBaseline * font.points;
  return run;
}

std::string quoted(const TextRun& run) { return "\"" + run.text + "\""; }

// Negative when the spans are apart, giving the gap negated: [0,10] and [12,20] give -2.
double overlap(double a1, double a2, double b1, double b2) { return std::min(a2, b2) - std::max(a1, b1); }

// Only runs sharing more than the tolerance vertically are compared. Overlap beyond the tolerance
// is an overprint. Otherwise a gap under 0.2 of the smaller font, on runs sharing over half the
// shorter height, is a fault: two 10 pt runs 1.5 pt apart fail, since the least gap is 2 pt.
void check_pair(const TextRun& a, const TextRun& b, std::vector<std::string>& faults) {
  const double vertical = overlap(a.top, a.bottom, b.top, b.bottom);
  if (vertical <= kTolerance) return;
  const double horizontal = overlap(a.left, a.right, b.left, b.right);
  const std::string where = "page " + std::to_string(a.page) + ": ";
  if (horizontal > kTolerance) {
    faults.push_back(where + "overprint " + quoted(a) + " / " + quoted(b));
  } else if (-horizontal < kLeastGap * std::min(a.points, b.points) &&
             vertical > std::min(a.bottom - a.top, b.bottom - b.top) / 2) {
    faults.push_back(where + "no gap between " + quoted(a) + " and " + quoted(b));
  }
}

bool crosses(const TextRun& run, const Rule& rule) {
  // A frame is crossed when the run meets the box but does not lie wholly inside it. A run wholly
  // outside does not meet it, so it does not count.
  if (rule.frame) {
    const bool meets = run.left < rule.right - kTolerance && run.right > rule.left + kTolerance &&
                       run.top < rule.bottom - kTolerance && run.bottom > rule.top + kTolerance;
    const bool inside = run.left >= rule.left - kTolerance && run.right <= rule.right + kTolerance &&
                        run.top >= rule.top - kTolerance && run.bottom <= rule.bottom + kTolerance;
    return meets && !inside;
  }
  // A line counts as horizontal when its ends differ in y by under 0.01 pt; it must pass through
  // the run's band by more than the tolerance and overlap it sideways.
  const bool horizontal = std::abs(rule.top - rule.bottom) < 0.01;
  if (horizontal) {
    return rule.top > run.top + kTolerance && rule.top < run.bottom - kTolerance &&
           overlap(run.left, run.right, std::min(rule.left, rule.right), std::max(rule.left, rule.right)) > kTolerance;
  }
  return rule.left > run.left + kTolerance && rule.left < run.right - kTolerance &&
         overlap(run.top, run.bottom, std::min(rule.top, rule.bottom), std::max(rule.top, rule.bottom)) > kTolerance;
}

// A run within 1 mm of a frame's outline (its ink beside the line's own
// width), inside or outside, that does not cross it.
bool too_near(const TextRun& run, const Rule& rule) {
  if (!rule.frame) return false;
  // With a 1 pt line, room is 2.83 + 0.5 - 0.5 = 2.83 pt on either side of the outline.
  const double room = kFrameRoom + rule.width / 2 - kTolerance;
  const bool near_outside = run.left < rule.right + room && run.right > rule.left - room &&
                            run.top < rule.bottom + room && run.bottom > rule.top - room;
  const bool well_inside = run.left >= rule.left + room && run.right <= rule.right - room &&
                           run.top >= rule.top + room && run.bottom <= rule.bottom - room;
  return near_outside && !well_inside;
}

void check_edges(const TextRun& run, const Drawing::Page& page, std::vector<std::string>& faults) {
  const std::string where = "page " + std::to_string(run.page) + ": ";
  // The tighter of the run's clip and the page margin applies; on the right, the condensing slack
  // is allowed too.
  const double left = std::max(run.clip_left, printing::kMargin);
  const double right = std::min(run.clip_right, page.width - printing::kMargin);
  if (run.left < left - kTolerance || run.right > right + kTolerance + run.slack)
    faults.push_back(where + "cut at the edge " + quoted(run));
  if (run.top < printing::kMargin - kTolerance || run.bottom > page.height - printing::kMargin + kTolerance)
    faults.push_back(where + "off the page " + quoted(run));
}

size_t occurrences(const std::string& text, const std::string& part) {
  size_t n = 0;
  // Searching on past each match counts non-overlapping occurrences: "aaa" holds "aa" once.
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

}  // namespace

// Lines matching none of the three patterns are ignored. Texts and rules take the number of page
// lines read so far as their page, so pages count from 1 and items before any page line get 0.
// All-blank texts are dropped, since they leave no ink.
Drawing read_drawing(const std::vector<std::string>& record) {
  static const std::regex page_re(R"(page ([\d.]+)x([\d.]+))");
  static const std::regex text_re(
      R"re(text "([^"]*)" (\S+)( bold)?( italic)? @([-\d.]+),([-\d.]+) x([\d.]+) clip ([-\d.]+)-([-\d.]+) "([\s\S]*)"$)re");
  static const std::regex rule_re(R"((box|line) ([-\d.]+),([-\d.]+)-([-\d.]+),([-\d.]+) .*?w([\d.]+)( filled)?)");
  Metrics metrics;
  Drawing d;
  for (const std::string& line : record) {
    std::smatch m;
    if (std::regex_match(line, m, page_re)) {
      d.pages.push_back({std::stod(m[1]), std::stod(m[2])});
    } else if (std::regex_match(line, m, text_re)) {
      if (m[10].str().find_first_not_of(' ') == std::string::npos) continue;
      printing::PageFont font{.points = std::stod(m[2]), .face = m[1], .bold = m[3].matched, .italic = m[4].matched};
      TextRun run = measured(metrics, font, std::stod(m[5]), std::stod(m[6]), std::stod(m[7]), m[10]);
      run.page = static_cast<int>(d.pages.size());
      run.clip_left = std::stod(m[8]);
      run.clip_right = std::stod(m[9]);
      d.runs.push_back(std::move(run));
    } else if (std::regex_match(line, m, rule_re)) {
      d.rules.push_back({.page = static_cast<int>(d.pages.size()),
                         .frame = m[1] == "box",
                         .filled = m[7].matched,
                         .left = std::stod(m[2]),
                         .top = std::stod(m[3]),
                         .right = std::stod(m[4]),
                         .bottom = std::stod(m[5]),
                         .width = std::stod(m[6])});
    }
  }
  return d;
}

std::vector<std::string> layout_faults(const Drawing& d) {
  std::vector<std::string> faults;
  // Runs are stored in record order with non-decreasing pages, so the inner loop stops at the
  // first run of another page and pairs each run only with later runs on its own page.
  for (size_t i = 0; i < d.runs.size(); ++i) {
    const TextRun& run = d.runs[i];
    for (size_t j = i + 1; j < d.runs.size() && d.runs[j].page == run.page; ++j) check_pair(run, d.runs[j], faults);
    for (const Rule& rule : d.rules) {
      if (rule.page != run.page) continue;
      if (crosses(run, rule))
        faults.push_back("page " + std::to_string(run.page) + ": " + quoted(run) + " crosses a " +
                         (rule.frame ? "frame" : "rule"));
      else if (too_near(run, rule))
        faults.push_back("page " + std::to_string(run.page) + ": " + quoted(run) + " within 1 mm of a frame");
    }
    // Runs of page 0 have no page size, so they skip the edge check.
    if (run.page >= 1 && run.page <= static_cast<int>(d.pages.size())) check_edges(run, d.pages[run.page - 1], faults);
    // The cast keeps bytes of 0x80 and above, such as Windows-1250 letters, from counting as
    // control characters.
    if (std::any_of(run.text.begin(), run.text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
      faults.push_back("page " + std::to_string(run.page) + ": a line end or control character in " + quoted(run));
  }
  return faults;
}

// Occurrences are counted across all runs, so a text split over two runs is not found.
std::vector<std::string> content_faults(const Drawing& d, const std::vector<std::string>& wanted) {
  std::vector<std::string> faults;
  for (const std::string& text : wanted) {
    size_t n = 0;
    for (const TextRun& run : d.runs) n += occurrences(run.text, text);
    if (n == 0) faults.push_back("\"" + text + "\" missing");
    if (n > 1) faults.push_back("\"" + text + "\" printed " + std::to_string(n) + " times");
  }
  return faults;
}

namespace {

struct Extent {
  // Starts inverted so that empty() holds until the first add.
  double top = 1e9, bottom = -1e9;
  bool empty() const { return bottom < top; }
  void add(double t, double b) {
    top = std::min(top, t);
    bottom = std::max(bottom, b);
  }
};

// Page captions change from page to page, so page_use_faults leaves them out of the head and the
// content.
bool page_caption(const std::string& text) {
  static const std::regex caption(R"(\s*(Strana|Page) +\d+\s*)");
  return std::regex_match(text, caption);
}

std::string trim(const std::string& s) {
  const size_t from = s.find_first_not_of(' ');
  return from == std::string::npos ? std::string() : s.substr(from, s.find_last_not_of(' ') - from + 1);
}

// Only the text and horizontal place are compared; the vertical place may differ between pages.
bool same_run(const TextRun& a, const TextRun& b) {
  return a.text == b.text && std::abs(a.left - b.left) < kTolerance && std::abs(a.right - b.right) < kTolerance;
}

}  // namespace

std::vector<std::string> page_use_faults(const Drawing& d, const std::function<PageArea(const Drawing::Page&)>& area,
                                         double gap_rows, const std::function<bool(const PageUse&)>& kept) {
  std::vector<std::string> faults;
  auto content_bottom = [&](const Drawing::Page& page) { return area(page).content_bottom; };
  const int pages = static_cast<int>(d.pages.size());
  // Indexed by page number; slot 0 stays empty because page-0 runs are filtered out. The stable
  // sort keeps record order for runs with the same top.
  std::vector<std::vector<const TextRun*>> runs(pages + 1);
  for (const TextRun& run : d.runs)
    if (run.page >= 1 && run.page <= pages && run.top < content_bottom(d.pages[run.page - 1]) - kTolerance &&
        !page_caption(run.text))
      runs[run.page].push_back(&run);
  for (auto& on_page : runs)
    std::stable_sort(on_page.begin(), on_page.end(), [](const TextRun* a, const TextRun* b) { return a->top < b->top; });

  // The ink of a page from `from` (points) down to its content bottom.
  auto ink = [&](int page, double from) {
    Extent e;
    for (const TextRun* run : runs[page])
      if (run->top >= from - kTolerance) e.add(run->top, run->bottom);
    // A rule counts only when its upper end lies between from and the content bottom.
    for (const Rule& rule : d.rules)
      if (rule.page == page && std::min(rule.top, rule.bottom) >= from - kTolerance &&
          std::min(rule.top, rule.bottom) < content_bottom(d.pages[page - 1]) - kTolerance)
        e.add(std::min(rule.top, rule.bottom), std::max(rule.top, rule.bottom));
    return e;
  };

  for (int page = 2; page <= pages; ++page) {
    // The repeated head: the first lines whose every run stands the same on
    // the page before.
    double from = -1e9;
    const std::vector<const TextRun*>& on_page = runs[page];
    size_t first = 0;  // the first run of the content
    // A line is the runs whose tops lie within 1.5 pt of its first run. Head lines are skipped
    // while each of their runs stands the same on the page before. from becomes the next line's
    // top, or the content bottom when the whole page repeats.
    for (size_t i = 0; i < on_page.size();) {
      size_t end = i;
      bool repeated = true;
      while (end < on_page.size() && on_page[end]->top < on_page[i]->top + 1.5) {
        const TextRun& run = *on_page[end];
        repeated = repeated && std::any_of(runs[page - 1].begin(), runs[page - 1].end(),
                                           [&](const TextRun* before) { return same_run(*before, run); });
        ++end;
      }
      if (!repeated) break;
      from = end < on_page.size() ? on_page[end]->top : content_bottom(d.pages[page - 1]);
      i = first = end;
    }
    const Extent content = ink(page, from);
    const Extent before = ink(page - 1, -1e9);
    // The room below the previous page's lowest ink; an empty previous page offers its whole
    // content bottom.
    const double free = content_bottom(d.pages[page - 2]) - (before.empty() ? 0 : before.bottom);
    const std::string where = "page " + std::to_string(page) + ": ";
    // The kept callback may accept a break. below_last_line is in rows: a content bottom of 700, a
    // last baseline of 676 and 12 pt rows give 2.
    if (kept && first < on_page.size()) {
      // The leftmost run of the content's first line.
      const TextRun* lead = on_page[first];
      for (size_t i = first; i < on_page.size() && on_page[i]->top < on_page[first]->top + 1.5; ++i)
        if (on_page[i]->left < lead->left) lead = on_page[i];
      const PageArea before_area = area(d.pages[page - 2]);
      // With no runs on the previous page, last_line is its content bottom, giving 0 rows.
      double last_line = runs[page - 1].empty() ? before_area.content_bottom : 0;
      for (const TextRun* run : runs[page - 1]) last_line = std::max(last_line, run->line);
      if (kept({.page = page,
                .first = trim(lead->text),
                .below_last_line = (before_area.content_bottom - last_line) / before_area.row_height}))
        continue;
    }
    if (content.empty()) {
      faults.push_back(where + "nothing but its head and bottom block");
    } else if (content.bottom - content.top + gap_rows * area(d.pages[page - 2]).row_height <= free + kTolerance) {
      faults.push_back(where + "its content (" + std::to_string(static_cast<int>(content.bottom - content.top)) +
                       " pt) would have fit in the " + std::to_string(static_cast<int>(free)) +
                       " pt left free on page " + std::to_string(page - 1));
    }
  }
  return faults;
}

std::string listed(const std::vector<std::string>& faults) {
  constexpr size_t kShown = 12;
  std::string s;
  for (size_t i = 0; i < faults.size() && i < kShown; ++i) s += "  " + faults[i] + "\n";
  // Past twelve faults, only a count follows: 15 faults give 12 lines and "... 3 more".
  if (faults.size() > kShown) s += "  ... " + std::to_string(faults.size() - kShown) + " more\n";
  return s;
}

// The tap and each RecordingDevice it makes share one record, so a drawing is still there after
// its device is gone.
PageTap::PageTap() : record_(std::make_shared<std::vector<std::string>>()) {
  printing::set_device_tap([record = record_](std::unique_ptr<printing::PageDevice> device) {
    return std::make_unique<printing::RecordingDevice>(record, std::move(device));
  });
}

// An empty tap lets devices pass unwrapped again.
PageTap::~PageTap() { printing::set_device_tap({}); }

}  // namespace testkit::pages
