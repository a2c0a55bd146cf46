/*
 * Sends one framed command and turns the device's answer into public answer variables. exchange()
 * clears cFP_Odgovor and takes the next sequence number from nBrojac. It then builds the frame and
 * refuses it when the data is too long. Otherwise it sends on the port opened just for this call
 * or on the one the caller holds. It cleans the answer and publishes it through publish_answer.
 * g_last_still_busy keeps the last exchange's still-busy state for last_exchange_still_busy().
 * exchange_raw sends bytes unframed and touches no variables.
 */
#include "driver/link/device_exchange.h"

#include "driver/link/busy_device.h"
#include "driver/link/frame.h"
#include "driver/link/port.h"
#include "platform/base/boxes.h"
#include "runtime/cp1250.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_number.h"

namespace driver::link {
namespace {

rt::Value byte_values(const std::string& bytes) {
  rt::ValueList values;
  values.reserve(bytes.size());
  // Each byte becomes its unsigned value from 0 to 255, so 0xC8 gives 200 rather than -56.
  for (char c : bytes) values.emplace_back(static_cast<double>(static_cast<unsigned char>(c)));
  return rt::Value::array(std::move(values));
}

void refuse_long_frame(size_t frame_size) {
  // The length byte cannot count it: refused before the port is touched.
  std::string p = rt::num_text(current_port());
  base::C_GRESKA("COM_PORT_SLANJE\rGreška: "_w + rt::num_text(static_cast<double>(frame_size)) +
                     "\rSending string failed - COM port " + p + "\rSlanje podataka na COM port " + p,
                 "STOP");
}

void publish_parts(const AnswerParts& parts) {
  rt::vars::set_public("aDataDEC", byte_values(parts.data));
  rt::vars::set_public("aStatusDEC", byte_values(parts.status));
  rt::vars::set_public("cDataString", rt::Value(parts.data));
  rt::vars::set_public("cStatusString", rt::Value(parts.status));
}

// Reset at the start of every exchange, so a refused frame or a port that cannot open reads as not
// busy.
bool g_last_still_busy = false;

// The frame sent and its answer waited for, on the port the caller holds.
RawReply exchange_frame(std::string_view frame) {
  int port = current_port();
  // Flushing before sending keeps leftover bytes from an earlier answer out of this one.
  flush_port(port);
  RawReply reply;
  reply.sent = send_text(port, frame);
  serial::ReadResult read = receive_answer(port);
  reply.answer = std::move(read.bytes);
  reply.still_busy = read.end == serial::ReadEnd::StillBusy;
  return reply;
}

}  // namespace

RawReply exchange_raw(std::string_view bytes) {
  int port = current_port();
  flush_port(port);
  RawReply reply;
  reply.sent = send_text(port, bytes);
  // Uses plain receive(), so no still-busy state is read and g_last_still_busy stays as it was.
  reply.answer = receive(port);
  return reply;
}

bool last_exchange_still_busy() { return g_last_still_busy; }

int advance_sequence() {
  // A non-numeric nBrojac counts as 0 before it advances.
  int next = next_sequence(rt::vars::get("nBrojac").number_or(0));
  rt::vars::set_public("nBrojac", rt::Value(next));
  return next;
}

void publish_split(const std::string& answer) { publish_parts(split_answer(answer)); }

Reply publish_answer(const std::string& answer) {
  Reply reply;
  if (is_no_answer(answer)) {
    // A missing answer sets "PRN" and empties all four parts; the Reply's data and status stay
    // empty.
    reply.error = "PRN";
    rt::vars::set_public("cDataString", rt::Value(""));
    rt::vars::set_public("cStatusString", rt::Value(""));
    rt::vars::set_public("aDataDEC", rt::Value::array());
    rt::vars::set_public("aStatusDEC", rt::Value::array());
  } else {
    reply.error = "OK";
    AnswerParts parts = split_answer(answer);
    publish_parts(parts);
    reply.data = std::move(parts.data);
    reply.status = std::move(parts.status);
  }
  rt::vars::set_public("cFP_greska", rt::Value(reply.error));
  return reply;
}

Reply exchange(const Request& request) {
  rt::vars::set_public("cFP_Odgovor", rt::Value(""));
  // The sequence is taken before the length and port checks, so a refused frame or failed open
  // still uses up a number.
  std::string frame = build_frame(request.command, request.data, advance_sequence());

  g_last_still_busy = false;
  RawReply raw;
  if (request.data.size() > kMaxDataBytes) {
    refuse_long_frame(frame.size());
  } else if (request.port == PortUse::OpenAndClose) {
    if (!open_model_port()) return Reply{};
    raw = exchange_frame(frame);
    release_model_port();
  } else if (request.port == PortUse::Held) {
    raw = exchange_frame(frame);
  }

  std::string answer = clean_answer(raw.answer);
  rt::vars::set_public("cFP_Odgovor", rt::Value(answer));
  Reply reply = publish_answer(answer);
  reply.sent = raw.sent;
  reply.answer = std::move(answer);
  // The still-busy state is kept in both the reply and the global.
  reply.still_busy = g_last_still_busy = raw.still_busy;
  // The box is skipped when the caller reports a missing answer itself.
  if (reply.still_busy && !request.tells_no_answer) still_busy_box(request.title);
  return reply;
}

std::string current_model() { return rt::vars::get("fp").text_or(""); }

const DeviceModel& model_in_use() { return served_model(current_model()); }

}  // namespace driver::link
