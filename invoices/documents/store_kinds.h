// The kinds of the invoicing store, the one table of them: a row per kind
// code (as the package's list of stores gives it) holds everything an
// invoice decides by the kind:
//  - the sale kind that values an item (retail, wholesale or not at all),
//    one of the package's sale kinds below;
//  - the sale price of an item and the invoice template: the retail price
//    (VAT included) or the wholesale price (VAT excluded);
//  - the header mark of an invoice, "M" or "V";
//  - the price of a school-book order's item: retail for a kind found in
//    the text the orders test, "R0,P6,U1,K1" (so a part of the text passes
//    too, "R" and "0,P"; the empty kind does not);
//  - a material store, which an invoice names as its own buyer.
// A kind no row names (an empty one, "r0", "R0 ": the comparison is exact)
// is valued as retail goods, sold at the wholesale price, marked "V", and is
// no material store. These are the package's rules, kept as its other
// programs and stored documents use them, although U1 and K3 are marked or
// valued as retail while they sell at the wholesale price.
//
// A new kind is a new row. Every field must be written (a missing one does
// not compile), the static checks below hold the rows together, and the
// tests that hold each kind to what an invoice does with it have one
// expectation per row (testing/every_store_kind.h): they turn red until the
// new kind's is written.
#pragma once

#include <iterator>
#include <string_view>

#include "runtime/exact_number.h"

