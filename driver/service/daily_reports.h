// The daily Z report (closes the fiscal day) and the X report (the day so
// far): device command 0x45 with a short data text, then the totals that the
// device answers with in a results box.
#pragma once

#include <string>
#include <vector>

#include "driver/link/device_exchange.h"
#include "runtime/value.h"

namespace driver::service {

// The data sent: Z kind 0 "0A", 1 "0", 2 "0N", anything else "0NA"; X kind
// 1 "1", anything else "2".
std::string z_report_data(double kind);
std::string x_report_data(double kind);

// The thirteen lines of the results box for the data of a 0x45 answer.
std::vector<std::string> report_result_lines(const std::string& data);

// The device refused the report: its answer is "F", or status byte 0 shows a
// syntax error, a refused command or the printer's general error.
bool report_refused(const link::Reply& reply);

// FP550_DNEVNI_IZVESTAJ(kind = 0, show = 1) / FP550_PRESEK_STANJA(kind = 1,
// show = 1): false only when the frame was not sent. show 1 opens the results
// box; when the device sent no totals, or refused the report, an error box
// says so instead, with what the device answered (no report of zeros). Any
// other show value shows nothing.
rt::Value FP550_DNEVNI_IZVESTAJ(const rt::Args& args);
rt::Value FP550_PRESEK_STANJA(const rt::Args& args);
// DNEVNI_IZVESTAJI_STAMPA_REZULTATA(title, data): the results box.
rt::Value DNEVNI_IZVESTAJI_STAMPA_REZULTATA(const rt::Args& args);

}  // namespace driver::service
