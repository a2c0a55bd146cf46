/*
 * Thin helpers over the link protocol's entry point and the named runtime variables it leaves
 * behind. exchange sends one frame and records whether it went out. The other helpers read the
 * last answer's variables, the model, and comma-separated fields of an answer.
 */
#include "driver/service/exchange.h"

#include "driver/link/protocol.h"
#include "driver/receipts/device_command.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"

namespace driver::service {

bool exchange(const Exchange& e) {
  rt::Value sent = link::FP550_PROTOCOL(
      rt::Args{std::string(1, e.byte), std::string(e.data), std::string(e.title), true});
  bool ok = sent.logical_or(false);
  if (e.keep_result) rt::vars::assign("lRet", ok);
  if (!ok && !e.label.empty()) receipts::test_mode_error(e.title, e.label);
  return ok;
}

std::string answer_data() { return rt::vars::get("cDataString").text_or(""); }

std::string answer_status() { return rt::vars::get("cStatusString").text_or(""); }

bool device_answered() {
  // Both conditions are needed. An empty cFP_Odgovor means nothing arrived, and "PRN" in
  // cFP_greska counts as no answer even when something did arrive.
  return rt::vars::get("cFP_greska").text_or("") != "PRN" && !rt::vars::get("cFP_Odgovor").text_or("").empty();
}

void copy_answer() {
  rt::vars::assign("c_PODACI", answer_data());
  rt::vars::assign("c_STATUS", answer_status());
}

std::string model() { return rt::vars::get("fp").text_or(""); }

std::string field(std::string_view data, int n) { return rt::token(data, ",", n); }

double field_number(std::string_view data, int n) { return rt::val(field(data, n)); }

double number_arg(const rt::Args& args, size_t i, double fallback) {
  return args[i].is_number() ? args[i].as_number() : fallback;
}

}  // namespace driver::service
