// What a call shows when the device did not give the reading or the
// confirmation its result depends on. Never blank values or zeros the device
// did not send, never a refusal told as a reading.
//
// The no-answer box: the base library's error box, its first line
// "FISKALNI PRINTER NIJE ODGOVORIO" (when the last exchange ended with the
// device still busy, the still-busy lines of busy_device.h instead), then
// what that leaves undone.
//
// The refusal box: "FISKALNI PRINTER JE ODBIO " and what it refused, the
// answer's data ("ODGOVOR PRINTERA: F") and its six status bytes in hex
// ("STATUS PRINTERA: 80 82 80 80 80 80"), then what that leaves undone.
#pragma once

#include <string_view>

#include "driver/link/device_exchange.h"

namespace driver::link {

// `consequence`: the lines after the first, ";" between them ("DATUM I
// VREME NISU PROČITANI").
void no_answer_box(std::string_view consequence, std::string_view title, std::string_view style = "C",
                   std::string_view colour = "R");

// `refused`: what the device refused ("IZVEŠTAJ", "OČITAVANJE DATUMA I
// SATA"); `consequence` as above.
void refusal_box(std::string_view refused, const Reply& reply, std::string_view consequence, std::string_view title,
                 std::string_view style = "C", std::string_view colour = "R");

// What a reading brought.
enum class Reading {
  Read,        // the device's data, readable as the reading
  NoAnswer,    // nothing came back (or the device was still busy)
  Refused,     // the device answered "F"
  Unreadable,  // it answered, but the data holds no reading (a date, a number that does not read as one)
};

// The verdict on a sent reading: NoAnswer, Refused (data "F", blanks
// trimmed), Unreadable when `readable` says the data is no reading, else Read.
Reading reading_of(const Reply& reply, bool readable);

// The box for a reading that brought nothing: the refusal box for Refused,
// else the no-answer box (a reading that does not read as one is none).
// REQUIRES: verdict is not Read.
void unread_box(Reading verdict, const Reply& reply, std::string_view refused, std::string_view consequence,
                std::string_view title, std::string_view style = "C", std::string_view colour = "R");

}  // namespace driver::link
