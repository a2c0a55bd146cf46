/*
 * Converts between VAT rates, two-digit group codes and the device's tax letters, reading the
 * KASA.INI rate table anew on each call. Each script entry unpacks its rt::Args, calls a typed
 * helper and never fails. An unknown rate or group code sounds a tone, shows a STOP box and falls
 * back to group 0 or its rate. An unknown letter or letter code silently gives group 3.
 */
#include "settings/vat/vat_conversions.h"

#include "platform/base/boxes.h"
#include "platform/ui/front_end.h"
#include "runtime/cp1250.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"
#include "settings/vat/tax_letters.h"
#include "settings/vat/vat_store.h"
#include "settings/vat/vat_table.h"

namespace settings::vat {
namespace {

// The tests count tones by this frequency, one per STOP box.
constexpr double kStopToneHz = 4000;
const char kCr = '\r';

// Puts a CR between lines and none after the last: {"a", "b"} gives "a\rb".
std::string join_cr(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) {
    if (!text.empty()) text += kCr;
    text += line;
  }
  return text;
}

void stop_box(const std::string& text) {
  ui::tone(kStopToneHz);
  base::C_GRESKA(text, "STOP");
}

// A group code argument as text: NIL is the default, a number its digits.
std::string code_argument(const rt::Value& value, std::string_view fallback) {
  // PDV_GRUPEUSTOPE falls back to "00" and the letter lookup to "", which VAL reads as 0.
  if (value.is_nil()) return std::string(fallback);
  return rt::to_text(value);
}

bool is_group(double g) {
  // The comparison is exact against 0..8, so 2.5, 9 and -1 are no group.
  for (int k = 0; k < kGroupCount; ++k)
    if (g == k) return true;
  return false;
}

}  // namespace

std::string group_code(int group) { return rt::strzero(group, 2); }

std::string rate_not_allowed_text(double rate, std::string_view article_code, std::string_view article_name) {
  return join_cr({"PDV stopa  " + rt::num_text(rate, 0) + " %  nije dozvoljena,", "nije upisana u tabelu:",
                  "KASA - PDV GRUPE FISKALNE KASE", "iz operacije:", "PDV stope i PDV grupe Fiskalne kase", " ",
                  "Šifra i naziv artikla: "_w + std::string(article_code), std::string(article_name)});
}

std::string group_not_allowed_text(std::string_view code) {
  return join_cr({"PDV grupa  " + std::string(code) + "  nije dozvoljena,", "nije predviđena u fiskalnim uređajima."_w,
                  "Desilo se pogrešno učitavanje podataka"_w, "iz memorije fiskalnog uređaja."_w, " ",
                  "PDV stopa za artikal stavlja se na nulu", "TARIFA za artikal stavlja se na znak X"});
}

Rates current_rates() { return rates_from_text(load_rate_table()); }

std::optional<int> group_for_rate(double rate, std::string_view article_code, std::string_view article_name) {
  return group_for_rate(current_rates(), rate, article_code, article_name);
}

std::optional<int> group_for_rate(const Rates& rates, double rate, std::string_view article_code,
                                  std::string_view article_name) {
  // Rounds half away from zero: 17.5 becomes 18 and 19.6 becomes 20, and the box shows the rounded
  // rate.
  const double whole = rt::round_half_away(rate, 0);
  // Zero and negative rates take group 0 without a search, even when the table holds no 0.
  if (whole <= 0) return 0;
  // The first match wins, so with 20 in groups 2 and 5 the result is 2.
  for (int g = 0; g < kGroupCount; ++g)
    if (rates[g] == whole) return g;
  stop_box(rate_not_allowed_text(whole, article_code, article_name));
  return std::nullopt;
}

double rate_for_group_code(std::string_view code) {
  const Rates rates = rates_from_text(load_rate_table());
  const double g = rt::val(code);
  if (is_group(g)) return rates[static_cast<size_t>(g)];
  stop_box(group_not_allowed_text(code));
  return rates[0];
}

rt::Value PDV_STOPEUGRUPE(const rt::Args& args) {
  const double rate = args[0].number_or(0);
  const std::string code = args.has(1) ? rt::to_text(args[1]) : std::string(kDefaultArticleCode);
  const std::string name = args.has(2) ? rt::to_text(args[2]) : std::string(kDefaultArticleName);
  // value_or(0) also turns an unlisted rate into "00", after its box; a caller that must tell the
  // two apart uses group_for_rate.
  return rt::Value(group_code(group_for_rate(rate, code, name).value_or(0)));
}

rt::Value PDV_GRUPEUSTOPE(const rt::Args& args) { return rt::Value(rate_for_group_code(code_argument(args[0], "00"))); }

rt::Value SLOVO__ZA_PORESKU_GRUPU(const rt::Args& args) {
  const double g = rt::val(code_argument(args[0], ""));
  // VAL of "-1" or "9" is no group, so letter_of_group gives the fallback letter.
  return rt::Value(std::string(1, letter_of_group(g)));
}

rt::Value SLOVO__IZ_PORESKE_GRUPE(const rt::Args& args) {
  const std::string letter = args[0].text_or("");
  // An empty text skips the lookup; otherwise only the first byte counts.
  const int g = letter.empty() ? kFallbackGroup : group_of_letter(letter[0]);
  return rt::Value(group_code(g));
}

rt::Value TESTPDVGRUPA(const rt::Args&) {
  // 18, 8 and 5 are in no factory group, so each shows a STOP box before its info box.
  for (int rate : {18, 8, 0, 20, 5}) {
    const std::string group = PDV_STOPEUGRUPE({rt::Value(rate)}).as_text();
    ui::message(ui::Box{
        ui::BoxKind::Info, "Stopa = " + rt::padl(std::to_string(rate), 2), {"PDV grupa = " + group}, {}, {}, {}});
  }
  return rt::Value();
}

rt::Value TESTPDVSTOPA(const rt::Args&) {
  // "09" and "33" name no group, so each shows a STOP box and then rate 0.
  for (const char* code : {"03", "04", "00", "09", "33"}) {
    const double rate = PDV_GRUPEUSTOPE({rt::Value(code)}).as_number();
    ui::message(ui::Box{ui::BoxKind::Info,
                        std::string("Grupa = ") + code,
                        {"PDV stopa = " + rt::padl(rt::num_text(rate), 2)},
                        {},
                        {},
                        {}});
  }
  return rt::Value();
}

}  // namespace settings::vat
