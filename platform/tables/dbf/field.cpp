#include "platform/tables/dbf/field.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>
#include <utility>

#include "runtime/xbase_date.h"
#include "runtime/xbase_number.h"

namespace tables::dbf {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool is_name_char(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; }

std::string describe(const FieldInfo& f) {
  return f.name + " " + std::string(1, f.type) + " " + std::to_string(f.width) + "." + std::to_string(f.decimals);
}

Status check_field(const Field& f) {
  if (f.name.empty() || f.name.size() > static_cast<size_t>(kMaxNameLength))
    return Status::invalid("", CauseId::FieldNameLength, {{"name", f.name}});
  if (f.name[0] >= '0' && f.name[0] <= '9') return Status::invalid("", CauseId::FieldNameStartsDigit, {{"name", f.name}});
  for (char c : f.name)
    if (!is_name_char(c))
      return Status::invalid("", CauseId::FieldNameCharacter, {{"name", f.name}});
  FieldInfo info{f.name, f.type, f.width, f.decimals};
  switch (f.type) {
    case 'C':
      if (f.width < 1 || f.width > kMaxCharWidth)
        return Status::invalid("", CauseId::CFieldWidth, {{"field", describe(info)}});
      return Status();
    case 'N':
      if (f.width < 1 || f.width > kMaxNumberWidth)
        return Status::invalid("", CauseId::NFieldWidth, {{"field", describe(info)}});
      if (f.decimals < 0 || f.decimals > 15 || (f.decimals > 0 && f.decimals > f.width - 2))
        return Status::invalid("", CauseId::DecimalsDoNotFit, {{"field", describe(info)}});
      return Status();
    case 'D':
      if (f.width != 8) return Status::invalid("", CauseId::DFieldWidth, {{"field", describe(info)}});
      return Status();
    case 'L':
      if (f.width != 1) return Status::invalid("", CauseId::LFieldWidth, {{"field", describe(info)}});
      return Status();
    default:
      return Status::invalid("", CauseId::FieldUnknownType, {{"field", describe(info)}});
  }
}

}  // namespace

Status make_layout(const std::vector<FieldInfo>& wanted, std::vector<Field>& out) {
  if (wanted.empty()) return Status::invalid("", CauseId::NoFieldWanted);
  std::vector<Field> fields;
  std::set<std::string> names;
  int offset = 1;
  for (const FieldInfo& s : wanted) {
    Field f;
    for (char c : s.name) f.name += upper(c);
    f.type = upper(s.type);
    f.width = s.width;
    // Only N keeps its decimals; a C field's decimal byte is written as 0.
    f.decimals = f.type == 'N' ? s.decimals : 0;
    if (f.type == 'C' && s.decimals < 0) return Status::invalid("", CauseId::FieldNegativeDecimals, {{"field", describe(s)}});
    if (Status st = check_field(f); !st.ok()) return st;
    if (!names.insert(f.name).second) return Status::invalid("", CauseId::FieldAppearsTwice, {{"field", f.name}});
    f.offset = offset;
    offset += f.width;
    fields.push_back(std::move(f));
  }
  if (offset > 65535) return Status::invalid("", CauseId::RecordTooLong, {{"length", offset}});
  out = std::move(fields);
  return Status();
}

int find_field(const std::vector<Field>& fields, std::string_view name) {
  // Names are nearly always written as stored: try that first.
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name == name) return static_cast<int>(i);
  for (size_t i = 0; i < fields.size(); ++i) {
    const std::string& n = fields[i].name;
    if (n.size() != name.size()) continue;
    size_t k = 0;
    while (k < n.size() && upper(n[k]) == upper(name[k])) ++k;
    if (k == n.size()) return static_cast<int>(i);
  }
  return -1;
}

