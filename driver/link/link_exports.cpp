#include "driver/link/link_exports.h"

#include "driver/link/code_page.h"
#include "driver/link/comport_dialog.h"
#include "driver/link/comport_settings.h"
#include "driver/link/port.h"
#include "driver/link/protocol.h"
#include "driver/link/tax_letters.h"

namespace driver::link {

const std::vector<rt::ExportEntry>& link_exports() {
  static const std::vector<rt::ExportEntry> entries = {
      // Frames and answers.
      {"FP550_PROTOCOL", &FP550_PROTOCOL},
      {"N_BROJAC", &N_BROJAC},
      {"BROJBAJTOVA", &BROJBAJTOVA},
      {"CEKSUM", &CEKSUM},
      {"XXX", &XXX},
      {"FP550_ERRCOD", &FP550_ERRCOD},
      {"DATA_STATUS_ODGOVORPRINTERA", &DATA_STATUS_ODGOVORPRINTERA},
      {"DATA_ODGOVORA_PRINTERA", &DATA_ODGOVORA_PRINTERA},
      {"STATUS_ODGOVORA_PRINTERA", &STATUS_ODGOVORA_PRINTERA},
      {"FP550_ERROR", &FP550_ERROR},
      // The port.
      {"COM_PORT_OTVORI", &COM_PORT_OTVORI},
      {"COM_PORT_UKLJUCI", &COM_PORT_UKLJUCI},
      {"COM_PORT_SLANJE", &COM_PORT_SLANJE},
      {"COM_PORT_PRIJEM", &COM_PORT_PRIJEM},
      {"COM_PORT_ZATVORI", &COM_PORT_ZATVORI},
      {"OTVORIPORT", &OTVORIPORT},
      {"ZATVORIPORT", &ZATVORIPORT},
      // Device models and ComPort.INI.
      {"UCITAJPORT", &UCITAJPORT},
      {"UPISIPORT", &UPISIPORT},
      {"UPISIFP", &UPISIFP},
      {"GDE__EXE", &GDE__EXE},
      // The serial settings dialog.
      {"COMPORT_INI", &COMPORT_INI},
      {"COMB", &COMB},
      {"HHH", &HHH},
      // Code page and tax letters.
      {"CO1251", &CO1251},
      {"OC1251", &OC1251},
      {"ASC_TO_1251", &ASC_TO_1251},
      {"S1251_TO_ASC", &S1251_TO_ASC},
      {"SLOVO_ZA_PORESKU_GRUPU", &SLOVO_ZA_PORESKU_GRUPU},
      {"SLOVO_IZ_PORESKE_GRUPE", &SLOVO_IZ_PORESKE_GRUPE},
  };
  return entries;
}

}  // namespace driver::link
