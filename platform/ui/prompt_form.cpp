#include "platform/ui/prompt_form.h"

#include <algorithm>

namespace ui {

namespace {

// A prompt without a width takes a line of this many characters.
constexpr int kLineLength = 255;
// Cells of the field on the screen; a longer text scrolls.
constexpr double kMostCells = 60;
constexpr double kUnlimitedCells = 30;

}  // namespace

PromptForm::PromptForm(const Prompt& prompt, bool secret)
    : unlimited_(prompt.width == 0), text_(secret ? std::string() : prompt.initial) {
  form_.title = prompt.title.empty() ? "UNOS PODATKA" : prompt.title;
  form_.closing = Closing::Cancels;
  form_.text({0, 0}, prompt.label);
  Control& field = form_.entry("text", {1, 0}, Binding::reference(text_), "@K");
  field.length = unlimited_ ? kLineLength : static_cast<int>(prompt.width);
  field.size.width = unlimited_ ? kUnlimitedCells : std::min(kMostCells, static_cast<double>(prompt.width));
  field.secret = secret;
}

std::optional<std::string> PromptForm::answer(const FormResult& ended) const {
  if (ended.reason != EndReason::Key || ended.key != kKeyEnter) return std::nullopt;
  std::string text = text_.text_or("");
  // An unlimited line comes back as typed, without the field's padding.
  if (unlimited_) text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace ui