namespace {

// The eight bytes of word with a..z made capitals (ASCII only), all at once.
uint64_t upper_bytes(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  const uint64_t low7 = word & ~kHigh;
  const uint64_t from_a = low7 + (0x80 - 'a') * kOnes;  // high bit: byte >= 'a'
  const uint64_t past_z = low7 + (0x7F - 'z') * kOnes;  // high bit: byte > 'z'
  const uint64_t small = from_a & ~past_z & ~word & kHigh;
  return word - (small >> 2);  // 0x80 >> 2 is the 0x20 between a and A
}

template <typename T>
uint64_t load(const char* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The first n (0..8) bytes at p, little-endian, the rest of the word zero;
// reads no byte past p + n.
uint64_t load_up_to_8(const char* p, size_t n) {
  if (n >= 8) return load<uint64_t>(p);
  if (n >= 4) return load<uint32_t>(p) | (load<uint32_t>(p + n - 4) >> (8 * (8 - n))) << 32;
  uint64_t v = 0;
  for (size_t i = 0; i < n; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
  return v;
}

}  // namespace

inline bool FieldNames::make_key(std::string_view name, Key& key) {
  const size_t n = name.size();
  if (n == 0 || n > 16) return false;
  key.lo = upper_bytes(load_up_to_8(name.data(), n));
  key.hi = n <= 8 ? 0 : upper_bytes(n == 16 ? load<uint64_t>(name.data() + 8)
                                            : load<uint64_t>(name.data() + n - 8) >> (8 * (16 - n)));
  return true;
}

size_t FieldNames::slot_of(const Key& key) const {
  const uint64_t mixed = (key.lo ^ (key.hi * 0x9E3779B97F4A7C15ull)) * 0xD6E8FEB86659FD93ull;
  return static_cast<size_t>(mixed >> shift_);
}

void FieldNames::build(const std::vector<Field>& fields) {
  keys_.clear();
  int bits = 4;
  while ((size_t{1} << bits) < 2 * fields.size()) ++bits;
  shift_ = 64 - bits;
  slots_.assign(size_t{1} << bits, 0);
  const size_t mask = slots_.size() - 1;
  for (const Field& f : fields) {
    Key k;
    make_key(f.name, k);
    keys_.push_back(k);
    size_t s = slot_of(k);
    while (slots_[s] != 0 && !(keys_[static_cast<size_t>(slots_[s] - 1)] == k)) s = (s + 1) & mask;
    if (slots_[s] == 0) slots_[s] = static_cast<int32_t>(keys_.size());
  }
}

int FieldNames::find(std::string_view name) const {
  Key k;
  if (slots_.empty() || !make_key(name, k)) return -1;
  const size_t mask = slots_.size() - 1;
  for (size_t s = slot_of(k);; s = (s + 1) & mask) {
    const int32_t entry = slots_[s];
    if (entry == 0) return -1;
    if (keys_[static_cast<size_t>(entry - 1)] == k) return entry - 1;
  }
}

double parse_number(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\0')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\0')) --e;
  if (b == e) return 0;
  const char* first = text.data() + b;
  if (*first == '+') ++first;
  double v = 0;
  auto [ptr, ec] = std::from_chars(first, text.data() + e, v);
  if (ec != std::errc()) return 0;
  (void)ptr;
  return v;
}

rt::Exact parse_exact(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\0')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\0')) --e;
  if (b == e) return rt::Exact();
  const std::optional<rt::Exact> exact = rt::Exact::parse(text.substr(b, e - b));
  return exact ? *exact : rt::Exact::of_double(parse_number(text));
}

NumberBytes number_bytes(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\0')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\0')) --e;
  if (b == e) return NumberBytes::Blank;
  // Asterisks begin where the blanks end (every read of a record asks).
  if (text[b] == '*' && rt::is_asterisks(text)) return NumberBytes::NoNumber;
  if (text[b] == '+' || text[b] == '-') ++b;
  bool digit = false, point = false;
  for (size_t i = b; i < e; ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      digit = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      return NumberBytes::Damaged;
    }
  }
  return digit ? NumberBytes::Number : NumberBytes::Damaged;
}

bool is_number_text(std::string_view text) {
  const NumberBytes kind = number_bytes(text);
  return kind == NumberBytes::Number || kind == NumberBytes::Blank;
}

