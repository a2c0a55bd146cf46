/*
 * Shows a modal form with one field bound to a date value, and returns that value only when the
 * confirm button ended the form and the field still holds a date.
 */
#include "platform/base/date_prompt.h"

#include "platform/ui/form_session.h"
#include "platform/ui/front_end.h"

namespace base {

rt::Date EC_UPIS_DATUMA1(rt::Date proposed, std::string_view title, std::string_view label) {
  rt::Value date(proposed);
  bool confirmed = false;
  ui::Form f;
  f.title = std::string(title);
  f.text({1, 1}, std::string(label) + ": ");
  f.entry("DATUM", {1, ui::kAfterPrevious}, ui::Binding::reference(date));
  // The flag is the only sign of which button ended the form; the Esc button and the close box
  // leave it false, so the typed date is then dropped.
  f.end_button({3, 1}, {10, 1}, "&Potvrdi", ui::kKeyEnter, [&](ui::FormSession&) { confirmed = true; });
  f.end_button({3, 12}, {10, 1}, "Odustani", ui::kKeyEsc);
  ui::run_form(f);
  if (!confirmed || !date.is_date()) return rt::Date();
  return date.as_date();
}

}  // namespace base
