// The register's receipt-header table KBLOK_: one 36-field block header per
// bill, indexed by document number (BRJ0_). The field DOBE_ marks the
// current layout. Names come from the variables KASA_BLOK and KASA_BLOK_BROJ.
#pragma once

#include <vector>

#include "platform/tables/dbf/field.h"
#include "register/tables/table_ops.h"
#include "runtime/value.h"

namespace mostran::db {

// The block header record, 36 fields in order.
const std::vector<::tables::FieldInfo>& block_header_record();

// The field whose presence marks a header table of the current layout.
inline constexpr const char* kCurrentLayoutField = "DOBE_";

// Creates the table named by KASA_BLOK new and empty (an existing file is
// replaced unless it is in use). Returns NIL.
rt::Value KASABLOK(const rt::Args& args);

// The index of the receipt headers (KASA_BLOK), by document number.
BuildPlan receipt_header_indexes();

// The exported builder: the plan above, a failure told in a box.
rt::Value KASABLOK_NTX(const rt::Args& args);

}  // namespace mostran::db
