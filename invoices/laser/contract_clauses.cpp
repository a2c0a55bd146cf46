/*
 * Gathers the clause inputs from the pupil register SIF, the named variables and the selected
 * record, then prints the clause lines on a print job. The exports find the job through
 * current_job(), so they print only while a CurrentJob is alive; otherwise they just return a row.
 */
#include "invoices/laser/contract_clauses.h"

#include "invoices/laser/buyer_data.h"
#include "invoices/laser/clause_text.h"
#include "invoices/laser/current_job.h"
#include "invoices/laser/page_grid.h"
#include "platform/package/shared_variables.h"
#include "platform/tables/work_areas.h"
#include "runtime/named_vars.h"

namespace invoices::laser {

namespace vars = package::vars;

namespace {

ClauseSource clause_source() {
  ClauseSource s;
  {
    // The inner scope ends before DAT0_ is read below, so the date comes from the selected area
    // rather than from SIF.
    tables::KeepSelection keep;
    if (tables::select_alias("SIF")) {
      s.guarantor_code = tables::field_text_as_stored("KONTO_");
      s.guarantor_name = tables::field_text_as_stored("NADIMAK_");
      s.contract = tables::field_text_as_stored("WEBSITE_");
    }
  }
  s.buyer_kind = rt::vars::get(vars::xVrstaKupca).text_or("");
  // A school's order names the school it is for, not the school of the
  // pupil the register happens to stand on.
  if (s.buyer_kind == "SKOLA") {
    const std::string code = rt::vars::get(vars::xSifraKupca).text_or("");
    s.guarantor_code = code;
    s.guarantor_name = school_data(code)[kBuyerName];
  }
  const rt::Value date = tables::field_get("DAT0_");
  // A blank or non-date DAT0_ leaves the default date.
  if (date.is_date()) s.document_date = date.as_date();
  if (s.buyer_kind == "IZDAVAC") s.reservations = reservations_from(rt::vars::get("aREZ"));
  return s;
}

}  // namespace

double print_clauses(PrintJob& job, int part, double row) {
  // The header's part 1 call gets its row back unchanged.
  if (part != 2) return row;
  for (const ClauseLine& line : clause_lines(clause_source())) {
    if (!line.font.empty()) job.font(line.font.c_str());
    row = page_break(job, row);
    job.printer.say(row, job.column, line.text);
    row += 1;
  }
  return row;
}

double print_signature_captions(PrintJob& job, double row) {
  job.font(kClauseFont);
  job.printer.say(row, job.column, signature_captions());
  return row + 1;
}

rt::Value FKK_TXT(const rt::Args& args) {
  const double row = args[1].number_or(0);
  PrintJob* job = current_job();
  if (job == nullptr) return row;
  return print_clauses(*job, static_cast<int>(args[0].number_or(0)), row);
}

rt::Value STAMPA_TEKSTA3(const rt::Args& args) { return args[0]; }

rt::Value STAMPA_TEKSTA4(const rt::Args& args) {
  const double row = args[0].number_or(0);
  PrintJob* job = current_job();
  // Without a job the row still advances by one, as it does after the captions.
  if (job == nullptr) return row + 1;
  return print_signature_captions(*job, row);
}

}  // namespace invoices::laser
