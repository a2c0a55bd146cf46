/*
 * Writes an amount in Serbian words. SLOVIMA rounds the absolute amount to the para and splits it
 * into dinars and para. in_words spells the dinars, form_of picks "dinar" or "dinara", and the
 * para follows as two digits over 100. in_words walks the billion, million and thousand scales
 * from high to low, taking each count and keeping the remainder. Each count is spelled by
 * below_thousand, or recursively when it is 1000 or more, and is followed by the scale word in the
 * form form_of picks. The remainder below 1000 comes last, with every word joined without blanks.
 */
#include "platform/package/amount_in_words.h"

#include <cmath>
#include <cstdio>

#include "runtime/cp1250.h"
#include "runtime/xbase_number.h"

namespace package {

namespace {

// n must be 0..19; index 0 is empty, so a round ten or hundred adds nothing.
const std::string& ones(int n) {
  static const std::string kOnes[] = {"",         "jedan",      "dva",        "tri",       "četiri"_w,
                                      "pet",      "šest"_w,     "sedam",      "osam",      "devet",
                                      "deset",    "jedanaest",  "dvanaest",   "trinaest",  "četrnaest"_w,
                                      "petnaest", "šesnaest"_w, "sedamnaest", "osamnaest", "devetnaest"};
  return kOnes[n];
}

// Indexes 0 and 1 are empty because anything below 20 is spelled by ones.
const std::string& tens(int n) {
  static const std::string kTens[] = {"",        "",           "dvadeset",   "trideset",  "četrdeset"_w,
                                      "pedeset", "šezdeset"_w, "sedamdeset", "osamdeset", "devedeset"};
  return kTens[n];
}

const std::string& hundreds(int n) {
  static const std::string kHundreds[] = {"",       "sto",       "dvesta",   "trista",  "četiristo"_w,
                                          "petsto", "šeststo"_w, "sedamsto", "osamsto", "devetsto"};
  return kHundreds[n];
}

// 0..999 in words; "" for 0. `feminine` takes "jedna", "dve" for the last
// digit (thousands and billions count in the feminine).
std::string below_thousand(int n, bool feminine) {
  // 345 gives hundreds(3), then tens(4), then ones(5): "trista", "četrdeset", "pet".
  std::string words = hundreds(n / 100);
  int rest = n % 100;
  if (rest >= 20) {
    words += tens(rest / 10);
    rest %= 10;
  }
  // 21 feminine gives "dvadesetjedna", so 21000 becomes "dvadesetjednahiljada".
  if (feminine && rest == 1) return words + "jedna";
  if (feminine && rest == 2) return words + "dve";
  return words + ones(rest);
}

// Which of the three forms a count takes: 1 for one (21, 101, but not 11),
// 2 for two to four (22, 103, but not 12-14), else 3.
int form_of(long long n) {
  // 112: last 2 but last_two 12, so form 3; 22: last 2 and last_two 22, so form 2.
  int last = static_cast<int>(n % 10), last_two = static_cast<int>(n % 100);
  if (last == 1 && last_two != 11) return 1;
  if (last >= 2 && last <= 4 && (last_two < 12 || last_two > 14)) return 2;
  return 3;
}

// size is one unit of the scale, feminine is passed to below_thousand, and one, few and many are
// the words for forms 1, 2 and 3.
struct Scale {
  long long size;
  bool feminine;
  const char* one;
  const char* few;
  const char* many;
};

std::string in_words(long long n) {
  if (n == 0) return "nula";
  static const Scale kScales[] = {
      {1000000000LL, true, "milijarda", "milijarde", "milijardi"},
      {1000000LL, false, "milion", "miliona", "miliona"},
      {1000LL, true, "hiljada", "hiljade", "hiljada"},
  };
  std::string words;
  for (const Scale& s : kScales) {
    long long count = n / s.size;
    n %= s.size;
    if (count == 0) continue;
    // Exactly one thousand is "hiljadu" with no count word, so 1001 gives "hiljadujedan".
    if (s.size == 1000 && count == 1) {
      words += "hiljadu";
      continue;
    }
    // A count of 1000 or more happens only on the billion scale, from 10^12 up, and is spelled in
    // full.
    std::string count_words = count >= 1000 ? in_words(count) : below_thousand(static_cast<int>(count), s.feminine);
    int form = form_of(count);
    // 2000000: count 2 (masculine "dva") and form 2 give "dvamiliona".
    words += count_words + (form == 1 ? s.one : form == 2 ? s.few : s.many);
  }
  return words + below_thousand(static_cast<int>(n), false);
}

}  // namespace

std::string SLOVIMA(double amount) {
  double rounded = rt::round_half_away(std::fabs(amount), 2);
  // Rounding first and then llround keeps binary error out of the para: 0.005 becomes 0.01, which
  // is 1 para.
  long long para_total = std::llround(rounded * 100);
  long long dinars = para_total / 100;
  int para = static_cast<int>(para_total % 100);
  char tail[32];
  std::snprintf(tail, sizeof tail, " i %02d/100", para);
  // "dinar" only for form 1: 21 and 101 take it, 11 and 111 take "dinara", and 0 always does.
  std::string words = in_words(dinars) + (form_of(dinars) == 1 && dinars != 0 ? " dinar" : " dinara") + tail;
  // The sign is tested on the rounded total, so -0.001, which rounds to 0, gets no "minus".
  return (amount < 0 && para_total != 0 ? "minus " : "") + words;
}

}  // namespace package
