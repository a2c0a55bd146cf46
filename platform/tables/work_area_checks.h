// The work area's invariants, checked in the sanitized build (see
// files/invariant.h); nothing elsewhere.
#pragma once

#include <cstdint>

#include "platform/tables/dbf/table.h"
#include "platform/tables/files/invariant.h"

namespace tables {

// The current record lies within the table (an APPEND BLANK not yet
// written counts), or the area is at the phantom record (at_end). The end
// is checked for an open that holds the table alone: in a shared one,
// another register may take its last append back after this open read the
// record (the record's own read or write then says so).
inline void check_cursor([[maybe_unused]] bool at_end, [[maybe_unused]] uint32_t recno,
                         [[maybe_unused]] const dbf::Table& table, [[maybe_unused]] bool pending_append) {
  TABLES_INVARIANT(at_end || (recno >= 1 && (!table.exclusive() ||
                                             recno <= table.known_count() + (pending_append ? 1u : 0u))),
                   "the current record lies outside the table");
}

}  // namespace tables
