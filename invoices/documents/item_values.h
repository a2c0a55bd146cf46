// Valuing one invoice item for the store's sale kind: prices with and
// without VAT, the values at retail, wholesale, purchase and invoice price,
// the discount, the VAT and the buyer's amount. Works on the current record
// of the selected work area, an invoice items row whose prices are set.
//
// Money is computed exactly (runtime/exact_number.h): each value is read
// from its field as the field holds it, and rounded to two decimals, halves
// away from zero, only where the valuation says so and where a field keeps
// its decimals, so that a VAT of exactly half a para comes out as such.
// Every value stored into a field is read back from the field by the steps
// after it.
#pragma once

#include <string_view>

#include "platform/tables/files/status.h"
#include "runtime/value.h"

namespace invoices::documents {

// The valuations as steps of the road: the first field write that failed,
// the writes after it not made. value_item_of_store takes a store kind,
// value_item a sale kind.
tables::Status value_item_of_store(std::string_view store_kind);
tables::Status value_item(std::string_view sale_kind);

// The exports below raise a run-time error when a field write fails.
// F_OBRACUN_ROBE(store kind): the store kind's sale kind values the row.
rt::Value F_OBRACUN_ROBE(const rt::Args& args);
// FAKTURISANJE_MALOPRODAJE_VELEPRODAJE(sale kind): values the row for a
// retail or wholesale sale kind (exact text); any other text leaves it.
// Declares the publics CENA_KUPAC and VRED_KUPAC (the buyer's unit price and
// amount of the item; 0 when nothing was valued).
rt::Value FAKTURISANJE_MALOPRODAJE_VELEPRODAJE(const rt::Args& args);
// KORIGUJ_KOLICINU(): where a correction of the quantity would go; nothing.
rt::Value KORIGUJ_KOLICINU(const rt::Args& args);

}  // namespace invoices::documents