namespace invoices::documents {

enum class Valuation {
  Retail,          // the sale price includes VAT
  Wholesale,       // the sale price excludes VAT
  WholesaleValue,  // only the wholesale value, computed before the valuation
  None,            // the item keeps its prices and adds nothing
};

// The package's sale kinds: the text the valuation is asked for by, and how
// it values an item.
struct SaleKind {
  std::string_view text;
  Valuation valuation;
};

inline constexpr SaleKind kSaleKinds[] = {
    {.text = "MALOPRODAJA ROBE", .valuation = Valuation::Retail},
    {.text = "VELEPRODAJA ROBE", .valuation = Valuation::Wholesale},
    {.text = "MALOPRODAJA KOMISION", .valuation = Valuation::Retail},
    {.text = "VELEPRODAJA KOMISION", .valuation = Valuation::Wholesale},
    {.text = "VELEPRODAJA PROIZVODA", .valuation = Valuation::None},
    {.text = "MALOPRODAJA PROIZVODA", .valuation = Valuation::Retail},
    {.text = "IZDAVANJE MATERIJALA", .valuation = Valuation::None},
    {.text = "VELEPRODAJA MATERIJALA", .valuation = Valuation::WholesaleValue},
};

// The sale kind of a store kind no row names.
inline constexpr std::string_view kDefaultSaleKind = "MALOPRODAJA ROBE";

struct StoreKind {
  std::string_view code;
  std::string_view sale_kind;  // the text of one of kSaleKinds
  bool retail_price;           // sells at the retail price, the retail template
  char header_mark;            // 'M' or 'V'
  // Place in the school-book orders' text of kinds sold at the retail price,
  // 1..; 0 when not in it. The text is the codes in these places, joined by
  // ",".
  int school_order_place;
  bool material;  // a material store, the buyer of its own invoices
};

// Missing fields are an error here even where warnings are not.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wmissing-field-initializers"
inline constexpr StoreKind kStoreKinds[] = {
    {.code = "R0", .sale_kind = "MALOPRODAJA ROBE", .retail_price = true, .header_mark = 'M',
     .school_order_place = 1, .material = false},
    {.code = "R1", .sale_kind = "VELEPRODAJA ROBE", .retail_price = false, .header_mark = 'V',
     .school_order_place = 0, .material = false},
    {.code = "R2", .sale_kind = "VELEPRODAJA ROBE", .retail_price = false, .header_mark = 'V',
     .school_order_place = 0, .material = false},
    {.code = "R3", .sale_kind = "VELEPRODAJA ROBE", .retail_price = false, .header_mark = 'V',
     .school_order_place = 0, .material = false},
    {.code = "R4", .sale_kind = "VELEPRODAJA ROBE", .retail_price = false, .header_mark = 'V',
     .school_order_place = 0, .material = false},
    {.code = "R5", .sale_kind = "VELEPRODAJA ROBE", .retail_price = false, .header_mark = 'V',
     .school_order_place = 0, .material = false},
    {.code = "K1", .sale_kind = "MALOPRODAJA KOMISION", .retail_price = true, .header_mark = 'M',
     .school_order_place = 4, .material = false},
    {.code = "K3", .sale_kind = "MALOPRODAJA KOMISION", .retail_price = false, .header_mark = 'V',
     .school_order_place = 0, .material = false},
    {.code = "K2", .sale_kind = "VELEPRODAJA KOMISION", .retail_price = false, .header_mark = 'V',
     .school_order_place = 0, .material = false},
    {.code = "K4", .sale_kind = "VELEPRODAJA KOMISION", .retail_price = false, .header_mark = 'V',
     .school_order_place = 0, .material = false},
    {.code = "P1", .sale_kind = "VELEPRODAJA PROIZVODA", .retail_price = false, .header_mark = 'V',
     .school_order_place = 0, .material = false},
    {.code = "P2", .sale_kind = "VELEPRODAJA PROIZVODA", .retail_price = false, .header_mark = 'V',
     .school_order_place = 0, .material = false},
    {.code = "P3", .sale_kind = "VELEPRODAJA PROIZVODA", .retail_price = false, .header_mark = 'V',
     .school_order_place = 0, .material = false},
    {.code = "P4", .sale_kind = "VELEPRODAJA PROIZVODA", .retail_price = false, .header_mark = 'V',
     .school_order_place = 0, .material = false},
    {.code = "P5", .sale_kind = "VELEPRODAJA PROIZVODA", .retail_price = false, .header_mark = 'V',
     .school_order_place = 0, .material = false},
    {.code = "P6", .sale_kind = "MALOPRODAJA PROIZVODA", .retail_price = true, .header_mark = 'M',
     .school_order_place = 2, .material = false},
    {.code = "M1", .sale_kind = "IZDAVANJE MATERIJALA", .retail_price = false, .header_mark = 'V',
     .school_order_place = 0, .material = true},
    {.code = "M2", .sale_kind = "IZDAVANJE MATERIJALA", .retail_price = false, .header_mark = 'V',
     .school_order_place = 0, .material = true},
    {.code = "M3", .sale_kind = "IZDAVANJE MATERIJALA", .retail_price = false, .header_mark = 'V',
     .school_order_place = 0, .material = true},
    {.code = "M4", .sale_kind = "IZDAVANJE MATERIJALA", .retail_price = false, .header_mark = 'V',
     .school_order_place = 0, .material = true},
    {.code = "M5", .sale_kind = "IZDAVANJE MATERIJALA", .retail_price = false, .header_mark = 'V',
     .school_order_place = 0, .material = true},
    {.code = "M6", .sale_kind = "IZDAVANJE MATERIJALA", .retail_price = false, .header_mark = 'V',
     .school_order_place = 0, .material = true},
    {.code = "M7", .sale_kind = "IZDAVANJE MATERIJALA", .retail_price = false, .header_mark = 'V',
     .school_order_place = 0, .material = true},
    {.code = "PJ", .sale_kind = "IZDAVANJE MATERIJALA", .retail_price = false, .header_mark = 'V',
     .school_order_place = 0, .material = false},
    {.code = "M8", .sale_kind = "VELEPRODAJA MATERIJALA", .retail_price = false, .header_mark = 'V',
     .school_order_place = 0, .material = false},
    {.code = "R6", .sale_kind = "VELEPRODAJA MATERIJALA", .retail_price = false, .header_mark = 'V',
     .school_order_place = 0, .material = false},
    {.code = "R7", .sale_kind = "VELEPRODAJA MATERIJALA", .retail_price = false, .header_mark = 'V',
     .school_order_place = 0, .material = false},
    {.code = "R8", .sale_kind = "VELEPRODAJA MATERIJALA", .retail_price = false, .header_mark = 'V',
     .school_order_place = 0, .material = false},
    {.code = "R9", .sale_kind = "VELEPRODAJA MATERIJALA", .retail_price = false, .header_mark = 'V',
     .school_order_place = 0, .material = false},
    // No sale kind of the package names U1: it is valued as a kind no row
    // names.
    {.code = "U1", .sale_kind = kDefaultSaleKind, .retail_price = false, .header_mark = 'M',
     .school_order_place = 3, .material = false},
};
#pragma GCC diagnostic pop

constexpr bool is_sale_kind(std::string_view text) {
  for (const SaleKind& k : kSaleKinds)
    if (k.text == text) return true;
  return false;
}

constexpr int school_order_places() {
  int n = 0;
  for (const StoreKind& k : kStoreKinds)
    if (k.school_order_place > 0) ++n;
  return n;
}

constexpr bool store_kinds_are_sound() {
  if (!is_sale_kind(kDefaultSaleKind)) return false;
  for (size_t i = 0; i < std::size(kStoreKinds); ++i) {
    const StoreKind& k = kStoreKinds[i];
    if (k.code.size() != 2 || !is_sale_kind(k.sale_kind) || (k.header_mark != 'M' && k.header_mark != 'V'))
      return false;
    for (size_t j = 0; j < i; ++j)
      if (kStoreKinds[j].code == k.code) return false;
  }
  // The school-book orders' places are 1..n, each once.
  for (int place = 1; place <= school_order_places(); ++place) {
    int holders = 0;
    for (const StoreKind& k : kStoreKinds)
      if (k.school_order_place == place) ++holders;
    if (holders != 1) return false;
  }
  return true;
}
static_assert(store_kinds_are_sound(),
              "each kind has a two-character code of its own, one of the sale kinds, a mark M or V, and the school-book "
              "orders' places are 1..n");

// The row of exactly that code (no trimming, case counts); nullptr when none.
constexpr const StoreKind* find_store_kind(std::string_view code) {
  for (const StoreKind& k : kStoreKinds)
    if (k.code == code) return &k;
  return nullptr;
}

bool sells_at_retail_price(std::string_view store_kind);
char header_mark(std::string_view store_kind);

// A school-book order's test: the kind occurs in the orders' text of kinds
// sold at the retail price, "R0,P6,U1,K1".
bool school_order_at_retail_price(std::string_view store_kind);
bool is_material_store(std::string_view store_kind);

// The VAT in a value that includes it at `rate` per cent, rounded to two
// decimals, halves away from zero, on the exact share:
// R(value x (rate x 100 / (rate + 100)) / 100); no VAT for a rate of -100.
rt::Exact vat_in_price(const rt::Exact& value, const rt::Exact& rate);

// The sale kind text of a store kind (kDefaultSaleKind for a kind no row
// names).
std::string_view sale_kind_of(std::string_view store_kind);
// How a sale kind text values an item, by exact comparison; None for a text
// that is no sale kind.
Valuation valuation_of(std::string_view sale_kind);

}  // namespace invoices::documents
