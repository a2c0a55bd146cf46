/*
 * Creates, opens and closes the single ARTIKLI.DBF work list kept in the program folder.
 * `free_alias` chooses the alias of each opening. `create_work_list` first probes an existing file
 * with an exclusive opening and only then rebuilds it empty, and `open_work_list` hands its caller
 * the area number to work through. After writing to the list, a caller ends with `close_written`,
 * which commits and closes in one step and reports failures in a box. `ARTIKLI_CREATE` exposes the
 * create step to scripts.
 */
#include "driver/articles/work_list.h"

#include "platform/base/boxes.h"
#include "platform/base/held_table.h"
#include "platform/base/program_services.h"
#include "platform/package/article_record.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/box_causes.h"
#include "runtime/folders.h"

namespace driver::articles {

namespace {

constexpr char kName[] = "ARTIKLI.DBF";

// `wanted` when no area has it, else the first free "RLISTAn".
std::string free_alias(const std::string& wanted = "ARTIKLI") {
  // An `area_of` result of 0 means no open area uses the alias. For example, with "ARTIKLI" and
  // "RLISTA1" both in use, the result is "RLISTA2". The loop has no upper bound and ends at the
  // first free name.
  if (tables::area_of(wanted) == 0) return wanted;
  for (int n = 1;; ++n) {
    std::string alias = "RLISTA" + std::to_string(n);
    if (tables::area_of(alias) == 0) return alias;
  }
}

}  // namespace

const std::vector<tables::FieldInfo>& work_list_fields() { return package::article_record(); }

std::string work_list_name() { return kName; }

std::string work_list_file() { return base::GDE_EXE() + "/" + kName; }

bool close_written(const std::string& file) {
  tables::Status st = tables::commit();
  // The area is closed even when the commit failed, and the result of the close is added to `st`.
  st.also(tables::close_area());
  if (st.ok()) return true;
  base::C__GRESKA("Upis u " + file + " nije uspeo:;" + ui::serbian_cause(st), "RADNA LISTA", {}, "CB");
  return false;
}

bool create_work_list(const std::string& file) {
  // `KeepSelection` restores the caller's selected area on every return, including the early ones.
  tables::KeepSelection keep;
  if (rt::file_exists(file)) {
    // Selecting area 0 makes the probe open in a new area, not over the caller's table.
    tables::select_area(0);
    tables::Status opened = base::use_table(file, {.alias = free_alias(), .exclusive = true});
    (void)tables::close_area();  // opened only to see that no one holds it
    if (!opened.ok()) {
      // When another program holds the file, no second box is shown here; every other failure to
      // open gets the table-in-use box.
      if (!base::held_by_another(opened)) base::S_NET(file);
      return false;
    }
  }
  // Creating over an existing file leaves an empty list with the store's article fields.
  tables::Status made = tables::dbcreate(file, work_list_fields());
  // A locked file gets the table-in-use box; any other failure gets an error box with the cause in
  // Serbian.
  if (made.kind() == tables::Status::Kind::Locked) {
    base::S_NET(file);
    return false;
  }
  if (!made.ok()) {
    base::C__GRESKA(ui::serbian_cause(made), "RADNA LISTA ARTIKALA");
    return false;
  }
  return true;
}

int open_work_list(const std::string& file, const std::string& alias, bool exclusive, const std::string& busy) {
  tables::select_area(0);
  const tables::Status opened = base::use_table(file, {.alias = free_alias(alias), .exclusive = exclusive});
  if (opened.ok()) return tables::current_area();
  if (!base::held_by_another(opened)) base::S_NET(busy.empty() ? "RADNA LISTA: " + file : busy);
  return 0;
}

rt::Value ARTIKLI_CREATE(const rt::Args& args) {
  // No result to give; a list that was not made has shown its box.
  (void)create_work_list(args[0].text_or(work_list_file()));
  return rt::Value();
}

}  // namespace driver::articles
