/*
 * Repeats a table open while another program holds the table and the operator, asked through the
 * network box, chooses to try again; use_table wraps a plain USE in that loop.
 */
#include "platform/base/held_table.h"

#include "platform/base/boxes.h"
#include "platform/tables/dbf/table.h"

namespace base {

tables::Status retry_while_held(std::string_view table, std::string_view work,
                                const std::function<tables::Status()>& open) {
  for (;;) {
    tables::Status st = open();
    if (!held_by_another(st) || !S_NET_TABLE(table, work)) return st;
  }
}

tables::Status use_table(std::string_view file, const tables::UseOptions& options, std::string_view work) {
  return retry_while_held(file, work, [&] { return tables::use(file, options); });
}

bool held_by_another(const tables::Status& st) { return tables::dbf::held_by_another_program(st); }

}  // namespace base
