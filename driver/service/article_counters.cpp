/*
 * Reads the device's article counters in one command exchange, asks once more when the answer
 * holds only blanks, and wraps the reply in an ArticleCounters. link::reading_of judges the reply,
 * given whether its three fields are all digits. Only a Read verdict fills the counters, which
 * FP550_ART_IZBROJI returns; counters_not_read_box shows any other verdict.
 */
#include "driver/service/article_counters.h"

#include <string>

#include "driver/receipts/article_commands.h"
#include "driver/link/device_command.h"
#include "driver/service/answer_fields.h"
#include "runtime/cp1250.h"
#include "runtime/xbase_text.h"

namespace driver::service {

namespace {

// One counters exchange; the answer is kept when the frame went out.
link::Reply ask_counters(bool tells) {
  link::Reply reply = link::send_command({.byte = receipts::kArticleCommand,
                                          .title = "BROJANJE ARTIKALA U PRINTERU",
                                          .code = "107-I",
                                          .tells_no_answer = tells},
                                         "I", link::PortUse::OpenAndClose);
  if (reply.sent) link::copy_answer(reply);
  return reply;
}

// Empty text, a sign, a point or a space all count as not digits, so " 12" passes only after
// alltrim.
bool digits(const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; }

// The three counters read as numbers.
bool counters_readable(const std::string& data) {
  for (int n = 1; n <= 3; ++n)
    if (!digits(rt::alltrim(field(data, n)))) return false;
  return true;
}

}  // namespace

ArticleCounters count_articles(bool tells) {
  link::Reply reply = ask_counters(tells);
  // A sent frame whose data is empty or only spaces gets exactly one retry, and the second reply
  // replaces the first whatever it brings.
  if (reply.sent && rt::alltrim(reply.data).empty()) reply = ask_counters(tells);
  ArticleCounters read{.counters = rt::Value::array(), .answered = reply.answered(), .reply = reply};
  // An unsent frame keeps the default NoAnswer verdict and the empty counters array.
  if (!reply.sent) return read;
  const std::string& data = reply.data;
  read.verdict = link::reading_of(reply, counters_readable(data));
  if (read.verdict != link::Reading::Read) return read;
  read.counters = rt::Value::array({field(data, 1), field(data, 2), field(data, 3)});
  return read;
}

void counters_not_read_box(const ArticleCounters& read) {
  link::unread_box(read.verdict, read.reply, "BROJANJE ARTIKALA"_w, "BROJ ARTIKALA U PRINTERU NIJE PROČITAN"_w,
                   "BROJANJE ARTIKALA U FP " + link::current_model());
}

rt::Value FP550_ART_IZBROJI(const rt::Args&) { return count_articles().counters; }

}  // namespace driver::service
