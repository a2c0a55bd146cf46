// Programming an article (PLU) into the device and changing its price: one
// exchange of command 0x6B each ("P" + tax letter + PLU + "," + price + ","
// + name; "C" + PLU + "," + price) on the port the caller holds open.
//
// The tax letter always comes from the VAT rate (the first argument of
// FP550_ART_UPISI is never sent): the group that holds the rate, taken to a
// whole number, in KASA.INI [PDV]; a rate of 0 or less is group 0. A rate
// above 0 that no group holds sends nothing: the VAT units' "STOP" box, then
// false (an article under a wrong tax group would be a wrong fiscal record).
//
// The article code (digits, 1 to 99999) and the price go out with their
// blanks trimmed, and only in the device's number forms: another text is
// refused before any exchange with a box that names the code or the
// article's price and what it holds (link/number_fields.h), lRet .F., and
// false. The code is checked first.
//
// Results: true when the device confirmed. False when the frame was not sent
// (test-mode box "107-P" / "107-C"), and when the answer's data part, blanks
// trimmed, is "F" (refused) or empty (no confirmation): test-mode error box
// titled "FISKALNI PRINTER " + the model code. lRet holds the exchange's
// result; c_PODACI and c_STATUS the answer after a sent frame.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "driver/link/device_command.h"
#include "runtime/value.h"
#include "settings/vat/vat_table.h"

namespace driver::receipts {

// The command byte of every article command (programming, price, deletion,
// reading, counting).
inline constexpr char kArticleCommand = 0x6B;

// One article command (programming, price, deletion) on the open port, judged
// as above: true when the device confirmed; `refused` and `done` are the
// test-mode boxes' texts; *unanswered (when given) := the frame went out and
// no answer came.
[[nodiscard]] bool article_exchange(const link::Command& command, const std::string& data, const std::string& refused,
                                    const std::string& done, bool* unanswered = nullptr);

// The article name as the device takes it: its commas (the device's field
// separator) become points.
std::string device_article_name(std::string_view name);

// The tax letter of an article's VAT rate in `rates` (a batch reads the VAT
// table once: settings::vat::current_rates()); nothing, after the VAT units'
// "STOP" box naming the article, when no group holds a rate above 0.
std::optional<char> tax_letter(const settings::vat::Rates& rates, double rate, const std::string& plu,
                               const std::string& name);

// The programming exchange itself, for a caller that has found the tax
// letter: `name` is sent as device_article_name() makes it.
// *unanswered as article_exchange's (false when nothing was sent).
[[nodiscard]] bool program_article(char letter, const std::string& code, const std::string& price,
                                   const std::string& name, bool* unanswered = nullptr);

// FP550_ART_UPISI(ignored letter, PLU, price, name, VAT rate): defaults PLU
// "00001", price "0.11", name "DEMO ARTIKAL", rate 0; commas of the name
// become points.
rt::Value FP550_ART_UPISI(const rt::Args& args);
// FP550_ART_CENA(PLU, price): both required.
rt::Value FP550_ART_CENA(const rt::Args& args);

}  // namespace driver::receipts
