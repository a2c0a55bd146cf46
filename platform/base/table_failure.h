// The box for a table that could not be opened or read through. Only a
// table held by another open (a Locked status) is "in use by another user":
// it gets the network box, S_NET, naming the table (the status's file) and
// then net_text. Any other failure (a missing,
// damaged or unreadable file, a record whose bytes are not what its fields
// say) gets an error box that says the table is damaged or unreadable and
// names the file and the cause, so a broken file is never taken for a busy
// one or for an empty document.
#pragma once

#include <string_view>

#include "runtime/status.h"

namespace base {

// REQUIRES: !st.ok().
void table_failure_box(const rt::Status& st, std::string_view net_text = {});

// The box for the indexes of `table` that an index builder the operator (or
// the host) called could not build: nothing when another program held the
// table (the build's open told it: held_table.h); the network box naming
// the table when another open holds it; the box above when the failure names the table
// itself (missing, damaged, unreadable); else "Indeksi tabele <table> nisu
// napravljeni:" and the cause, which names the index. REQUIRES: !st.ok().
void index_build_failure_box(const rt::Status& st, std::string_view table);

// The box for writes to `file` that did not all reach it: "Upis u <file>
// nije uspeo:" and the cause. Returns st.ok(), so a caller can write
// `if (!table_written(st, file)) return false;`.
[[nodiscard]] bool table_written(const rt::Status& st, std::string_view file);

// The same box for a key that did not reach an INI file: "Upis u <file> nije
// uspeo:" and "[section] key". When the file at `path` is a link (a file
// several registers share), the box also names the file it leads to and why
// that was not changed (its folder cannot be written, ...), and says that
// nothing was changed.
void ini_write_failure_box(std::string_view file, std::string_view section, std::string_view key,
                           std::string_view path = {});

}  // namespace base
