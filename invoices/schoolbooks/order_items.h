// The items of a school-book order: the books the pupils subscribed, taken
// from the package's list of subscribed articles (CROBA.DBF, one row per
// article and pupil, VEZA1_ the pupil's code) into the invoice items work
// table of an order.
//
// Both fillers work on a copy of the list, never on the list itself. Each
// row's school is the pupil's TEL2_ in the pupil register (the selected work
// area at the call, its order 2 seeking the pupil's code); a pupil the
// register does not hold has no school.
//
//  - For a school (sifra_skole): the rows of that school's pupils, one item
//    per publisher and article (in that order), the copies summed.
//  - For publishers (sifra_izdavaca, "0000" for all; koja__skola, "0000"
//    for all schools or one school code): in the work period when the public
//    FAG is "P", one item per article (in article order), the copies summed;
//    for one school only that school's rows. On the way the public aREZ gets
//    one entry per school of the chosen rows, by school code: {code, account,
//    name, copies, value at retail price}, the name and account from the
//    first pupil of the school in the register.
//
// Each item is valued at the retail price with the VAT it contains split
// off; its buyer is the school or the publisher (code and kind from the
// partner tables). The public ZBIR is the retail value of all items (0 until
// the items are written). The pupil register is left on its order 1, at its
// top, and selected again on every path.
//
// False after a box when CROBA.DBF is missing or busy or a temporary table
// cannot be made or opened; nothing is then written to the items table.
// The temporary tables are removed before returning.
#pragma once

#include <string>

#include "invoices/documents/invoice_context.h"

namespace invoices::schoolbooks {

[[nodiscard]] bool fill_school_order_items(const std::string& items_file, documents::InvoiceContext& invoice);
[[nodiscard]] bool fill_publisher_order_items(const std::string& items_file, documents::InvoiceContext& invoice);

}  // namespace invoices::schoolbooks
