/*
 * Turns the script-level article calls into command 0x6B frames on the port the caller holds open.
 * FP550_ART_UPISI reads its arguments with defaults, finds the tax letter from the VAT rate and
 * passes on to program_article. FP550_ART_CENA builds its own frame. Both check the PLU code and
 * then the price through the link number forms, and if either check fails they show the command's
 * box and send nothing. article_exchange makes the one exchange and counts a sent frame as done
 * only when the trimmed answer data is neither "F" nor empty.
 */
#include "driver/receipts/article_commands.h"

#include <string>
#include <vector>

#include "driver/receipts/article_refusals.h"
#include "driver/link/device_command.h"
#include "driver/link/number_fields.h"
#include "driver/link/test_mode_boxes.h"
#include "runtime/cp1250.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"
#include "settings/vat/tax_letters.h"
#include "settings/vat/vat_conversions.h"

namespace driver::receipts {

namespace {

// Accepts a rate as a number or as text, so 20 and "20" both give 20. Any other value, NIL
// included, gives 0, which the VAT table puts in group 0.
double rate_arg(const rt::Value& v) {
  if (v.is_number()) return v.as_number();
  if (v.is_text()) return rt::val(v.as_text());
  return 0;
}

}  // namespace

bool article_exchange(const link::Command& command, const std::string& data, const std::string& refused,
                      const std::string& done, bool* unanswered) {
  link::Reply reply = link::send_command(command, data, link::PortUse::Held);
  // This is true only for a frame that went out and got no answer; a frame never sent leaves it
  // false.
  if (unanswered != nullptr) *unanswered = reply.sent && !reply.answered();
  if (!reply.sent) return false;
  // Only a sent frame stores its answer, so an unsent one leaves the earlier answer variables as
  // they were.
  link::copy_answer(reply);
  std::string answer = rt::alltrim(reply.data);
  // The data part is trimmed first, so " F " is a refusal just like "F". An empty part means no
  // confirmation came.
  if (answer == "F" || answer.empty()) {
    link::test_mode_error(refused, article_box_title());
    return false;
  }
  link::test_mode_message(done, article_box_title());
  return true;
}

// Example: "HLEB, BELI" becomes "HLEB. BELI". Applying it twice changes nothing, since no comma is
// left.
std::string device_article_name(std::string_view name) { return rt::strtran(name, ",", "."); }

std::optional<char> tax_letter(const settings::vat::Rates& rates, double rate, const std::string& plu,
                               const std::string& name) {
  // With no group for the rate, this returns nothing, so no letter is ever made up for a rate the
  // table does not hold.
  std::optional<int> group = settings::vat::group_for_rate(rates, rate, plu, name);
  if (!group) return std::nullopt;
  return settings::vat::letter_of_group(*group);
}

rt::Value FP550_ART_UPISI(const rt::Args& args) {
  // args[0] is never read: the letter always comes from the rate in args[4].
  std::string plu = args[1].text_or("00001");
  std::string price = args[2].text_or("0.11");
  // The name is converted before the tax lookup, so a refusal there names the article as it would
  // be sent.
  std::string name = device_article_name(args[3].text_or("DEMO ARTIKAL"));
  std::optional<char> letter = tax_letter(settings::vat::current_rates(), rate_arg(args[4]), plu, name);
  if (!letter) {
    // No frame goes out on this path, so lRet is set false directly.
    rt::vars::assign("lRet", false);
    return rt::Value(false);
  }
  return rt::Value(program_article(*letter, plu, price, name));
}

bool program_article(char letter, const std::string& code, const std::string& price, const std::string& name,
                     bool* unanswered) {
  // Cleared first so that the early refusal below reports false.
  if (unanswered != nullptr) *unanswered = false;
  static const std::string title = "UPIS ARTIKLA U PRINTER";
  const link::Command command{.byte = kArticleCommand, .title = title, .code = "107-P"};
  // The price is checked only when the code passed, so a bad code shows its own box and the price
  // is never examined.
  std::optional<std::string> plu = link::device_article_code(code, title);
  std::optional<std::string> sent_price;
  if (plu) sent_price = link::device_number(device::kPrice, "CENA ARTIKLA " + *plu, price, title);
  if (!sent_price) {
    link::refused_before_sending(command);
    return false;
  }
  // Example: letter L, PLU "103", price "0.33", name "VINO BURGUNDAC" gives "P" + L +
  // "103,0.33,VINO BURGUNDAC".
  std::string data = "P" + std::string(1, letter) + *plu + "," + *sent_price + "," + device_article_name(name);
  return article_exchange(command, data, programming_refusal(*plu, RefusalWording::Command),
                          "IZVRŠEN JE UPIS ARTIKLA "_w + *plu, unanswered);
}

rt::Value FP550_ART_CENA(const rt::Args& args) {
  static const std::string title = "PROMENA CENE ARTIKLA U PRINTERU";
  const link::Command command{.byte = kArticleCommand, .title = title, .code = "107-C"};
  // A missing argument becomes empty text and the code check decides on it; neither argument has a
  // default.
  std::optional<std::string> plu = link::device_article_code(args[0].text_or(""), title);
  std::optional<std::string> price;
  if (plu) price = link::device_number(device::kPrice, "CENA ARTIKLA " + *plu, args[1].text_or(""), title);
  if (!price) {
    link::refused_before_sending(command);
    return rt::Value(false);
  }
  // Example: PLU "101" and price "0.55" send "C101,0.55". The unanswered state is not reported for
  // a price change.
  return rt::Value(article_exchange(command, "C" + *plu + "," + *price,
                                    "NIJE IZVRŠENA PROMENA CENE ARTIKLA PLU = "_w + *plu,
                                    "IZVRŠENO JE PROMENA CENE ARTIKLA "_w + *plu));
}

}  // namespace driver::receipts
