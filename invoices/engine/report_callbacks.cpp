/*
 * Callbacks the report engine calls by name while it runs.
 */
#include "invoices/engine/report_callbacks.h"

#include <string>

#include "platform/tables/work_areas.h"

namespace invoices::engine {

rt::Value FNDBSTRUCT(const rt::Args&) {
  std::string text;
  // tables::dbstruct() describes the table in the selected work area.
  for (const auto& field : tables::dbstruct()) {
    text += field.name;
    text += ',';
    text += field.type;
    text += ',' + std::to_string(field.width);
    text += ',' + std::to_string(field.decimals);
    text += ';';
  }
  return rt::Value(text);
}

rt::Value CHECKDBELOADED(const rt::Args& args) {
  // A missing or non-text argument gives false; the comparison is exact and case-sensitive.
  if (!args[0].is_text()) return rt::Value(false);
  for (const std::string& name : tables::driver_names()) {
    if (name == args[0].as_text()) return rt::Value(true);
  }
  return rt::Value(false);
}

rt::Value DONOTHING(const rt::Args&) { return rt::Value(); }

}  // namespace invoices::engine
