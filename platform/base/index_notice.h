// Saying that an index is built again. An index that does not fit its table
// (missing, its update interrupted, its table rewritten since) is built anew
// by the register's start or by an exclusive open; the work goes on without
// a box, under a wait notice that names the index and why, so that the
// operator sees it and the scripted front end's log keeps it. The table
// engine's opens are told through the listener this unit installs.
#pragma once

#include <string>
#include <string_view>

#include "platform/tables/work_area.h"

namespace base {

// "Upis u indeks KUP_S.NTX je bio prekinut: indeks se formira ponovo" and
// the like; names are the files' base names.
std::string index_rebuild_text(std::string_view index_file, std::string_view table_file, tables::IndexState why);

// The wait notice for an index about to be built again; end it with
// index_rebuild_done() once the build is over (whether or not it worked).
void index_rebuild_notice(std::string_view index_file, std::string_view table_file, tables::IndexState why);
void index_rebuild_done();

}  // namespace base
