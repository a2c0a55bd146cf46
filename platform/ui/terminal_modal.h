// Raw mode and the alternate screen for the life of one box, list or form of
// the terminal front end.
#pragma once

#include "platform/ui/terminal_front_end.h"
#include "platform/ui/terminal_keys.h"

namespace ui {

class Modal {
 public:
  explicit Modal(TerminalFrontEnd& t);
  ~Modal();
  Modal(const Modal&) = delete;
  Modal& operator=(const Modal&) = delete;

 private:
  TerminalFrontEnd& t_;
  RawMode raw_;
};

}  // namespace ui
