// Tests only: where the printed documents put their values, as a reader
// measures them on the page. Columns of the 80-column page grid (the page
// printer's: column c lies c cell widths right of the left margin, on a
// portrait or a landscape page alike).
//
// Each column is a box from `left` to `right`; a value stands inside it,
// its ink against the side it is aligned to (`at`, the column the printer
// was given). These are the facts of the printed forms written down once,
// by hand: a check reads them from here, never from the code that prints.
#pragma once

#include <array>
#include <string_view>

namespace testkit::pages::columns {

enum class Align { Left, Right };

struct Column {
  std::string_view name;
  double left, right;  // the box
  Align align;
  double at;  // the aligned edge
};

constexpr Column left_column(std::string_view name, double left, double right) {
  return {name, left, right, Align::Left, left};
}
constexpr Column right_column(std::string_view name, double left, double right) {
  return {name, left, right, Align::Right, right};
}

// Laser invoices: the item rows of the short form (MALA, VELIKA,
// MEMORANDUM, VOZILA) and of the long form (DUGACKA, DUGACKALANDSCAPE).
inline constexpr std::array kLaserShortRow = {
    left_column("number", 4, 8),         left_column("code", 8, 15),       left_column("name", 15, 42.5),
    right_column("quantity", 42.5, 52),  right_column("price", 52, 65),    right_column("value", 65, 78),
};
inline constexpr std::array kLaserLongRow = {
    left_column("number", 4, 8),          left_column("code", 8, 15),        left_column("name", 15, 35.5),
    right_column("quantity", 35.5, 44),   right_column("net price", 44, 54), right_column("rate", 54, 58),
    right_column("price", 58, 68),      right_column("value", 68, 78),
};
// The totals line (UKUPNO) under the item rows: its amount in the value
// column of the form.
inline constexpr Column kLaserTotalCaption = left_column("caption", 15, 44);
// A VAT row ("Stopa 20 %") and a currency line ("Iznos u valuti EUR po
// kursu ...") of the laser footer.
inline constexpr std::array kLaserVatRow = {
    left_column("rate", 6, 30),
    right_column("base", 30, 44),
    right_column("VAT", 44, 58),
    right_column("total", 58, 72),
};
inline constexpr std::array kLaserCurrencyLine = {
    left_column("caption", 4, 44),
    right_column("amount", 44, 72),
};
// The grand total, in its frame from column 56 to 78.
inline constexpr Column kLaserGrandTotal = right_column("grand total", 56, 77.3);

// The report-engine invoice (retail and wholesale templates): item rows
// and VAT summary rows.
inline constexpr std::array kEngineInvoiceRow = {
    left_column("label", 3, 22.5),       left_column("name", 23, 41),       left_column("unit", 41.5, 44),
    right_column("quantity", 44, 50),    right_column("price", 50, 58.5),   right_column("discount", 58.5, 63.5),
    right_column("rate", 63.5, 68),      right_column("value", 68, 77),
};
inline constexpr std::array kEngineVatRow = {
    left_column("rate", 4, 31),
    right_column("base", 31, 45),
    right_column("VAT", 45, 58),
    right_column("total", 58, 71),
};
// The totals lines: caption at 40, the amount right at 77.
inline constexpr std::array kEngineTotalLine = {
    left_column("caption", 40, 56),
    right_column("amount", 56, 77),
};

// The amount to pay, in its frame from column 40 to 78: caption at 41.
inline constexpr std::array kEngineAmountToPay = {
    left_column("caption", 41, 56),
    right_column("amount", 56, 77),
};

// The delivered-goods list (report engine): item rows and its totals.
inline constexpr std::array kDeliveredRow = {
    left_column("label", 3, 17),       left_column("name", 17, 43),      left_column("unit", 43, 46),
    right_column("quantity", 46, 53),  right_column("price", 53, 64),    right_column("value", 64, 77),
};
inline constexpr std::array kDeliveredTotalLine = {
    left_column("caption", 40, 56),
    right_column("amount", 56, 77),
};

}  // namespace testkit::pages::columns
