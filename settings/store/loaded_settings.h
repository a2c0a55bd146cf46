// The settings of KASA.INI as one load reads them: the texts and numbers of
// the file and the codes derived from them. The loader publishes each member
// as the named variable of the same name.
#pragma once

#include <string>

#include "settings/store/derived_settings.h"

namespace settings::store {

struct LoadedSettings {
  std::string cFiskalni_Printer;
  std::string fp;
  std::string cLokacija_Prijema;
  std::string cLokacija_Slanja;
  std::string cObjekat_Kase;
  std::string cBroj_Kase;
  OptionTexts options;  // cModFP ... cTipRacuna (cFiskalni_Printer repeated there)
  std::string cStampaRacunaKupcu;
  std::string FISKALNI_PRINTER_DISPLAY;
  std::string fpdisplay;
  std::string FISKALNI_PRINTER_DISPLAY_ZBIR;
  std::string fpdisplayZbir;
  int datum_rada_kase_auto = 0;
  int datum_rada_kase = 0;
  bool fiskalni_printer_dialog = false;
  DerivedSettings derived;
};

}  // namespace settings::store
