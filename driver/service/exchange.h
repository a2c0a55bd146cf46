// One service exchange with the fiscal device: FP550_PROTOCOL with the port
// opened and closed around it, and on a frame that was not sent the
// command's own message (test mode only). Plus what the service operations
// read of the answer.
#pragma once

#include <string>
#include <string_view>

#include "runtime/value.h"

namespace driver::service {

struct Exchange {
  char byte;                // the command byte
  std::string_view data;
  std::string_view title;   // the exchange's description
  std::string_view label;   // the test-mode message's title; empty: no message
  bool keep_result = true;  // lRet := whether the frame went out
};

// True when every byte of the frame went out.
bool exchange(const Exchange& e);

// The answer variables of the last exchange.
std::string answer_data();    // cDataString
std::string answer_status();  // cStatusString
// The device answered the last exchange (cFP_greska is not "PRN" and an
// answer arrived).
bool device_answered();
// c_PODACI, c_STATUS := cDataString, cStatusString.
void copy_answer();

// The device model code (fp); "" when it holds none.
std::string model();

// Field n (1-based) of a comma-separated answer; "" when it is not there.
std::string field(std::string_view data, int n);
// A field's number (VAL); 0 for an empty or missing one.
double field_number(std::string_view data, int n);

// Argument i as a number; the fallback when it is missing or not a number.
double number_arg(const rt::Args& args, size_t i, double fallback);

}  // namespace driver::service
