// The parallel-port printer (LPT1): a plain byte copy to the printer device,
// no command interpreter and nothing interpreted on the way.
//
// The device is the path KASA_LPT1 names (a USB printer class device, a
// FIFO read by a print spooler, a file), else /dev/lp0. It must exist: it is
// opened for writing, never created.
//
// How write_lpt1() ends:
//   1. every byte was taken: ok;
//   2. the device does not exist: NotFound;
//   3. it cannot be opened for writing (no permission, a FIFO that no one has
//      opened for reading within the open time-out): IOError;
//   4. it takes no byte for the stall time-out, or a write fails: IOError,
//      with the count of bytes that did go out in the message.
// The message names the device and the cause.
#pragma once

#include <string>
#include <string_view>

#include "runtime/status.h"

namespace printing {

using Status = rt::Status;

constexpr int kLptOpenTimeoutMs = 2000;
constexpr int kLptStallTimeoutMs = 10000;

// The printer device's path.
std::string lpt1_path();

// Writes the bytes to the device at `path`.
Status write_device(const std::string& path, std::string_view bytes, int open_timeout_ms = kLptOpenTimeoutMs,
                    int stall_timeout_ms = kLptStallTimeoutMs);

// write_device(lpt1_path(), bytes).
Status write_lpt1(std::string_view bytes);

}  // namespace printing
