// Saying that an open took rows past a table's count into the table:
// records a writer wrote and a crash kept from being counted (or a count
// lowered elsewhere), which the table now counts instead of losing them; and
// that bytes past the records that were no records of the table (another
// program's text or rows) were cut after a copy of the whole file was kept.
// An information box names the table, how many records came back and the
// copy; the indexes the table had are built again under their own wait
// notices (index_notice.h). The table engine's opens are told through the
// listener this unit installs, so every path that opens a table for writing
// says it: the register's start, the index builders, PACK, an exclusive USE.
//
// A caller that drops some of the records it takes in (an index builder's
// purge) holds the boxes while it opens the table (TakeInsHeld) and shows
// each with the records the table keeps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/work_area.h"

namespace base {

// The box's text: "U tabelu KUP.DBF vraćeni su zapisi koje zaglavlje nije
// brojalo." and "Broj vraćenih zapisa: " with `kept` (the lines left out
// when it is 0); then, for a copy, that the bytes past the records that were
// no records were removed and which file holds the whole table as it was.
// Empty when there is nothing to say (no record kept, no copy).
std::string rows_taken_in_text(const tables::RowsTakenIn& taken, uint32_t kept);

// The box of rows_taken_in_text, titled "TABELA" as the other table boxes;
// nothing when the text is empty.
void rows_taken_in_box(const tables::RowsTakenIn& taken, uint32_t kept);

// While one lives, take-ins are not shown when the open makes them but kept
// here for the holder to show (rows_taken_in_box). Holds nest: the innermost
// one gets them. Not thread-safe, as the work areas are not.
class TakeInsHeld {
 public:
  TakeInsHeld();
  ~TakeInsHeld();
  TakeInsHeld(const TakeInsHeld&) = delete;
  TakeInsHeld& operator=(const TakeInsHeld&) = delete;

  // The take-ins kept so far, oldest first; the list is emptied.
  std::vector<tables::RowsTakenIn> take();

 private:
  std::vector<tables::RowsTakenIn> held_;
  std::vector<tables::RowsTakenIn>* outer_;
};

}  // namespace base
