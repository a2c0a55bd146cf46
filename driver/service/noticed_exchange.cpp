#include "driver/service/noticed_exchange.h"

#include <string>

#include "driver/receipts/device_command.h"
#include "platform/base/boxes.h"

namespace driver::service {

bool noticed_exchange(Exchange e) {
  std::string_view label = e.label;
  e.label = {};
  base::EC_P();
  bool sent = exchange(e);
  base::EC_K();
  if (!sent && !label.empty()) receipts::test_mode_error(e.title, label);
  return sent;
}

}  // namespace driver::service
