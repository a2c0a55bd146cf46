// The device's article counters (command 0x6B "I"): the length of an
// article name, the maximum number of articles and the number programmed.
#pragma once

#include "runtime/value.h"

namespace driver::service {

struct ArticleCounters {
  rt::Value counters;     // as FP550_ART_IZBROJI gives them
  bool answered = false;  // the device answered the last exchange
};

// FP550_ART_IZBROJI with the reply's verdict beside it: a caller tells a
// refusal (answered, no counters) from a silent device.
ArticleCounters count_articles();

// FP550_ART_IZBROJI(): {name length, maximum, programmed} as texts, or {}.
// An answer without data is asked once more; when that one brings no data
// either (or its frame was not sent), the result is {}: counters that the
// device never gave are not made up.
rt::Value FP550_ART_IZBROJI(const rt::Args& args);

}  // namespace driver::service
