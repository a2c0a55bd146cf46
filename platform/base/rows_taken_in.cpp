#include "platform/base/rows_taken_in.h"

#include "platform/base/boxes.h"
#include "platform/tables/dbf/table_writer.h"
#include "platform/tables/work_area.h"
#include "runtime/cp1250.h"

namespace base {

namespace {

void on_taken_in(const tables::RowsTakenIn& taken) { rows_taken_in_box(taken.table, taken.rows); }

const bool kRowsTakenInListenerSet = (tables::set_rows_taken_in_listener(on_taken_in), true);

}  // namespace

std::string rows_taken_in_text(std::string_view table_file, uint32_t rows) {
  return "U tabelu " + tables::dbf::base_name(std::string(table_file)) +
         " vraćeni su zapisi koje zaglavlje nije brojalo."_w + "\rBroj vraćenih zapisa: "_w + std::to_string(rows);
}

void rows_taken_in_box(std::string_view table_file, uint32_t rows) {
  C_PORUKA(rows_taken_in_text(table_file, rows), "TABELA");
}

}  // namespace base
