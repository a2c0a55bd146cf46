// The device's VAT groups and rates (command 0x53): read them, or program
// the register's [PDV] settings into the device behind a warning question
// and the service access code (level 7), and show the device's answer as a
// report.
#pragma once

#include <string>
#include <vector>

#include "runtime/value.h"

namespace driver::service {

// The seventeen report lines for the data of a 0x53 answer.
std::vector<std::string> vat_report_lines(const std::string& data);

// FP550_PDVSTOPE(mode = 0): 0 reads, anything else programs. True when the
// report was shown. False when the check of the settings failed, the user
// said No or the code was refused (nothing sent), the frame was not sent, or
// the device did not answer (an error box instead of the report: an
// unconfirmed programming is not reported as done) or refused it ("F": an
// error box, no group reported "ON").
rt::Value FP550_PDVSTOPE(const rt::Args& args);

}  // namespace driver::service
