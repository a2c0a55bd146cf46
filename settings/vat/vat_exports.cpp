/*
 * Lists the VAT units' exported functions, each with its argument type codes, argument names and a
 * short description. The list is built once in a function-local static and returned by reference,
 * so every call gets the same vector.
 */
#include "settings/vat/vat_exports.h"

#include "settings/vat/vat_check.h"
#include "settings/vat/vat_conversions.h"
#include "settings/vat/vat_dialog.h"

namespace settings::vat {

const std::vector<rt::ExportEntry>& vat_exports() {
  // In each entry, the second string has as many characters as the third has comma-separated
  // argument names; "" goes with a function that takes no arguments.
  static const std::vector<rt::ExportEntry> entries = {
      // Rate, group and tax letter.
      KASA_EXPORT(PDV_STOPEUGRUPE, "ncc", "rate, article code, article name", "The VAT group that holds a rate"),
      KASA_EXPORT(PDV_GRUPEUSTOPE, "c", "group code", "The rate of a VAT group"),
      KASA_EXPORT(SLOVO__ZA_PORESKU_GRUPU, "c", "group code", "The device tax letter of a VAT group"),
      KASA_EXPORT(SLOVO__IZ_PORESKE_GRUPE, "c", "letter", "The VAT group of a device tax letter"),
      KASA_EXPORT(TESTPDVGRUPA, "", "", "Demo: converts VAT groups to rates"),
      KASA_EXPORT(TESTPDVSTOPA, "", "", "Demo: converts VAT rates to groups"),
      // The device's VAT programming data.
      KASA_EXPORT(PDV_STOPE_GRUPE_KONTROLA, "", "", "The device's VAT programming data from the register's VAT groups"),
      // The VAT groups dialog and its buttons.
      KASA_EXPORT(PDV_STOPE_GRUPE, "", "", "The VAT groups dialog"),
      KASA_EXPORT(OVLAS, "", "", "Unlocks or locks the VAT groups dialog for changes"),
      KASA_EXPORT(HELLP, "", "", "The help of the VAT groups dialog"),
  };
  return entries;
}

}  // namespace settings::vat
