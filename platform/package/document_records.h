// The record layouts of the package's documents, one owner for each: the
// 44-field item record of the register's item tables and the package's
// document items, the 48-field invoice item record (the item record, then
// barcode, catalogue number, link code and the item's label), and the
// document-list record (one row per document).
#pragma once

#include <vector>

#include "platform/tables/dbf/field.h"

namespace package {

const std::vector<tables::FieldInfo>& item_record();
const std::vector<tables::FieldInfo>& invoice_item_record();
// The item record's fields a document carries once per document, then the
// buyer's name (DOBN_ C 40), the store's name (MAGN_ C 30) and the
// document's total (ZBIR_ N 15.2).
const std::vector<tables::FieldInfo>& document_list_record();

}  // namespace package
