/*
 * One table checks SLOVIMA end to end: the three noun forms, including the teens (11, 14, 111),
 * feminine thousands and billions, "hiljadu" for one thousand, counts on every scale, rounding to
 * the para, and negative amounts. Expected texts that hold letters outside ASCII carry the _w
 * suffix, as the word tables in the implementation do.
 */
#include "platform/package/amount_in_words.h"

#include <gtest/gtest.h>

#include "runtime/cp1250.h"

namespace package {
namespace {

TEST(AmountInWords, SerbianWordsWithDinarsAndPara) {
  struct Case {
    double amount;
    std::string want;
  };
  const Case cases[] = {
      {0, "nula dinara i 00/100"},
      {1, "jedan dinar i 00/100"},
      {2, "dva dinara i 00/100"},
      {11, "jedanaest dinara i 00/100"},
      {14, "četrnaest dinara i 00/100"_w},
      {21, "dvadesetjedan dinar i 00/100"},
      {101, "stojedan dinar i 00/100"},
      {111, "stojedanaest dinara i 00/100"},
      {999, "devetstodevedesetdevet dinara i 00/100"},
      {1000, "hiljadu dinara i 00/100"},
      {1001, "hiljadujedan dinar i 00/100"},
      {2000, "dvehiljade dinara i 00/100"},
      {5000, "pethiljada dinara i 00/100"},
      {12000, "dvanaesthiljada dinara i 00/100"},
      {21000, "dvadesetjednahiljada dinara i 00/100"},
      {22400, "dvadesetdvehiljadečetiristo dinara i 00/100"_w},
      {1000000, "jedanmilion dinara i 00/100"},
      {2000000.55, "dvamiliona dinara i 55/100"},
      {11000000, "jedanaestmiliona dinara i 00/100"},
      {1234567.89, "jedanmiliondvestatridesetčetirihiljadepetstošezdesetsedam dinara i 89/100"_w},
      {2000000000, "dvemilijarde dinara i 00/100"},
      {0.5, "nula dinara i 50/100"},
      {0.005, "nula dinara i 01/100"},  // rounded to the para, half away from zero
      {-5, "minus pet dinara i 00/100"},
      {-1234.5, "minus hiljadudvestatridesetčetiri dinara i 50/100"_w},
      {-0.001, "nula dinara i 00/100"},  // nothing left to be negative
  };
  // Streaming the amount names the case that failed.
  for (const Case& c : cases) EXPECT_EQ(SLOVIMA(c.amount), c.want) << c.amount;
}

}  // namespace
}  // namespace package
