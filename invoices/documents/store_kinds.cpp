#include "invoices/documents/store_kinds.h"

#include <algorithm>
#include <initializer_list>

#include "runtime/xbase_text.h"

namespace invoices::documents {

namespace {

struct SaleKind {
  std::string_view text;
  Valuation valuation;
  std::initializer_list<std::string_view> store_kinds;
};

constexpr std::string_view kDefaultSaleKind = "MALOPRODAJA ROBE";

const SaleKind kSaleKinds[] = {
    {.text = "MALOPRODAJA ROBE", .valuation = Valuation::Retail, .store_kinds = {"R0"}},
    {.text = "VELEPRODAJA ROBE", .valuation = Valuation::Wholesale, .store_kinds = {"R1", "R2", "R3", "R4", "R5"}},
    {.text = "MALOPRODAJA KOMISION", .valuation = Valuation::Retail, .store_kinds = {"K1", "K3"}},
    {.text = "VELEPRODAJA KOMISION", .valuation = Valuation::Wholesale, .store_kinds = {"K2", "K4"}},
    {.text = "VELEPRODAJA PROIZVODA", .valuation = Valuation::None, .store_kinds = {"P1", "P2", "P3", "P4", "P5"}},
    {.text = "MALOPRODAJA PROIZVODA", .valuation = Valuation::Retail, .store_kinds = {"P6"}},
    {.text = "IZDAVANJE MATERIJALA",
     .valuation = Valuation::None,
     .store_kinds = {"M1", "M2", "M3", "M4", "M5", "M6", "M7", "PJ"}},
    {.text = "VELEPRODAJA MATERIJALA",
     .valuation = Valuation::WholesaleValue,
     .store_kinds = {"M8", "R6", "R7", "R8", "R9"}},
};

bool one_of(std::string_view kind, std::initializer_list<std::string_view> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

}  // namespace

bool sells_at_retail_price(std::string_view store_kind) { return one_of(store_kind, {"R0", "P6", "K1"}); }

char header_mark(std::string_view store_kind) { return one_of(store_kind, {"R0", "P6", "K1", "U1"}) ? 'M' : 'V'; }

bool school_order_at_retail_price(std::string_view store_kind) { return rt::contained_in(store_kind, "R0,P6,U1,K1"); }

bool is_material_store(std::string_view store_kind) {
  return store_kind.size() == 2 && store_kind[0] == 'M' && store_kind[1] >= '1' && store_kind[1] <= '7';
}

rt::Exact vat_in_price(const rt::Exact& value, const rt::Exact& rate) {
  const rt::Exact share = rt::quotient_or_zero(rate * rt::Exact(100), rate + rt::Exact(100));  // NULA
  return (value * share / rt::Exact(100)).rounded(2);
}

std::string_view sale_kind_of(std::string_view store_kind) {
  for (const SaleKind& k : kSaleKinds)
    if (one_of(store_kind, k.store_kinds)) return k.text;
  return kDefaultSaleKind;
}

Valuation valuation_of(std::string_view sale_kind) {
  for (const SaleKind& k : kSaleKinds)
    if (k.text == sale_kind) return k.valuation;
  return Valuation::None;
}

}  // namespace invoices::documents
