// Non-fiscal receipts: free text that the device prints between an open
// (0x26) and a close (0x27) command, one print command (0x2A) per line; the
// device keeps none of it in its fiscal memory.
//
// The three commands work on the port the caller holds open (OTVORIPORT) and
// never open or close it. Each returns true when its frame went out; a frame
// that was not sent gives false and, in test mode, the command's box
// ("NI-38", "NI-42", "NI-39"). Lines go out exactly as given: nothing cuts,
// pads or converts them; the caller forms lines that fit the device.
#pragma once

#include <string>
#include <vector>

#include "runtime/value.h"

namespace driver::receipts {

rt::Value FP550_OTVORI_NEFISKALNI(const rt::Args& args);
rt::Value FP550_STAMPAJ_NEFISKALNI(const rt::Args& args);
rt::Value FP550_ZATVORI_NEFISKALNI(const rt::Args& args);

[[nodiscard]] bool open_non_fiscal();
[[nodiscard]] bool print_non_fiscal_line(const std::string& line);
[[nodiscard]] bool close_non_fiscal();

// FP550_NEFISKALNI_BON(lines): a whole receipt from an array of texts on one
// port opening of its own (no argument: the maker's two-line receipt). Every
// line and the close are sent even when one fails. False when the port did
// not initialise (nothing sent), when the receipt did not open (the port is
// closed again), or when any line or the close was not sent; else true.
rt::Value FP550_NEFISKALNI_BON(const rt::Args& args);
[[nodiscard]] bool print_non_fiscal_receipt(const std::vector<std::string>& lines);

}  // namespace driver::receipts
