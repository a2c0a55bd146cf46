/*
 * Opens, searches and closes KATALOG.DBF under the alias ROX_KAT, and each function puts the
 * selected work area back on return through KeepSelection. ROX_OPEN first closes any open copy,
 * then, if asked and the file exists, reopens it shared and read-only in a new area. ROX_PRINT
 * finds an article by its trimmed code and joins five padded fields. STAMPA_KATALOSKOG_BROJA reads
 * a print switch.
 */
#include "platform/package/catalogue.h"

#include "platform/base/held_table.h"
#include "platform/package/print_settings.h"
#include "platform/tables/work_areas.h"
#include "runtime/folders.h"
#include "runtime/xbase_text.h"

namespace package {

namespace {
constexpr const char* kAlias = "ROX_KAT";

// The field's text cut or filled with blanks to `width`.
std::string padded_field(const char* name, int width) { return rt::padr(tables::field_text_as_stored(name), width); }
}  // namespace

void ROX_OPEN(bool open) {
  tables::KeepSelection keep;
  // A result of 0 is taken as "not open"; closing first means a repeated ROX_OPEN(true) reopens
  // the table instead of opening a second copy.
  const int area = tables::area_of(kAlias);
  if (area != 0) {
    tables::select_area(area);
    (void)tables::close_area();  // opened read-only
  }
  if (!open || !rt::file_exists("KATALOG.DBF")) return;
  // On a failed open, the net-error flag is cleared and the catalogue stays closed.
  if (!base::use_table("KATALOG", {.alias = kAlias, .exclusive = false, .read_only = true, .new_area = true}).ok())
    tables::set_neterr(false);
}

std::string ROX_PRINT(const std::string& article) {
  tables::KeepSelection keep;
  const int area = tables::area_of(kAlias);
  if (area != 0) {
    tables::select_area(area);
    // Both sides are compared trimmed, so " 123 " matches "123".
    const std::string code = rt::alltrim(article);
    const tables::Status s = tables::locate([&] { return tables::field_text_trimmed("ROBS_") == code; });
    // Widths 5+25+25+15+5 plus four blanks make 79, the same length as the blank result.
    if (s.ok() && tables::found())
      return padded_field("ROBS_", 5) + " " + padded_field("NAZIV_", 25) + " " + padded_field("IZDAVAC_", 25) + " " +
             padded_field("ISBN_", 15) + " " + padded_field("GODINA_", 5);
  }
  return std::string(79, ' ');
}

// A missing or non-numeric switch gives 0.
int STAMPA_KATALOSKOG_BROJA() { return static_cast<int>(print_switch("STAMPA_KATALOSKOG_BROJA").number_or(0)); }

}  // namespace package
