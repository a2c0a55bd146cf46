// The causes the table engine gives, the register's and the store's table
// services above it and the report engine's reading of a template, each in
// English, as the engine words it in a status (standard error and the logs
// keep that), and in Serbian, as a box tells it.
//
// One row per cause. `english` is the cause as the engine writes it after
// the file's name ("KUP.DBF: <cause>"), with a {placeholder} where the
// engine puts a name or a number; `serbian` says the same with the same
// placeholders, in any order. A placeholder's text is kept as it is (a
// file, a field, a number, a quoted value: names stay names), except three:
//   {cause}  a cause in turn (the system's reason, an inner cause of the
//            engine), told in Serbian itself;
//   {term}   a term of a key expression ("field KUDS_", "RECNO()"), told so;
//   {amount} a number as the engine writes it ("1.5e+10"), told as amounts
//            print: two decimals, thousands with commas, never an exponent
//            ("15,000,000,000.00").
// A kept placeholder never spans ": " (there the engine puts a name before
// a cause); {cause} may. Two placeholders never stand side by side.
//
// A cause the engine gets joins as a row here. The test of this list reads
// the engine's sources and fails on an English text of the engine that no
// row holds, and on a row whose Serbian is not whole.
#pragma once

#include <string>
#include <vector>

namespace ui {

struct CauseText {
  std::string english;
  std::string serbian;
  // Not a literal type, so no compiler tries the list at compile time (see
  // box_causes.cpp).
  ~CauseText() {}
};

// Every row, more particular ones before the general ones that would also
// match their text.
const std::vector<CauseText>& engine_causes();

}  // namespace ui
