// A device that keeps the register waiting for its answer (it signals busy,
// or the line never goes quiet): the notice shown once an answer has been
// waited for 2 s, and what is said when the device was still busy when the
// wait ended, 60 s after the frame went out (platform/serial/serial_port.h).
// The command may have been done all the same (the device was working on
// it), so what is said sends the operator to the paper before anything is
// tried again.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace driver::link {

// The busy notice over whatever notice is up (a command's own, a batch's
// progress bar); when it goes, the notice that was up before is put back.
class BusyNotice {
 public:
  BusyNotice() = default;
  ~BusyNotice();
  BusyNotice(const BusyNotice&) = delete;
  BusyNotice& operator=(const BusyNotice&) = delete;

  void show();

 private:
  bool shown_ = false;
  std::optional<std::string> before_;
};

// The first lines of a box about a command the device was still busy with
// when the wait ended (";" between them), in place of "FISKALNI PRINTER NIJE
// ODGOVORIO".
std::string still_busy_lines();

// The box for such a command where its caller says nothing of a missing
// answer: titled with the model code, naming the command.
void still_busy_box(std::string_view command);

}  // namespace driver::link
