#include "driver/service/article_counters.h"

#include <string>

#include "driver/receipts/article_commands.h"
#include "driver/link/device_command.h"
#include "driver/service/answer_fields.h"
#include "runtime/xbase_text.h"

namespace driver::service {

namespace {

// One counters exchange; the answer is kept when the frame went out.
link::Reply ask_counters() {
  link::Reply reply =
      link::send_command({.byte = receipts::kArticleCommand, .title = "BROJANJE ARTIKALA U PRINTERU", .code = "107-I"},
                         "I", link::PortUse::OpenAndClose);
  if (reply.sent) link::copy_answer(reply);
  return reply;
}

}  // namespace

ArticleCounters count_articles() {
  link::Reply reply = ask_counters();
  if (reply.sent && rt::alltrim(reply.data).empty()) reply = ask_counters();
  ArticleCounters read{.counters = rt::Value::array(), .answered = reply.answered()};
  if (!reply.sent) return read;
  const std::string& data = reply.data;
  std::string trimmed = rt::alltrim(data);
  if (trimmed.empty() || trimmed == "F") return read;
  read.counters = rt::Value::array({field(data, 1), field(data, 2), field(data, 3)});
  return read;
}

rt::Value FP550_ART_IZBROJI(const rt::Args&) { return count_articles().counters; }

}  // namespace driver::service
