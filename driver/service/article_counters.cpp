#include "driver/service/article_counters.h"

#include <string>

#include "driver/service/exchange.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_text.h"

namespace driver::service {

namespace {

// One counters exchange: false when the frame was not sent.
bool ask_counters() {
  if (!exchange({0x6B, "I", "BROJANJE ARTIKALA U PRINTERU", "107-I"})) return false;
  copy_answer();
  return true;
}

}  // namespace

rt::Value FP550_ART_IZBROJI(const rt::Args&) {
  if (!ask_counters()) return rt::Value::array();
  std::string data = answer_data();
  if (rt::alltrim(data).empty()) {
    if (!ask_counters()) return rt::Value::array();
    data = answer_data();
  }
  std::string trimmed = rt::alltrim(data);
  if (trimmed.empty() || trimmed == "F") return rt::Value::array();
  return rt::Value::array({field(data, 1), field(data, 2), field(data, 3)});
}

}  // namespace driver::service
