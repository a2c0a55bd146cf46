// The item variables: 44 public named variables YDAT0 ... YKIVO, one per
// field of the register's item record, through which the host works on an
// item row. Created and released, loaded from and stored into the current
// row of a work area, the row blanked, and filled from an article row.
//
// Every function takes the work area `zona` (a number or an alias) as its
// first argument, selects it for the work and selects the caller's area
// again before it returns 0. None checks its arguments or reports anything.
#pragma once

#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace mostran::setup {

enum class ItemGroup { Date, Text, Number };

struct ItemVariable {
  const char* variable;  // "YDAT0"
  const char* field;     // item field "DAT0_"
  ItemGroup group;
  const char* article_field;  // the article field S_ART_02 takes, or nullptr
};

// The 44 variables in the order they are declared, loaded and stored: the
// three dates, the fourteen texts, the twenty-seven numbers.
const std::vector<ItemVariable>& item_variables();

// S_DOK_01(zona, ukljuci): 1 declares the variables public with their blank
// values (empty date, 100 blanks, 0), even when they exist; anything else
// releases them.
rt::Value S_DOK_01(const rt::Args& args);
// S_DOK_02(zona): variables 1-43 from the row's fields; YKIVO from RECNO().
rt::Value S_DOK_02(const rt::Args& args);
// S_DOK_03(zona): the row's 44 fields from the variables (KIVO_ from YKIVO).
// Takes no lock and appends nothing. A variable that does not exist leaves
// its field alone; a row past the end of the table is not written.
rt::Value S_DOK_03(const rt::Args& args);
// S_DOK_00(zona): the row's 44 fields blanked; the variables are untouched.
rt::Value S_DOK_00(const rt::Args& args);
// S_ART_02(zona): the 17 variables that have an article field, from the
// current row of an article table (YKOLI from the stock ZALI_).
rt::Value S_ART_02(const rt::Args& args);
// PUNIPUNI(): does nothing, returns NIL.
rt::Value PUNIPUNI(const rt::Args& args);

}  // namespace mostran::setup
