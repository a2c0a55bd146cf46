#include "driver/articles/bulk_programming.h"

#include <optional>

#include "driver/articles/article_reading.h"
#include "driver/articles/box_lines.h"
#include "driver/articles/work_list_batch.h"
#include "driver/articles/work_list_printouts.h"
#include "driver/receipts/article_commands.h"
#include "driver/link/device_exchange.h"
#include "platform/tables/work_areas.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_date.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"
#include "settings/vat/vat_conversions.h"

namespace driver::articles {

namespace {

std::string price_text() { return rt::num_text(tables::field_number("CENA_MPR_")); }

std::string n(long v) { return std::to_string(v); }

std::vector<std::string> write_question(long total) {
  return {"Iz Spiska artikla - Radne liste", "koji sadrži ukupno artikala: "_w + n(total),
          "biće izvršeno prepisivanje artikala"_w, "u Spisak artikala u Fiskalni printer"};
}

std::vector<std::string> price_question(long total) {
  return {"Iz Spiska artikla - Radne liste", "koji sadrži ukupno artikala: "_w + n(total),
          "biće izvršen prepis cena artikala"_w, "u Spisak artikala u Fiskalni printer"};
}

struct DevicePrice {
  std::optional<std::string> price;  // nothing when the article was not read
  bool answered = false;             // the device answered the read
  bool refused = false;              // the code is none the device reads: nothing was sent
};

// The device's price of an article, read in a frame of its own as a call of
// FP550_ART_OCITAJ is.
DevicePrice device_price(const std::string& code) {
  rt::vars::PrivateFrame call;
  ArticleRead read = read_article(code, true);
  if (!is_article_record(read.record))
    return {.price = std::nullopt, .answered = read.answered, .refused = read.refused};
  return {.price = read.record.as_array()[3].text_or(""), .answered = read.answered};
}

// The batch's VAT table, read from KASA.INI once, at its first article.
class BatchRates {
 public:
  std::optional<char> letter(double rate, const std::string& code, const std::string& name) {
    if (!rates_) rates_ = settings::vat::current_rates();
    return receipts::tax_letter(*rates_, rate, code, name);
  }

