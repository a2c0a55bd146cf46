#include "platform/package/catalogue.h"

#include "platform/package/print_settings.h"
#include "platform/tables/work_areas.h"
#include "runtime/folders.h"
#include "runtime/xbase_text.h"

namespace package {

namespace {
constexpr const char* kAlias = "ROX_KAT";

std::string field(const char* name, int width) { return rt::padr(tables::field_get(name).text_or(""), width); }
}  // namespace

void ROX_OPEN(bool open) {
  tables::KeepSelection keep;
  const int area = tables::area_of(kAlias);
  if (area != 0) {
    tables::select_area(area);
    (void)tables::close_area();  // opened read-only
  }
  if (!open || !rt::file_exists("KATALOG.DBF")) return;
  if (!tables::use("KATALOG", {.alias = kAlias, .exclusive = false, .read_only = true, .new_area = true}).ok())
    tables::set_neterr(false);
}

std::string ROX_PRINT(const std::string& article) {
  tables::KeepSelection keep;
  const int area = tables::area_of(kAlias);
  if (area != 0) {
    tables::select_area(area);
    const std::string code = rt::alltrim(article);
    const tables::Status s =
        tables::locate([&] { return rt::alltrim(tables::field_get("ROBS_").text_or("")) == code; });
    if (s.ok() && tables::found())
      return field("ROBS_", 5) + " " + field("NAZIV_", 25) + " " + field("IZDAVAC_", 25) + " " + field("ISBN_", 15) +
             " " + field("GODINA_", 5);
  }
  return std::string(79, ' ');
}

int STAMPA_KATALOSKOG_BROJA() { return static_cast<int>(print_switch("STAMPA_KATALOSKOG_BROJA").number_or(0)); }

}  // namespace package
