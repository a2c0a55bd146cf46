/*
 * Puts the busy notice over whatever wait notice is up and gives that one back when the BusyNotice
 * is destroyed, and builds the still-busy box, titled with the current model.
 */
#include "driver/link/busy_device.h"

#include "driver/link/device_exchange.h"
#include "platform/base/boxes.h"
#include "platform/ui/front_end.h"
#include "runtime/cp1250.h"

namespace driver::link {

BusyNotice::~BusyNotice() {
  // Only a shown notice restores anything; with no notice up before, the wait notice is ended.
  if (!shown_) return;
  if (before_)
    ui::wait_notice(*before_);
  else
    ui::wait_notice_end();
}

void BusyNotice::show() {
  if (shown_) return;
  // Read before the busy text replaces it, so the destructor can restore it.
  before_ = ui::wait_notice_up();
  shown_ = true;
  ui::wait_notice("FISKALNI PRINTER JE ZAUZET - ODGOVOR SE ČEKA NAJDUŽE 60 s"_w);
}

std::string still_busy_lines() { return "FISKALNI PRINTER JE JOŠ ZAUZET;NIJE ODGOVORIO ZA 60 s"_w; }

void still_busy_box(std::string_view command) {
  base::C__GRESKA(still_busy_lines() + ";KOMANDA: " + std::string(command) +
                      ";NA TRACI PROVERITE DA LI JE IZVRŠENA"_w,
                  "FISKALNI PRINTER " + current_model(), {}, "C", "R");
}

}  // namespace driver::link
