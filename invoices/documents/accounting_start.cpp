/*
 * PELTIRA_MENI only shows a STOP box. FAKTURE starts the accounting program with "F" and
 * "Faktura", taking its path from KASA_NORVAK or falling back to NORVAK.EXE, while a guard keeps
 * the selected work area.
 */
#include "invoices/documents/accounting_start.h"

#include <cstdlib>
#include <string>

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
  const char* place = std::getenv("KASA_NORVAK");
  // An unset KASA_NORVAK and an empty one both give NORVAK.EXE.
  const std::string program = place != nullptr && *place != '\0' ? place : "NORVAK.EXE";
  // A program beginning with "/" goes to start_program_at as a full path. Any other goes to
  // START_EXE_PROGRAMA with these same five arguments.
  const rt::Args args{rt::Value(program), rt::Value("F"), rt::Value("Faktura"), rt::Value(), rt::Value(false)};
  // NIL either way: a program that did not start has had its error box.
  if (program.starts_with("/"))
    (void)base::start_program_at(program, args, 1);
  else
    (void)base::START_EXE_PROGRAMA(args);
  return {};
}

}  // namespace invoices::documents
