#include "invoices/documents/item_values.h"

#include <cmath>
#include <string>

#include "invoices/documents/store_kinds.h"
#include "platform/base/record_values.h"
#include "platform/tables/work_areas.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_number.h"

namespace invoices::documents {

using tables::field_number;

namespace {

// The writes of one valuation; after the first failure the rest are skipped
// and `status` names it.
struct ItemWrites {
  tables::Status status;
  void place(const char* caption, const char* field, double value) {
    if (status.ok()) status = base::PLACE(caption, field, rt::Value(value));
  }
  void put(const char* field, double value) {
    if (status.ok()) status = tables::replace(field, rt::Value(value));
  }
};

}  // namespace

rt::Value KORIGUJ_KOLICINU(const rt::Args&) { return {}; }

tables::Status value_item(std::string_view sale_kind) {
  rt::vars::set_public("CENA_KUPAC", rt::Value(0));
  rt::vars::set_public("VRED_KUPAC", rt::Value(0));
  KORIGUJ_KOLICINU({});
  const Valuation v = valuation_of(sale_kind);
  if (v != Valuation::Retail && v != Valuation::Wholesale) return {};
  ItemWrites w;
  auto put = [&w](const char* field, double value) { w.put(field, value); };
  auto place = [&w](const char* caption, const char* field, double value) { w.place(caption, field, value); };
  const bool retail = v == Valuation::Retail;
  const double p = field_number("PPUP_"), q = field_number("KOLI_"), c = field_number("CENA_DEV_");

  // Prices and values. A rate of -100 % divides by nothing: no VAT then.
  if (retail) {
    const double t = vat_in_price(c, p);
    put("CENA_MPR_", c);
    put("CENA_VPR_", c - t);
  } else {
    const double t = rt::round_half_away(p / 100 * c, 2);
    put("CENA_MPR_", c + t);
    put("CENA_VPR_", c);
  }
  place("MPCvrednost", "VRED_MPR_", rt::round_half_away(q * field_number("CENA_MPR_"), 2));
  place("VPCvrednost", "VRED_VPR_", rt::round_half_away(q * field_number("CENA_VPR_"), 2));
  const double vpr = field_number("CENA_VPR_");
  if (field_number("CENA_NAB_") == 0) put("CENA_NAB_", vpr - vpr * 0.05);
  if (field_number("CENA_FAK_") == 0) put("CENA_FAK_", vpr - vpr * 0.05);
  place("NBCvrednost", "VRED_NAB_", rt::round_half_away(q * field_number("CENA_NAB_"), 2));
  place("FKCvrednost", "VRED_FAK_", rt::round_half_away(q * field_number("CENA_FAK_"), 2));

  // Discount, recomputed in percent from the rounded amount.
  if (field_number("RABP_") > 0) {
    const double base_value = retail ? field_number("VRED_MPR_") : field_number("VRED_VPR_");
    place("RABAT din", "RABD_", rt::round_half_away(base_value * field_number("RABP_") / 100, 2));
    place("RABAT  % ", "RABP_", std::fabs(base::NULA(field_number("RABD_"), base_value) * 100));
  }

  // VAT: for retail the VAT contained in the discounted value, and in
  // CENA_FBR_ the VAT contained in the discount.
  if (retail) {
    place("POREZ", "PPOD_", vat_in_price(field_number("VRED_MPR_") - field_number("RABD_"), p));
    place("POREZ", "VRED_FBR_", vat_in_price(field_number("VRED_MPR_"), p));
    place("POREZ NA RABAT", "CENA_FBR_", field_number("VRED_FBR_") - field_number("PPOD_"));
    place("POREZ", "VRED_FBR_", 0);
  } else {
    place("POREZ", "PPOD_", rt::round_half_away((field_number("VRED_VPR_") - field_number("RABD_")) * (p / 100), 2));
  }

  // The buyer's amount.
  const double buyer = retail ? field_number("VRED_MPR_") - field_number("RABD_")
                              : field_number("VRED_VPR_") - field_number("RABD_") + field_number("PPOD_");
  rt::vars::set_public("VRED_KUPAC", rt::Value(buyer));
  place("KUPAC", "DKUR_", rt::round_half_away(buyer, 2));
  rt::vars::set_public("CENA_KUPAC", rt::Value(base::NULA(buyer, q)));
  return w.status;
}

tables::Status value_item_of_store(std::string_view store_kind) {
  const std::string_view sale_kind = sale_kind_of(store_kind);
  if (valuation_of(sale_kind) == Valuation::WholesaleValue) {
    const tables::Status st =
        base::PLACE("VPCvrednost", "VRED_VPR_",
                    rt::Value(rt::round_half_away(field_number("KOLI_") * field_number("CENA_VPR_"), 2)));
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
