/*
 * Routes the table engine's take-in reports. A listener installed during static initialisation
 * either appends each report to the innermost TakeInsHeld or shows it at once in a box, using the
 * row count the report carries. TakeInsHeld links itself in when constructed and restores the
 * outer hold when destroyed, so holds must end in reverse order of creation.
 */
#include "platform/base/rows_taken_in.h"

#include <utility>

#include "platform/base/boxes.h"
#include "platform/tables/dbf/table_writer.h"
#include "runtime/cp1250.h"

namespace base {

namespace {

// Where the innermost hold keeps take-ins; null: none holds them.
std::vector<tables::RowsTakenIn>* g_held = nullptr;

void hold_or_show(const tables::RowsTakenIn& taken) {
  if (g_held)
    g_held->push_back(taken);
  else
    rows_taken_in_box(taken, taken.rows);
}

// The comma expression runs the registration during static initialisation, so no caller has to do
// it.
const bool kRowsTakenInListenerSet = (tables::set_rows_taken_in_listener(hold_or_show), true);

}  // namespace

TakeInsHeld::TakeInsHeld() : outer_(std::exchange(g_held, &held_)) {}

TakeInsHeld::~TakeInsHeld() { g_held = outer_; }

std::vector<tables::RowsTakenIn> TakeInsHeld::take() { return std::exchange(held_, {}); }

std::string rows_taken_in_text(const tables::RowsTakenIn& taken, uint32_t kept) {
  const std::string table = tables::dbf::base_name(taken.table);
  std::string text;
  if (kept > 0)
    text = "U tabelu " + table + " vraćeni su zapisi koje zaglavlje nije brojalo."_w +
           "\rBroj vraćenih zapisa: "_w + std::to_string(kept);
  if (!taken.copy.empty()) {
    if (!text.empty()) text += "\r";
    text += "Sa kraja tabele " + table + " uklonjeni su bajtovi koji nisu njeni zapisi;" +
            "\rcela tabela je pre toga sačuvana kao "_w + tables::dbf::base_name(taken.copy);
  }
  return text;
}

void rows_taken_in_box(const tables::RowsTakenIn& taken, uint32_t kept) {
  if (const std::string text = rows_taken_in_text(taken, kept); !text.empty()) C_PORUKA(text, "TABELA");
}

}  // namespace base
