// Numbers the driver puts into a frame's data: a sale's quantity and price,
// a payment's amount, an article's price and its code (PLU). A number goes
// out with its blanks trimmed and only in the device's number form
// (platform/device/number_form.h); a device reads "1,5" as 1 and takes the
// rest for the next field. Anything else is refused before any exchange,
// with an error box (always shown) that names the field and what it holds
// and says that nothing was sent.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/device/number_form.h"

namespace driver::link {

// The text to send for a number field: `text` trimmed of blanks when that is
// of `form`; nothing after the box otherwise. `field` names the field in the
// box ("KOLIČINA", "CENA ARTIKLA 00101"), `title` titles it (the command's
// title).
std::optional<std::string> device_number(const device::NumberForm& form, std::string_view field, std::string_view text,
                                         std::string_view title);

// An article code to send (device::kArticleCode), the field named
// "PLU ŠIFRA ARTIKLA". Every command that names an article by its code
// (programming, price change, deletion, reading, a sale) sends it so.
std::optional<std::string> device_article_code(std::string_view text, std::string_view title);

}  // namespace driver::link
