// The page grid rules every block of a laser invoice shares: the page break
// near the bottom of a page, the column of item text, and the item table's
// column headings per layout.
#pragma once

#include <functional>
#include <string>

#include "invoices/laser/print_job.h"

namespace invoices::laser {

// Item text stands at co(nCol + 1).
constexpr double co(double column) { return column * 0.7; }

// A block that ends below this row breaks the page before the next one.
inline double last_row_before_break(int rows) { return rows - 4; }

// The page caption of a page after the first: "Strana" (or "Page"), a
// blank and the page number right-aligned in three places.
std::string page_caption(int page, bool english);

// When the row lies below the last row before the break: a new page with its
// caption at (1, 68) in the current font, and row 3; otherwise the row.
double page_break(printing::PagePrinter& printer, double row, bool english);
double page_break(PrintJob& job, double row);

// The page break, and a new page also when a block of `height` rows starting
// at the row would run past the page's last line (a block is never split and
// never runs off the page). Returns where the block starts; *new_page says
// whether a page was started.
double make_room(PrintJob& job, double row, double height, bool* new_page = nullptr);

// One part of the item table through the package's row printer of the
// layout's columns, in the layout's row font where it has one (else the
// current font). `below` (when given) prints what follows the part, still in
// the part's font; a row font gives way to the body font after. Returns the
// next row.
double package_rows(PrintJob& job, RowPart part, double row, const std::function<double(double)>& below = nullptr);

// The item table's column headings for the layout, at the row; the next free
// row plus one.
double table_headings(PrintJob& job, double row);

}  // namespace invoices::laser
