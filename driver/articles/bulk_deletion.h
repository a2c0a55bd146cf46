// Removing articles from the device in bulk: walking the device and deleting
// each article, deleting every article of the work list (the work-list
// batch), one "delete all" command, or the raw five-byte deletion packet sent
// past the frame protocol. The three delete-all forms first require the
// day's Z report and at least one article in the device, and ask.
#pragma once

#include <functional>

#include "runtime/value.h"

namespace driver::articles {

// FP550_ART_DELETE_ALL(): walks the device deleting each article; false when
// it stopped before deleting (a port that did not initialise included), true
// when every deletion took, NIL after the list of the refused ones was shown.
rt::Value FP550_ART_DELETE_ALL(const rt::Args& args);
// FP550_ART_DELETE_LISTA(): deletes every work-list article (ROBS_ as
// stored); the refused ones are listed. False when the batch did not start.
rt::Value FP550_ART_DELETE_LISTA(const rt::Args& args);
// FP550_ART_DELETE_ALL_A(): one deletion with the code "A"; the outcome is
// judged by the count of articles after it (0 or 1: done). False when a
// precondition failed, the user declined, the port did not initialise or the
// count after could not be read; NIL after the outcome box.
rt::Value FP550_ART_DELETE_ALL_A(const rt::Args& args);
// GP550_ART_DELETE_ALL(): the raw packet 02 01 0E 00 0F, the device's reply
// into cFP_Odgovor, a 30-second pause, the byte 06; judged as DELETE_ALL_A.
rt::Value GP550_ART_DELETE_ALL(const rt::Args& args);

// The raw deletion's wait for the device, in hundredths of a second.
using RawDeletionPause = std::function<void(int hundredths)>;
// GP550_ART_DELETE_ALL with the wait after the packet given: the export
// passes a real sleep, tests one that records the wait.
rt::Value delete_all_by_raw_packet(const RawDeletionPause& pause);

}  // namespace driver::articles
