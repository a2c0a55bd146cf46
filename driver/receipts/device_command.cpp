#include "driver/receipts/device_command.h"

#include "driver/link/port.h"
#include "driver/link/protocol.h"
#include "platform/base/boxes.h"
#include "runtime/named_vars.h"

namespace driver::receipts {

bool test_mode() { return rt::vars::holds("test_mod_rada_programa", rt::Type::Text); }

void test_mode_error(std::string_view text, std::string_view code) {
  if (test_mode()) base::C__GRESKA(text, code);
}

void test_mode_message(std::string_view text, std::string_view code) {
  if (test_mode()) base::C__PORUKA(text, code);
}

rt::Value CC__GRESKA(const rt::Args& args) {
  test_mode_error(args[0].text_or(""), args[1].text_or(""));
  return rt::Value();
}

rt::Value CC__PORUKA(const rt::Args& args) {
  test_mode_message(args[0].text_or(""), args[1].text_or(""));
  return rt::Value();
}

bool send_command(const Command& command, std::string_view data, bool open_and_close) {
  rt::Value sent = link::FP550_PROTOCOL(
      rt::Args{std::string(1, command.byte), std::string(data), std::string(command.title), open_and_close});
  bool ok = sent.logical_or(false);
  rt::vars::assign("lRet", ok);
  if (!ok && !command.code.empty()) test_mode_error(command.failure, command.code);
  return ok;
}

bool last_frame_sent() { return rt::vars::get("lRet").logical_or(false); }

std::string answer_data() { return rt::vars::get("cDataString").text_or(""); }

std::string text_arg(const rt::Args& args, size_t i, std::string_view fallback) {
  return args[i].is_text() ? args[i].as_text() : std::string(fallback);
}

std::string model_code() { return rt::vars::get("fp").text_or(""); }

bool open_port() { return link::open_model_port(false); }

void close_port() { link::close_model_port(); }

void copy_answer() {
  rt::vars::assign("c_PODACI", rt::vars::get("cDataString").text_or(""));
  rt::vars::assign("c_STATUS", rt::vars::get("cStatusString").text_or(""));
}

}  // namespace driver::receipts

