#include "platform/tables/dbf/header.h"

#include <sys/random.h>
#include <unistd.h>

#include <chrono>
#include <set>

#include "runtime/ascii_case.h"
#include "runtime/xbase_date.h"

namespace tables::dbf {

namespace {

constexpr size_t kHeaderBlock = 32;
constexpr size_t kDescriptor = 32;

uint32_t u16(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1]))
                                                                  << 8;
}

uint32_t u32(std::string_view b, size_t at) { return u16(b, at) | u16(b, at + 2) << 16; }

// Bytes of a damaged descriptor as a message shows them: a control byte
// as \xNN, so that it cannot end the message's line in a box.
std::string shown(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7F) {
      out += c;
      continue;
    }
    out += "\\x";
    out += kHex[u >> 4];
    out += kHex[u & 0xF];
  }
  return out;
}

void put_u16(std::string& b, size_t at, uint32_t v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

void put_u32(std::string& b, size_t at, uint32_t v) {
  put_u16(b, at, v & 0xFFFF);
  put_u16(b, at + 2, v >> 16);
}

uint64_t u64(std::string_view b, size_t at) { return u32(b, at) | static_cast<uint64_t>(u32(b, at + 4)) << 32; }

bool known_version(uint8_t v) { return v == 0x03 || v == 0x83; }

}  // namespace

uint32_t header_length_of(std::string_view first32) {
  if (first32.size() < kHeaderBlock || !known_version(static_cast<uint8_t>(first32[0]))) return 0;
  return u16(first32, 8);
}

Status parse_header(std::string_view bytes, uint64_t file_size, const std::string& name, Header& out) {
  if (bytes.size() < kHeaderBlock || file_size < kHeaderBlock)
    return Status::corruption(name, CauseId::NotDbfShorterThanHeader);
  Header h;
  h.version = static_cast<uint8_t>(bytes[0]);
  if (!known_version(h.version))
    return Status::corruption(name, CauseId::NotDbfVersionByte, {{"version", h.version}});
  h.record_count = u32(bytes, 4);
  h.header_length = u16(bytes, 8);
  h.record_length = u16(bytes, 10);
  h.generation = u64(bytes, kGenerationOffset);
  if (h.header_length < kHeaderBlock + kDescriptor + 1)
    return Status::corruption(name, CauseId::HeaderLengthTooShort, {{"length", h.header_length}});
  if (file_size < h.header_length || bytes.size() < h.header_length)
    return Status::corruption(name, CauseId::TruncatedInsideHeader);

  // Descriptors run until the 0x0D terminator.
  std::vector<Field> fields;
  std::vector<int> high_bytes;  // a C field's decimals byte
  std::set<std::string> names;  // upper-cased: names compare ignoring case
  size_t at = kHeaderBlock;
  for (;;) {
    if (at >= h.header_length)
      return Status::corruption(name, CauseId::FieldDescriptorsHaveNoEnd);
    if (bytes[at] == kHeaderEnd) break;
    if (at + kDescriptor > h.header_length)
      return Status::corruption(name, CauseId::FieldDescriptorsHaveNoEnd);
    std::string_view d = bytes.substr(at, kDescriptor);
    Field f;
    for (size_t i = 0; i < 11 && d[i] != '\0'; ++i) f.name += d[i];
    f.type = d[11];
    f.width = static_cast<uint8_t>(d[16]);
    f.decimals = static_cast<uint8_t>(d[17]);
    if (f.name.empty())
      return Status::corruption(name, CauseId::FieldHasNoName, {{"number", fields.size() + 1}});
    // A type letter this engine does not read (a memo, say) is another
    // writer's field, read as its bytes; a byte that is no type letter at
    // all is a damaged descriptor.
    if (static_cast<unsigned char>(f.type) <= 0x20 || static_cast<unsigned char>(f.type) >= 0x7F)
      return Status::corruption(name, CauseId::FieldHasUnsupportedType,
                                {{"field", shown(f.name)}, {"type", shown(std::string_view(&f.type, 1))}});
    if (f.width == 0) return Status::corruption(name, CauseId::FieldHasWidth0, {{"field", shown(f.name)}});
    // Two fields of one name: every reader finds the first, and the second
    // one's values are out of reach.
    if (!names.insert(rt::upper_ascii(f.name)).second)
      return Status::corruption(name, CauseId::FieldAppearsTwice, {{"field", shown(f.name)}});
    // More decimals than digits: no number such a field holds reads as the
    // writer meant it.
    if (is_number_type(f.type) && f.decimals > f.width)
      return Status::corruption(name, CauseId::DecimalsDoNotFit,
                                {{"field", shown(f.name) + " " + std::string(1, f.type) + " " +
                                               std::to_string(f.width) + "." + std::to_string(f.decimals)}});
    high_bytes.push_back(f.type == 'C' ? f.decimals : 0);
    if (!is_number_type(f.type)) f.decimals = 0;
    fields.push_back(std::move(f));
    at += kDescriptor;
  }
  if (fields.empty()) return Status::corruption(name, CauseId::NoFields);
  // The records start right after the terminator. Some dBase III writers
  // leave one byte more, a 0x00 or a 0x1A; any other length would read every
  // record shifted.
  const size_t end = at + 1;
  const bool padded = h.header_length == end + 1 && (bytes[end] == '\0' || bytes[end] == kFileEnd);
  if (h.header_length != end && !padded)
    return Status::corruption(name, CauseId::HeaderLengthDisagreesFields,
                              {{"length", h.header_length}, {"end", end}});

  // A C field's decimals byte counts as the width's high byte only when that
  // is what makes the record length come out right.
  uint64_t plain = 1, extended = 1;
  for (size_t i = 0; i < fields.size(); ++i) {
    plain += static_cast<uint64_t>(fields[i].width);
    extended += static_cast<uint64_t>(fields[i].width) + 256u * static_cast<uint64_t>(high_bytes[i]);
  }
  bool use_high = false;
  if (plain != h.record_length) {
    if (extended != h.record_length)
      return Status::corruption(name, CauseId::HeaderRecordLengthDisagreesFields,
                                {{"length", h.record_length}, {"sum", plain}});
    use_high = true;
  }
  int offset = 1;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (use_high) fields[i].width += 256 * high_bytes[i];
    fields[i].offset = offset;
    offset += fields[i].width;
  }

  uint64_t needed = static_cast<uint64_t>(h.header_length) +
                    static_cast<uint64_t>(h.record_count) * static_cast<uint64_t>(h.record_length);
  if (file_size < needed)
    return Status::corruption(name, CauseId::TruncatedRecords,
                              {{"count", h.record_count}, {"held", (file_size - h.header_length) / h.record_length}});
  h.fields = std::move(fields);
  out = std::move(h);
  return Status();
}

