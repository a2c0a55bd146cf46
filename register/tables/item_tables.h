// The register's item tables: KASA_ (item rows of its receipts), KASO_ (a
// second item table) and KBON_ (the bill being made), all with the 44-field
// item record. KASA_ and KASO_ are indexed by document number (BRJ0_) and
// date (DAT0_); KBON_ has no index.
//
// Names come from the named variables of the register's table names
// (KASA_STAV, KASA_DEL, KASA_BON and their index variables), read when the
// function runs.
#pragma once

#include <vector>

#include "platform/tables/dbf/field.h"
#include "register/tables/table_ops.h"
#include "runtime/value.h"

namespace mostran::db {

// The item record, 44 fields in order. The invoice items work table starts
// with the same fields.
const std::vector<::tables::FieldInfo>& item_record();

// Creators: the table named by the variable, new and empty (an existing file
// is replaced unless it is in use: then the network-error box and the file
// stays). Return NIL.
rt::Value KASASTAV(const rt::Args& args);
rt::Value KASADEL(const rt::Args& args);
rt::Value KASABON(const rt::Args& args);

// The indexes of the receipt items (KASA_STAV) and of the second item table
// (KASA_DEL): by document number and by date.
BuildPlan item_indexes();
BuildPlan deleted_item_indexes();

// The exported builders: the plans above, a failure told in a box.
rt::Value KASASTAV_NTX(const rt::Args& args);
rt::Value KASADEL_NTX(const rt::Args& args);

}  // namespace mostran::db
