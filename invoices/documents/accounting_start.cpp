#include "invoices/documents/accounting_start.h"

#include "platform/base/boxes.h"
#include "platform/base/program_launcher.h"
#include "platform/tables/work_areas.h"

namespace invoices::documents {

rt::Value PELTIRA_MENI(const rt::Args&) {
  base::STOP("OVO NE RADI", rt::Value(1));
  return {};
}

rt::Value FAKTURE(const rt::Args&) {
  tables::KeepSelection keep;
  // NIL either way: a program that did not start has had its error box.
  (void)base::START_EXE_PROGRAMA(
      rt::Args{rt::Value("NORVAK.EXE"), rt::Value("F"), rt::Value("Faktura"), rt::Value(), rt::Value(false)});
  return {};
}

}  // namespace invoices::documents
