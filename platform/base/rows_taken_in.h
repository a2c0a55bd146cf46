// Saying that an open took rows past a table's count into the table:
// records a writer wrote and a crash kept from being counted (or a count
// lowered elsewhere), which the table now counts instead of losing them. An
// information box names the table and how many records came back; the
// indexes the table had are built again under their own wait notices
// (index_notice.h). The table engine's opens are told through the listener
// this unit installs, so every path that opens a table for writing says it:
// the register's start, the index builders, PACK, an exclusive USE.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace base {

// "U tabelu KUP.DBF vraćeni su zapisi koje zaglavlje nije brojalo." and the
// number, on two lines; the table's base name.
std::string rows_taken_in_text(std::string_view table_file, uint32_t rows);

// The box of rows_taken_in_text, titled "TABELA" as the other table boxes.
void rows_taken_in_box(std::string_view table_file, uint32_t rows);

}  // namespace base
