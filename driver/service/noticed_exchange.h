// A service command under the wait notice: the notice goes up before the
// frame and comes down before anything else is shown, so a failure's
// test-mode message never appears under a notice that is still up.
#pragma once

#include <string_view>

#include "driver/link/device_command.h"

namespace driver::service {

// EC_P, the command on a port opened and closed around it, EC_K; then, when
// the frame was not sent, the command's test-mode message. The reply as the
// exchange gave it.
link::Reply noticed_exchange(link::Command command, std::string_view data);

}  // namespace driver::service
