#include "driver/link/protocol.h"

#include <string>

#include "driver/link/frame.h"
#include "driver/link/port.h"
#include "platform/base/boxes.h"
#include "runtime/cp1250.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_number.h"

namespace driver::link {
namespace {

constexpr char kBeepCommand = '\x50';

rt::Value byte_values(const std::string& bytes) {
  rt::ValueList values;
  values.reserve(bytes.size());
  for (char c : bytes) values.emplace_back(static_cast<double>(static_cast<unsigned char>(c)));
  return rt::Value::array(std::move(values));
}

// The split of an answer into the four public data and status variables.
void publish_split(const std::string& answer) {
  AnswerParts parts = split_answer(answer);
  rt::vars::set_public("aDataDEC", byte_values(parts.data));
  rt::vars::set_public("aStatusDEC", byte_values(parts.status));
  rt::vars::set_public("cDataString", rt::Value(std::move(parts.data)));
  rt::vars::set_public("cStatusString", rt::Value(std::move(parts.status)));
}

void error_code_and_split(const std::string& answer) {
  if (is_no_answer(answer)) {
    rt::vars::set_public("cDataString", rt::Value(""));
    rt::vars::set_public("cStatusString", rt::Value(""));
    rt::vars::set_public("aDataDEC", rt::Value::array());
    rt::vars::set_public("aStatusDEC", rt::Value::array());
    rt::vars::set_public("cFP_greska", rt::Value("PRN"));
    return;
  }
  rt::vars::set_public("cFP_greska", rt::Value("OK"));
  publish_split(answer);
}

int advance_counter() {
  rt::Value current = rt::vars::get("nBrojac");
  int next = next_sequence(current.number_or(0));
  rt::vars::set_public("nBrojac", rt::Value(next));
  return next;
}

// Sends the frame and reads once on the open port; the answer as read.
bool exchange(const std::string& frame, std::string& answer) {
  int port = current_port();
  flush_port(port);
  bool sent = send_text(port, frame);
  answer = receive(port);
  return sent;
}

}  // namespace

rt::Value FP550_PROTOCOL(const rt::Args& args) {
  rt::vars::set_public("cFP_Odgovor", rt::Value(""));
  std::string command_text = args[0].text_or("");
  char command = command_text.empty() ? kBeepCommand : command_text[0];
  std::string data = args[1].text_or("");
  const rt::Value& open_and_close = args[3];

  int sequence = advance_counter();
  std::string frame = build_frame(command, data, sequence);

  bool sent = false;
  std::string answer;
  if (data.size() > kMaxDataBytes) {
    // The length byte cannot count it: refused before the port is touched.
    std::string p = rt::num_text(current_port());
    base::C_GRESKA("COM_PORT_SLANJE\rGreška: "_w + rt::num_text(static_cast<double>(frame.size())) +
                       "\rSending string failed - COM port " + p + "\rSlanje podataka na COM port " + p,
                   "STOP");
  } else if (open_and_close.is_logical() && open_and_close.as_logical()) {
    if (!open_model_port(false)) return rt::Value(false);
    sent = exchange(frame, answer);
    close_model_port();
  } else if (open_and_close.is_logical()) {
    sent = exchange(frame, answer);
  }

  std::string kept = clean_answer(answer);
  rt::vars::set_public("cFP_Odgovor", rt::Value(kept));
  error_code_and_split(kept);
  return rt::Value(sent);
}

rt::Value N_BROJAC(const rt::Args&) { return rt::Value(advance_counter()); }

rt::Value BROJBAJTOVA(const rt::Args& args) { return rt::Value(length_byte(args[0].text_or(""))); }

rt::Value CEKSUM(const rt::Args& args) { return rt::Value(check_bytes(args[0].text_or(""))); }

rt::Value XXX(const rt::Args& args) { return rt::Value(hex_digit_value(args[0].text_or(""))); }

rt::Value FP550_ERRCOD(const rt::Args& args) {
  error_code_and_split(args[0].text_or(""));
  return rt::Value(true);
}

rt::Value DATA_STATUS_ODGOVORPRINTERA(const rt::Args& args) {
  publish_split(args[0].text_or(""));
  return rt::Value();
}

rt::Value DATA_ODGOVORA_PRINTERA(const rt::Args& args) {
  publish_split(args[0].text_or(""));
  return rt::vars::get("cDataString");
}

rt::Value STATUS_ODGOVORA_PRINTERA(const rt::Args& args) {
  publish_split(args[0].text_or(""));
  return rt::vars::get("cStatusString");
}

rt::Value FP550_ERROR(const rt::Args&) { return rt::Value(); }

}  // namespace driver::link
