#include "driver/link/link_exports.h"

#include "driver/link/code_page.h"
#include "driver/link/comport_dialog.h"
#include "driver/link/comport_settings.h"
#include "driver/link/port.h"
#include "driver/link/protocol.h"
#include "driver/link/tax_letters.h"
#include "driver/link/test_mode_boxes.h"

namespace driver::link {

const std::vector<rt::ExportEntry>& link_exports() {
  static const std::vector<rt::ExportEntry> entries = {
      // Frames and answers.
      {"FP550_PROTOCOL", &FP550_PROTOCOL, "cccl"},
      {"N_BROJAC", &N_BROJAC, ""},
      {"BROJBAJTOVA", &BROJBAJTOVA, "c"},
      {"CEKSUM", &CEKSUM, "c"},
      {"XXX", &XXX, "c"},  // the value of one hex digit; callers know it by this name
      {"FP550_ERRCOD", &FP550_ERRCOD, "ccx"},
      {"DATA_STATUS_ODGOVORPRINTERA", &DATA_STATUS_ODGOVORPRINTERA, "cx"},
      {"DATA_ODGOVORA_PRINTERA", &DATA_ODGOVORA_PRINTERA, "cx"},
      {"STATUS_ODGOVORA_PRINTERA", &STATUS_ODGOVORA_PRINTERA, "c"},
      {"FP550_ERROR", &FP550_ERROR, ""},
      // The device commands' own boxes, in test mode only.
      {"CC__GRESKA", &CC__GRESKA, "cc"},
      {"CC__PORUKA", &CC__PORUKA, "cc"},
      // The port.
      {"COM_PORT_OTVORI", &COM_PORT_OTVORI, "n"},
      {"COM_PORT_UKLJUCI", &COM_PORT_UKLJUCI, "nncnnn"},
      {"COM_PORT_SLANJE", &COM_PORT_SLANJE, "nc"},
      {"COM_PORT_PRIJEM", &COM_PORT_PRIJEM, "n"},
      {"COM_PORT_ZATVORI", &COM_PORT_ZATVORI, "n"},
      {"OTVORIPORT", &OTVORIPORT, "x"},
      {"ZATVORIPORT", &ZATVORIPORT, ""},
      // Device models and ComPort.INI.
      {"UCITAJPORT", &UCITAJPORT, ""},
      {"UPISIPORT", &UPISIPORT, "c"},
      {"UPISIFP", &UPISIFP, "c"},
      {"GDE__EXE", &GDE__EXE, ""},
      // The serial settings dialog.
      {"COMPORT_INI", &COMPORT_INI, "l"},
      {"COMB", &COMB, "nax"},
      {"HHH", &HHH, "c"},
      // Code page and tax letters.
      {"CO1251", &CO1251, "c"},
      {"OC1251", &OC1251, "c"},
      {"ASC_TO_1251", &ASC_TO_1251, "c"},
      {"S1251_TO_ASC", &S1251_TO_ASC, "c"},
      {"SLOVO_ZA_PORESKU_GRUPU", &SLOVO_ZA_PORESKU_GRUPU, "c"},
      {"SLOVO_IZ_PORESKE_GRUPE", &SLOVO_IZ_PORESKE_GRUPE, "c"},
  };
  return entries;
}

}  // namespace driver::link
