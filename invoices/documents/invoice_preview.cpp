#include "invoices/documents/invoice_preview.h"

#include <memory>

#include "invoices/engine/report_manager.h"
#include "invoices/options/invoice_options.h"
#include "platform/base/boxes.h"
#include "platform/tables/work_areas.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"

namespace invoices::documents {

namespace {

constexpr const char* kEngineFile = "VALMERIX9.DLL";
constexpr const char* kMakerLine = "VALMERIX - demo.valmerix.local";

rt::Value send(const rt::Value& manager, std::string_view method, const rt::Args& args = {}) {
  return std::static_pointer_cast<engine::ReportManager>(manager.as_object())->send(method, args);
}

}  // namespace

rt::Value FAKTURA_FR_STAMPA(const rt::Args& args) {
  tables::KeepSelection keep;
  const std::string name =
      options::invoice_template(static_cast<int>(args[0].number_or(0)), options::read_option("logoslika"));
  if (name.empty()) return false;
  const std::string report = rt::in_program_dir("REPORT/" + name);
  const std::string engine_file = rt::in_program_dir(kEngineFile);
  if (!rt::file_exists(engine_file)) {
    base::C_GRESKA(engine_file, "Nema programa:");
    return false;
  }
  if (!rt::file_exists(report)) {
    base::C_GRESKA(name, "Nema report fajla:");
    return false;
  }
  rt::vars::assign("f_i", rt::Value(kMakerLine));

  auto cls = std::static_pointer_cast<engine::ReportManagerClass>(engine::manager_class().as_object());
  rt::vars::set_public("FrPrn", cls->New(rt::Args{rt::Value(kEngineFile)}));
  const rt::Value manager = rt::vars::get("FrPrn");
  send(manager, "SetTitle", {rt::Value("KIVO")});
  send(manager, "SetVisualActions", {rt::Value(2)});
  send(manager, "SetWorkArea", {rt::Value("TABELA"), rt::Value(tables::area_of("TABELA"))});
  send(manager, "SetWorkArea", {rt::Value("PDV"), rt::Value(tables::area_of("PDV"))});
  send(manager, "LoadFromFile", {rt::Value(report)});
  send(manager, "ShowReport");
  send(manager, "ClearDataSets");
  std::static_pointer_cast<engine::ReportManager>(manager.as_object())->DestroyFR();
  return {};
}

}  // namespace invoices::documents
