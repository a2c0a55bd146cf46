#include "register/tables/header_upgrade.h"

#include "platform/base/boxes.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/box_causes.h"
#include "register/tables/receipt_headers.h"
#include "register/tables/table_ops.h"
#include "runtime/cp1250.h"
#include "runtime/folders.h"
#include "runtime/kept_copy.h"

namespace mostran::db {

namespace {

constexpr const char* kTitle = "Korekcija baze podataka";

// A raw copy of the table file, written whole under the first free copy
// name; `made` gets that name.
bool copy_file(const std::string& from, const std::string& to, std::string& made, std::string& why) {
  std::string bytes;
  const std::string original = rt::resolve_path(from);
  if (rt::Status read = rt::read_file(original, bytes); !read.ok()) {
    why = read.message();
    return false;
  }
  if (rt::Status written = rt::keep_copy(to, original, bytes, made); !written.ok()) {
    why = written.message();
    return false;
  }
  return true;
}

// Appends the rows of `backup` to the new table `table`, every one of them:
// a row marked deleted comes along marked, for the next PACK to decide as
// it would have in the old layout.
::tables::Status append_old_rows(const std::string& table, const std::string& backup) {
  ::tables::KeepSelection keep;
  ::tables::SeeDeleted every_row;
  ::tables::Status st = ::tables::use(table, {.exclusive = true, .new_area = true});
  if (!st.ok()) return st;
  st = ::tables::append_from(backup);
  ::tables::Status closed = ::tables::close_area();
  return st.ok() ? closed : st;
}

}  // namespace

namespace {

// `table` with its extension replaced by `ext`.
std::string with_extension(const std::string& table, const char* ext) {
  size_t dot = table.rfind('.');
  size_t slash = table.find_last_of("/\\");
  std::string base =
      dot != std::string::npos && (slash == std::string::npos || dot > slash) ? table.substr(0, dot) : table;
  return base + ext;
}

// Where the new layout is filled before it replaces the table.
std::string fresh_name(const std::string& table) { return with_extension(table, ".NEW"); }

}  // namespace

std::string backup_name(const std::string& table) { return with_extension(table, ".BAK"); }

std::optional<std::string> upgrade_header_table() {
  std::string table = name_from("KASA_BLOK");
  std::string backup;
  std::string why;
  if (!copy_file(table, backup_name(table), backup, why)) {
    base::C__GRESKA("Kopija tabele nije napravljena:;" + why + ";Tabela " + table + " nije menjana.", kTitle);
    return std::nullopt;
  }
  // The new layout is filled under another name and then renamed over the
  // old table, so that a crash leaves the old table or the new one whole.
  std::string fresh = fresh_name(table);
  if (!create_table(fresh, block_header_record())) {
    (void)rt::erase_file(backup);  // the table is as it was: the next start copies it again
    return std::nullopt;
  }
  ::tables::Status st = append_old_rows(fresh, backup);
  // A table reached by a link (or of several names) takes the new layout in
  // the file itself, as safe against a kill as the rename, and stays shared.
  if (st.ok()) st = ::tables::replace_table(fresh, table);
  if (!st.ok()) {
    (void)rt::erase_file(fresh);  // a left-over new layout is made anew by the next upgrade
    base::C__GRESKA("Stari zapisi nisu svi preneti:;" + ui::serbian_cause(st) + ";Svi stari zapisi su u " + rt::shown_path(backup) + ".",
                    kTitle);
    return std::nullopt;
  }
  // An index not built here is built by the start's check of the indexes.
  (void)build_indexes(receipt_header_indexes());
  return backup;
}

}  // namespace mostran::db