namespace {

bool is_date_text(std::string_view text) {
  if (text.find_first_not_of(' ') == std::string_view::npos || text == "00000000") return true;
  if (text.size() != 8 || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  auto number = [text](size_t at, size_t n) {
    int v = 0;
    for (size_t i = at; i < at + n; ++i) v = v * 10 + (text[i] - '0');
    return v;
  };
  return rt::is_valid_ymd(number(0, 4), number(4, 2), number(6, 2));
}

}  // namespace

bool reads_as_type(const Field& f, std::string_view record) {
  const std::string_view bytes = record.substr(static_cast<size_t>(f.offset), static_cast<size_t>(f.width));
  switch (f.type) {
    case 'N':
    case 'F':
      return number_bytes(bytes) != NumberBytes::Damaged;
    case 'D':
      return is_date_text(bytes);
    case 'L':
      return bytes.size() == 1 && std::string_view("TtFfYyNn? ").find(bytes[0]) != std::string_view::npos;
    default:
      return true;
  }
}

namespace {

constexpr double kScale[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
// The same powers as whole numbers.
constexpr auto kPowers = [] {
  std::array<uint64_t, 16> p{};
  uint64_t v = 1;
  for (uint64_t& x : p) x = std::exchange(v, v * 10);
  return p;
}();

// |n| rounded to decimals, as a whole number of 10^-decimals, where that
// needs no more than the double itself: |n| * 10^decimals below 10^12 and
// not within 0.01 of a half. Taking n to 15 significant digits first moves
// that product by at most 0.0005 (the multiplication errs by less than
// 0.0001), so rounding half away from zero gives the same whole number as the
// runtime's ROUND; the rest (near a half, or large) go through ROUND itself.
bool round_quickly(double n, int decimals, uint64_t& units) {
  const double scaled = std::fabs(n) * kScale[decimals];
  if (!(scaled < 1e12)) return false;
  const uint64_t whole = static_cast<uint64_t>(scaled);  // the floor: scaled is not negative
  const double fraction = scaled - static_cast<double>(whole);
  if (fraction > 0.49 && fraction < 0.51) return false;
  units = whole + (fraction >= 0.51 ? 1 : 0);
  return true;
}

// The length of the text put_units writes for units below 10^15: at least
// one integer digit, a point before the decimals.
size_t units_length(bool negative, uint64_t units, int decimals) {
  size_t digits = 1;
  while (digits < kPowers.size() && units >= kPowers[digits]) ++digits;
  const size_t places = static_cast<size_t>(decimals);
  return (negative ? 1 : 0) + std::max(digits, places + 1) + (places > 0 ? 1 : 0);
}

// The text of sign and units / 10^decimals with exactly that many decimals,
// ending at end; its first byte.
char* put_units(bool negative, uint64_t units, int decimals, char* end) {
  char* p = end;
  for (int i = 0; i < decimals; ++i, units /= 10) *--p = static_cast<char>('0' + units % 10);
  if (decimals > 0) *--p = '.';
  do {
    *--p = static_cast<char>('0' + units % 10);
    units /= 10;
  } while (units > 0);
  if (negative) *--p = '-';
  return p;
}

// The text of n rounded by the runtime's ROUND; its length, 0 when no field
// can hold it.
size_t round_to_text(double n, int decimals, char* buf, size_t size) {
  // A number that already has no more than the field's decimals (its value
  // times 10^decimals is a whole number below 10^15) is its own rounding.
  const double scaled = decimals <= 15 ? n * kScale[decimals] : 0.5;
  const bool exact = std::fabs(scaled) < 1e15 && scaled == std::nearbyint(scaled);
  double r = exact ? n : rt::round_half_away(n, decimals);
  if (r == 0) r = 0;  // no "-0.00"
  // Anything of more than 20 integer digits cannot fit any N field.
  if (std::fabs(r) >= 1e20) return 0;
  auto [end, ec] = std::to_chars(buf, buf + size, r, std::chars_format::fixed, decimals);
  return ec == std::errc() ? static_cast<size_t>(end - buf) : 0;
}

}  // namespace

bool format_number(double n, int width, int decimals, char* out) {
  // More than 15 decimals come only in tables made elsewhere.
  if (!std::isfinite(n) || decimals < 0) return false;
  if (uint64_t units = 0; decimals <= 15 && round_quickly(n, decimals, units)) {
    // No "-0.00": the sign only with a digit that is not zero.
    const bool negative = n < 0 && units != 0;
    if (units_length(negative, units, decimals) > static_cast<size_t>(width)) return false;
    std::fill(out, put_units(negative, units, decimals, out + width), ' ');
    return true;
  }
  char buf[64];
  const size_t len = round_to_text(n, decimals, buf, sizeof buf);
  if (len == 0 || len > static_cast<size_t>(width)) return false;
  std::fill(out, out + (width - len), ' ');
  std::copy(buf, buf + len, out + (width - len));
  return true;
}

rt::Value read_value(const Field& f, std::string_view record) {
  std::string_view bytes = record.substr(static_cast<size_t>(f.offset), static_cast<size_t>(f.width));
  switch (f.type) {
    case 'N':
    case 'F':
      return parse_number(bytes);
    case 'D':
      return rt::stod(bytes);
    case 'L':
      return bytes[0] == 'T' || bytes[0] == 't' || bytes[0] == 'Y' || bytes[0] == 'y';
    default:
      return std::string(bytes);
  }
}

rt::Value blank_value(const Field& f) {
  switch (f.type) {
    case 'N':
    case 'F':
      return 0.0;
    case 'D':
      return rt::Date{};
    case 'L':
      return false;
    default:
      return std::string(static_cast<size_t>(f.width), ' ');
  }
}

namespace {

Status wrong_type(const Field& f, char given) {
  return Status::invalid("", CauseId::FieldCannotTakeType,
                         {{"field", f.name}, {"type", std::string(1, f.type)}, {"given", std::string(1, given)}});
}

// `shown` is the number as the refusal names it; empty: the number is not
// named.
Status cannot_hold(const Field& f, const std::string& shown) {
  std::vector<rt::CauseArg> args = {
      {"field", f.name}, {"type", std::string(1, f.type)}, {"width", f.width}, {"decimals", f.decimals}};
  if (shown.empty()) return Status::invalid("", CauseId::FieldCannotHoldTheNumber, std::move(args));
  args.emplace_back("amount", shown);
  return Status::invalid("", CauseId::FieldCannotHoldAmount, std::move(args));
}

}  // namespace

Status write_value(const Field& f, const rt::Value& v, std::string& record) {
  char* dest = record.data() + f.offset;
  auto mismatch = [&] { return wrong_type(f, v.type_letter()); };
  switch (f.type) {
    case 'C': {
      if (!v.is_text()) return mismatch();
      const std::string& s = v.as_text();
      size_t n = std::min(s.size(), static_cast<size_t>(f.width));
      std::copy(s.begin(), s.begin() + static_cast<long>(n), dest);
      std::fill(dest + n, dest + f.width, ' ');
      return Status();
    }
    case 'N':
    case 'F': {
      if (!v.is_number()) return mismatch();
      if (!format_number(v.as_number(), f.width, f.decimals, dest)) {
        char shown[64];
        auto [end, ec] = std::to_chars(shown, shown + sizeof shown, v.as_number());
        return cannot_hold(f, ec == std::errc() ? std::string(shown, end) : std::string());
      }
      return Status();
    }
    case 'D': {
      if (!v.is_date()) return mismatch();
      std::string s = rt::dtos(v.as_date());
      if (s.size() != 8) return Status::invalid("", CauseId::DateBeyond9999, {{"field", f.name}});
      std::copy(s.begin(), s.end(), dest);
      return Status();
    }
    case 'L':
      if (!v.is_logical()) return mismatch();
      *dest = v.as_logical() ? 'T' : 'F';
      return Status();
    default:
      return mismatch();
  }
}

Status write_exact(const Field& f, const rt::Exact& v, std::string& record) {
  if (!is_number_type(f.type)) return wrong_type(f, 'N');
  if (!v.ok()) return cannot_hold(f, "");
  const std::string text = v.text(f.decimals);
  if (text.size() > static_cast<size_t>(f.width)) return cannot_hold(f, text);
  char* dest = record.data() + f.offset;
  std::fill(dest, dest + (f.width - static_cast<int>(text.size())), ' ');
  std::copy(text.begin(), text.end(), dest + (f.width - static_cast<int>(text.size())));
  return Status();
}

}  // namespace tables::dbf
