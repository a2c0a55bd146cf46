// The customer register shared by every register of the data folder:
//   KUP.DBF       customer list (32-field partner record), indexes KUP_S.NTX
//                 on KUDS_ and KUP_N.NTX on KUDN_; a new list starts with the
//                 walk-in customer "0001";
//   KUPCI.DBF     customer accounts (13 fields), index KUPCI_S.NTX on
//                 "KUDS_+DTOS(DAT0_)";
//   KUPCI_OS.DBF  second account table (10 fields), index KUPCI_OS.NTX on
//                 "KUDS_+ BRJ0_+ DTOS(DAT0_)".
// The names are fixed. Rows marked for removal (KUDS_ "****" or four blanks;
// in the account tables also BRJ0_ "PONISTENO" and three blanks) go at the
// next index build of their table.
#pragma once

#include <vector>

#include "platform/tables/dbf/field.h"
#include "register/tables/table_ops.h"
#include "runtime/value.h"

namespace mostran::db {

// The fixed names, the same for every register of the data folder.
inline constexpr const char* kCustomers = "KUP.DBF";
inline constexpr const char* kCustomersByCode = "KUP_S.NTX";
inline constexpr const char* kCustomersByName = "KUP_N.NTX";
inline constexpr const char* kAccounts = "KUPCI.DBF";
inline constexpr const char* kAccountsByCustomer = "KUPCI_S.NTX";
inline constexpr const char* kSecondAccounts = "KUPCI_OS.DBF";
inline constexpr const char* kSecondAccountsByCustomer = "KUPCI_OS.NTX";

const std::vector<::tables::FieldInfo>& partner_record();
const std::vector<::tables::FieldInfo>& account_record();
const std::vector<::tables::FieldInfo>& second_account_record();

// Creators (an existing file is replaced unless it is in use). KUP then
// writes the walk-in customer into the new list. Return NIL.
rt::Value KUP(const rt::Args& args);
rt::Value KUPCI(const rt::Args& args);
rt::Value KUPCIOS(const rt::Args& args);

// Purge, pack, erase and rebuild the table's index files.
BuildPlan customer_indexes();
BuildPlan account_indexes();
BuildPlan second_account_indexes();

// The exported builders: the plans above. True when done; false, without a
// message, when the table is missing or cannot be opened exclusively.
rt::Value KUP_NTX(const rt::Args& args);
rt::Value KUPCI_NTX(const rt::Args& args);
rt::Value KUPCIOS_NTX(const rt::Args& args);

}  // namespace mostran::db
