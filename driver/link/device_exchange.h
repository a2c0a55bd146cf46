// One exchange with the fiscal device, typed: the frame built with the next
// sequence number, sent, one read, the answer cleaned and split. Every
// command of the driver goes through here; FP550_PROTOCOL (protocol.h) is the
// same exchange with its arguments and result as the host sees them.
//
// Besides the reply, an exchange leaves the public variables the host reads:
// nBrojac (advanced), cFP_Odgovor, cFP_greska, cDataString/aDataDEC,
// cStatusString/aStatusDEC. When the port does not open only cFP_Odgovor is
// cleared; the others keep the last exchange's values.
#pragma once

#include <string>
#include <string_view>

#include "driver/link/device_models.h"

namespace driver::link {

enum class PortUse {
  OpenAndClose,  // OTVORIPORT() before, ZATVORIPORT() after
  Held,          // the port the caller holds open
  None,          // nothing is sent or read (FP550_PROTOCOL with no logical)
};

struct Request {
  char command;
  std::string_view data;  // more than kMaxDataBytes is never sent (a box)
  PortUse port = PortUse::OpenAndClose;
  std::string_view title = {};  // what the command is, for the still-busy box
  // The caller tells a missing answer itself (its no-answer box says that
  // the device was still busy): the exchange shows no still-busy box.
  bool tells_no_answer = false;
};

struct Reply {
  bool sent = false;   // every byte of the frame went to the port
  std::string answer;  // the read, trimmed and cleared of SYN/NAK (cFP_Odgovor)
  std::string data;    // the answer's data part (cDataString)
  std::string status;  // its six status bytes (cStatusString); "" when short
  std::string error;   // "OK", "PRN" when nothing came back, "" when not read
  bool still_busy = false;  // no answer: the device was still busy when the wait ended

  // The device answered: something came back that is more than a blank.
  bool answered() const { return error == "OK"; }
};

// The answer is waited for as platform/serial/serial_port.h's read_answer
// says: at least 500 ms for its first byte, the busy notice after 2 s, at
// most 60 s. A device still busy then gives no answer ("PRN"), and unless
// the request says that its caller tells it, the still-busy box
// (busy_device.h).
// REQUIRES: the driver's named variables (nComPort, fp) as the settings
// leave them. Never raises; the device's answer never changes `sent`.
Reply exchange(const Request& request);

// Whether the last exchange ended with the device still busy.
bool last_exchange_still_busy();

// Bytes past the frame protocol, on the port the caller holds open: both
// buffers emptied, the bytes sent (the serial layer's box when some stayed
// unsent), one read. No sequence number; no named variable changes.
struct RawReply {
  bool sent = false;   // every byte went to the port
  std::string answer;  // what the read brought, as read
  bool still_busy = false;  // the frame exchange's wait ended with the device still busy
};
RawReply exchange_raw(std::string_view bytes);

// nBrojac := the next sequence number (a missing or non-numeric one counts
// as 0); returns it.
int advance_sequence();

// FP550_ERRCOD's work on an answer as read: cFP_greska and the split into the
// four data and status variables. Returns the reply's answer fields.
Reply publish_answer(const std::string& answer);

// The split alone (cDataString, aDataDEC, cStatusString, aStatusDEC).
void publish_split(const std::string& answer);

// The device model code in use (the named variable fp; "" when it holds none).
std::string current_model();

// The row of the model in use (served_model of current_model()).
const DeviceModel& model_in_use();

}  // namespace driver::link
