// Rebuilding every index of the register database, table by table: the item
// tables, the receipt headers, the articles and the three customer tables.
// The article and customer builders purge their tables first. A table that
// is missing or in use elsewhere is skipped without a word; its old index
// files stay.
#pragma once

namespace mostran::db {

void rebuild_all_indexes();

}  // namespace mostran::db
