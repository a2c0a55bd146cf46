// The page printer: the printer object the invoice layouts print on. It
// places texts, boxes, lines and pictures on a grid of text rows and columns
// and hands them to a page device (a PDF file, or a recording in tests).
//
// Grid. A page is `rows` x `columns` cells inside margins of 6 mm. Row 1 is
// the top line of a page; column c lies c cell widths right of the left
// margin, so column 40 of 80 is the middle of the page. Rows and columns may
// be fractional (row 10.6, column 2.8). Without a grid of its own a page is
// A4 portrait of 57 rows x 80 columns (a row of about 14 points) or A4
// landscape of 40 x 80.
//
// Fonts. set_font() selects the current font by name ("14.Verdana Bold",
// page_font.h) with its code page; a font given to one text serves that text
// alone and leaves the current font as it was. An unknown name changes
// nothing.
//
// Overflow. A text that would cross a side margin is condensed, down to 70 %
// of its width, then clipped at the margin: nothing wraps, and nothing is
// drawn outside the margins. A text given a column to fit to is held to it
// the same way. Every condensed or clipped text is kept in overflows() so a
// caller (or a test) can report it.
//
// States. An active printer has a first page open from construction on;
// eject() ends a page and starts the next; close() ends the last page and
// completes the document, once; a printer destroyed without close() drops
// its document (nothing is written or sent). A printer that could not be opened
// (inactive(): lActive() false) takes every call and draws nothing.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printing/page_device.h"
#include "platform/printing/page_font.h"
#include "runtime/status.h"

namespace printing {

enum class Orientation { Portrait, Landscape };

struct PageSetup {
  Orientation orientation = Orientation::Portrait;
  int rows = 0;  // 0: the default grid of the orientation
  int columns = 0;
  std::string job_name = {};  // Windows-1250; names the PDF file or the print job
};

constexpr double kA4Width = 595.2756;  // points
constexpr double kA4Height = 841.8898;
constexpr double kMargin = 17.0079;  // 6 mm
constexpr int kPortraitRows = 57;
constexpr int kLandscapeRows = 40;
constexpr int kGridColumns = 80;
constexpr double kLeastCondensing = 0.7;

enum class Align { Left, Centre, Right };  // to the column given

struct SayOptions {
  Align align = Align::Left;
  std::optional<PageFont> font = {};  // this text only
  std::optional<int> code_page = {};  // this text only; else the current one
  // A column the text must not cross (the inside of a frame, the next
  // column), treated as a margin is: condensed, then clipped there. It
  // lies right of a text aligned left or centred, left of one aligned right.
  std::optional<double> fit_to = {};
};

// A box's look as the layouts give it: filled (pale grey under the outline),
// corner radii in printer dots (1/600 inch; 90 rounds a corner by about
// 3.8 mm) and a frame setting (1 a hairline of 0.5 point; n above 1 a line
// of n/4 point, so 8 is a heavy 2-point frame).
struct BoxStyle {
  bool filled = false;
  double radius_x = 0;
  double radius_y = 0;
  int frame = 1;
};

// A text that did not fit between the margins.
struct Overflow {
  int page = 0;
  double row = 0;
  double column = 0;
  std::string text;    // UTF-8
  double scale_x = 1;  // the condensing applied
  bool clipped = false;
};

// Tests: every printer opened while a tap is set draws on what the tap
// makes of its device (a recording that passes each call on, so the PDF is
// still written). Returns the tap replaced; an empty one removes it.
using DeviceTap = std::function<std::unique_ptr<PageDevice>(std::unique_ptr<PageDevice> device)>;
DeviceTap set_device_tap(DeviceTap tap);

class PagePrinter {
 public:
  // An active printer on `device`, its first page open.
  PagePrinter(PageSetup setup, std::unique_ptr<PageDevice> device);
  // A printer that did not open.
  static std::unique_ptr<PagePrinter> inactive(PageSetup setup = {});
  ~PagePrinter();
  PagePrinter(const PagePrinter&) = delete;
  PagePrinter& operator=(const PagePrinter&) = delete;

  bool lActive() const { return device_ != nullptr && !closed_; }
  // The page counter: 1 on the first page, one more with every eject();
  // the caller may set it.
  int nPage() const { return page_; }
  void set_nPage(int page) { page_ = page; }
  int nRows() const { return rows_; }
  int nColumns() const { return columns_; }
  const PageSetup& setup() const { return setup_; }

  // False (the current font kept) when the name is not a font.
  [[nodiscard]] bool set_font(std::string_view name, int code_page = kCentralEurope);
  const PageFont& font() const { return font_; }

  // The text (bytes in the code page) with its left edge, centre or right
  // edge at the column, the top of its line at the row.
  void say(double row, double column, std::string_view text, const SayOptions& options = {});
  void box(double top, double left, double bottom, double right, const BoxStyle& style = {});
  void line(double row1, double column1, double row2, double column2);
  // The picture (BMP, JPEG, PNG) fitted into the cells, its proportions
  // kept, centred; false (nothing drawn) when the file cannot be read.
  [[nodiscard]] bool bitmap(double top, double left, double bottom, double right, const std::string& file);
  // The picture at its own size (96 pixels to the inch) from the corner,
  // clipped at the margins; false when the file cannot be read.
  [[nodiscard]] bool bitmap(double top, double left, const std::string& file);
  // Ends the page and starts the next; nPage() + 1.
  void eject();

  // Ends the last page and completes the document (for a PDF device: the
  // file is written and sent on). Ok on an inactive or already closed
  // printer. After close() the printer is not active.
  rt::Status close();

  const std::vector<Overflow>& overflows() const { return overflows_; }

  // The width in columns the text (bytes in the current code page) takes
  // in the font, uncondensed; 0 on a printer that is not active.
  double columns_of(std::string_view text, const std::optional<PageFont>& font = {});

  // Grid to points, for devices and tests.
  double x_of(double column) const;
  double y_of(double row) const;
  double page_width() const { return width_; }
  double page_height() const { return height_; }

 private:
  PagePrinter(PageSetup setup, std::nullptr_t);
  PageRect printable() const;
  void begin_page();

  PageSetup setup_;
  std::unique_ptr<PageDevice> device_;
  double width_ = kA4Width;
  double height_ = kA4Height;
  int rows_ = kPortraitRows;
  int columns_ = kGridColumns;
  double row_height_ = 0;
  double column_width_ = 0;
  PageFont font_;
  int code_page_ = kCentralEurope;
  int page_ = 1;
  bool closed_ = false;
  std::vector<Overflow> overflows_;
};

}  // namespace printing
