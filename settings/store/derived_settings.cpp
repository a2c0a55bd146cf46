#include "settings/store/derived_settings.h"

#include <iterator>

#include "runtime/xbase_text.h"

namespace settings::store {

namespace {

struct WidthList {
  const char* codes;
  int width;
};

constexpr WidthList kReceiptWidths[] = {
    {"FP550,GP550,FP600", 30},
    {"GP350,GP100", 20},
    {"POSM,POST", 40},
};
constexpr int kOtherReceiptWidth = 30;

}  // namespace

std::string device_digit(std::string_view display_name) {
  for (size_t i = 0; i < std::size(kDeviceNames); ++i)
    if (display_name == kDeviceNames[i].name) return std::to_string(i);
  return "0";
}

int receipt_line_width(std::string_view device_code) {
  for (const WidthList& w : kReceiptWidths)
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
  d.Preskok_redova = (first >= '0' && first <= '9') ? first - '0' : 0;
  d.FiokaPin = rt::left(t.cFiokaPin, 1);
  d.TipStampe = t.cTipStampe == "40 znakova CONDENSED za EPSON TM" ? "1" : "2";
  d.TipRacuna = t.cTipRacuna == "jedna roba JEDAN RED za EPSON TM" ? "1" : "2";
  return d;
}

}  // namespace settings::store
