// What killed writers left beside the files the register's start writes.
#pragma once

namespace mostran {

// Removes the temporaries that writers of the register's tables, indexes and
// settings files left when they were killed and that no live writer holds
// now. Their names are fixed, so they are tried one by one; the folders are
// never listed. Needs the table-name variables (KASA_DBF_NAZIV).
void remove_start_leftovers();

}  // namespace mostran
