/*
 * Converts device bytes to UTF-8, splits command fields, and reads and prints the numbers of
 * command data. The parsers report failure through a bool. Money is in para (hundredths),
 * quantities in thousandths. divide_rounded, line_value and vat_in round halves away from zero.
 */
#include "tools/fpsim/device_text.h"

#include "platform/device/number_form.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace fpsim {
namespace {

// Code points of the bytes 0x80..0xFF in Windows-1251; 0 where none.
constexpr char32_t kHigh[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// The table's code points all lie below 0x10000, so three bytes are enough. For example, 0x0410
// becomes 0xD0 0x90.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::vector<std::string> split_fields(std::string_view text, char separator) {
  // The result starts with one empty field, so empty text gives one field and each separator adds
  // one: "a,,b" gives three fields.
  std::vector<std::string> out(1);
  for (char c : text) {
    if (c == separator)
      out.emplace_back();
    else
      out.back() += c;
  }
  return out;
}

std::string device_text_to_utf8(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    auto u = static_cast<unsigned char>(c);
    char32_t cp = u < 0x80 ? u : kHigh[u - 0x80];
    // Bytes with no entry in the table become '?'.
    append_utf8(out, cp == 0 ? U'?' : cp);
  }
  return out;
}

bool parse_number(std::string_view text, long long& n) {
  // At most nine digits keeps n below 10^9. Signs and spaces are rejected, and a failure may leave
  // a partial value in n.
  if (text.empty() || text.size() > 9) return false;
  n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  return true;
}

bool parse_decimal(std::string_view text, int decimals, long long largest, long long& units) {
  // On failure units keeps its old value.
  std::optional<long long> value = device::read_number(text, {.decimals = decimals, .largest = largest});
  if (value) units = *value;
  return value.has_value();
}

bool parse_article_code(std::string_view text, long long& plu) {
  std::optional<long long> value = device::read_number(text, device::kArticleCode);
  if (value) plu = *value;
  return value.has_value();
}

bool parse_amount(std::string_view text, long long& para) {
  std::optional<long long> value = device::read_number(text, device::kPrice);
  if (value) para = *value;
  return value.has_value();
}

bool parse_quantity(std::string_view text, long long& thousandths) {
  std::optional<long long> value = device::read_number(text, device::kQuantity);
  // A zero quantity is refused like an unreadable one.
  if (!value || *value == 0) return false;
  thousandths = *value;
  return true;
}

long long divide_rounded(long long numerator, long long denominator) {
  // For example, 7/2 gives 4 and -7/2 gives -4.
  long long half = denominator / 2;
  return numerator >= 0 ? (numerator + half) / denominator : -((-numerator + half) / denominator);
}

bool line_value(long long thousandths, long long price, long long& para) {
  // The product is taken in 128 bits so it cannot overflow before the range check. For example,
  // 1.500 at 3.33 gives 1500*333 = 499500, which rounds to 500 para.
  __int128 exact = static_cast<__int128>(thousandths) * price;
  __int128 rounded = exact >= 0 ? (exact + 500) / 1000 : -((-exact + 500) / 1000);
  if (rounded > kLargestAmount || rounded < -kLargestAmount) return false;
  para = static_cast<long long>(rounded);
  return true;
}

// The rate is in hundredths of a percent. For example, 100.00 at 20 % gives
// divide_rounded(10000*2000, 12000) = 1667, which is 16.67.
long long vat_in(long long value, long long rate) { return divide_rounded(value * rate, 10000 + rate); }

std::string money(long long para) {
  char buf[32];
  // The sign is written separately and both parts use the absolute value, so -5 prints as -0.05.
  std::snprintf(buf, sizeof buf, "%s%lld.%02lld", para < 0 ? "-" : "", std::llabs(para) / 100, std::llabs(para) % 100);
  return buf;
}

std::string quantity_text(long long thousandths) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%s%lld.%03lld", thousandths < 0 ? "-" : "", std::llabs(thousandths) / 1000,
                std::llabs(thousandths) % 1000);
  return buf;
}

}  // namespace fpsim
