// Index key expressions: the text an index is built on ("KUDS_+ BRJ0_+
// DTOS(DAT0_)"), compiled against a table's fields and evaluated on raw
// record bytes.
//
// The language is what the register's indexes use:
//   - a field name, optionally written FIELD->NAME (names match in any case);
//   - DTOS(d) of a D field: "YYYYMMDD", eight blanks for the empty date;
//   - terms of type C joined by "+" (a C field, DTOS(...));
//   - as the whole expression only: a single N (or F) field, a single D
//     field, or RECNO().
// Keys are byte strings of a fixed length and compare as bytes. A C field keys
// as its bytes, a D field as DTOS. A number keys as the index stores it: the
// value rounded to the key's decimals and written right-aligned in the key's
// width with zeros in front ("00012.50"); a negative number has each digit d
// written as the byte 0x2C - d ("," for 0 down to "#" for 9) and the sign and
// leading blanks as ",", so that byte order is numeric order (-12.5 in 8.2 is
// ",,,+*.',"). A number field that holds no number (asterisks) keys as its
// bytes. An F field keys as an N field. RECNO() keys as a number of width 10.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/files/status.h"
#include "runtime/value.h"

namespace tables::ntx {

// A field as the key evaluator sees it. offset is where the field starts in
// the record buffer, the deletion-flag byte being offset 0.
struct KeyField {
  std::string name;
  char type = 'C';  // C, N, D, L
  int width = 0;
  int decimals = 0;
  int offset = 0;
};

// The longest key an index page can hold.
inline constexpr int kMaxKeyLength = 256;

class KeyExpr {
 public:
  // Compiles text against fields. The text is kept exactly as written, blanks
  // included. Fails (InvalidArgument) with a message that names the cause: a
  // missing field, an unknown function, a type that cannot be keyed, a key
  // longer than kMaxKeyLength. On failure out is left unchanged.
  static Status compile(std::string_view text, const std::vector<KeyField>& fields, KeyExpr& out);

  const std::string& text() const { return text_; }
  int length() const { return length_; }
  int decimals() const { return decimals_; }
  // 'C' (text and date-as-text keys), 'N' (a number or RECNO()), 'D' (a single
  // date field).
  char type() const { return type_; }

  // The key of a record. record is the whole record buffer (deletion flag at
  // offset 0); bytes past its end count as blanks. Always length() bytes.
  std::string eval(std::string_view record, uint32_t recno) const;
  // The same into key, whose room is used again (a build takes the keys of
  // every record).
  void eval_into(std::string_view record, uint32_t recno, std::string& key) const;

  // The search key for a value given to SEEK: text as given (a shorter text is
  // a partial key; a longer one is cut to length()), a date as DTOS (eight
  // blanks when empty), a number as this key stores numbers. Any other value
  // gives the empty key, which matches every entry.
  std::string seek_key(const rt::Value& v) const;

 private:
  struct Term {
    enum class Kind { Bytes, Number, RecNo };
    Kind kind = Kind::Bytes;
    int offset = 0;  // Bytes, Number: where the field starts in the record
    int width = 0;   // bytes the term contributes to the key
    int decimals = 0;
  };

  std::string text_;
  std::vector<Term> terms_;
  int length_ = 0;
  int decimals_ = 0;
  char type_ = 'C';

  friend class KeyExprParser;
};

// The key of a number in a numeric key of the given width and decimals (see
// the note at the top). A value too wide for the width keys as the highest
// (all "9") or, when negative, the lowest key of that width.
std::string number_key(double value, int width, int decimals);

}  // namespace tables::ntx
