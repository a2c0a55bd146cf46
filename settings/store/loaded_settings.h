// The settings of KASA.INI as one load reads them: the texts and numbers of
// the file and the codes derived from them. Each key the table of keys
// (kasa_ini_keys.h) marks as loaded lands in the member its row names and is
// published as the named variable the row names; fpdisplay, fpdisplayZbir
// and the derived codes are published beside them.
#pragma once

#include <string>

#include "settings/store/derived_settings.h"

namespace settings::store {

// The option texts (cModFP ... cTipRacuna, cFiskalni_Printer) are the base.
struct LoadedSettings : OptionTexts {
  std::string fp;
  std::string cLokacija_Prijema;
  std::string cLokacija_Slanja;
  std::string cObjekat_Kase;
  std::string cBroj_Kase;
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
