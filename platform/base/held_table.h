// A table another program holds. The table engine waits for it up to the
// lock limit (runtime/lock_limit.h); held still, the network box names it
// and lets the operator try again or give up (S_NET_TABLE). So no table
// another program holds is passed over, or failed, without a word.
//
// An open of this process that conflicts is no other program's: it is not
// waited for or told here (the status names it so; see dbf/table.h
// held_by_another_program).
#pragma once

#include <functional>
#include <string_view>

#include "platform/tables/work_areas.h"

namespace base {

// Runs `open` (an open of `table`, or a look at it through an open) again
// for as long as another program holds the table and the operator asks to
// try again; its last status. When that says another program holds the
// table (held_by_another), the operator was told and gave up: the caller
// says nothing more of it. `work` names what needed the table.
tables::Status retry_while_held(std::string_view table, std::string_view work,
                                const std::function<tables::Status()>& open);

// USE through retry_while_held.
tables::Status use_table(std::string_view file, const tables::UseOptions& options, std::string_view work = {});

// Whether the status of an open says that another program holds the table.
// From the two above: the operator was told so, and gave up.
bool held_by_another(const tables::Status& st);

}  // namespace base
