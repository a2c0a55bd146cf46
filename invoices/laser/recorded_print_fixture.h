// Tests only: laser prints on the recording device, read back as texts,
// boxes, lines and pictures placed on the grid (rows and columns again) and
// numbered by page.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "invoices/laser/laser_driver.h"
#include "platform/printing/page_printer.h"
#include "platform/printing/recording_device.h"
#include "runtime/folders.h"

namespace invoices::laser::testing {

// One drawing read back from the log and placed on the page's grid; fields a kind does not use
// keep their defaults, and page stays 0 for anything logged before the first page line.
struct Drawn {
  int page = 0;
  std::string kind = {};  // text, box, line, picture
  double row = 0;
  double column = 0;
  double row2 = 0;  // boxes and lines: the other corner
  double column2 = 0;
  std::string font = {};  // texts: "Verdana 14 bold"
  double scale = 1;       // texts: the condensing
  std::string text = {};  // UTF-8
};

// A printer on the recording device, and what it drew.
class RecordedPrint {
 public:
  // The log is shared with every recording device this print opens, so all printers' entries land
  // in one list.
  RecordedPrint() : log_(std::make_shared<std::vector<std::string>>()) {}

  std::unique_ptr<printing::PagePrinter> open(const printing::PageSetup& setup) {
    setup_ = setup;
    ++opened_;
    return std::make_unique<printing::PagePrinter>(setup, std::make_unique<printing::RecordingDevice>(log_));
  }
  // Puts this recording behind the laser print's printer opener.
  void install(bool open_fails = false) {
    // The opener remembers whether a dialog was asked for; a failing open still keeps the setup
    // for drawn() to map with, but hands back an inactive printer and leaves opened() unchanged.
    set_printer_opener([this, open_fails](const printing::PageSetup& setup, bool dialog) {
      dialog_ = dialog;
      if (open_fails) {
        setup_ = setup;
        return printing::PagePrinter::inactive(setup);
      }
      return open(setup);
    });
  }
  // Clears the opener so the laser print no longer calls into a destroyed recording.
  ~RecordedPrint() { set_printer_opener({}); }

  const std::vector<std::string>& log() const { return *log_; }
  const printing::PageSetup& setup() const { return setup_; }
  bool dialog() const { return dialog_; }
  int opened() const { return opened_; }

  // The drawings, positions turned back into grid rows and columns.
  std::vector<Drawn> drawn() const {
    // A throwaway printer with the last setup supplies the grid's coordinates, so positions map
    // back through the same page geometry the print used.
    printing::PagePrinter grid(
        setup_, std::make_unique<printing::RecordingDevice>(std::make_shared<std::vector<std::string>>()));
    const double x0 = grid.x_of(0), y0 = grid.y_of(1);
    // Column 0 and row 1 are the origins, cw and rh one grid step; with x_of(0) = 10 and x_of(1) =
    // 17, x = 45 gives column 5.
    const double cw = grid.x_of(1) - x0, rh = grid.y_of(2) - y0;
    auto col = [&](double x) { return round2((x - x0) / cw); };
    auto row = [&](double y) { return round2((y - y0) / rh + 1); };
    std::vector<Drawn> out;
    int page = 0;
    // Texts: font name, size, bold and italic marks, x, y, condensing and the quoted text; name,
    // size and marks join into one font string such as "Verdana 14 bold".
    static const std::regex text_re(
        R"re(text "([^"]*)" (\S+)((?: bold)?(?: italic)?) @([-\d.]+),([-\d.]+) x([\d.]+) clip \S+ "(.*)"$)re");
    static const std::regex rect_re(R"((box|line) ([-\d.]+),([-\d.]+)-([-\d.]+),([-\d.]+).*)");
    static const std::regex pic_re(R"(picture (\S+) ([-\d.]+),([-\d.]+)-([-\d.]+),([-\d.]+))");
    for (const std::string& l : *log_) {
      std::smatch m;
      // Each "page " line opens the next page; lines matching no pattern are skipped.
      if (l.rfind("page ", 0) == 0) {
        ++page;
      } else if (std::regex_match(l, m, text_re)) {
        out.push_back({.page = page,
                       .kind = "text",
                       .row = row(std::stod(m[5])),
                       .column = col(std::stod(m[4])),
                       .font = m[1].str() + " " + m[2].str() + m[3].str(),
                       .scale = std::stod(m[6]),
                       .text = m[7]});
      } else if (std::regex_match(l, m, rect_re)) {
        out.push_back({.page = page,
                       .kind = m[1],
                       .row = row(std::stod(m[3])),
                       .column = col(std::stod(m[2])),
                       .row2 = row(std::stod(m[5])),
                       .column2 = col(std::stod(m[4]))});
      } else if (std::regex_match(l, m, pic_re)) {
        out.push_back({.page = page,
                       .kind = "picture",
                       .row = row(std::stod(m[3])),
                       .column = col(std::stod(m[2])),
                       .row2 = row(std::stod(m[5])),
                       .column2 = col(std::stod(m[4])),
                       .text = m[1]});
      }
    }
    return out;
  }

  // The first text that contains the part (UTF-8).
  std::optional<Drawn> find(const std::string& part) const {
    // Each search reads the whole log again, so texts drawn after one call are found by later
    // calls.
    for (const Drawn& d : drawn())
      if (d.kind == "text" && d.text.find(part) != std::string::npos) return d;
    return std::nullopt;
  }
  std::vector<Drawn> all(const std::string& part) const {
    std::vector<Drawn> found;
    for (const Drawn& d : drawn())
      if (d.kind == "text" && d.text.find(part) != std::string::npos) found.push_back(d);
    return found;
  }
  int pages() const {
    int n = 0;
    for (const std::string& l : *log_) n += l.rfind("page ", 0) == 0;
    return n;
  }

 private:
  // Rounds half away from zero to two places: 3.456 gives 345.6 + 0.5 = 346.1, cut to 346, so
  // 3.46; -1.234 gives -123.9, cut to -123, so -1.23.
  static double round2(double v) {
    return static_cast<double>(static_cast<long long>(v * 100 + (v < 0 ? -0.5 : 0.5))) / 100;
  }
  std::shared_ptr<std::vector<std::string>> log_;
  printing::PageSetup setup_;
  bool dialog_ = false;
  int opened_ = 0;
};

}  // namespace invoices::laser::testing
