// Conversions between a VAT rate, a VAT group and the device's tax letter,
// against the rate table of KASA.INI [PDV] (read afresh on every call).
//
// A group code is the group number as two digits, "00" to "08"; a function
// that takes one reads it as a number (VAL), so "4", " 4" and "04" are one
// group. The active flags play no part here: a rate maps to its group whether
// the group is active or not.
//
// The exported functions never fail: each always returns a value of its type,
// falling back to group 0 ("00", its rate) or group 3 (letter Ђ) after the box
// its description names. Device article commands that must not program an
// article under a wrong group use group_for_rate(), which says "none".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/value.h"
#include "settings/vat/vat_table.h"

namespace settings::vat {

inline constexpr std::string_view kDefaultArticleCode = "00000";
inline constexpr std::string_view kDefaultArticleName = "XXXXXXXXXXXXXXXXXXXXXXXXX";

// "00" .. "08".
std::string group_code(int group);

// The texts of the two "STOP" boxes, lines joined by CR: a rate (already a
// whole number) that no group holds, for the article named; a group code (as
// the caller gave it) that names no group.
std::string rate_not_allowed_text(double rate, std::string_view article_code, std::string_view article_name);
std::string group_not_allowed_text(std::string_view code);

// The group of a rate rounded to a whole number: 0 for a rate of 0 or less
// (the table is not searched), else the lowest group holding that rate. When
// no group holds it: a 4000 Hz tone, the "STOP" error box naming the rate and
// the article, and std::nullopt.
std::optional<int> group_for_rate(double rate, std::string_view article_code = kDefaultArticleCode,
                                  std::string_view article_name = kDefaultArticleName);
// The same against a rate table the caller loaded (a batch of articles loads
// KASA.INI once: current_rates()).
std::optional<int> group_for_rate(const Rates& rates, double rate, std::string_view article_code,
                                  std::string_view article_name);
// The rate table of KASA.INI as the conversions load it (repaired when empty).
Rates current_rates();

// The rate of the group a code names; for a number other than 0..8 the rate of
// group 0, after a tone and the "STOP" error box naming the code as given.
double rate_for_group_code(std::string_view code);

// PDV_STOPEUGRUPE(rate, article code, article name) -> group code: "00" when
// the rate is 0 or less or no group holds it (the latter after the box).
// Defaults: 0, "00000", 25 letters X.
rt::Value PDV_STOPEUGRUPE(const rt::Args& args);
// PDV_GRUPEUSTOPE(group code) -> rate; default "00".
rt::Value PDV_GRUPEUSTOPE(const rt::Args& args);
// SLOVO__ZA_PORESKU_GRUPU(group code) -> the one-byte tax letter; Ђ (128) for
// a number other than 0..8. An empty or missing code is group 0.
rt::Value SLOVO__ZA_PORESKU_GRUPU(const rt::Args& args);
// SLOVO__IZ_PORESKE_GRUPE(letter) -> the group code of the text's first byte;
// "03" for any other byte and for an empty or missing text.
rt::Value SLOVO__IZ_PORESKE_GRUPE(const rt::Args& args);

// Test routines against the current KASA.INI: each converts five values and
// shows one box per result. No arguments, no result.
rt::Value TESTPDVGRUPA(const rt::Args& args);
rt::Value TESTPDVSTOPA(const rt::Args& args);

}  // namespace settings::vat
