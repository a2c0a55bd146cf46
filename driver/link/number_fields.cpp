/*
 * Checks a number field's text against the device's number form before anything is sent. On a
 * mismatch it shows an error box naming the field, its text, what the form allows and that nothing
 * was sent, then gives nullopt. form_lines words that allowance from the form's decimals, integer
 * digits and bounds.
 */
#include "driver/link/number_fields.h"

#include "platform/base/boxes.h"
#include "runtime/cp1250.h"
#include "runtime/xbase_text.h"

namespace driver::link {
namespace {

// The form's largest value as the device writes it: "99999999.99".
std::string largest_text(const device::NumberForm& form) {
  std::string digits = std::to_string(form.largest);
  size_t decimals = static_cast<size_t>(form.decimals);
  if (decimals == 0) return digits;
  // A short value is padded so the point has digits before it. With largest 5 and 2 decimals, "5"
  // becomes "005" and then "0.05"; with 9999999999 and 2 decimals the result is "99999999.99".
  if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
  return digits.insert(digits.size() - decimals, ".");
}

// What the device takes, for the box.
std::string form_lines(const device::NumberForm& form) {
  if (form.decimals == 0)
    return "Fiskalni printer prima samo cifre, od " + std::to_string(form.smallest) + " do " + largest_text(form) + ".";
  std::string lines = "Fiskalni printer prima samo cifre i najviše jednu decimalnu tačku,\r\nnajviše "_w +
                      std::to_string(form.decimals) + " decimale";
  // A form that limits the digits before the point states that limit instead of the largest value.
  if (form.integer_digits > 0) return lines + " i " + std::to_string(form.integer_digits) + " cifara pre tačke."_w;
  return lines + ", do " + largest_text(form) + ".";
}

}  // namespace

std::optional<std::string> device_number(const device::NumberForm& form, std::string_view field, std::string_view text,
                                         std::string_view title) {
  std::string number = rt::alltrim(text);
  // The trimmed text is what goes out, not the caller's original.
  if (device::is_number(number, form)) return number;
  base::C_GRESKA(std::string(field) + " = \"" + std::string(text) + "\"\r\n" + form_lines(form) +
                     "\r\nNIŠTA NIJE POSLATO PRINTERU."_w,
                 title);
  return std::nullopt;
}

std::optional<std::string> device_article_code(std::string_view text, std::string_view title) {
  return device_number(device::kArticleCode, "PLU ŠIFRA ARTIKLA"_w, text, title);
}

}  // namespace driver::link
