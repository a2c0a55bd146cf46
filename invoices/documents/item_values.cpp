#include "invoices/documents/item_values.h"

#include <string>

#include "invoices/documents/store_kinds.h"
#include "platform/base/record_values.h"
#include "platform/tables/work_areas.h"
#include "runtime/exact_number.h"
#include "runtime/named_vars.h"

namespace invoices::documents {

using rt::Exact;

namespace {

// A field of the current row as it is stored.
Exact stored(const char* field) { return tables::field_exact(field); }

// The writes of one valuation; after the first failure the rest are skipped
// and `status` names it. Each value is stored at its field's decimals,
// rounded on its exact value.
struct ItemWrites {
  tables::Status status;
  void place(const char* caption, const char* field, const Exact& value) {
    if (status.ok()) status = base::PLACE(caption, field, value);
  }
  void put(const char* field, const Exact& value) {
    if (status.ok()) status = tables::replace(field, value);
  }
};

// R(x): two decimals, halves away from zero.
Exact R(const Exact& x) { return x.rounded(2); }

}  // namespace

rt::Value KORIGUJ_KOLICINU(const rt::Args&) { return {}; }

// Computed exactly: every value is taken from its field as the field holds
// it, and nothing is rounded but where the valuation rounds (R) and where a
// field keeps its decimals.
tables::Status value_item(std::string_view sale_kind) {
  rt::vars::set_public("CENA_KUPAC", rt::Value(0));
  rt::vars::set_public("VRED_KUPAC", rt::Value(0));
  KORIGUJ_KOLICINU({});
  const Valuation v = valuation_of(sale_kind);
  if (v != Valuation::Retail && v != Valuation::Wholesale) return {};
  ItemWrites w;
  auto put = [&w](const char* field, const Exact& value) { w.put(field, value); };
  auto place = [&w](const char* caption, const char* field, const Exact& value) { w.place(caption, field, value); };
  const bool retail = v == Valuation::Retail;
  const Exact p = stored("PPUP_"), q = stored("KOLI_"), c = stored("CENA_DEV_");
  const Exact hundred(100);

  // Prices and values. A rate of -100 % divides by nothing: no VAT then.
  if (retail) {
    const Exact t = vat_in_price(c, p);
    put("CENA_MPR_", c);
    put("CENA_VPR_", c - t);
  } else {
    const Exact t = R(p / hundred * c);
    put("CENA_MPR_", c + t);
    put("CENA_VPR_", c);
  }
  place("MPCvrednost", "VRED_MPR_", R(q * stored("CENA_MPR_")));
  place("VPCvrednost", "VRED_VPR_", R(q * stored("CENA_VPR_")));
  const Exact vpr = stored("CENA_VPR_"), five_percent = vpr * Exact::fraction(5, 100);
  if (stored("CENA_NAB_").is_zero()) put("CENA_NAB_", vpr - five_percent);
  if (stored("CENA_FAK_").is_zero()) put("CENA_FAK_", vpr - five_percent);
  place("NBCvrednost", "VRED_NAB_", R(q * stored("CENA_NAB_")));
  place("FKCvrednost", "VRED_FAK_", R(q * stored("CENA_FAK_")));

  // Discount, recomputed in percent from the rounded amount.
  if (stored("RABP_") > Exact()) {
    const Exact base_value = retail ? stored("VRED_MPR_") : stored("VRED_VPR_");
    place("RABAT din", "RABD_", R(base_value * stored("RABP_") / hundred));
    place("RABAT  % ", "RABP_", (rt::quotient_or_zero(stored("RABD_"), base_value) * hundred).abs());  // NULA
  }

  // VAT: for retail the VAT contained in the discounted value, and in
  // CENA_FBR_ the VAT contained in the discount.
  if (retail) {
    place("POREZ", "PPOD_", vat_in_price(stored("VRED_MPR_") - stored("RABD_"), p));
    place("POREZ", "VRED_FBR_", vat_in_price(stored("VRED_MPR_"), p));
    place("POREZ NA RABAT", "CENA_FBR_", stored("VRED_FBR_") - stored("PPOD_"));
    place("POREZ", "VRED_FBR_", Exact());
  } else {
    place("POREZ", "PPOD_", R((stored("VRED_VPR_") - stored("RABD_")) * (p / hundred)));
  }

  // The buyer's amount.
  const Exact buyer =
      retail ? stored("VRED_MPR_") - stored("RABD_") : stored("VRED_VPR_") - stored("RABD_") + stored("PPOD_");
  rt::vars::set_public("VRED_KUPAC", rt::Value(buyer.to_double()));
  place("KUPAC", "DKUR_", R(buyer));
  rt::vars::set_public("CENA_KUPAC", rt::Value(rt::quotient_or_zero(buyer, q).to_double()));  // NULA
  return w.status;
}

tables::Status value_item_of_store(std::string_view store_kind) {
  const std::string_view sale_kind = sale_kind_of(store_kind);
  if (valuation_of(sale_kind) == Valuation::WholesaleValue) {
    const tables::Status st = base::PLACE("VPCvrednost", "VRED_VPR_", R(stored("KOLI_") * stored("CENA_VPR_")));
    if (!st.ok()) return st;
  }
  return value_item(sale_kind);
}

// A field that does not take its value is a run-time error, as a REPLACE
// that fails is.
rt::Value FAKTURISANJE_MALOPRODAJE_VELEPRODAJE(const rt::Args& args) {
  tables::raise_if_failed(value_item(args[0].text_or("")), "FAKTURISANJE_MALOPRODAJE_VELEPRODAJE");
  return {};
}

rt::Value F_OBRACUN_ROBE(const rt::Args& args) {
  tables::raise_if_failed(value_item_of_store(args[0].text_or("")), "F_OBRACUN_ROBE");
  return {};
}

}  // namespace invoices::documents
