/*
 * Supplies the amounts and rows of a printed invoice. For each item, CENA_VRED_KUPAC copies the
 * current item record's prices into named variables, which the "row" kind of the item table then
 * prints. For each document, VRED_KUPAC sums the work table named by radni_DOK into ZVRED and
 * ZKUPAC for the "total" kind, so each must run before the line it feeds. Side tables (advances,
 * article descriptions, VAT and currency lists) are opened read-only in a new area, walked and
 * closed, while KeepSelection gives back the caller's area. Sections that can span pages ask the
 * PageBreak for each line's row and repeat their heading on a new page.
 */
#include "platform/package/invoice_print.h"

#include <cmath>

#include "platform/base/held_table.h"
#include "platform/package/shared_variables.h"
#include "platform/printing/page_printer.h"
#include "platform/tables/work_areas.h"
#include "runtime/cp1250.h"
#include "runtime/exact_number.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_date.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"

namespace package {

namespace {

// Amounts in figures: as wide as the grand total's, so that no amount a
// document carries (a total in a weak currency among them) is starred.
constexpr const char* kAmount = "999,999,999,999.99";
constexpr const char* kQuantity = "9,999,999.999";

using printing::Align;
using tables::field_number;
using tables::field_text_trimmed;

// An unset or non-numeric variable reads as 0.
double var(std::string_view name) { return rt::vars::get(name).number_or(0); }
// The amount is formatted with the kAmount picture, then stripped of the padding that picture
// leaves.
std::string amount(double n) { return rt::alltrim(rt::transform(n, kAmount)); }
// Any other value of language, or none at all, gives the Serbian caption.
bool english() { return rt::vars::get("language").text_or("") == "eng"; }
std::string caption(const std::string& srb, const char* eng) { return english() ? std::string(eng) : srb; }

void right(printing::PagePrinter& p, double row, double column, const std::string& s) {
  p.say(row, column, s, {.align = Align::Right});
}

// The buyer pays the item's DKUR_ (its value less the discount, VAT
// included); XVRED is the value before the discount.
// The unit prices are the stored amounts' exact shares of the quantity,
// rounded once.
void item_values() {
  // Exact values are used so each unit price is derived from the stored amounts and rounded only
  // once.
  const rt::Exact quantity = tables::field_exact("KOLI_");
  const rt::Exact to_pay = tables::field_exact("DKUR_");
  auto unit_price = [&](const rt::Exact& value) {
    return rt::quotient_or_zero(value, quantity).rounded(2).to_double();  // NULA
  };
  rt::vars::assign("XVRED", field_number("VRED_MPR_"));
  rt::vars::assign(vars::xKupac, to_pay.to_double());
  rt::vars::assign("vrednost_za_kupca", to_pay.to_double());
  // For example, DKUR_ 108 with PPOD_ 18 and KOLI_ 2 gives XCENA 54.00 and CENA_BEZ_PDV (108-18)/2
  // = 45.00.
  rt::vars::assign("XCENA", unit_price(to_pay));
  rt::vars::assign("CENA_BEZ_PDV", unit_price(to_pay - tables::field_exact("PPOD_")));
}

// The document's amount to pay and that amount less its VAT.
void document_totals() {
  // This restores the caller's area after the work table is closed, including when the walk's
  // failure is raised.
  tables::KeepSelection keep;
  rt::Exact vat, to_pay;
  // If radni_DOK cannot be opened, both sums stay zero and ZVRED and ZKUPAC are set to 0.
  if (base::use_table(rt::vars::get(vars::radni_DOK).text_or(""),
                      {.alias = "VRED_DOK", .exclusive = false, .read_only = true, .new_area = true})
          .ok()) {
    const tables::Status walked = tables::for_each_record([&] {
      vat += tables::field_exact("PPOD_");
      to_pay += tables::field_exact("DKUR_");
      return tables::Status();
    });
    (void)tables::close_area();  // opened read-only
    tables::raise_if_failed(walked, "radni_DOK");
  }
  // NETERR is cleared in every case, including when the open failed.
  tables::set_neterr(false);
  // For example, items paying 108, 55 and 60 with 18, 5 and 10 VAT give ZKUPAC 223.00 and ZVRED
  // 190.00.
  rt::vars::assign("ZVRED", (to_pay - vat).rounded(2).to_double());
  rt::vars::assign("ZKUPAC", to_pay.rounded(2).to_double());
}

// Opens a table of the data folder or of the temporary folder shared and
// read-only in a new area; false (NETERR cleared) when it cannot.
bool open_side_table(const std::string& file, const char* alias) {
  // An empty name returns false without trying to open anything.
  if (file.empty()) return false;
  if (base::use_table(file, {.alias = alias, .exclusive = false, .read_only = true, .new_area = true}).ok()) return true;
  tables::set_neterr(false);
  return false;
}

// The rows of `file` whose `key` field is `value`, each handed to `each`.
template <typename Each>
void for_rows(const std::string& file, const char* key, const std::string& value, Each each) {
  // A missing side table gives no rows instead of a failed open.
  if (!rt::file_exists(file + ".DBF") || !open_side_table(file, "PKG_SIDE")) return;
  const tables::Status walked = tables::for_each_record([&] {
    // The field is trimmed before comparing, so callers pass a trimmed value.
    if (field_text_trimmed(key) == value) each();
    return tables::Status();
  });
  (void)tables::close_area();  // opened read-only
  tables::raise_if_failed(walked, file);
}

// A text held between its column and `end`: condensed, and where even the
// most condensed text would not fit, in a smaller size too.
void say_within(printing::PagePrinter& p, double row, double column, const std::string& s, double end) {
  printing::PageFont font = p.font();
  const double least = p.columns_of(s, font) * printing::kLeastCondensing;
  // Only when even the most condensed text overflows is the size scaled, floored to half a point.
  // For example, 10 points, 25 least columns and 20 available give floor(10*20/25*2)/2 = 8.
  if (least > end - column) font.points = std::floor(font.points * (end - column) / least * 2) / 2;
  p.say(row, column, s, {.font = font, .fit_to = end});
}

double item_table_rows(printing::PagePrinter& p, const ItemColumns& c, std::string_view kind, double row) {
  // The long form adds the net-price and VAT-rate columns.
  const bool long_form = c.values_without_vat();
  if (kind == "title") {
    p.say(row, 4, caption("R.b."_w, "No."));
    p.say(row, 8, caption("Šifra"_w, "Code"));
    p.say(row, 15, caption("Naziv"_w, "Article"));
    right(p, row, c.quantity, caption("Količina"_w, "Quantity"));
    if (long_form) {
      right(p, row, c.net_price, caption("Bez PDV"_w, "Net price"));
      right(p, row, c.rate, caption("PDV%"_w, "VAT%"));
    }
    right(p, row, c.price, caption("Cena"_w, "Price"));
    right(p, row, c.value, caption("Iznos"_w, "Value"));
    return row + 1;
  }
  if (kind == "row") {
    // br_stavki, the item's number, is taken from a variable the caller sets.
    p.say(row, 4, rt::num_text(var("br_stavki")) + ".");
    p.say(row, 8, field_text_trimmed("ROBS_"));
    // The name is cut to name_width characters and then fitted between column 15 and c.name.
    say_within(p, row, 15, rt::left(field_text_trimmed("ROBN_"), c.name_width), c.name);
    right(p, row, c.quantity, rt::alltrim(rt::transform(field_number("KOLI_"), kQuantity)));
    if (long_form) {
      right(p, row, c.net_price, amount(var("CENA_BEZ_PDV")));
      right(p, row, c.rate, rt::num_text(field_number("PPUP_")));
    }
    right(p, row, c.price, amount(var("XCENA")));
    right(p, row, c.value, amount(var(vars::xKupac)));
    return row + 1;
  }
  if (kind == "total") {
    p.say(row, 15, caption("UKUPNO"_w, "TOTAL"));
    right(p, row, c.value, amount(var("ZKUPAC")));
    return row + 1;
  }
  // Any other kind prints nothing and leaves the row unchanged.
  return row;
}

// Where a heading and the first line under it go: on a new page when the
// two would not fit on this one.
double heading_row(double row, const PageBreak& page_break) {
  // This asks about the line after the heading, so a heading never ends a page alone. For example,
  // if page_break(61) returns 5, the heading goes at 5 and its first line at 6.
  const double next = page_break(row + 1);
  return next == row + 1 ? row : next;
}

// Where a block's next line goes: below the heading again on a new page.
template <typename Heading>
double next_line(double row, const PageBreak& page_break, Heading heading) {
  const double next = page_break(row);
  // When the page breaks, the heading is printed at the new row; the callers' lambdas then place
  // the line one below it.
  return next == row ? row : heading(next);
}

}  // namespace

void CENA_VRED_KUPAC() { item_values(); }
void US_CENA_VRED_KUPAC() { item_values(); }
void VRED_KUPAC() { document_totals(); }
void US_VRED_KUPAC() { document_totals(); }

bool AVANS() {
  // BRJ0_ is read from the caller's area before for_rows switches to the side table.
  const std::string document = field_text_trimmed("BRJ0_");
  tables::KeepSelection keep;
  bool any = false;
  for_rows("AVANSI", "BRJ0_", document, [&] { any = true; });
  return any;
}

double SPECIFIKACIJA_AVANSA(printing::PagePrinter& p, double row, const PageBreak& page_break) {
  const std::string document = field_text_trimmed("BRJ0_");
  tables::KeepSelection keep;
  rt::Exact sum;
  auto heading = [&](double r) {
    p.say(r, 4, caption("AVANSI:"_w, "ADVANCE PAYMENTS:"));
    return r;
  };
  // The heading and the total line are printed even when AVANSI is missing or holds no row for the
  // document; the total is then 0.
  row = heading(heading_row(row, page_break));
  for_rows("AVANSI", "BRJ0_", document, [&] {
    row = next_line(row + 1, page_break, [&](double r) { return heading(r) + 1; });
    p.say(row, 6,
          (tables::field_get("DAT0_").is_date() ? rt::dtoc(tables::field_get("DAT0_").as_date()) : std::string()) +
              "  " + field_text_trimmed("OPIS_"));
    right(p, row, 78, amount(field_number("IZNOS_")));
    sum += tables::field_exact("IZNOS_");
  });
  row = next_line(row + 1, page_break, [&](double r) { return heading(r) + 1; });
  p.say(row, 6, caption("Ukupno avansi"_w, "Advances total"));
  right(p, row, 78, amount(sum.to_double()));
  // Returns the row of the total line.
  return row;
}

double item_rows(printing::PagePrinter& p, const ItemColumns& columns, std::string_view kind, double row) {
  return item_table_rows(p, columns, kind, row);
}
double MALA_FAKTURA_STAMPAJ(printing::PagePrinter& p, std::string_view kind, double row) {
  return item_table_rows(p, kShortForm, kind, row);
}
double DUGA_FAKTURA_STAMPAJ(printing::PagePrinter& p, std::string_view kind, double row) {
  return item_table_rows(p, kLongForm, kind, row);
}

double _OPIS_ARTIKLA_STAMPA_LASER(printing::PagePrinter& p, double row, double column) {
  const std::string article = field_text_trimmed("ROBS_");
  tables::KeepSelection keep;
  // Each description line takes the next row, indented two columns. With none, the returned row
  // equals the one passed in.
  for_rows("OPISI", "ROBS_", article, [&] { p.say(row++, column + 2, field_text_trimmed("OPIS_")); });
  return row;
}

double _POREZ_SPECIFIKACIJA_STAMPA_LASER(printing::PagePrinter& p, const std::string& table, double row,
                                         const PageBreak& page_break) {
  tables::KeepSelection keep;
  // If the table cannot be opened, nothing is printed, not even the heading.
  if (!open_side_table(table, "PKG_TAR")) return row;
  auto heading = [&](double r) {
    p.say(r, 4, caption("SPECIFIKACIJA PDV"_w, "VAT SPECIFICATION"));
    right(p, r, 44, caption("Osnovica"_w, "Base"));
    right(p, r, 58, caption("PDV"_w, "VAT"));
    right(p, r, 72, caption("Ukupno"_w, "Total"));
    return r;
  };
  row = heading(heading_row(row, page_break));
  const tables::Status walked = tables::for_each_record([&] {
    row = next_line(row + 1, page_break, [&](double r) { return heading(r) + 1; });
    // Each rate prints one line, with its base, VAT and total at columns 44, 58 and 72.
    p.say(row, 6, caption("Stopa "_w, "Rate ") + rt::num_text(field_number("PPUP_")) + " %");
    right(p, row, 44, amount(field_number("OSNOVICA_")));
    right(p, row, 58, amount(field_number("PPOD_")));
    right(p, row, 72, amount(field_number("VRED_MPR_")));
    return tables::Status();
  });
  (void)tables::close_area();  // opened read-only
  tables::raise_if_failed(walked, table);
  // Returns the row after the last line, whereas the currency list returns its last line itself.
  return row + 1;
}

double _VALUTA_SPECIFIKACIJA_STAMPA_LASER(printing::PagePrinter& p, const std::string& table, double row,
                                          const PageBreak& page_break) {
  tables::KeepSelection keep;
  if (!open_side_table(table, "PKG_VAL")) return row;
  bool first = true;
  const tables::Status walked = tables::for_each_record([&] {
    // The first currency line goes at the given row and each later one a row lower. This list has
    // no heading to repeat after a break.
    if (!first) ++row;
    first = false;
    row = page_break(row);
    p.say(row, 4,
          caption("Iznos u valuti "_w, "Amount in ") + field_text_trimmed("VALU_") +
              caption(" po kursu "_w, " at rate ") + rt::num_text(field_number("KURS_"), 4));
    right(p, row, 72, amount(field_number("IZNOS_")) + " " + field_text_trimmed("VALU_"));
    return tables::Status();
  });
  (void)tables::close_area();  // opened read-only
  tables::raise_if_failed(walked, table);
  // An empty table returns the row unchanged.
  return row;
}

}  // namespace package
