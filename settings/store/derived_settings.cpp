/*
 * Maps KASA.INI option texts to the register's short codes, and device names and codes to device
 * digits and receipt widths, all read from kDeviceModels; the width lists are rebuilt from that
 * table each time a code that is no model's is looked up.
 */
#include "settings/store/derived_settings.h"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/xbase_text.h"

namespace settings::store {

namespace {

constexpr int kOtherReceiptWidth = 30;

constexpr bool listed_widths_in_pick_list() {
  for (const DeviceModel& d : kDeviceModels)
    if (d.in_width_lists && d.pick_position == 0) return false;
  return true;
}
// width_lists walks pick places only, so this check keeps a listed model from dropping out of the
// lists unnoticed.
static_assert(listed_widths_in_pick_list(), "a model of a width list needs a place in the pick list");

// The listed models of one width, their codes comma-separated in the serial
// pick list's order.
struct WidthList {
  int width;
  std::string codes;
};

// The register's width lists, in the order their first model takes in the
// pick list: "FP550,GP550,FP600" 30, "GP350,GP100" 20, "POSM,POST" 40.
std::vector<WidthList> width_lists() {
  std::vector<WidthList> lists;
  // The outer loop orders the lists by pick place: FP550 at place 1 opens the 30 list, GP350 at 3
  // opens the 20 list, POSM at 8 opens the 40 list, and FP600 at place 5 joins the 30 list after
  // GP550.
  for (int place = 1; place <= places_taken<&DeviceModel::pick_position>(); ++place)
    for (const DeviceModel& d : kDeviceModels) {
      if (d.pick_position != place || !d.in_width_lists) continue;
      auto same_width = [&d](const WidthList& w) { return w.width == d.receipt_columns; };
      auto list = std::find_if(lists.begin(), lists.end(), same_width);
      if (list == lists.end()) {
        lists.push_back({d.receipt_columns, d.code});
      } else {
        list->codes += "," + std::string(d.code);
      }
    }
  return lists;
}

}  // namespace

std::string device_digit(std::string_view display_name) {
  for (size_t i = 0; i < kDeviceCount; ++i)
    if (display_name == kDeviceModels[i].name) return std::to_string(i);
  return "0";
}

int receipt_line_width(std::string_view device_code) {
  if (const DeviceModel* d = find_device_model(device_code)) return d->receipt_columns;
  for (const WidthList& w : width_lists())
    if (rt::contained_in(device_code, w.codes)) return w.width;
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
  // Only the first character counts: "3 - preskok" gives 3, while "x3" or a blank text gives 0.
  d.Preskok_redova = (first >= '0' && first <= '9') ? first - '0' : 0;
  d.FiokaPin = rt::left(t.cFiokaPin, 1);
  d.TipStampe = t.cTipStampe == "40 znakova CONDENSED za EPSON TM" ? "1" : "2";
  d.TipRacuna = t.cTipRacuna == "jedna roba JEDAN RED za EPSON TM" ? "1" : "2";
  return d;
}

}  // namespace settings::store
