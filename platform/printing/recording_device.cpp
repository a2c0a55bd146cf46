/*
 * Turns each page-device call into one line appended to the shared log, and then hands the same
 * call to the pass-on device when there is one. Coordinates go through num and at, which give two
 * decimals. text_width uses the pass-on device's metric when present and otherwise the fixed
 * character metric. finish answers the pass-on device's status, or an OK status when there is
 * none.
 */
#include "platform/printing/recording_device.h"

#include <cstdio>
#include <filesystem>

namespace printing {
namespace {

// snprintf cuts the text to fit buf and always ends it with a terminator, so buf can be returned
// as a string.
std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

std::string at(double x, double y) { return num(x) + "," + num(y); }

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx). For example, "RAČUN" is 6
// bytes, because Č takes two, but it counts as 5.
size_t characters(std::string_view utf8) {
  size_t n = 0;
  for (char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

}  // namespace

void RecordingDevice::begin_page(double width, double height, const PageRect& printable) {
  log_->push_back("page " + num(width) + "x" + num(height));
  if (pass_on_) pass_on_->begin_page(width, height, printable);
}

void RecordingDevice::end_page() {
  log_->push_back("end page");
  if (pass_on_) pass_on_->end_page();
}

double RecordingDevice::text_width(const PageFont& font, std::string_view utf8) {
  if (pass_on_) return pass_on_->text_width(font, utf8);
  // For example, "RAČUN" in a 14-point font measures 5 * 14 * 0.6 = 42 points.
  return static_cast<double>(characters(utf8)) * font.points * kCharWidth;
}

void RecordingDevice::text(const PageFont& font, std::string_view utf8, const TextPlacement& p) {
  char points[32];
  // %g logs a 14-point font as "14" and not "14.00", which keeps the text line short.
  std::snprintf(points, sizeof points, "%g", font.points);
  std::string style = std::string(font.bold ? " bold" : "") + (font.italic ? " italic" : "");
  log_->push_back("text \"" + device_family(font.face) + "\" " + points + style + " @" + at(p.x, p.y) + " x" +
                  num(p.scale_x) + " clip " + num(p.clip_left) + "-" + num(p.clip_right) + " \"" + std::string(utf8) +
                  "\"");
  if (pass_on_) pass_on_->text(font, utf8, p);
}

void RecordingDevice::box(const BoxDrawing& b) {
  log_->push_back("box " + at(b.rect.left, b.rect.top) + "-" + at(b.rect.right, b.rect.bottom) + " r" +
                  num(b.radius_x) + "/" + num(b.radius_y) + " w" + num(b.frame_width) + (b.filled ? " filled" : ""));
  if (pass_on_) pass_on_->box(b);
}

void RecordingDevice::line(double x1, double y1, double x2, double y2, double width) {
  log_->push_back("line " + at(x1, y1) + "-" + at(x2, y2) + " w" + num(width));
  if (pass_on_) pass_on_->line(x1, y1, x2, y2, width);
}

void RecordingDevice::picture(const std::string& file, const PageRect& r) {
  // Only the file name is logged, so the record does not depend on the folder a test runs in.
  log_->push_back("picture " + std::filesystem::path(file).filename().string() + " " + at(r.left, r.top) + "-" +
                  at(r.right, r.bottom));
  if (pass_on_) pass_on_->picture(file, r);
}

rt::Status RecordingDevice::finish() {
  log_->push_back("finish");
  return pass_on_ ? pass_on_->finish() : rt::Status();
}

}  // namespace printing
