#include "driver/link/code_page.h"

#include "runtime/named_vars.h"

namespace driver::link {
namespace {

struct Pair {
  unsigned char latin;
  unsigned char cyrillic;
};

// Capitals and shifted keys first, then small letters and unshifted keys.
constexpr Pair kPairs[62] = {
    {'A', 192}, {'B', 193}, {'C', 214}, {'D', 196}, {'E', 197},  {'F', 212}, {'G', 195}, {'H', 213},  {'I', 200},
    {'J', 163}, {'K', 202}, {'L', 203}, {'M', 204}, {'N', 205},  {'O', 206}, {'P', 207}, {'Q', 138},  {'R', 208},
    {'S', 209}, {'T', 210}, {'U', 211}, {'V', 194}, {'W', 140},  {'X', 143}, {'Y', 200}, {'Z', 199},  {'{', 216},
    {'|', 198}, {'}', 128}, {':', 215}, {'"', 142}, {'a', 224},  {'b', 225}, {'c', 246}, {'d', 228},  {'e', 229},
    {'f', 244}, {'g', 227}, {'h', 245}, {'i', 232}, {'j', 188},  {'k', 234}, {'l', 235}, {'m', 236},  {'n', 237},
    {'o', 238}, {'p', 239}, {'q', 154}, {'r', 240}, {'s', 241},  {'t', 242}, {'u', 243}, {'v', 226},  {'w', 156},
    {'x', 159}, {'y', 232}, {'z', 231}, {'[', 248}, {'\\', 230}, {']', 144}, {';', 247}, {'\'', 158},
};

// Byte -> byte maps built once by walking the pairs in order; the first pair
// that names a byte decides, as the linear walk would.
struct Maps {
  unsigned char to_1251[256];
  unsigned char to_latin[256];
  Maps() {
    bool seen_latin[256] = {}, seen_cyr[256] = {};
    for (int b = 0; b < 256; ++b) to_1251[b] = to_latin[b] = static_cast<unsigned char>(b);
    for (const Pair& p : kPairs) {
      if (!seen_latin[p.latin]) to_1251[p.latin] = p.cyrillic;
      if (!seen_cyr[p.cyrillic]) to_latin[p.cyrillic] = p.latin;
      seen_latin[p.latin] = seen_cyr[p.cyrillic] = true;
    }
  }
};

const Maps& maps() {
  static const Maps m;
  return m;
}

std::string map_text(std::string_view text, const unsigned char (&table)[256]) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(table[static_cast<unsigned char>(c)]);
  return out;
}

rt::Value map_first(const rt::Args& args, unsigned char (*convert)(unsigned char)) {
  if (!args[0].is_text() || args[0].as_text().empty()) return rt::Value("");
  return rt::Value(std::string(1, static_cast<char>(convert(static_cast<unsigned char>(args[0].as_text()[0])))));
}

// The conversions leave their working values in undeclared named variables
// (a caller's variable of that name sees them): the length, the result, the
// loop position after the loop, the last character and its conversion.
void leave_working_values(std::string_view text, const std::string& result, const char* result_name) {
  rt::vars::assign("nString_Duzina", rt::Value(static_cast<double>(text.size())));
  rt::vars::assign(result_name, rt::Value(result));
  rt::vars::assign("jj", rt::Value(static_cast<double>(text.size() + 1)));
  if (text.empty()) return;
  rt::vars::assign("cChar", rt::Value(std::string(1, text.back())));
  rt::vars::assign("cXhar", rt::Value(std::string(1, result.back())));
}

}  // namespace

unsigned char latin_to_1251(unsigned char c) { return maps().to_1251[c]; }
unsigned char cyrillic_1251_to_latin(unsigned char c) { return maps().to_latin[c]; }
std::string latin_text_to_1251(std::string_view text) { return map_text(text, maps().to_1251); }
std::string cyrillic_1251_text_to_latin(std::string_view text) { return map_text(text, maps().to_latin); }

rt::Value CO1251(const rt::Args& args) {
  std::string text = args[0].text_or("");
  std::string result = latin_text_to_1251(text);
  leave_working_values(text, result, "cString_1251");
  return rt::Value(result);
}

rt::Value OC1251(const rt::Args& args) {
  std::string text = args[0].text_or("");
  std::string result = cyrillic_1251_text_to_latin(text);
  leave_working_values(text, result, "cString_ASCIII");
  return rt::Value(result);
}

rt::Value ASC_TO_1251(const rt::Args& args) { return map_first(args, latin_to_1251); }
rt::Value S1251_TO_ASC(const rt::Args& args) { return map_first(args, cyrillic_1251_to_latin); }

}  // namespace driver::link
