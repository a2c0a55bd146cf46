// Reading every article of the device into a new ARTIKLI work list: the walk
// step (command 0x6B "F" first / "N" next on the port the caller holds open),
// the writer of one work-list record and the driver that walks the device
// under a progress bar and reports counts and duration.
#pragma once

#include "runtime/status.h"
#include "runtime/value.h"

namespace driver::articles {

// FP550_ART_OCITAJ_FIRST_NEXT(mode): mode exactly the number 1 asks for the
// first article, anything else for the next. The device article record, or
// {} at the end of the walk (a refusal, no data, a model outside both parser
// families) and when the frame was not sent (test-mode box "107-F").
// REQUIRES: the port is open.
rt::Value FP550_ART_OCITAJ_FIRST_NEXT(const rt::Args& args);

// C__ZAPISI(record): appends one record to the table of the selected area:
// the PLU as five digits, the rate, price, sold quantity, value and VAT
// amount as numbers, the model as "(fp)", the moment of writing, and the
// name split at its first "/" into name and unit (three characters). NIL.
rt::Value C__ZAPISI(const rt::Args& args);

// FP550_ART_READ_ALL(): counts the device's articles, asks, makes the work
// list anew and walks the device into it. False when it stops early (no
// counters: a box says so when the device did not answer; no articles, No,
// the list did not open, the port did not initialise, no first article); NIL
// after a completed read. The caller's work area is selected again.
rt::Value FP550_ART_READ_ALL(const rt::Args& args);

// RADNU_LISTU_NAPRAVI_FP(): FP550_ART_READ_ALL, then the framed printout of
// the list whatever the reading gave. NIL.
rt::Value RADNU_LISTU_NAPRAVI_FP(const rt::Args& args);

// One record written by C__ZAPISI: every field is tried; the first refusal
// of the table (the append or a value), else ok.
[[nodiscard]] rt::Status write_device_article(const rt::Value& record);

}  // namespace driver::articles
