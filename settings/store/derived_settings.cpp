#include "settings/store/derived_settings.h"

#include <string>

#include "runtime/xbase_text.h"

namespace settings::store {

namespace {

struct WidthList {
  ReceiptLines lines;
  int width;
};

// Searched in this order.
constexpr WidthList kReceiptWidths[] = {
    {ReceiptLines::Wide30, 30},
    {ReceiptLines::Narrow20, 20},
    {ReceiptLines::Pos40, 40},
};
constexpr int kOtherReceiptWidth = 30;

constexpr bool listed_widths_in_pick_list() {
  for (const DeviceModel& d : kDeviceModels)
    if (d.receipt_lines != ReceiptLines::Unlisted && d.pick_position == 0) return false;
  return true;
}
static_assert(listed_widths_in_pick_list(), "a model of a width list needs a place in the pick list");

// The codes of one width list, comma-separated in the serial pick list's
// order (which gives "FP550,GP550,FP600", "GP350,GP100", "POSM,POST").
std::string width_list_codes(ReceiptLines lines) {
  std::string codes;
  for (int place = 1; place <= places_taken<&DeviceModel::pick_position>(); ++place)
    for (const DeviceModel& d : kDeviceModels)
      if (d.pick_position == place && d.receipt_lines == lines) codes += (codes.empty() ? "" : ",") + std::string(d.code);
  return codes;
}

}  // namespace

std::string device_digit(std::string_view display_name) {
  for (size_t i = 0; i < kDeviceCount; ++i)
    if (display_name == kDeviceModels[i].name) return std::to_string(i);
  return "0";
}

int receipt_line_width(std::string_view device_code) {
  for (const WidthList& w : kReceiptWidths)
    if (rt::contained_in(device_code, width_list_codes(w.lines))) return w.width;
  return kOtherReceiptWidth;
}

DerivedSettings derive_settings(const OptionTexts& t) {
  DerivedSettings d;
  d.ModFP = t.cModFP == "prodaja iz racunara" ? 1 : 2;
  d.ModZaliha = t.cModZaliha == "dozvola prodaje robe bez zaliha" ? 0 : 1;
  d.Radsaracunom = t.cRadSaRacunom == "rad sa racunom kupca iskljucen" ? 0 : 1;
  d.Radsakupcima = t.cRadSaKupcima == "rad sa kupcima iskljucen" ? 0 : 1;
  d.Upis_Kolicine = t.cUpis_Kolicine == "ima upisa kolicine posle skenera" ? 1 : 0;
  d.ModRada = t.cModRada == "trgovacki mod rada" ? "1" : "2";
  d.Fiskalni_Printer = device_digit(t.cFiskalni_Printer);
  char first = t.cPreskok_Redova.empty() ? '\0' : t.cPreskok_Redova[0];
  d.Preskok_redova = (first >= '0' && first <= '9') ? first - '0' : 0;
  d.FiokaPin = rt::left(t.cFiokaPin, 1);
  d.TipStampe = t.cTipStampe == "40 znakova CONDENSED za EPSON TM" ? "1" : "2";
  d.TipRacuna = t.cTipRacuna == "jedna roba JEDAN RED za EPSON TM" ? "1" : "2";
  return d;
}

}  // namespace settings::store
