/*
 * Turns the table engine's index-rebuild events into a wait notice. A listener registered when the
 * unit loads starts the notice when a rebuild begins and ends it when the event says the rebuild
 * is done. The text is chosen by why the index is rebuilt and names only the base names of the
 * files.
 */
#include "platform/base/index_notice.h"

#include "platform/ui/front_end.h"
#include "runtime/cp1250.h"

namespace base {

namespace {

std::string base_name(std::string_view path) {
  // Both kinds of slash are split on, so "C:\DATA\KUP.DBF" and "data/KUP.DBF" both give "KUP.DBF";
  // a name with no slash is kept whole.
  size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

void on_rebuild(const tables::IndexRebuild& r) {
  if (!r.done)
    index_rebuild_notice(r.index, r.table, r.why);
  else
    index_rebuild_done();
}

// Initialising this constant registers the listener when the unit loads.
const bool kListenerSet = (tables::set_index_rebuild_listener(on_rebuild), true);

}  // namespace

std::string index_rebuild_text(std::string_view index_file, std::string_view table_file, tables::IndexState why) {
  const std::string index = base_name(index_file);
  const std::string table = base_name(table_file);
  const std::string again = ": indeks se formira ponovo";
  switch (why) {
    case tables::IndexState::Missing:
      return "Nema indeksa " + index + again;
    case tables::IndexState::Unreadable:
      return "Indeks " + index + " se ne može otvoriti"_w + again;
    case tables::IndexState::Interrupted:
      return "Upis u indeks " + index + " je bio prekinut" + again;
    case tables::IndexState::Rewritten:
    case tables::IndexState::Misfit:
      return "Indeks " + index + " ne odgovara tabeli " + table + again;
    case tables::IndexState::OtherKey:
      return "Indeks " + index + " je napravljen po drugom ključu"_w + again;
    case tables::IndexState::Incomplete:
      return "Indeks " + index + " ne obuhvata sve zapise tabele " + table + again;
    // These two states have no reason text of their own and fall through to the generic line.
    case tables::IndexState::Fits:
    case tables::IndexState::TableUnreadable:
      break;
  }
  return "Indeks " + index + again;
}

void index_rebuild_notice(std::string_view index_file, std::string_view table_file, tables::IndexState why) {
  ui::wait_notice(index_rebuild_text(index_file, table_file, why));
}

void index_rebuild_done() { ui::wait_notice_end(); }

}  // namespace base
