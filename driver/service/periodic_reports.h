// Reports that the device prints on its own tape: the periodic report over a
// range of dates (0x4F) and the per-article report (0x6F) of the articles
// sold today or of those programmed, with the front ends that ask first.
// The periodic report leaves the process date format at "dd.mm.yy".
#pragma once

#include <string>

#include "runtime/date.h"
#include "runtime/value.h"

namespace driver::service {

// (first = today, last = today): false only when the frame was not sent.
rt::Value FP550_PERIODICNI_IZVESTAJ(const rt::Args& args);
rt::Value FP550_PERIODICNI_IZVESTAJ_TEST(const rt::Args& args);
// (kind = 0): 0 the articles sold today, anything else those programmed.
rt::Value FP550_IZVESTAJ_PO_ARTIKLIMA(const rt::Args& args);
rt::Value FP550_IZVESTAJ_PO_ARTIKLIMA_TEST0(const rt::Args& args);
// Counts the articles, asks, prints the list of those programmed. Counters
// the device did not give (no answer, a refusal, no numbers) are no count
// of 0: the no-answer or refusal box, false, nothing asked or printed.
rt::Value FP550_IZVESTAJ_PO_ARTIKLIMA_TEST1(const rt::Args& args);

}  // namespace driver::service
