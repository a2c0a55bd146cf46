#include "driver/link/no_answer_box.h"

#include <string>

#include "driver/link/busy_device.h"
#include "driver/link/device_exchange.h"
#include "platform/base/boxes.h"

namespace driver::link {

void no_answer_box(std::string_view consequence, std::string_view title, std::string_view style,
                   std::string_view colour) {
  const std::string first = last_exchange_still_busy() ? still_busy_lines() : "FISKALNI PRINTER NIJE ODGOVORIO";
  base::C__GRESKA(first + ";" + std::string(consequence), title, {}, style, colour);
}

}  // namespace driver::link
