#include "platform/tables/dbf/field.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <random>

#include "platform/tables/dbf/header.h"
#include "runtime/xbase_number.h"

namespace tables::dbf {
namespace {

Field field(const std::string& name, char type, int width, int decimals) {
  std::vector<Field> out;
  EXPECT_TRUE(make_layout({{name, type, width, decimals}}, out).ok());
  return out.at(0);
}

TEST(FieldNumber, StoredTextRoundsAndAligns) {
  struct Case {
    double value;
    int width, decimals;
    const char* text;  // nullptr: does not fit
  } cases[] = {
      {12.5, 13, 2, "        12.50"}, {20.0 / 120 * 0.21, 6, 2, "  0.04"},  // 0.034999... rounds as a person does
      {-0.001, 6, 2, "  0.00"},                                             // no negative zero
      {-2.5, 5, 0, "   -3"},                                                // half away from zero
      {1.005, 6, 2, "  1.01"},                                              // 1.00499999... as a double
      {2.675, 6, 2, "  2.68"},        {132.3, 8, 2, "  132.30"},            // already at the field's decimals
      {100, 5, 1, "100.0"},           {1000, 5, 1, nullptr},
      {-99.5, 5, 1, "-99.5"},         {1234567, 7, 0, "1234567"},
      {12345678, 7, 0, nullptr},      {1e300, 20, 2, nullptr},
      {0.5, 20, 18, "0.500000000000000000"},                                // decimals of a table made elsewhere
  };
  for (const Case& c : cases) {
    char text[kMaxNumberWidth];
    bool ok = format_number(c.value, c.width, c.decimals, text);
    std::string out(text, static_cast<size_t>(c.width));
    SCOPED_TRACE(std::to_string(c.value) + " N" + std::to_string(c.width) + "." + std::to_string(c.decimals));
    if (c.text == nullptr) {
      EXPECT_FALSE(ok);
    } else {
      EXPECT_TRUE(ok);
      EXPECT_EQ(out, c.text);
    }
  }
  EXPECT_EQ(parse_number("   12.50"), 12.5);
  EXPECT_EQ(parse_number("        "), 0);
  EXPECT_EQ(parse_number("*****"), 0);
  EXPECT_EQ(parse_number("  -3"), -3);
}

// The stored text by its definition, without the padding: the runtime's
// ROUND to the field's decimals, printed with exactly that many; nullopt for
// a number no field can hold. The quick formatting must give these bytes.
std::optional<std::string> text_by_rule(double n, int decimals) {
  if (!std::isfinite(n)) return std::nullopt;
  const double scaled = n * std::pow(10.0, decimals);
  // A number already at the field's decimals is kept as it is.
  const bool exact = std::fabs(scaled) < 1e15 && scaled == std::nearbyint(scaled);
  double r = exact ? n : rt::round_half_away(n, decimals);
  if (r == 0) r = 0;
  if (std::fabs(r) >= 1e20) return std::nullopt;
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, r, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return std::nullopt;
  return std::string(buf, end);
}

// Numbers where a quick formatting can go wrong: halves at every decimal
// count and the doubles either side of them, ties hidden below the 15th
// digit, negative zero, the edges of 15 digits and of 20 positions, values
// too large for any field, and a spread of random magnitudes.
std::vector<double> hard_numbers() {
  std::vector<double> v = {0.0, -0.0, 1e-300, -1e-300, 5e-324, 0.034999999999999996, 1.005, 2.675, 1.13, 132.3,
                           -132.3, 0.5, -0.5, 1.5, 2.5, 99.995, 999999999999999.0, 999999999999999.5,
                           9999999999999999.0, 1e15, 1e15 - 1, 1e12 - 0.5, 1e12 + 0.5, 1e19, 99999999999999999999.0,
                           1e20, -1e20, 1e21, 1e300, -1e300, std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
  for (int d = 0; d <= 15; ++d) {
    const double unit = std::pow(10.0, -d);
    for (double k : {0.0, 1.0, 2.0, 7.0, 12.0, 123.0, 4567.0, 99999.0, 1234567.0, 999999999.0}) {
      for (double half : {0.5, 0.49, 0.51, 0.499999, 0.500001}) {
        const double x = (k + half) * unit;
        for (double y : {x, std::nextafter(x, 0.0), std::nextafter(x, 1e300)}) {
          v.push_back(y);
          v.push_back(-y);
        }
      }
    }
  }
  std::mt19937_64 rng(2024);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-18, 22);
  for (int i = 0; i < 20000; ++i) {
    double x = mantissa(rng) * std::pow(10.0, exponent(rng));
    v.push_back(i % 2 ? -x : x);
    // Prices and quantities as a register computes them.
    v.push_back(static_cast<double>(rng() % 100000) / 100 * (static_cast<double>(rng() % 1000) / 1000));
  }
  return v;
}

TEST(FieldNumber, SameBytesAsTheRoundingRuleForEveryWidthAndDecimals) {
  for (double n : hard_numbers()) {
    char shown[32];
    const std::string value(shown, std::to_chars(shown, shown + sizeof shown, n).ptr);
    for (int decimals = 0; decimals <= 15; ++decimals) {
      const std::optional<std::string> text = text_by_rule(n, decimals);
      for (int width : {1, 3, 5, 10, 13, 15, 17, 20}) {
        if (decimals > 0 && decimals > width - 2) continue;
        const bool fits = text && text->size() <= static_cast<size_t>(width);
        char out[kMaxNumberWidth];
        std::fill(out, out + width, '#');
        ASSERT_EQ(format_number(n, width, decimals, out), fits) << value << " N" << width << "." << decimals;
        if (fits) {
          ASSERT_EQ(std::string(out, static_cast<size_t>(width)),
                    std::string(static_cast<size_t>(width) - text->size(), ' ') + *text)
              << value << " N" << width << "." << decimals;
        }
      }
    }
  }
}

TEST(FieldValue, WritesCutPadRoundAndRefuse) {
  Field c = field("ROBN_", 'C', 5, 0);
  Field n = field("KOLI_", 'N', 6, 2);
  Field d = field("DAT0_", 'D', 8, 0);
  Field l = field("OK_", 'L', 1, 0);
  n.offset = 6;
  d.offset = 12;
  l.offset = 20;
  std::string rec(21, ' ');
  ASSERT_TRUE(write_value(c, std::string("ABCDEFG"), rec).ok());
  EXPECT_EQ(rec.substr(1, 5), "ABCDE");
  ASSERT_TRUE(write_value(c, std::string("X"), rec).ok());
  EXPECT_EQ(read_value(c, rec).as_text(), "X    ");
  ASSERT_TRUE(write_value(n, 3.14159, rec).ok());
  EXPECT_EQ(rec.substr(6, 6), "  3.14");
  EXPECT_EQ(read_value(n, rec).as_number(), 3.14);
  ASSERT_TRUE(write_value(d, rt::Date::from_ymd(2024, 1, 31), rec).ok());
  EXPECT_EQ(rec.substr(12, 8), "20240131");
  ASSERT_TRUE(write_value(d, rt::Date{}, rec).ok());
  EXPECT_EQ(rec.substr(12, 8), "        ");
  EXPECT_TRUE(read_value(d, rec).as_date().empty());
  ASSERT_TRUE(write_value(l, true, rec).ok());
  EXPECT_TRUE(read_value(l, rec).as_logical());

  std::string before = rec;
  Status st = write_value(n, 123456.0, rec);
  EXPECT_EQ(st.kind(), Status::Kind::InvalidArgument);
  EXPECT_NE(st.message().find("KOLI_"), std::string::npos) << st.message();
  EXPECT_FALSE(write_value(c, 5.0, rec).ok());
  EXPECT_FALSE(write_value(d, std::string("20240131"), rec).ok());
  EXPECT_FALSE(write_value(n, rt::Value(), rec).ok());
  EXPECT_EQ(rec, before);
}

// Names match ignoring the case of a..z only: every other byte (Windows-1250
// letters, the ASCII neighbours of the letters) must match itself alone.
TEST(FieldNames, CaseOfAsciiLettersOnly) {
  auto upper = [](int b) { return b >= 'a' && b <= 'z' ? b - 32 : b; };
  for (int b = 1; b < 256; ++b) {
    std::vector<Field> fields(3);
    fields[0].name = "CENA_";
    fields[1].name = std::string("CENA_MPR_") + static_cast<char>(upper(b));  // the byte in the second word
    fields[2].name = std::string("K") + static_cast<char>(upper(b));
    FieldNames names;
    names.build(fields);
    for (int c = 1; c < 256; ++c) {
      const bool same = upper(c) == upper(b);
      SCOPED_TRACE(std::to_string(b) + " against " + std::to_string(c));
      EXPECT_EQ(names.find(std::string("cena_mpr_") + static_cast<char>(c)), same ? 1 : -1);
      EXPECT_EQ(names.find(std::string("k") + static_cast<char>(c)), same ? 2 : -1);
    }
  }
  // Every length a key holds: each byte counts, and a longer or shorter name
  // is another name.
  const std::string letters = "ABCDEFGHIJKLMNOPQ";
  for (size_t len = 1; len <= 16; ++len) {
    std::vector<Field> fields(2);
    fields[0].name = letters.substr(0, len);
    fields[1].name = letters.substr(0, len - 1) + "_";
    FieldNames names;
    names.build(fields);
    std::string lower = fields[0].name;
    for (char& ch : lower) ch = static_cast<char>(ch + 32);
    SCOPED_TRACE(fields[0].name);
    EXPECT_EQ(names.find(lower), 0);
    EXPECT_EQ(names.find(fields[1].name), 1);
    EXPECT_EQ(names.find(letters.substr(0, len + 1)), -1);
    if (len > 1) {
      EXPECT_EQ(names.find(letters.substr(0, len - 1)), -1);
    }
    for (size_t i = 0; i < len; ++i) {
      std::string other = lower;
      other[i] = '9';
      EXPECT_EQ(names.find(other), -1) << i;
    }
  }
  EXPECT_EQ(FieldNames().find("A"), -1);
}

// Every field of a wide table is found at its own place, whatever its
// neighbours in the lookup; of two fields with one name (a table made
// elsewhere) the first.
TEST(FieldNames, EveryFieldOfAWideTableAndTheFirstOfTwins) {
  std::vector<Field> fields(500);
  for (size_t i = 0; i < fields.size(); ++i) fields[i].name = "F" + std::to_string(1000 + i) + "_";
  fields[400].name = fields[7].name;
  FieldNames names;
  names.build(fields);
  for (size_t i = 0; i < fields.size(); ++i) {
    std::string lower = fields[i].name;
    lower[0] = 'f';
    EXPECT_EQ(names.find(lower), i == 400 ? 7 : static_cast<int>(i)) << lower;
  }
  EXPECT_EQ(names.find("F1500_"), -1);
  EXPECT_EQ(names.find("F1000"), -1);
  names.build({});
  EXPECT_EQ(names.find("F1000_"), -1);
}

TEST(FieldLayout, RulesForNewFields) {
  std::vector<Field> out;
  // A C field with decimals is written as plain C of its width.
  ASSERT_TRUE(make_layout({{"kuds_", 'C', 4, 0}, {"TFON_", 'C', 30, 1}, {"ROK_", 'N', 8, 0}}, out).ok());
  EXPECT_EQ(out[0].name, "KUDS_");
  EXPECT_EQ(out[1].decimals, 0);
  EXPECT_EQ(out[1].offset, 5);
  EXPECT_EQ(out[2].offset, 35);
  const std::vector<FieldInfo> bad[] = {
      {},
      {{"", 'C', 1, 0}},
      {{"ELEVENCHARS", 'C', 1, 0}},
      {{"A B", 'C', 1, 0}},
      {{"A", 'C', 1, 0}, {"a", 'N', 2, 0}},
      {{"A", 'M', 10, 0}},
      {{"A", 'C', 0, 0}},
      {{"A", 'C', 255, 0}},
      {{"A", 'N', 21, 0}},
      {{"A", 'N', 3, 2}},
      {{"A", 'D', 10, 0}},
      {{"A", 'L', 2, 0}},
  };
  for (const auto& wanted : bad) EXPECT_FALSE(make_layout(wanted, out).ok()) << (wanted.empty() ? "" : wanted[0].name);
}

// The decimals byte of a C field is the width's high byte only when that
// makes the header's record length come out right.
TEST(Header, WideCharFieldReadByRecordLength) {
  std::vector<Field> fields;
  ASSERT_TRUE(make_layout({{"KUDS_", 'C', 4, 0}, {"TFON_", 'C', 30, 0}, {"ROK_", 'N', 8, 0}}, fields).ok());
  std::string h = build_header(fields, 0, rt::Date::from_ymd(2024, 5, 6));
  EXPECT_EQ(h.size(), 32u + 3 * 32 + 1);
  EXPECT_EQ(h[0], 0x03);
  EXPECT_EQ(h[1], 124);
  EXPECT_EQ(h.back(), 0x0D);
  h[32 + 32 + 17] = 1;  // TFON_ decimals byte set, as some writers leave it

  Header out;
  ASSERT_TRUE(parse_header(h, h.size(), "KUP.DBF", out).ok());
  EXPECT_EQ(out.fields[1].width, 30);  // record length 43 matches 30
  EXPECT_EQ(out.fields[2].offset, 35);

  h[10] = static_cast<char>((43 + 256) & 0xFF);  // record length 299 = 1 + 4 + 286 + 8
  h[11] = static_cast<char>((43 + 256) >> 8);
  ASSERT_TRUE(parse_header(h, h.size(), "KUP.DBF", out).ok());
  EXPECT_EQ(out.fields[1].width, 286);
  EXPECT_EQ(out.fields[2].offset, 291);
}

// Some dBase III writers put one byte, 0x00 or 0x1A, after the terminator
// and count it in the header length: the records start after it.
TEST(Header, OnePaddingByteAfterTheTerminator) {
  std::vector<Field> fields;
  ASSERT_TRUE(make_layout({{"ROBS_", 'C', 5, 0}, {"CENA_", 'N', 13, 2}}, fields).ok());
  const std::string records = " 00001         1.50*00002         2.00";
  for (const char pad : {'\0', '\x1A'}) {
    std::string b = build_header(fields, 2, rt::Date::from_ymd(2024, 5, 6));
    b += pad;
    b[8] = static_cast<char>(b[8] + 1);
    b += records;
    Header out;
    ASSERT_TRUE(parse_header(b, b.size(), "T.DBF", out).ok()) << static_cast<int>(pad);
    EXPECT_EQ(out.header_length, 98u);
    EXPECT_EQ(b.substr(out.header_length, out.record_length), " 00001         1.50");
  }
}

// Fields of types the engine does not write: F is read as a number, its
// decimals kept; a memo's block number (M), and any other type letter, as
// the bytes it holds, blank in a new record; none is refused.
TEST(Header, FieldsOfOtherWritersTypesAreRead) {
  std::vector<Field> fields;
  ASSERT_TRUE(make_layout({{"ROBS_", 'C', 5, 0}, {"CENA_", 'N', 13, 2}, {"XM_", 'C', 10, 0}, {"XB_", 'C', 8, 0}},
                          fields)
                  .ok());
  std::string b = build_header(fields, 1, rt::Date::from_ymd(2024, 5, 6));
  b[32 + 32 + 11] = 'F';
  b[32 + 64 + 11] = 'M';
  b[32 + 96 + 11] = 'B';
  b[0] = static_cast<char>(0x83);  // a table with a memo file beside it
  b += " 00001         1.50         7\x01\x02\x03\x04\x05\x06\x07\x08\x1A";
  Header out;
  ASSERT_TRUE(parse_header(b, b.size(), "T.DBF", out).ok());
  ASSERT_EQ(out.fields.size(), 4u);
  EXPECT_EQ(out.fields[1].type, 'F');
  EXPECT_EQ(out.fields[1].decimals, 2);
  const std::string_view record = std::string_view(b).substr(out.header_length, out.record_length);
  EXPECT_EQ(read_value(out.fields[1], record), rt::Value(1.5));
  EXPECT_EQ(read_value(out.fields[2], record), rt::Value("         7"));
  EXPECT_EQ(read_value(out.fields[3], record).as_text(), "\x01\x02\x03\x04\x05\x06\x07\x08");
  EXPECT_EQ(blank_value(out.fields[2]), rt::Value(std::string(10, ' ')));
  std::string rec(record);
  EXPECT_TRUE(write_value(out.fields[1], rt::Value(2.25), rec).ok());
  EXPECT_EQ(rec.substr(6, 13), "         2.25");
  EXPECT_FALSE(write_value(out.fields[2], rt::Value("x"), rec).ok());
  for (const Field& f : out.fields) EXPECT_TRUE(reads_as_type(f, record)) << f.name;
}

// What a number field's bytes hold, and whether a row's field reads as its
// type: the rule by which rows past a table's count are told from bytes
// that are no records.
TEST(FieldBytes, NumbersAndTypesAsOtherWritersWriteThem) {
  struct Number {
    const char* bytes;
    NumberBytes kind;
  } numbers[] = {
      {"   12.50", NumberBytes::Number}, {"-1", NumberBytes::Number},       {"   +3.", NumberBytes::Number},
      {"        ", NumberBytes::Blank},  {"", NumberBytes::Blank},          {"********", NumberBytes::NoNumber},
      {"   *    ", NumberBytes::NoNumber}, {"  1*2   ", NumberBytes::Damaged}, {" 12.5kg ", NumberBytes::Damaged},
      {"1 2", NumberBytes::Damaged},     {"-", NumberBytes::Damaged},       {"1.2.3", NumberBytes::Damaged},
  };
  for (const Number& n : numbers) EXPECT_EQ(number_bytes(n.bytes), n.kind) << '"' << n.bytes << '"';

  struct Typed {
    char type;
    int width;
    const char* bytes;
    bool reads;
  } typed[] = {
      {'N', 8, "   12.50", true},  {'N', 8, "********", true}, {'N', 8, "  12 50 ", false},
      {'F', 8, "   1.5  ", true},  {'F', 8, "abcdefgh", false}, {'D', 8, "20240229", true},
      {'D', 8, "20230229", false}, {'D', 8, "00000000", true}, {'D', 8, "        ", true},
      {'D', 8, "2024013 ", false}, {'D', 8, "20241301", false}, {'L', 1, "T", true},
      {'L', 1, "n", true},         {'L', 1, "?", true},         {'L', 1, " ", true},
      {'L', 1, "X", false},        {'C', 8, "\x01any\xFF   ", true}, {'M', 10, "note text!", true},
  };
  for (const Typed& t : typed) {
    const Field f{.name = "X", .type = t.type, .width = t.width, .decimals = 0, .offset = 1};
    EXPECT_EQ(reads_as_type(f, " " + std::string(t.bytes)), t.reads) << t.type << " \"" << t.bytes << '"';
  }
}

TEST(Header, BadHeadersSayWhy) {
  std::vector<Field> fields;
  ASSERT_TRUE(make_layout({{"ROBS_", 'C', 5, 0}, {"CENA_", 'N', 13, 2}}, fields).ok());
  std::string good = build_header(fields, 2, rt::Date::from_ymd(2024, 5, 6)) + std::string(2 * 19, ' ');
  // `good` with `bytes` put after the terminator and its header length
  // changed by `by`.
  auto padded = [&](const std::string& bytes, int by) {
    std::string b = good;
    b.insert(97, bytes);
    b[8] = static_cast<char>(b[8] + by);
    return b;
  };
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"empty", "", "not a DBF"},
      {"text file", std::string(64, 'x'), "not a DBF"},
      {"record length",
       [&] {
         std::string b = good;
         b[10] = 25;
         return b;
       }(),
       "disagrees"},
      {"no end mark",
       [&] {
         std::string b = good;
         b[96] = 'X';
         return b;
       }(),
       "end mark"},
      {"a blank for a type",
       [&] {
         std::string b = good;
         b[32 + 11] = ' ';
         return b;
       }(),
       "unsupported type"},
      // A control byte read as the type is shown, not sent on as a line end.
      {"control byte for a type",
       [&] {
         std::string b = good;
         b[32 + 11] = '\r';
         return b;
       }(),
       "unsupported type '\\x0D'"},
      {"truncated", good.substr(0, good.size() - 5), "truncated"},
      // Two fields of one name, case aside: a reader would find the first
      // only, whichever it wanted.
      {"a name twice",
       [&] {
         std::string b = good;
         b.replace(64, 5, "robs_");
         return b;
       }(),
       "field robs_ appears twice"},
      {"decimals above the width",
       [&] {
         std::string b = good;
         b[64 + 17] = 14;
         return b;
       }(),
       "field CENA_ N 13.14: decimals do not fit the width"},
      // The header length one past the terminator with nothing put there:
      // every record would be read one byte on.
      {"header length +1", padded("", 1), "header length 98 disagrees with the fields (97)"},
      {"header length +2 over padding", padded(std::string(2, '\0'), 2), "header length 99 disagrees"},
      {"header length +1 over a byte other writers do not pad with", padded(" ", 1), "header length 98 disagrees"},
      {"header length -1", padded("", -1), "no end mark"},
  };
  for (const Case& c : cases) {
    Header out;
    Status st = parse_header(c.bytes, c.bytes.size(), "T.DBF", out);
    EXPECT_EQ(st.kind(), Status::Kind::Corruption) << c.name;
    EXPECT_NE(st.message().find(c.says), std::string::npos) << c.name << ": " << st.message();
    EXPECT_EQ(st.message().rfind("T.DBF", 0), 0u) << c.name;
  }
}

}  // namespace
}  // namespace tables::dbf
