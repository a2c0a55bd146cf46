// The link's log of answer frames a read passed over: a late answer to an
// earlier command (another sequence byte), a frame naming another command,
// a frame whose check bytes are not those of its bytes, a frame whose length
// byte does not give its separators their places. The exchange took
// none of them as the device's word; each is counted, and written as one
// line to the file KASA_LINK_LOG names (no file when it names none):
//
//   dropped 3 (check bytes): sent 01 25 23 4C 54 05 30 30 3E 3D 03; got 01 ...
//
// The count runs from 1 in each process. A log that cannot be written costs
// the exchange nothing.
#pragma once

#include <string_view>

#include "driver/link/frame.h"

namespace driver::link {

// Counts a frame passed over and logs it. REQUIRES: why is not Fits.
void log_dropped_answer(AnswerFit why, std::string_view sent, std::string_view frame);

// How many answer frames this process has passed over.
long dropped_answers();

}  // namespace driver::link
