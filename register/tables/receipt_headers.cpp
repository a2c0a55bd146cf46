/*
 * Defines the 36-field receipt-header layout and the two operations on its table. KASABLOK creates
 * the file named by the KASA_BLOK variable from that layout. KASABLOK_NTX builds the single
 * document-number index planned by receipt_header_indexes. Both names are read from the variables
 * each time a function runs, so they must be set before either is called.
 */
#include "register/tables/receipt_headers.h"

#include "register/tables/table_ops.h"

namespace mostran::db {

const std::vector<::tables::FieldInfo>& block_header_record() {
  // Built once on the first call and returned by reference; the order here is the field order
  // written to disk.
  static const std::vector<::tables::FieldInfo> fields = {
      {"BRJ0_", 'C', 12, 0},    {"DAT0_", 'D', 8, 0},     {"BRJ1_", 'C', 12, 0},     {"DAT1_", 'D', 8, 0},
      {"VAL1_", 'D', 8, 0},     {"DOBS_", 'C', 4, 0},     {"DOBO_", 'C', 1, 0},      {"DOBN_", 'C', 40, 0},
      {"DOBE_", 'C', 40, 0},    {"MBR_", 'C', 30, 0},     {"MAGS_", 'C', 2, 0},      {"MAGN_", 'C', 25, 0},
      {"OPST_", 'C', 2, 0},     {"ZNAK_", 'C', 1, 0},     {"FLAG_", 'C', 1, 0},      {"STAT_", 'C', 1, 0},
      {"DKUR_", 'N', 13, 2},    {"ZBIR_", 'N', 15, 2},    {"ADRESA_", 'C', 30, 0},   {"MESTO_", 'C', 30, 0},
      {"PIB_", 'C', 30, 0},     {"OBNAZIV_", 'C', 30, 0}, {"OBADRESA_", 'C', 30, 0}, {"OBMESTO_", 'C', 30, 0},
      {"OBPROD1_", 'C', 30, 0}, {"OBPROD2_", 'C', 30, 0}, {"OBKUP1_", 'C', 30, 0},   {"OBKUP2_", 'C', 30, 0},
      {"DOBI_", 'C', 4, 0},     {"DOBM_", 'C', 40, 0},    {"DOBU_", 'C', 40, 0},     {"DOBMES_", 'C', 40, 0},
      {"DOBADR_", 'C', 40, 0},  {"DOBTEL_", 'C', 40, 0},  {"DOBPIB_", 'C', 40, 0},   {"DOBMBR_", 'C', 40, 0},
  };
  return fields;
}

rt::Value KASABLOK(const rt::Args&) {
  (void)create_table(name_from("KASA_BLOK"), block_header_record());  // no result to give; the box said it
  return {};
}

BuildPlan receipt_header_indexes() {
  return {.table = name_from("KASA_BLOK"), .indexes = {{name_from("KASA_BLOK_BROJ"), "BRJ0_"}}};
}

// build_indexes gives true or false; the failure is kept for last_build_failure, not shown here.
rt::Value KASABLOK_NTX(const rt::Args&) { return build_indexes(receipt_header_indexes()); }

}  // namespace mostran::db
