// The device's six status bytes explained: 26 tested bits, each adding a text
// to the fault list or the information list, shown in up to two boxes.
#pragma once

#include <string>
#include <string_view>

#include "runtime/value.h"

namespace driver::service {

struct StatusLists {
  std::string faults;       // each entry followed by ";"
  std::string information;  // each entry followed by ";"
};

// Characters 1..6 are bytes 0..5; a missing one reads as 0, the rest is not read.
StatusLists decode_status(std::string_view status);

// FP550_STATUS(mode = 0): 0x4A "X" (at once) or "W" (after printing); the
// fault box and the full box. False when the frame was not sent (test-mode
// message "74-X"/"74-W") and when the device sent no status bytes (an error
// box: nothing is decoded from an answer that never came).
rt::Value FP550_STATUS(const rt::Args& args);
// FP550_STATUS_PROCITAJ(status, all): all = .T. shows the full box, else the
// fault box when there is a fault. Always .T.
rt::Value FP550_STATUS_PROCITAJ(const rt::Args& args);

}  // namespace driver::service
