/*
 * Checks compiling key expressions against a fixed column set, the keys they give for sample
 * records, the byte form of numeric keys and the keys built for SEEK values. Each case table pairs
 * an input with its expected output or with a fragment of the expected error message.
 */
#include "platform/tables/ntx/key_expr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/tables/ntx/ntx_fixture.h"
#include "runtime/date.h"

namespace tables::ntx {
namespace {

using ntx::testing::Column;

// The short-record case below expects KUDS_, listed first, to start at byte 1, right after the
// deletion flag.
const std::vector<Column> kCols = {
    {"KUDS_", 'C', 4, 0}, {"BRJ0_", 'C', 12, 0}, {"DAT0_", 'D', 8, 0}, {"PPUP_", 'N', 5, 1},
    {"ROBS_", 'C', 5, 0}, {"ZBIR_", 'N', 15, 2}, {"LAST", 'C', 20, 0}, {"AKTIVAN", 'L', 1, 0},
};

TEST(KeyExprTest, CompileTable) {
  struct Case {
    const char* text;
    int length;  // 0: an error is expected
    int decimals;
    char type;
    const char* error;  // part of the message
  } cases[] = {
      {"BRJ0_", 12, 0, 'C', ""},
      {"brj0_", 12, 0, 'C', ""},
      {"DAT0_", 8, 0, 'D', ""},
      {"KUDS_+DTOS(DAT0_)", 12, 0, 'C', ""},
      {"KUDS_+ BRJ0_+ DTOS(DAT0_)", 24, 0, 'C', ""},
      {"FIELD->LAST", 20, 0, 'C', ""},
      {"field->Kuds_ + dtos( field->DAT0_ )", 12, 0, 'C', ""},
      {"PPUP_", 5, 1, 'N', ""},
      {"ZBIR_", 15, 2, 'N', ""},
      {"RECNO()", 10, 0, 'N', ""},
      {"(ROBS_)", 5, 0, 'C', ""},
      {"KUDS_+ NEMA_", 0, 0, 0, "no field NEMA_"},
      {"NEMA_", 0, 0, 0, "no field NEMA_"},
      {"KUDS_+PPUP_", 0, 0, 0, "field PPUP_ cannot be joined"},
      {"KUDS_+DAT0_", 0, 0, 0, "field DAT0_ cannot be joined"},
      {"DTOS(KUDS_)", 0, 0, 0, "DTOS() needs a date"},
      {"UPPER(LAST)", 0, 0, 0, "function UPPER() is not supported"},
      {"KUP->KUDS_", 0, 0, 0, "alias KUP-> is not supported"},
      {"AKTIVAN", 0, 0, 0, "type L cannot be a key"},
      {"KUDS_+", 0, 0, 0, "a term is missing"},
      {"KUDS_ BRJ0_", 0, 0, 0, "unexpected \"BRJ0_\""},
      {"", 0, 0, 0, "a term is missing"},
      {"LAST+LAST+LAST+LAST+LAST+LAST+LAST+LAST+LAST+LAST+LAST+LAST+LAST", 0, 0, 0, "key length 260 > 256"},
  };
  auto fields = ntx::testing::key_fields(kCols);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    KeyExpr e;
    Status s = KeyExpr::compile(c.text, fields, e);
    // A zero length marks an error case. The message must contain both the cause text and the
    // expression in quotes, since fail() wraps every cause with the expression.
    if (c.length == 0) {
      EXPECT_EQ(s.kind(), Status::Kind::InvalidArgument);
      EXPECT_NE(s.message().find(c.error), std::string::npos) << s.message();
      EXPECT_NE(s.message().find(std::string("\"") + c.text + "\""), std::string::npos) << s.message();
      continue;
    }
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(e.text(), c.text);  // stored exactly as written
    EXPECT_EQ(e.length(), c.length);
    EXPECT_EQ(e.decimals(), c.decimals);
    EXPECT_EQ(e.type(), c.type);
  }
}

TEST(KeyExprTest, EvalTable) {
  auto fields = ntx::testing::key_fields(kCols);
  // BRJ0_ "R-000123" fills 8 of 12 bytes, so the joined key has four blanks before the date. ZBIR_
  // -1234.50 in 15.2 becomes eight commas for the blanks and sign, then "+*)(" for 1234, ".", and
  // "'" and "," for 50.
  std::string full =
      ntx::testing::make_record(kCols, {"0042", "R-000123", "20240131", "20.0", "A1", "-1234.50", "Petrovi\x9A", "T"});
  // Empty strings give blank fields: the date keys as eight blanks, and the empty PPUP_ keys as
  // the number zero, "000.0".
  std::string empty_date = ntx::testing::make_record(kCols, {"0042", "R-1", "", "", "", "", "", "F"});
  struct Case {
    const char* text;
    const std::string& record;
    uint32_t recno;
    std::string key;
  } cases[] = {
      {"KUDS_+ BRJ0_+ DTOS(DAT0_)", full, 1, "0042R-000123    20240131"},
      {"KUDS_+ BRJ0_+ DTOS(DAT0_)", empty_date, 1, "0042R-1                 "},
      {"DAT0_", full, 1, "20240131"},
      {"DAT0_", empty_date, 1, "        "},
      {"PPUP_", full, 1, "020.0"},
      {"PPUP_", empty_date, 1, "000.0"},
      {"ZBIR_", full, 1, ",,,,,,,,+*)(.',"},
      {"RECNO()", full, 12345, "0000012345"},
      {"FIELD->LAST", full, 1, "Petrovi\x9A            "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    KeyExpr e;
    ASSERT_TRUE(KeyExpr::compile(c.text, fields, e).ok());
    EXPECT_EQ(e.eval(c.record, c.recno), c.key);
  }
  // A record cut short keys its missing bytes as blanks.
  KeyExpr e;
  ASSERT_TRUE(KeyExpr::compile("KUDS_+ BRJ0_", fields, e).ok());
  // A 3-byte record holds the flag byte and two bytes of KUDS_. That gives "00" plus two blanks
  // for KUDS_, then twelve blanks for BRJ0_, which starts past the end.
  EXPECT_EQ(e.eval(" 00", 1), "00" + std::string(14, ' '));
}

TEST(KeyExprTest, NumberKeys) {
  struct Case {
    double value;
    int width, decimals;
    const char* key;
  } cases[] = {
      {12.5, 8, 2, "00012.50"}, {0, 8, 2, "00000.00"},    {-12.5, 8, 2, ",,,+*.',"}, {-0.5, 5, 1, ",,,.'"},
      {20, 5, 1, "020.0"},      {0.045, 5, 2, "00.05"},   {-0.001, 6, 2, "000.00"},  {99999, 3, 0, "999"},
      {-99999, 3, 0, "###"},    {7, 10, 0, "0000000007"},
  };
  // 0.045 in 5.2 rounds up to "00.05", and -0.001 in 6.2 rounds to zero and loses its sign. 99999
  // and -99999 do not fit width 3, so they give the highest and lowest keys.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(number_key(c.value, c.width, c.decimals), c.key);
  }
  // Byte order of the keys is numeric order.
  std::mt19937 rng(7);
  // Values of up to ±9999.99 drawn as whole cents with a fixed seed, so every run checks the same
  // 2000 numbers in width 10.2.
  std::uniform_int_distribution<int> cents(-999999, 999999);
  std::vector<double> values;
  for (int i = 0; i < 2000; ++i) values.push_back(cents(rng) / 100.0);
  std::sort(values.begin(), values.end());
  // Compares neighbours in sorted order: strictly larger values must give strictly larger keys,
  // and equal values, which the draw can repeat, must give the same key.
  for (size_t i = 1; i < values.size(); ++i) {
    std::string a = number_key(values[i - 1], 10, 2), b = number_key(values[i], 10, 2);
    if (values[i - 1] < values[i])
      EXPECT_LT(a, b) << values[i - 1] << " " << values[i];
    else
      EXPECT_EQ(a, b);
  }
}

TEST(KeyExprTest, SeekKeys) {
  auto fields = ntx::testing::key_fields(kCols);
  KeyExpr text, date, num;
  ASSERT_TRUE(KeyExpr::compile("KUDS_+DTOS(DAT0_)", fields, text).ok());
  ASSERT_TRUE(KeyExpr::compile("DAT0_", fields, date).ok());
  ASSERT_TRUE(KeyExpr::compile("ZBIR_", fields, num).ok());
  EXPECT_EQ(text.seek_key(rt::Value("00")), "00");  // partial key
  // A text longer than the 12-byte key is cut, which drops the trailing "9999".
  EXPECT_EQ(text.seek_key(rt::Value("0042202401319999")), "004220240131");
  EXPECT_EQ(date.seek_key(rt::Value(rt::Date::from_ymd(2024, 1, 31))), "20240131");
  EXPECT_EQ(date.seek_key(rt::Value(rt::Date{})), "        ");
  // A number seeks in the key's own width and decimals, 15.2 for ZBIR_, giving the same bytes eval
  // gives for the stored -1234.50.
  EXPECT_EQ(num.seek_key(rt::Value(-1234.5)), ",,,,,,,,+*)(.',");
  EXPECT_EQ(num.seek_key(rt::Value(3)), "000000000003.00");
  // A value with no type gives the empty key.
  EXPECT_EQ(text.seek_key(rt::Value()), "");
}

}  // namespace
}  // namespace tables::ntx
