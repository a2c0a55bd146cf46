/*
 * Builds a one-field prompt from the initial text and label, then asks the front end for plain or
 * secret text; the plain entry turns a cancel into the empty string.
 */
#include "driver/articles/entry_prompt.h"

#include <optional>

#include "platform/ui/front_end.h"

namespace driver::articles {

namespace {

ui::Prompt prompt_of(std::string_view initial, std::string_view label) {
  ui::Prompt p;
  p.label = std::string(label);
  p.initial = std::string(initial);
  // Width counts the initial text's characters, so an empty initial text gives a width of 0.
  p.width = initial.size();
  return p;
}

}  // namespace

std::string entry_prompt(std::string_view initial, std::string_view label) {
  // A cancel and an empty entry both give "", so callers cannot tell them apart.
  return entry_or_cancel(initial, label).value_or("");
}

std::optional<std::string> entry_or_cancel(std::string_view initial, std::string_view label) {
  return ui::ask_text(prompt_of(initial, label));
}

std::optional<std::string> secret_or_cancel(std::string_view initial, std::string_view label) {
  return ui::ask_secret(prompt_of(initial, label));
}

}  // namespace driver::articles
