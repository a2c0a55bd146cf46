// The device's article counters (command 0x6B "I"): the length of an
// article name, the maximum number of articles and the number programmed.
#pragma once

#include "driver/link/device_exchange.h"
#include "driver/link/no_answer_box.h"
#include "runtime/value.h"

namespace driver::service {

struct ArticleCounters {
  rt::Value counters;     // as FP550_ART_IZBROJI gives them
  bool answered = false;  // the device answered the last exchange
  link::Reading verdict = link::Reading::NoAnswer;  // of the last exchange (Read: the counters are there)
  link::Reply reply;                                // the last exchange's
};

// FP550_ART_IZBROJI with the reply's verdict beside it: a caller tells a
// refusal from a silent device. `tells`: the caller tells a missing answer.
ArticleCounters count_articles(bool tells = false);

// The box for counters that were not read (REQUIRES: verdict is not Read),
// titled "BROJANJE ARTIKALA U FP " + the model code.
void counters_not_read_box(const ArticleCounters& read);

// FP550_ART_IZBROJI(): {name length, maximum, programmed} as texts, or {}.
// An answer without data is asked once more; when that one brings no data
// either (or its frame was not sent), or the device refused, or its three
// fields are not all numbers, the result is {}: counters that the device
// never gave are not made up.
rt::Value FP550_ART_IZBROJI(const rt::Args& args);

}  // namespace driver::service
