// Stand-ins for the package's invoice print library as laser printing calls
// it: the buyer's values of an item and of the document, advances, and the
// row printers of the item table and the VAT and currency breakdowns.
//
// The row printers read the named variables of the print (language,
// br_stavki, XCENA, xKupac, CENA_BEZ_PDV, Z_VRED_MPR, ZKUPAC) and the
// selected work area's current item, draw on the printer they are given,
// and return the next free row (the currency breakdown and advances: the
// last row used). Captions are English when the public `language` is "eng".
//
// The breakdowns and advances run to any length: before each line they call
// the invoice's page break (`PageBreak`: the row again, or the first row of
// a new page it started), and on a new page their heading prints again. A
// heading never stands alone at the foot of a page.
//
// Advances are kept in the data folder's AVANSI.DBF, one row per advance:
// BRJ0_ (the document), DAT0_ (paid on), OPIS_ (C 40) and IZNOS_ (N 15.2).
// Article descriptions are kept in OPISI.DBF, one row per line: ROBS_ and
// OPIS_ (C 60).
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace printing {
class PagePrinter;
}

namespace package {

using PageBreak = std::function<double(double row)>;

// CENA_VRED_KUPAC() / US_CENA_VRED_KUPAC(): with an extracted item
// selected, XVRED (value before discount, VRED_MPR_), xKupac and
// vrednost_za_kupca (value to pay, DKUR_), XCENA (price to pay) and
// CENA_BEZ_PDV (price to pay less its VAT).
void CENA_VRED_KUPAC();
void US_CENA_VRED_KUPAC();

// VRED_KUPAC() / US_VRED_KUPAC(): ZKUPAC (to pay, DKUR_ summed) and ZVRED
// (ZKUPAC less the VAT, PPOD_ summed) over the work table radni_DOK.
void VRED_KUPAC();
void US_VRED_KUPAC();

// AVANS(): whether the selected document (BRJ0_ of the selected area) has
// advances. SPECIFIKACIJA_AVANSA(printer, row): prints them and their sum.
bool AVANS();
double SPECIFIKACIJA_AVANSA(printing::PagePrinter& printer, double row, const PageBreak& page_break);

// The item table's columns of one form, in columns of the page grid: the
// name starts at 15 and ends at `name` (a longer name is condensed into it,
// first cut to `name_width` characters); the amounts stand right-aligned at
// theirs. A form with a `net_price` column (not 0) prints the price without
// VAT and the rate too.
struct ItemColumns {
  double name;
  int name_width;
  double quantity, net_price, rate, price, value;
  bool values_without_vat() const { return net_price > 0; }
};
// Every amount up to 999,999,999.99 fits between its neighbours in the
// form's font; the name ends where the widest quantity begins.
inline constexpr ItemColumns kShortForm{
    .name = 42.5, .name_width = 34, .quantity = 52, .net_price = 0, .rate = 0, .price = 65, .value = 78};
inline constexpr ItemColumns kLongForm{
    .name = 35, .name_width = 30, .quantity = 44, .net_price = 54, .rate = 58, .price = 68, .value = 78};

// The item table's heading (kind "title"), the current item ("row") or the
// totals line ("total") in `columns`; another kind prints nothing.
double item_rows(printing::PagePrinter& printer, const ItemColumns& columns, std::string_view kind, double row);
// The same in the short form (MALA, MEMORANDUM, VELIKA, VOZILA) and the
// long form (DUGACKA, DUGACKALANDSCAPE).
double MALA_FAKTURA_STAMPAJ(printing::PagePrinter& printer, std::string_view kind, double row);
double DUGA_FAKTURA_STAMPAJ(printing::PagePrinter& printer, std::string_view kind, double row);

double _OPIS_ARTIKLA_STAMPA_LASER(printing::PagePrinter& printer, double row, double column);
// The VAT breakdown returns the row after its last line.
double _POREZ_SPECIFIKACIJA_STAMPA_LASER(printing::PagePrinter& printer, const std::string& table, double row,
                                         const PageBreak& page_break);
double _VALUTA_SPECIFIKACIJA_STAMPA_LASER(printing::PagePrinter& printer, const std::string& table, double row,
                                          const PageBreak& page_break);

}  // namespace package
