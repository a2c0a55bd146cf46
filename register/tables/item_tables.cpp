#include "register/tables/item_tables.h"

#include "register/tables/table_ops.h"

namespace mostran::db {

const std::vector<::tables::FieldInfo>& item_record() {
  static const std::vector<::tables::FieldInfo> fields = {
      {"BRJ0_", 'C', 12, 0},     {"DAT0_", 'D', 8, 0},      {"BRJ1_", 'C', 12, 0},
      {"DAT1_", 'D', 8, 0},      {"VAL1_", 'D', 8, 0},      {"DOBS_", 'C', 4, 0},
      {"DOBO_", 'C', 1, 0},      {"MAGS_", 'C', 2, 0},      {"OPST_", 'C', 2, 0},
      {"ZNAK_", 'C', 1, 0},      {"FLAG_", 'C', 1, 0},      {"STAT_", 'C', 1, 0},
      {"GRUP_", 'C', 2, 0},      {"ROBS_", 'C', 5, 0},      {"ROBN_", 'C', 25, 0},
      {"MERA_", 'C', 3, 0},      {"KOLI_", 'N', 13, 3},     {"CENA_FBR_", 'N', 13, 2},
      {"VRED_FBR_", 'N', 15, 2}, {"RABP_", 'N', 5, 1},      {"RABD_", 'N', 15, 2},
      {"CENA_FAK_", 'N', 13, 2}, {"VRED_FAK_", 'N', 15, 2}, {"EXTP_", 'N', 5, 1},
      {"EXTD_", 'N', 15, 2},     {"INTP_", 'N', 5, 1},      {"INTD_", 'N', 15, 2},
      {"CENA_NAB_", 'N', 13, 2}, {"VRED_NAB_", 'N', 15, 2}, {"RUCP_", 'N', 13, 4},
      {"RUCD_", 'N', 15, 2},     {"CENA_VPR_", 'N', 13, 2}, {"VRED_VPR_", 'N', 15, 2},
      {"TARI_", 'C', 1, 0},      {"PPUP_", 'N', 5, 1},      {"PPAP_", 'N', 10, 2},
      {"PPUD_", 'N', 15, 2},     {"PPZD_", 'N', 15, 2},     {"PPOD_", 'N', 15, 2},
      {"CENA_MPR_", 'N', 13, 2}, {"VRED_MPR_", 'N', 15, 2}, {"DKUR_", 'N', 13, 2},
      {"CENA_DEV_", 'N', 13, 2}, {"KIVO_", 'N', 7, 0},
  };
  return fields;
}

namespace {

// The two indexes of an item table, by document number and by date.
bool index_item_table(const char* table_var, const char* by_number_var, const char* by_date_var) {
  return build_indexes({.table = name_from(table_var),
                        .indexes = {{name_from(by_number_var), "BRJ0_"}, {name_from(by_date_var), "DAT0_"}}});
}

}  // namespace

rt::Value KASASTAV(const rt::Args&) {
  create_table(name_from("KASA_STAV"), item_record());
  return {};
}

rt::Value KASADEL(const rt::Args&) {
  create_table(name_from("KASA_DEL"), item_record());
  return {};
}

rt::Value KASABON(const rt::Args&) {
  create_table(name_from("KASA_BON"), item_record());
  return {};
}

rt::Value KASASTAV_NTX(const rt::Args&) {
  return index_item_table("KASA_STAV", "KASA_STAV_BROJ", "KASA_STAV_DATUM");
}

rt::Value KASADEL_NTX(const rt::Args&) { return index_item_table("KASA_DEL", "KASA_DEL_BROJ", "KASA_DEL_DATUM"); }

}  // namespace mostran::db