uint64_t generation_of(std::string_view first32) {
  return first32.size() < kHeaderBlock ? 0 : u64(first32, kGenerationOffset);
}

std::string generation_bytes(uint64_t generation) {
  std::string b(8, '\0');
  put_u32(b, 0, static_cast<uint32_t>(generation));
  put_u32(b, 4, static_cast<uint32_t>(generation >> 32));
  return b;
}

uint64_t new_generation() {
  uint64_t g = 0;
  if (::getrandom(&g, sizeof g, 0) != static_cast<ssize_t>(sizeof g)) {
    // No random source: the clock and the process still tell two rewrites apart.
    g = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
        (static_cast<uint64_t>(::getpid()) << 40);
  }
  return g ? g : 1;
}

std::string count_and_date(uint32_t count, rt::Date date) {
  std::string b(7, '\0');
  int y = 0, m = 0, d = 0;
  date.to_ymd(y, m, d);
  b[0] = static_cast<char>(y >= 1900 ? (y - 1900) & 0xFF : 0);
  b[1] = static_cast<char>(m);
  b[2] = static_cast<char>(d);
  put_u32(b, 3, count);
  return b;
}

std::string build_header(const std::vector<Field>& fields, uint32_t count, rt::Date date) {
  uint32_t header_length = static_cast<uint32_t>(kHeaderBlock + kDescriptor * fields.size() + 1);
  uint32_t record_length = 1;
  for (const Field& f : fields) record_length += static_cast<uint32_t>(f.width);
  std::string b(header_length, '\0');
  b[0] = static_cast<char>(kVersion);
  b.replace(1, 7, count_and_date(count, date));
  put_u16(b, 8, header_length);
  put_u16(b, 10, record_length);
  b[kCodePageOffset] = static_cast<char>(kWindows1250Mark);
  size_t at = kHeaderBlock;
  for (const Field& f : fields) {
    b.replace(at, f.name.size(), f.name);
    b[at + 11] = f.type;
    b[at + 16] = static_cast<char>(f.width);
    b[at + 17] = static_cast<char>(f.type == 'N' ? f.decimals : 0);
    at += kDescriptor;
  }
  b[at] = kHeaderEnd;
  return b;
}

rt::Date update_date() {
  using Clock = std::chrono::steady_clock;
  static Clock::time_point read_at;
  static rt::Date date;
  Clock::time_point now = Clock::now();
  if (date.empty() || now - read_at > std::chrono::seconds(1)) {
    date = rt::today();
    read_at = now;
  }
  return date;
}

}  // namespace tables::dbf
