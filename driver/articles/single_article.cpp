/*
 * Deletes articles from the device and runs the service menu's article tests, which delete,
 * reprice and program the fixed PLUs 101 to 103 and read each one back with FP550_ART_OCITAJ_MSG.
 * FP550_ART_OBRISI checks the code with link::device_article_code, then sends "D" plus the code
 * through receipts::article_exchange. The tests open the model port around each change and release
 * it before reading back. GRESKA_BRISANJA and GRESKA_UPISA turn a logical outcome and a PLU into
 * either a success box or a refusal box.
 */
#include "driver/articles/single_article.h"

#include <optional>
#include <string>
#include <vector>

#include "driver/articles/article_reading.h"
#include "driver/articles/box_lines.h"
#include "driver/receipts/article_commands.h"
#include "driver/receipts/article_refusals.h"
#include "driver/link/device_command.h"
#include "driver/link/number_fields.h"
#include "driver/link/port.h"
#include "platform/base/boxes.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_text.h"

namespace driver::articles {

namespace {

// The price of a read record, or nothing when the article was not read.
bool read_price(const rt::Value& read, std::string& price) {
  // Only an eight-element array counts as a read record; anything else leaves `price` untouched.
  if (!read.is_array() || read.as_array().size() != 8) return false;
  price = rt::alltrim(read.as_array()[3].text_or(""));
  return true;
}

}  // namespace

rt::Value FP550_ART_OBRISI(const rt::Args& args) {
  static const std::string title = "BRISANJE ARTIKLA IZ PRINTERA";
  const link::Command command{.byte = receipts::kArticleCommand, .title = title, .code = "107-D"};
  // "A" in place of a code deletes every article (DA).
  std::optional<std::string> plu = args[0].text_or("") == "A" ? std::optional<std::string>("A")
                                                               : link::device_article_code(args[0].text_or(""), title);
  // A code that fails the check is refused before anything reaches the device.
  if (!plu) {
    link::refused_before_sending(command);
    return rt::Value(false);
  }
  return rt::Value(receipts::article_exchange(command, "D" + *plu, receipts::deletion_refusal(*plu),
                                              "IZVRŠENO JE BRISANJE ARTIKLA "_w + *plu));
}

rt::Value GRESKA_BRISANJA(const rt::Args& args) {
  std::string plu = args[1].text_or("");
  // A non-logical outcome counts as a failure and shows the refusal box.
  if (args[0].logical_or(false))
    base::C__PORUKA("IZVRŠENO JE BRISANJE ARTIKLA PLU = "_w + plu, receipts::article_box_title());
  else
    base::C__GRESKA(receipts::deletion_refusal(plu), receipts::article_box_title());
  return rt::Value();
}

rt::Value GRESKA_UPISA(const rt::Args& args) {
  std::string plu = args[1].text_or("");
  if (args[0].logical_or(false))
    base::C__PORUKA("IZVRŠEN JE UPIS ARTIKLA "_w + plu, receipts::article_box_title());
  else
    base::C__GRESKA(receipts::programming_refusal(plu, receipts::RefusalWording::OutcomeBox),
                    receipts::article_box_title());
  return rt::Value();
}

rt::Value FP550_ART_OBRISI_TEST(const rt::Args&) {
  bool done = false;
  for (const char* plu : {"101", "102", "103"}) {
    rt::vars::assign("nBrojac", 32);
    // A port that fails to open ends the whole test, skipping the remaining PLUs.
    if (!link::open_model_port()) return rt::Value(false);  // the serial layer has shown why
    done = rt::invoke(&FP550_ART_OBRISI, rt::Args{plu}).logical_or(false);
    rt::invoke(&GRESKA_BRISANJA, rt::Args{done, plu});
    link::release_model_port();
    rt::invoke(&FP550_ART_OCITAJ_MSG, rt::Args{plu});
  }
  // Only the last PLU's deletion decides the result.
  return rt::Value(done);
}

rt::Value FP550_ART_CENA_TEST(const rt::Args&) {
  const std::string plu = "103";
  std::string old_price, new_price = "0.55";
  bool found_before = read_price(rt::invoke(&FP550_ART_OCITAJ_MSG, rt::Args{plu}), old_price);
  // Alternates the price: an old price of 0.55 becomes 0.33, and 0.33 becomes 0.55, as does an
  // article that was not read.
  if (found_before && old_price != "0.33") new_price = "0.33";
  if (!link::open_model_port()) return rt::Value(false);  // the serial layer has shown why
  bool done = rt::invoke(&receipts::FP550_ART_CENA, rt::Args{plu, new_price}).logical_or(false);
  link::release_model_port();
  std::string price_now;
  bool found_after = read_price(rt::invoke(&FP550_ART_OCITAJ_MSG, rt::Args{plu}), price_now);
  // The comparison box appears only when both reads found the article; it compares the price read
  // back with the old one.
  if (found_before && found_after) {
    if (price_now == old_price)
      base::C__GRESKA("Nije promenjena cena artikla " + plu + " sa " + old_price + " na " + new_price,
                      receipts::article_box_title(), {}, "CB");
    else
      base::C__PORUKA("Promenjena je cena artikla " + plu + " sa " + old_price + " na " + price_now,
                      receipts::article_box_title(), {}, "CB");
  }
  // The command's own outcome, whatever the comparison showed.
  return rt::Value(done);
}

rt::Value FP550_ART_UPISI_TEST(const rt::Args&) {
  struct Wine {
    const char* plu;
    const char* price;
    const char* name;
    double rate;
    const char* read_back;
  };
  // Each wine is read back by the five-digit form of its PLU.
  static const Wine wines[] = {
      {"103", "0.33", "VINO BURGUNDAC", 20, "00103"},
      {"102", "0.22", "VINO KABERNET", 10, "00102"},
      {"101", "0.11", "VINO TAMJANIKA", 20, "00101"},
  };
  bool done = false;
  for (const Wine& w : wines) {
    if (!link::open_model_port()) return rt::Value(false);  // the serial layer has shown why
    done = rt::invoke(&receipts::FP550_ART_UPISI, rt::Args{"", w.plu, w.price, w.name, w.rate}).logical_or(false);
    rt::invoke(&GRESKA_UPISA, rt::Args{done, w.plu});
    link::release_model_port();
    rt::invoke(&FP550_ART_OCITAJ_MSG, rt::Args{w.read_back});
  }
  // The last wine's programming decides the result.
  return rt::Value(done);
}

}  // namespace driver::articles
