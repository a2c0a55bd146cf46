// The one-field entry prompt of the service menu's interactive commands: the
// field is as wide as the initial text, which it shows; a cancelled prompt
// gives the empty text. Passwords are asked as secrets: never shown while
// typed, never recorded.
#pragma once

#include <string>
#include <string_view>

namespace driver::articles {

std::string entry_prompt(std::string_view initial, std::string_view label);
std::string secret_prompt(std::string_view initial, std::string_view label);

}  // namespace driver::articles
