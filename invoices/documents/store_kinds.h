// The kinds of the invoicing store and what each decides, in one place:
//  - the sale price of an item and the invoice template: the retail kinds
//    R0, P6 and K1 sell at the retail price (VAT included), every other
//    kind at the wholesale price;
//  - the header mark of an invoice: "M" for R0, P6, K1 and U1, else "V";
//  - the sale kind that values an item (retail, wholesale or not at all);
//  - the price of a school-book order's item: retail for a kind found in
//    the text "R0,P6,U1,K1", wholesale for any other;
//  - a material store (M1 to M7), which an invoice names as its own buyer;
//  - the VAT a price holds when it includes VAT.
// These are the package's rules, kept as its other programs and stored
// documents use them, although U1 and K3 are marked or valued as retail
// while they sell at the wholesale price.
#pragma once

#include <string_view>

#include "runtime/exact_number.h"

namespace invoices::documents {

// Exact comparison: "r0" and "R0 " are no retail kind.
bool sells_at_retail_price(std::string_view store_kind);
char header_mark(std::string_view store_kind);

enum class Valuation {
  Retail,          // the sale price includes VAT
  Wholesale,       // the sale price excludes VAT
  WholesaleValue,  // only the wholesale value, computed before the valuation
  None,            // the item keeps its prices and adds nothing
};

// A school-book order's test: the kind occurs in "R0,P6,U1,K1" (so "R" and
// "0,P" pass too; the empty kind does not).
bool school_order_at_retail_price(std::string_view store_kind);
// M1 to M7, exactly.
bool is_material_store(std::string_view store_kind);

// The VAT in a value that includes it at `rate` per cent, rounded to two
// decimals, halves away from zero, on the exact share:
// R(value x (rate x 100 / (rate + 100)) / 100); no VAT for a rate of -100.
rt::Exact vat_in_price(const rt::Exact& value, const rt::Exact& rate);

// The sale kind text of a store kind ("MALOPRODAJA ROBE" for a kind the
// table does not name).
std::string_view sale_kind_of(std::string_view store_kind);
// How a sale kind text values an item, by exact comparison.
Valuation valuation_of(std::string_view sale_kind);

}  // namespace invoices::documents