 private:
  std::optional<settings::vat::Rates> rates_;
};

void program_record(BatchRun& run, BatchRates& rates, long& written) {
  std::string code = tables::field_text_as_stored("ROBS_");
  std::string name = tables::field_text_trimmed("ROBN_");
  std::optional<char> letter = rates.letter(tables::field_number("PPUP_"), code, name);
  bool unanswered = false;
  if (letter && receipts::program_article(*letter, code, price_text(), name, &unanswered)) {
    ++written;
  } else if (unanswered) {
    // Sent and not answered: the device may have taken it, and the rest would
    // wait for it one by one. The batch stops here and says so.
    run.failure = "FISKALNI PRINTER NE ODGOVARA;UPIS ARTIKALA JE PREKINUT KOD ARTIKLA "_w + code;
  } else {
    run.entries.push_back(code + " " + name);
  }
}

void reprice_record(BatchRun& run, BatchRates& rates, long& changed) {
  std::string code = tables::field_text_as_stored("ROBS_");
  std::string name = tables::field_text_as_stored("ROBN_");  // the change list shows it as stored
  std::optional<char> letter = rates.letter(tables::field_number("PPUP_"), code, name);
  if (!letter) return;  // no tax letter for the rate: the article is left as it is
  std::string price = price_text();
  DevicePrice read = device_price(code);
  if (read.refused) return;  // a code the device cannot read: its box said so, and nothing was sent
  if (!read.answered) {
    run.failure = "FISKALNI PRINTER NE ODGOVARA;CENE NISU PROVERENE NI UPISANE";
    return;
  }
  const std::optional<std::string>& before = read.price;
  std::string old_price = before.value_or("");
  if (!before)
    (void)receipts::program_article(*letter, code, price, rt::alltrim(name));  // the price read back below tells
  else if (!same_price(old_price, price))
    rt::invoke(&receipts::FP550_ART_CENA, rt::Args{code, price});
  std::string new_price = old_price;
  if (!before || !same_price(old_price, price)) new_price = device_price(code).price.value_or("");
  if (same_price(old_price, new_price)) return;
  ++changed;
  run.entries.push_back(code + " " + rt::padr(name, 25) + " " + rt::padl(old_price, 10) + " - " +
                        rt::padl(new_price, 10));
}

}  // namespace

bool same_price(const std::string& a, const std::string& b) {
  std::string x = rt::alltrim(a), y = rt::alltrim(b);
  if (y.empty()) return true;
  if (x.empty()) return false;
  return rt::val(x) == rt::val(y);
}

rt::Value FP550_ART_WRITE_ALL(const rt::Args&) {
  long written = 0;
  BatchRates rates;
  std::string model = link::current_model();
  BatchSpec spec;
  spec.title = "UPIS ARTIKALA U FISKALNI PRINTER " + model;
  spec.question = &write_question;
  spec.action = [&written, &rates](BatchRun& run) { program_record(run, rates, written); };
  spec.summary = [&written](const BatchRun& run, double seconds) {
    return box_text({"Iz Spiska artikala iz Radne liste artikala",
                     "koja sadrži ukupno artikala       : "_w + n(run.total),
                     "- upisano je u Fiskalni printer   : " + n(written),
                     "- neuspeo upis u Fiskalni printer : " + n(static_cast<long>(run.entries.size())),
                     "Vreme trajanja upisa u printer    : " + seconds_text(seconds) + " s"});
  };
  spec.headings = [model] {
    return std::vector<std::string>{"LISTA ARTIKALA", "KOJI ZBOG GREŠKE NISU UPISANI U PRINTER-"_w + model,
                                    std::string(45, '-')};
  };
  spec.width = 50;
  return rt::Value(run_batch(spec));
}

rt::Value FP550_ART_WRITE_LISTA(const rt::Args&) { return rt::invoke(&FP550_ART_WRITE_ALL, {}); }

rt::Value FP550_ART_WRITE_PRICE(const rt::Args&) {
  long changed = 0;
  BatchRates rates;
  std::string model = link::current_model();
  BatchSpec spec;
  spec.title = "UPIS CENA ARTIKALA U FISKALNI PRINTER " + model;
  // Without reading the device's prices back every article would count as
  // missing and be programmed again.
  if (!articles_read_back(spec.title)) return rt::Value(false);
  spec.question = &price_question;
  spec.action = [&changed, &rates](BatchRun& run) { reprice_record(run, rates, changed); };
  spec.summary = [&changed](const BatchRun& run, double seconds) {
    std::string verdict = run.entries.empty() ? "* NEMA PROMENJENIH CENA U FISKALNOM PRINTERU *"
                                              : "*** IMA PROMENJENIH CENA U FISKALNOM PRINTERU ***";
    return box_text({"Iz Spiska artikala iz Radne liste artikala",
                     "koja sadrži artikale sa starim/nivim cenama    : "_w + n(run.total),
                     "- PROMENJENE su cene kod artikala u printeru   : " + n(changed),
                     "- nepromenjene su cena kod artikala u printeru : " + n(run.total - changed),
                     "Vreme trajanja upisa cena u artikle printera   : " + seconds_text(seconds) + " s", " ", verdict,
                     std::string(49, '_')}) +
           " ";
  };
  spec.headings = [model] {
    return std::vector<std::string>{
        "LISTA ARTIKALA", "SPISAK ARTIKALA U FISKALNOM PRINTERU " + model + " POSLE PROMENE CENA",
        "NA DAN: " + rt::dtoc(rt::today()) + " - " + rt::time_text(),
        "NA SPISKU SU SAMO ARTIKLI KOD KOJIH SU PROMENJENE PRODAJNE CENE", std::string(63, '-')};
  };
  spec.width = 65;
  return rt::Value(run_batch(spec));
}

rt::Value RADNU_LISTU_UPISI_FP(const rt::Args&) {
  rt::invoke(&RADNU_LISTU_STAMPAJ, {});
  rt::invoke(&FP550_ART_WRITE_ALL, {});
  return rt::Value();
}

}  // namespace driver::articles
