// Fields of a dBase III table: their description, the rules a new field must
// meet, and how a value is kept in the record bytes.
//
// Values cross as rt::Value: C -> text bytes of the full width, N -> double,
// D -> rt::Date (eight blanks = the empty date), L -> bool. F, the float type
// other writers give a number, is read and written as N. A field of any other
// type (a memo's block number, say) is read as its bytes and never written:
// a new record holds blanks there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/files/status.h"
#include "runtime/exact_number.h"
#include "runtime/value.h"

namespace tables {

// A column as DBSTRUCT() lists it and as a new table is described.
struct FieldInfo {
  std::string name;  // at most 10 bytes; compared ignoring case
  char type = 'C';   // C, N, D or L; a table made elsewhere may show others
  int width = 0;
  int decimals = 0;
};

namespace dbf {

// A column of an open table: its description and where it sits in the record
// buffer. The deletion flag is byte 0, so the first field is at offset 1.
struct Field {
  std::string name;  // upper case as stored in the header
  char type = 'C';
  int width = 0;
  int decimals = 0;  // 0 for every type but N once read
  int offset = 0;
};

constexpr int kMaxNameLength = 10;
constexpr int kMaxCharWidth = 254;
constexpr int kMaxNumberWidth = 20;

// The field list a new table gets: names upper-cased, offsets assigned, a C
// field's decimals dropped (a C 30.1 becomes C 30). InvalidArgument names the
// first field that breaks a rule: empty or long or non-identifier name, a
// duplicate, an unknown type, a width outside the type's range (C 1..254,
// N 1..20 with decimals 0..15 leaving room for the point, D 8, L 1).
Status make_layout(const std::vector<FieldInfo>& wanted, std::vector<Field>& out);

// Index of the field called name (ignoring case), -1 when none.
int find_field(const std::vector<Field>& fields, std::string_view name);

// The same lookup, quick: each name kept upper-cased in two words, found
// through a small open-addressed table by a hash of those words, so that a
// lookup costs about the same for the first field and the last. Of two
// fields with one name (a table made elsewhere) the first is found.
class FieldNames {
 public:
  void build(const std::vector<Field>& fields);
  int find(std::string_view name) const;

 private:
  struct Key {
    uint64_t lo = 0, hi = 0;
    bool operator==(const Key&) const = default;
  };
  static bool make_key(std::string_view name, Key& key);
  size_t slot_of(const Key& key) const;
  std::vector<Key> keys_;
  // Field index + 1 per slot, 0 for an empty one; a power of two in size,
  // at least twice the fields, so that a probe soon meets an empty slot.
  std::vector<int32_t> slots_;
  int shift_ = 60;  // 64 minus the slots' bits
};

// The value of field f in record (the whole record buffer).
rt::Value read_value(const Field& f, std::string_view record);

// The blank value of a field: blanks, 0, the empty date, false.
rt::Value blank_value(const Field& f);

// Stores v into field f of record. Text is cut or padded with blanks to the
// width; a number is rounded to the field's decimals; a date is kept as
// YYYYMMDD. InvalidArgument, with record unchanged, when the type does not
// match the field or a number does not fit its width.
Status write_value(const Field& f, const rt::Value& v, std::string& record);

// Stores the exact number v into number field f (N or F) of record, rounded
// to the field's decimals on its exact value and written digit for digit.
// InvalidArgument, record unchanged, for a field of another type, no number,
// or one that does not fit the width.
Status write_exact(const Field& f, const rt::Exact& v, std::string& record);

// Writes the text of a number as an N field of width and decimals keeps it
// (right-aligned) to out[0..width); false, out untouched, when it does not
// fit or is not finite. Allocates nothing.
bool format_number(double n, int width, int decimals, char* out);

// A number read from N-field bytes; blanks and anything unreadable give 0.
double parse_number(std::string_view text);
// The same number exactly as the bytes write it ("  28.79" is 28.79); a
// text that is no plain decimal is read as parse_number reads it.
rt::Exact parse_exact(std::string_view text);

// Whether a field of this type holds a number: N, or F, which other writers
// use for the same.
inline bool is_number_type(char type) { return type == 'N' || type == 'F'; }

// What the bytes of a number field hold.
enum class NumberBytes {
  Number,    // an optional sign, digits and at most one decimal point, with
             // blanks (or NULs) around: a number as xBase programs write one
  Blank,     // blanks (or NULs) only: no value, read as 0
  NoNumber,  // asterisks, alone or with blanks: another program's empty
             // number, or one too wide for the field. It holds no number: a
             // step that uses the value refuses it, any other keeps its bytes
  Damaged,   // anything else: a damaged field
};
NumberBytes number_bytes(std::string_view text);

// Whether N-field bytes hold a number or nothing (Number or Blank above).
bool is_number_text(std::string_view text);

// Whether the bytes of field f in record (the whole record buffer) read as
// its type: C any bytes; N and F a number, blanks or asterisks; D eight
// digits of a real date, "00000000" or blanks; L one of TtFfYyNn? or a blank;
// a type the register never reads, whatever it holds.
bool reads_as_type(const Field& f, std::string_view record);

}  // namespace dbf
}  // namespace tables
