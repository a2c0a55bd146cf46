/*
 * Builds each record layout once, on first call, in a function-local static and returns a
 * reference to it, so every caller shares the same vector for the life of the program. The
 * invoice-item and document-list layouts are both derived from item_record(), so a change there
 * carries into both. The invoice items copy all 44 fields and append four; the list keeps a subset
 * and appends three.
 */
#include "platform/package/document_records.h"

#include <algorithm>
#include <string_view>

namespace package {

// Field order here is the table's column order. The invoice layout depends on it, because it keeps
// these 44 as its first fields.
const std::vector<tables::FieldInfo>& item_record() {
  static const std::vector<tables::FieldInfo> fields = {
      {"BRJ0_", 'C', 12, 0},     {"DAT0_", 'D', 8, 0},      {"BRJ1_", 'C', 12, 0},     {"DAT1_", 'D', 8, 0},
      {"VAL1_", 'D', 8, 0},      {"DOBS_", 'C', 4, 0},      {"DOBO_", 'C', 1, 0},      {"MAGS_", 'C', 2, 0},
      {"OPST_", 'C', 2, 0},      {"ZNAK_", 'C', 1, 0},      {"FLAG_", 'C', 1, 0},      {"STAT_", 'C', 1, 0},
      {"GRUP_", 'C', 2, 0},      {"ROBS_", 'C', 5, 0},      {"ROBN_", 'C', 25, 0},     {"MERA_", 'C', 3, 0},
      {"KOLI_", 'N', 13, 3},     {"CENA_FBR_", 'N', 13, 2}, {"VRED_FBR_", 'N', 15, 2}, {"RABP_", 'N', 5, 1},
      {"RABD_", 'N', 15, 2},     {"CENA_FAK_", 'N', 13, 2}, {"VRED_FAK_", 'N', 15, 2}, {"EXTP_", 'N', 5, 1},
      {"EXTD_", 'N', 15, 2},     {"INTP_", 'N', 5, 1},      {"INTD_", 'N', 15, 2},     {"CENA_NAB_", 'N', 13, 2},
      {"VRED_NAB_", 'N', 15, 2}, {"RUCP_", 'N', 13, 4},     {"RUCD_", 'N', 15, 2},     {"CENA_VPR_", 'N', 13, 2},
      {"VRED_VPR_", 'N', 15, 2}, {"TARI_", 'C', 1, 0},      {"PPUP_", 'N', 5, 1},      {"PPAP_", 'N', 10, 2},
      {"PPUD_", 'N', 15, 2},     {"PPZD_", 'N', 15, 2},     {"PPOD_", 'N', 15, 2},     {"CENA_MPR_", 'N', 13, 2},
      {"VRED_MPR_", 'N', 15, 2}, {"DKUR_", 'N', 13, 2},     {"CENA_DEV_", 'N', 13, 2}, {"KIVO_", 'N', 7, 0},
  };
  return fields;
}

const std::vector<tables::FieldInfo>& invoice_item_record() {
  // The lambda runs once. Its copy keeps item_record()'s order, so positions 0-43 match that
  // record and the four additions sit at 44-47.
  static const std::vector<tables::FieldInfo> fields = [] {
    std::vector<tables::FieldInfo> f = item_record();
    f.push_back({"ROBK_", 'C', 25, 0});
    f.push_back({"DOBK_", 'C', 25, 0});
    f.push_back({"VEZA_", 'C', 25, 0});
    f.push_back({"DISPLAY_", 'C', 35, 0});
    return f;
  }();
  return fields;
}

const std::vector<tables::FieldInfo>& document_list_record() {
  static const std::vector<tables::FieldInfo> fields = [] {
    // Filtering item_record() keeps that record's order and widths for these 13 names, whatever
    // order this array lists them in. A name not found there would simply drop out.
    static constexpr std::string_view kPerDocument[] = {"BRJ0_", "DAT0_", "BRJ1_", "DAT1_", "VAL1_", "DOBS_", "DOBO_",
                                                        "MAGS_", "OPST_", "ZNAK_", "FLAG_", "STAT_", "DKUR_"};
    std::vector<tables::FieldInfo> f;
    for (const tables::FieldInfo& field : item_record())
      if (std::find(std::begin(kPerDocument), std::end(kPerDocument), field.name) != std::end(kPerDocument))
        f.push_back(field);
    // These are appended after the 13 kept fields, giving 16 in all.
    f.push_back({"DOBN_", 'C', 40, 0});
    f.push_back({"MAGN_", 'C', 30, 0});
    f.push_back({"ZBIR_", 'N', 15, 2});
    return f;
  }();
  return fields;
}

}  // namespace package
