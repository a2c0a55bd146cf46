/*
 * Lays out text, boxes, lines and pictures on a grid of fractional rows and columns inside fixed
 * margins, converting each call to points for a page device. The device comes in through the
 * public constructor, can be replaced by a process-wide test tap, and has its first page opened
 * immediately. From then on every drawing call goes through lActive(), so a printer without a
 * device, or one already closed, draws nothing. say() is the only step with real logic: it
 * measures the text, condenses it in hundredths down to kLeastCondensing, then lets the device
 * clip it, and logs every condensed or clipped text in overflows_.
 */
#include "platform/printing/page_printer.h"

#include <algorithm>
#include <cmath>

#include "platform/printing/picture.h"

namespace printing {
namespace {

// Printer dots (1/600 inch) to points: a corner radius of 90 dots becomes 90 * 0.12 = 10.8 pt.
constexpr double kDotsToPoints = 72.0 / 600.0;
// Picture pixels at 96 per inch to points: 200 px gives 150 pt.
constexpr double kPixelsToPoints = 72.0 / 96.0;
constexpr double kHairline = 0.5;
constexpr double kLineWidth = 0.5;

// Any frame of 1 or less, including 0 or a negative value, gives the hairline; 8 gives 8 / 4 = 2
// pt.
double frame_width(int frame) { return frame > 1 ? frame / 4.0 : kHairline; }

// A function-local static, so the tap is built on first use and shared by every printer in the
// process.
DeviceTap& device_tap() {
  static DeviceTap tap;
  return tap;
}

}  // namespace

DeviceTap set_device_tap(DeviceTap tap) {
  // The new tap goes in and the old one comes out through the parameter, which is then returned.
  std::swap(device_tap(), tap);
  return tap;
}

PagePrinter::PagePrinter(PageSetup setup, std::nullptr_t) : setup_(std::move(setup)) {
  bool landscape = setup_.orientation == Orientation::Landscape;
  width_ = landscape ? kA4Height : kA4Width;
  height_ = landscape ? kA4Width : kA4Height;
  // A positive row count in the setup wins; otherwise the orientation picks 40 or 57.
  rows_ = setup_.rows > 0 ? setup_.rows : landscape ? kLandscapeRows : kPortraitRows;
  columns_ = setup_.columns > 0 ? setup_.columns : kGridColumns;
  row_height_ = (height_ - 2 * kMargin) / rows_;
  column_width_ = (width_ - 2 * kMargin) / columns_;
}

PagePrinter::PagePrinter(PageSetup setup, std::unique_ptr<PageDevice> device) : PagePrinter(std::move(setup), nullptr) {
  device_ = std::move(device);
  // The tap sees only a real device and may return a wrapper; if it returns null, the printer
  // stays inactive and no page is begun.
  if (device_ != nullptr && device_tap()) device_ = device_tap()(std::move(device_));
  if (device_ != nullptr) begin_page();
}

// The constructor that takes nullptr is private, so make_unique cannot reach it and plain new is
// used.
std::unique_ptr<PagePrinter> PagePrinter::inactive(PageSetup setup) {
  return std::unique_ptr<PagePrinter>(new PagePrinter(std::move(setup), nullptr));
}

PagePrinter::~PagePrinter() = default;

double PagePrinter::x_of(double column) const { return kMargin + column * column_width_; }
// Row 1 is the top margin, so row 10.6 lands at 17.0079 + 9.6 * 14.173 = 153.07.
double PagePrinter::y_of(double row) const { return kMargin + (row - 1) * row_height_; }

PageRect PagePrinter::printable() const { return {kMargin, kMargin, width_ - kMargin, height_ - kMargin}; }

void PagePrinter::begin_page() { device_->begin_page(width_, height_, printable()); }

// If parsing fails, both the font and the code page keep their earlier values.
bool PagePrinter::set_font(std::string_view name, int code_page) {
  std::optional<PageFont> font = parse_font(name);
  if (!font) return false;
  font_ = *font;
  code_page_ = code_page;
  return true;
}

void PagePrinter::say(double row, double column, std::string_view text, const SayOptions& options) {
  if (!lActive()) return;
  const PageFont& font = options.font ? *options.font : font_;
  // A code page given in the options applies to this text only; the stored one is untouched.
  std::string utf8 = page_text_utf8(text, options.code_page.value_or(code_page_));
  double width = device_->text_width(font, utf8);
  double anchor = x_of(column);
  PageRect area = printable();
  // The column not to cross: on the right of a text that runs right, on the
  // left of a right-aligned one.
  if (options.fit_to && options.align == Align::Right) area.left = std::max(area.left, x_of(*options.fit_to));
  if (options.fit_to && options.align != Align::Right) area.right = std::min(area.right, x_of(*options.fit_to));
  // The room the alignment leaves between the anchor and the margins.
  double room = options.align == Align::Left    ? area.right - std::max(anchor, area.left)
                : options.align == Align::Right ? std::min(anchor, area.right) - area.left
                                                : 2 * std::min(anchor - area.left, area.right - anchor);
  TextPlacement at;
  // Condensed in whole hundredths, rounded down: the text stays inside its
  // room, and the record (which gives the condensing to two decimals) says
  // what was drawn.
  if (width > room && width > 0)
    at.scale_x = std::max(kLeastCondensing, std::floor(std::max(room, 0.0) / width * 100) / 100);
  double drawn = width * at.scale_x;
  at.x = options.align == Align::Left ? anchor : options.align == Align::Right ? anchor - drawn : anchor - drawn / 2;
  at.y = y_of(row);
  at.clip_left = area.left;
  at.clip_right = area.right;
  // The 1e-6 tolerance keeps a text that ends exactly on a limit from being counted as clipped
  // through rounding.
  bool clipped = at.x < area.left - 1e-6 || at.x + drawn > area.right + 1e-6;
  // The record is taken before drawing, carries the current page counter, and stores the converted
  // UTF-8 text.
  if (at.scale_x < 1 || clipped) overflows_.push_back({page_, row, column, utf8, at.scale_x, clipped});
  device_->text(font, utf8, at);
}

double PagePrinter::columns_of(std::string_view text, const std::optional<PageFont>& font) {
  if (!lActive()) return 0;
  // Measures with the current code page only; a per-text code page cannot be passed here.
  return device_->text_width(font ? *font : font_, page_text_utf8(text, code_page_)) / column_width_;
}

void PagePrinter::box(double top, double left, double bottom, double right, const BoxStyle& style) {
  if (!lActive()) return;
  BoxDrawing b;
  b.rect = {x_of(left), y_of(top), x_of(right), y_of(bottom)};
  b.radius_x = style.radius_x * kDotsToPoints;
  b.radius_y = style.radius_y * kDotsToPoints;
  b.frame_width = frame_width(style.frame);
  b.filled = style.filled;
  device_->box(b);
}

void PagePrinter::line(double row1, double column1, double row2, double column2) {
  if (!lActive()) return;
  device_->line(x_of(column1), y_of(row1), x_of(column2), y_of(row2), kLineWidth);
}

bool PagePrinter::bitmap(double top, double left, double bottom, double right, const std::string& file) {
  std::optional<PictureSize> size = picture_size(file);
  if (!size) return false;
  // The picture file is checked before the active test, so an inactive printer still returns false
  // for an unreadable file.
  if (!lActive()) return true;
  PageRect cell{x_of(left), y_of(top), x_of(right), y_of(bottom)};
  // The smaller ratio wins, so the picture fills one side of the cell and is centred along the
  // other.
  double scale = std::min(cell.width() / size->width, cell.height() / size->height);
  double w = size->width * scale;
  double h = size->height * scale;
  double x = cell.left + (cell.width() - w) / 2;
  double y = cell.top + (cell.height() - h) / 2;
  device_->picture(file, {x, y, x + w, y + h});
  return true;
}

bool PagePrinter::bitmap(double top, double left, const std::string& file) {
  std::optional<PictureSize> size = picture_size(file);
  if (!size) return false;
  if (!lActive()) return true;
  double x = x_of(left);
  double y = y_of(top);
  device_->picture(file, {x, y, x + size->width * kPixelsToPoints, y + size->height * kPixelsToPoints});
  return true;
}

void PagePrinter::eject() {
  if (!lActive()) return;
  device_->end_page();
  // The counter is raised before the next page begins, so the new page carries the new number.
  ++page_;
  begin_page();
}

rt::Status PagePrinter::close() {
  if (!lActive()) return rt::Status();
  // closed_ is set before the device is called, so the printer is inactive afterwards even if
  // finish() fails, and a second close() returns Ok without touching the device.
  closed_ = true;
  device_->end_page();
  return device_->finish();
}

}  // namespace printing
