// The one-field entry prompt of the service menu's interactive commands: the
// field is as wide as the initial text, which it shows; a cancelled prompt
// gives the empty text. Passwords are asked as secrets: never shown while
// typed, never recorded.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace driver::articles {

std::string entry_prompt(std::string_view initial, std::string_view label);

// The same prompts for a command that stops when the operator cancels: the
// typed text, or nullopt for Esc or the close box.
std::optional<std::string> entry_or_cancel(std::string_view initial, std::string_view label);
std::optional<std::string> secret_or_cancel(std::string_view initial, std::string_view label);

}  // namespace driver::articles
