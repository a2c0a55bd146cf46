#include "invoices/laser/invoice_footer.h"

#include <algorithm>

#include "invoices/laser/contract_clauses.h"
#include "invoices/laser/current_job.h"
#include "invoices/laser/page_grid.h"
#include "platform/package/shared_variables.h"
#include "platform/tables/work_areas.h"
#include "runtime/cp1250.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_date.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"

namespace invoices::laser {

namespace vars = package::vars;

namespace {

// The row where a block of the footer (the advance payments, the VAT or the
// currency breakdown, the clauses) ended: never above the row it started
// from on the page where it started; a block continued onto a new page is
// followed right after its last line there.
double after_block(const PrintJob& job, int page, double row, double last) {
  return job.printer.nPage() != page ? last : std::max(row, last);
}

double print_breakdowns(PrintJob& job, double row) {
  tables::KeepSelection keep;
  tables::select_area(job.list_area);
  const bool advances = job.services.has_advances();
  tables::select_area(keep.area());
  int page = job.printer.nPage();
  if (advances) {
    tables::select_area(job.list_area);
    const double last = job.services.print_advances(job.printer, row);
    tables::select_area(keep.area());
    return after_block(job, page, row, last);
  }
  if (job.switches.vat_table == 1) {
    const double last = job.services.vat_breakdown(job.printer, rt::vars::get(vars::radni_TAR).text_or(""), row);
    tables::select_area(keep.area());
    row = after_block(job, page, row, last);
    page = job.printer.nPage();
  }
  const double last = job.services.currency_breakdown(job.printer, rt::vars::get(vars::radni_VAL).text_or(""), row);
  tables::select_area(keep.area());
  return after_block(job, page, row, last);
}

// The signature captions stand two rows below the clauses; where that is
// past the page's last row but one free row still leaves room, they take the
// last row rather than a page of their own.
double signature_row(const PrintJob& job, double row) {
  const double last = last_row_before_break(job.printer.nRows());
  return row + 2 > last && row + 1 <= last ? last : row + 2;
}

void print_bottom_block(PrintJob& job) {
  const double row = job.printer.nRows() - 2;
  const rt::Value date = tables::field_get("DAT0_");
  job.font(fonts::kBottom);
  job.printer.line(row, 8, row, 78);
  job.printer.say(row - 1, 2, "VALMERIX™"_w);
  job.font(fonts::k7);
  job.printer.say(row, 2, rt::vars::get("F_IRMA").text_or("") + " + " + "poslovni program VALMERIX");
  job.font(fonts::kBottomNumber);
  job.printer.say(row, 53,
                  tables::field_text_trimmed("BRJ0_") + "/" + rt::dtoc(date.is_date() ? date.as_date() : rt::Date{}) +
                      "     " + (job.english() ? "Total pages" : "Ukupno strana") + " " +
                      rt::str(job.printer.nPage(), 3));
}

}  // namespace

double print_footer(PrintJob& job, double row) {
  tables::KeepSelection keep;
  row = print_breakdowns(job, row);
  rt::vars::assign(vars::zadnji_red, row);

  row = page_break(job, row + 1);
  job.font(fonts::k8c);
  const int page = job.printer.nPage();
  row = after_block(job, page, row, print_clauses(job, 2, row));
  tables::select_area(keep.area());

  row = page_break(job, signature_row(job, row));
  row = print_signature_captions(job, row);
  if (job.switches.stamp == 1) print_signature(job, row - 1.5);

  print_bottom_block(job);
  return job.printer.nRows() - 2;
}

std::optional<double> print_signature(PrintJob& job, double row) {
  const std::string path = rt::resolve_path(rt::vars::get("DB_adresa").text_or("") + "\\POTPIS1.BMP");
  if (!rt::file_exists(path)) return std::nullopt;
  row += 1;
  const double bottom = std::min(row + 5, job.printer.nRows() - 3.0);
  // A picture that cannot be read leaves its place empty.
  if (bottom > row) (void)job.printer.bitmap(row, 12, bottom, 40, path);
  return row + 5;
}

rt::Value POTPIS(const rt::Args& args) {
  PrintJob* job = current_job();
  if (job == nullptr) return rt::Value();
  const auto next = print_signature(*job, args[0].number_or(0));
  return next ? rt::Value(*next) : rt::Value();
}

rt::Value PRELAZ_NA_NOVU_STRANU(const rt::Args& args) {
  const double row = args[1].number_or(0);
  PrintJob* job = current_job();
  return job == nullptr ? row : page_break(*job, row);
}

}  // namespace invoices::laser
