#include "invoices/laser/page_grid.h"

#include "runtime/xbase_number.h"

namespace invoices::laser {

std::string page_caption(int page, bool english) {
  return std::string(english ? "Page" : "Strana") + " " + rt::str(page, 3);
}

double page_break(printing::PagePrinter& printer, double row, bool english) {
  if (row <= last_row_before_break(printer.nRows())) return row;
  printer.eject();
  printer.say(1, 68, page_caption(printer.nPage(), english));
  return 3;
}

double page_break(PrintJob& job, double row) { return page_break(job.printer, row, job.english()); }

double make_room(PrintJob& job, double row, double height, bool* new_page) {
  const int page = job.printer.nPage();
  row = page_break(job, row);
  // Row nRows is the page's last line, so a block fits when it ends by nRows + 1.
  // On a fresh page (row 3) it starts whatever its height.
  if (row > 3 && row + height > job.printer.nRows() + 1 + 1e-9) {
    row = page_break(job, last_row_before_break(job.printer.nRows()) + 1);
  }
  if (new_page) *new_page = job.printer.nPage() != page;
  return row;
}

double package_rows(PrintJob& job, RowPart part, double row, const std::function<double(double)>& below) {
  const char* row_font = job.layout.row_font;
  if (row_font) job.font(row_font);
  row = job.services.item_rows(job.printer, *job.layout.item_columns, part, row);
  if (below) row = below(row);
  if (row_font) job.font(fonts::k8c);
  return row;
}

double table_headings(PrintJob& job, double row) { return package_rows(job, RowPart::Title, row) + 1; }

}  // namespace invoices::laser
