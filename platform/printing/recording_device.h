// A page device for tests: every call becomes one line of text, with
// positions in points to two decimals, and a fixed text metric (each
// character 0.6 of the font's points wide) so that widths and overflow are
// the same on every machine. Given a device to pass the calls on to, it
// measures texts with that device's metric instead and hands it every call,
// so a PDF is written as the record is kept; finish() is then that device's.
//
//   page 595.28x841.89
//   text "Verdana" 14 bold @17.01,17.01 x0.70 clip 17.01-578.27 "RAČUN"
//   box 45.08,144.56-261.22,215.43 r10.80/10.80 w2.00 filled
//   line 45.08,172.90-261.22,172.90 w0.50
//   picture LOGO1.BMP 45.08,17.01-578.27,87.87
//   end page
//   finish
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/printing/page_device.h"

namespace printing {

class RecordingDevice : public PageDevice {
 public:
  // The calls are appended to *log, which outlives the device.
  explicit RecordingDevice(std::shared_ptr<std::vector<std::string>> log) : log_(std::move(log)) {}
  RecordingDevice(std::shared_ptr<std::vector<std::string>> log, std::unique_ptr<PageDevice> pass_on)
      : log_(std::move(log)), pass_on_(std::move(pass_on)) {}

  void begin_page(double width, double height, const PageRect& printable) override;
  void end_page() override;
  double text_width(const PageFont& font, std::string_view utf8) override;
  void text(const PageFont& font, std::string_view utf8, const TextPlacement& at) override;
  void box(const BoxDrawing& box) override;
  void line(double x1, double y1, double x2, double y2, double width) override;
  void picture(const std::string& file, const PageRect& rect) override;
  rt::Status finish() override;

  static constexpr double kCharWidth = 0.6;  // of the font's points

 private:
  std::shared_ptr<std::vector<std::string>> log_;
  std::unique_ptr<PageDevice> pass_on_;
};

}  // namespace printing
