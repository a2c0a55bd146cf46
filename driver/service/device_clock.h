// The device clock: read and show it, shift it an hour for summer or winter
// time, and set it from a dialog. Writing and shifting ask for the service
// access code (level 7); nothing is sent after a cancel, a No or a refused
// code.
//
// Reading the clock and opening the dialog leave the process date format at
// "dd.mm.yyyy". The clock on the customer display (0x3F) is the receipts'
// FP550_DISPLAY_DATUM.
#pragma once

#include <string>

#include "runtime/date.h"
#include "runtime/value.h"

namespace driver::service {

// {date "dd.mm.20yy", time} from the data of a 0x3E answer ("dd-mm-yy hh:mm:ss").
rt::Value clock_pair(const std::string& data);
// Whether that data reads as a moment: a date that exists (20yy) and a time
// within 00:00:00..23:59:59, the separators not looked at.
bool clock_readable(const std::string& data);
// The dialog's checks: a date after 31.12.2014 and before 31.12.2098; a time
// "hh:mm:ss" within 00:00:00..23:59:59.
bool clock_date_allowed(rt::Date date);
bool clock_time_allowed(const std::string& time);
// "dd-mm-yy hh:mm:ss" for the device.
std::string clock_text(rt::Date date, const std::string& time);

rt::Value FP550_PROCITAJ_DATUM(const rt::Args& args);
// Shows the date and time; a read the device did not answer, or whose answer
// holds no moment, shows the no-answer box, a refused one the refusal box
// (link/no_answer_box.h), never "..20".
rt::Value FP550_PROCITAJ_DATUM_TEST(const rt::Args& args);
// The shift compares the hour read before and after it; a read that gives
// no hour (no answer, a refusal, no moment) proves nothing.
rt::Value FP550_LETNJEZIMSKOVREME(const rt::Args& args);
// The dialog: the new clock text, or " " when the user cancelled, said No or
// the access code was refused.
rt::Value FP550_UPIS_DATUMA_SATA(const rt::Args& args);
// The dialog, then the set command and one more read. Always "".
rt::Value FP550_UPISI_DATUM(const rt::Args& args);

}  // namespace driver::service
