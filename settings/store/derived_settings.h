// The short codes the register works with, derived from the long option texts
// of KASA.INI. Pure: texts in, codes out.
//
// Every option is an exact comparison with one text (same length, same case);
// any other text, the empty one included, selects the other value. So a
// KASA.INI written by hand with a stray blank or capital switches the option,
// which is how the register has always read these keys.
#pragma once

#include <string>
#include <string_view>

#include "settings/store/device_models.h"

namespace settings::store {

// The option texts as read from KASA.INI.
struct OptionTexts {
  std::string cModFP;
  std::string cModZaliha;
  std::string cRadSaRacunom;
  std::string cRadSaKupcima;
  std::string cModRada;
  std::string cUpis_Kolicine;
  std::string cFiskalni_Printer;
  std::string cPreskok_Redova;
  std::string cFiokaPin;
  std::string cTipStampe;
  std::string cTipRacuna;
};

struct DerivedSettings {
  int ModFP = 1;                       // 1 sale from the computer, 2 from the device's memory
  int ModZaliha = 0;                   // 0 sale without stock allowed, 1 forbidden
  int Radsaracunom = 0;                // 0 customer bill off, 1 on
  int Radsakupcima = 0;                // 0 customer records off, 1 on
  int Upis_Kolicine = 1;               // 1 quantity asked after a scan, 0 not
  std::string ModRada = "1";           // "1" shop, "2" restaurant
  std::string Fiskalni_Printer = "0";  // device digit "0".."9"
  int Preskok_redova = 0;              // lines the POS printer skips
  std::string FiokaPin = "5";          // cash-drawer pin digit
  std::string TipStampe = "1";         // POS print type "1" or "2"
  std::string TipRacuna = "1";         // receipt layout "1" or "2"
};

DerivedSettings derive_settings(const OptionTexts& texts);

// The device digit of a device display name; "0" for any other text.
std::string device_digit(std::string_view display_name);

// Characters in one line of a non-fiscal receipt for a device code: the
// model's receipt columns. Any other code is searched for inside the
// register's width lists (the listed models' codes of one width), so a part
// of a code matches too ("P35" is GP350's 20); the empty code and a code in
// no list get 30.
int receipt_line_width(std::string_view device_code);

}  // namespace settings::store
