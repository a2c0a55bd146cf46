#include "register/setup/block_number.h"

#include <chrono>
#include <string>
#include <thread>

#include "runtime/xbase_date.h"
#include "runtime/xbase_number.h"

namespace mostran::setup {
namespace {

// How long to wait at most for the clock to leave the second of the last
// number; a clock that stands still (a test clock) then yields it again.
constexpr auto kMaxWait = std::chrono::milliseconds(1500);
constexpr auto kPoll = std::chrono::milliseconds(10);

std::string number_from(const rt::ClockReading& r) {
  int year = 0, month = 0, day = 0;
  r.date.to_ymd(year, month, day);
  return rt::strzero(year % 100, 2) + rt::strzero(month, 2) + rt::strzero(day, 2) + rt::strzero(r.hour, 2) +
         rt::strzero(r.minute, 2) + rt::strzero(r.second, 2);
}

std::string& last_number() {
  static std::string last;
  return last;
}

}  // namespace

rt::Value BROJ_KASA_BLOKA(const rt::Args&) {
  rt::set_date_german();
  rt::set_century(true);
  std::string number = number_from(rt::clock_now());
  const auto give_up = std::chrono::steady_clock::now() + kMaxWait;
  while (number == last_number() && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(kPoll);
    number = number_from(rt::clock_now());
  }
  last_number() = number;
  return number;
}

}  // namespace mostran::setup
