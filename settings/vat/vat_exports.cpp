#include "settings/vat/vat_exports.h"

#include "settings/vat/vat_check.h"
#include "settings/vat/vat_conversions.h"
#include "settings/vat/vat_dialog.h"

namespace settings::vat {

const std::vector<rt::ExportEntry>& vat_exports() {
  static const std::vector<rt::ExportEntry> entries = {
      // Rate, group and tax letter.
      {"PDV_STOPEUGRUPE", &PDV_STOPEUGRUPE, "ncc"},
      {"PDV_GRUPEUSTOPE", &PDV_GRUPEUSTOPE, "c"},
      {"SLOVO__ZA_PORESKU_GRUPU", &SLOVO__ZA_PORESKU_GRUPU, "c"},
      {"SLOVO__IZ_PORESKE_GRUPE", &SLOVO__IZ_PORESKE_GRUPE, "c"},
      {"TESTPDVGRUPA", &TESTPDVGRUPA, ""},
      {"TESTPDVSTOPA", &TESTPDVSTOPA, ""},
      // The device's VAT programming data.
      {"PDV_STOPE_GRUPE_KONTROLA", &PDV_STOPE_GRUPE_KONTROLA, ""},
      // The VAT groups dialog and its buttons.
      {"PDV_STOPE_GRUPE", &PDV_STOPE_GRUPE, ""},
      {"OVLAS", &OVLAS, ""},
      {"HELLP", &HELLP, ""},
  };
  return entries;
}

}  // namespace settings::vat
