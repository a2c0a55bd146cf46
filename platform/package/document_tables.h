// Stand-in for the package's document library: the tables of a store's
// documents.
//
// A store keeps its invoices in two tables of the data folder: the list
// (one row per invoice, the document-list record) with indexes on BRJ0_
// and DAT0_, and the items (one row per item, the invoice item record) with
// an index on BRJ0_. A table that exists is never replaced here.
#pragma once

#include <string>
#include <vector>

#include "platform/tables/files/status.h"
#include "runtime/value.h"

namespace package {

// DS_CR(file): an empty table with the document-list record under that
// name (an existing one is replaced unless it is open). Returns the
// creation's outcome; the callers do not look at it.
tables::Status DS_CR(const std::string& file);

// The five names of a store's invoice tables and their indexes.
struct StoreTables {
  std::string list;          // FS_cc.DBF
  std::string list_number;   // FS_cc_B.NTX, on BRJ0_
  std::string list_date;     // FS_cc_D.NTX, on DAT0_
  std::string items;         // FT_cc.DBF
  std::string items_number;  // FT_cc_B.NTX, on BRJ0_
};

// The names of store cc's tables.
StoreTables store_tables(const std::string& store);

// The five files in the data folder (list, its two indexes, items, its
// index): the set the archive step replaces together, and the path of that
// replacement's commit record (runtime/replace_together.h).
std::vector<std::string> archive_files(const StoreTables& names);
std::string archive_record(const StoreTables& names);
// Finishes or discards a replacement of the archive that a killed run left.
// Called before the archive is opened (one stat when there is nothing).
void settle_archive(const StoreTables& names);

// DST_CR(list, list number index, list date index, items, items number
// index): creates each table that is missing, then builds each index that
// is missing, was left behind by a rewrite of its table, or belongs to a
// table made now. Ok when both tables and all
// three indexes exist afterwards.
tables::Status DST_CR(const StoreTables& names);

// KOREKCIJA___DATABASE(): brings the current store's invoice tables into
// order, as the visible Spi_dok, Spi_dokB, Spi_dokD, Sta_dok, Sta_dokB name
// them: an index of an existing table that is missing or was left behind by
// a rewrite of the table is built again. NIL.
rt::Value KOREKCIJA___DATABASE(const rt::Args& args);

}  // namespace package
