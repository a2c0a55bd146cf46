/*
 * Answers questions about a store kind code by finding it in kStoreKinds; an unknown code gives
 * false, 'V' or kDefaultSaleKind. The school-order test instead searches for the code in a
 * comma-joined list, so pieces such as "R" or "0,P" also pass. vat_in_price takes the VAT out of a
 * VAT-inclusive value, and valuation_of maps sale kind text to a valuation.
 */
#include "invoices/documents/store_kinds.h"

#include <string>

#include "runtime/xbase_text.h"

namespace invoices::documents {

namespace {

// "R0,P6,U1,K1": the codes in their school-book order places.
const std::string& school_order_retail_kinds() {
  // Built once, codes ordered by school_order_place from 1 up, comma-separated.
  static const std::string text = [] {
    std::string out;
    for (int place = 1; place <= school_order_places(); ++place)
      for (const StoreKind& k : kStoreKinds)
        if (k.school_order_place == place) out += (out.empty() ? "" : ",") + std::string(k.code);
    return out;
  }();
  return text;
}

}  // namespace

bool sells_at_retail_price(std::string_view store_kind) {
  const StoreKind* k = find_store_kind(store_kind);
  return k != nullptr && k->retail_price;
}

char header_mark(std::string_view store_kind) {
  const StoreKind* k = find_store_kind(store_kind);
  return k != nullptr ? k->header_mark : 'V';
}

bool school_order_at_retail_price(std::string_view store_kind) {
  return rt::contained_in(store_kind, school_order_retail_kinds());
}

bool is_material_store(std::string_view store_kind) {
  const StoreKind* k = find_store_kind(store_kind);
  return k != nullptr && k->material;
}

rt::Exact vat_in_price(const rt::Exact& value, const rt::Exact& rate) {
  // Share is the VAT percent of a gross value: rate 20 gives 2000/120 = 16.666…, so 300 holds
  // 50.00; rate -100 divides by zero and gives share 0.
  const rt::Exact share = rt::quotient_or_zero(rate * rt::Exact(100), rate + rt::Exact(100));  // NULA
  // Rounded only here, on the exact product: 0.03 at 20 % is exactly 0.005, giving 0.01.
  return (value * share / rt::Exact(100)).rounded(2);
}

std::string_view sale_kind_of(std::string_view store_kind) {
  const StoreKind* k = find_store_kind(store_kind);
  return k != nullptr ? k->sale_kind : kDefaultSaleKind;
}

Valuation valuation_of(std::string_view sale_kind) {
  for (const SaleKind& k : kSaleKinds)
    if (k.text == sale_kind) return k.valuation;
  return Valuation::None;
}

}  // namespace invoices::documents
