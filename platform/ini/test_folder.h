// Tests only: the INI and table tests' name for the shared temporary folder.
#pragma once

#include "runtime/test_folder.h"

namespace ini::testing {

using rt::testing::TestFolder;

}  // namespace ini::testing
