// The dBase III file header, read and written as bytes.
//
// File layout (integers little-endian):
//   0       version: 0x03 (dBase III, no memo)
//   1..3    date of the last update: year - 1900, month, day
//   4..7    record count (deleted records included)
//   8..9    header length: this block, the field descriptors and the 0x0D
//   10..11  record length: the deletion flag (' ' or '*') and the fields
//   12..19  reserved, zero
//   20..27  generation: a random stamp, new whenever the table's records are
//           renumbered (creation, PACK, ZAP, a copy through COPY TO) or rows
//           left past the count are taken in (table.cpp); an index
//           records the generation it was built for. 0: none written (a
//           table made elsewhere). Other xBase programs leave these bytes as
//           they are and read nothing from them.
//   28      reserved, zero
//   29      code-page mark: 0xC8 (Windows-1250) in every table made here. A rewrite
//           keeps it; a table another program saved whole with none (0x00) gets it
//           when the start builds its indexes again. Other xBase programs ignore it.
//   30..31  reserved, zero
//   32..    one 32-byte descriptor per field:
//             0..10  name, zero-padded
//             11     type letter (C, N, D, L; F, M and the other letters
//                    of other writers are read too, see field.h)
//             12..15 reserved, zero
//             16     width
//             17     decimals; some writers keep a C field's width above 255
//                    here as its high byte (width + 256 x decimals)
//             18..31 reserved, zero
//   then    0x0D, and in files of some other writers one byte 0x00 or 0x1A
// Records start at the header length, record n (from 1) at
// header length + (n - 1) x record length; 0x1A follows the last record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/dbf/field.h"
#include "platform/tables/files/status.h"
#include "runtime/date.h"

namespace tables::dbf {

constexpr uint8_t kVersion = 0x03;
constexpr char kHeaderEnd = 0x0D;
constexpr char kFileEnd = 0x1A;
constexpr size_t kCountOffset = 4;
constexpr size_t kGenerationOffset = 20;
constexpr size_t kCodePageOffset = 29;
constexpr uint8_t kWindows1250Mark = 0xC8;

struct Header {
  uint8_t version = kVersion;
  uint32_t record_count = 0;
  uint32_t header_length = 0;
  uint32_t record_length = 0;
  uint64_t generation = 0;
  std::vector<Field> fields;
};

// Parses the header at the start of bytes (at least 32 bytes, and the whole
// header when the first 32 say how long it is). file_size checks that the
// records the header counts are all there. name goes into the messages.
// Corruption when: the file is shorter than a header ("not a DBF table"), the
// version is not a dBase III one, descriptors run past the header length or
// miss the 0x0D, the header length is not where the 0x0D ends them (one byte
// more is taken when it is 0x00 or 0x1A, as some writers pad), a field's type
// is no letter (a control byte, a blank), two fields share a name (case
// aside), an N or F field has more decimals than its width, the record length
// disagrees with the fields, or the file ends before the last counted record.
Status parse_header(std::string_view bytes, uint64_t file_size, const std::string& name, Header& out);

// How many bytes the header occupies according to its first 32 bytes; 0 when
// those are not a DBF header start.
uint32_t header_length_of(std::string_view first32);

// The header bytes of a new table with fields (from make_layout), count
// records, updated on date, marked Windows-1250.
std::string build_header(const std::vector<Field>& fields, uint32_t count, rt::Date date);

// The generation in the first 32 bytes of a header.
uint64_t generation_of(std::string_view first32);
// The 8 bytes that hold generation, for kGenerationOffset.
std::string generation_bytes(uint64_t generation);
// A fresh generation: random, never 0.
uint64_t new_generation();

// Bytes 1..7: the update date and the record count, for an in-place update.
std::string count_and_date(uint32_t count, rt::Date date);

// The date a header update records: the runtime's DATE(), read again at
// most once a second so that a run of appends does not ask the clock each time.
rt::Date update_date();

}  // namespace tables::dbf
