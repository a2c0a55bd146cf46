// A one-line prompt (Prompt, front_end.h) as a form: its label over one entry
// field that holds the proposed text and edits as a form's entry field does,
// with the "@K" rule: the first key typed replaces the proposal, and a full
// field refuses further keys. Enter takes the text; Esc or the close box
// cancel. A prompt without a title is titled "UNOS PODATKA". The terminal
// front end runs prompts so, and the layout check lays them out alike.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/form.h"
#include "platform/ui/front_end.h"

namespace ui {

class PromptForm {
 public:
  // `secret`: the field shows "*" for what is typed.
  PromptForm(const Prompt& prompt, bool secret);
  PromptForm(const PromptForm&) = delete;
  PromptForm& operator=(const PromptForm&) = delete;

  Form& form() { return form_; }
  // What the prompt answers once its form has ended this way: the text, or
  // nullopt when it was cancelled.
  std::optional<std::string> answer(const FormResult& ended) const;

 private:
  bool unlimited_;
  rt::Value text_;
  Form form_;
};

}  // namespace ui
