// A service exchange under the wait notice: the notice goes up before the
// frame and comes down before anything else is shown, so a failure's
// test-mode message never appears under a notice that is still up.
#pragma once

#include "driver/service/exchange.h"

namespace driver::service {

// EC_P, the exchange, EC_K; then, when the frame was not sent, the
// exchange's test-mode message (its title, its label). True when sent.
bool noticed_exchange(Exchange e);

}  // namespace driver::service
