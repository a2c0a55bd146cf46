#include "settings/store/derived_settings.h"

#include "runtime/xbase_text.h"

namespace settings::store {

namespace {

struct Device {
  const char* code;
  const char* name;
  const char* digit;
};

constexpr Device kDevices[] = {
    {"POSM", "POS printer matricni", "0"},
    {"POST", "POS printer termalni", "1"},
    {"FP550", "GALEB FP550 fiskalni printer", "2"},
    {"BINGO", "BINGO Plus fiskalna kasa", "3"},
    {"FP600", "FP600 fiskalni printer", "4"},
    {"DP35", "DP35 fiskalna kasa", "5"},
    {"DP55", "DP55 fiskalna kasa", "6"},
    {"GP550", "GP550 fiskalni printer", "7"},
    {"GP350", "GP350 fiskalna kasa", "8"},
    {"GP100", "GP100 fiskalna kasa", "9"},
};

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
  for (const Device& d : kDevices)
    if (display_name == d.name) return d.digit;
  return "0";
}

const char* device_name(std::string_view code) {
  for (const Device& d : kDevices)
    if (code == d.code) return d.name;
  return nullptr;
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
