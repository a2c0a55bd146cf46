/*
 * article_record gives the fixed layout of 25 fields, built once on the first call and shared by
 * every later one. The file helpers join "KROBA_" with the store code, plus an index suffix for
 * the index files: store "01" gives KROBA_01.DBF and KROBA_01_S.NTX.
 */
#include "platform/package/article_record.h"

namespace package {

const std::vector<tables::FieldInfo>& article_record() {
  // Each entry is name, type letter, width and decimals; the order is part of the layout, because
  // records move between tables by position.
  static const std::vector<tables::FieldInfo> fields = {
      {"GRUP_", 'C', 2, 0},      {"ROBS_", 'C', 5, 0},      {"ROBN_", 'C', 25, 0},     {"ROBK_", 'C', 25, 0},
      {"MERA_", 'C', 3, 0},      {"TARI_", 'C', 1, 0},      {"PPUP_", 'N', 5, 1},      {"PPAP_", 'N', 10, 2},
      {"CENA_FAK_", 'N', 13, 2}, {"CENA_NAB_", 'N', 13, 2}, {"CENA_VPR_", 'N', 13, 2}, {"CENA_MPR_", 'N', 13, 2},
      {"CENA_DEV_", 'N', 13, 2}, {"ZALI_", 'N', 15, 3},     {"DAT0_", 'D', 8, 0},      {"MAGS_", 'C', 2, 0},
      {"ZNAK_", 'C', 1, 0},      {"FLAG_", 'C', 1, 0},      {"STAT_", 'C', 1, 0},      {"CENA_PRO_", 'N', 13, 3},
      {"OSNO_AKC_", 'N', 13, 3}, {"ROK_", 'N', 3, 0},       {"DOBS_", 'C', 4, 0},      {"DOBK_", 'C', 25, 0},
      {"VEZA_", 'C', 15, 0},
  };
  return fields;
}

std::string article_table_file(std::string_view store) { return "KROBA_" + std::string(store) + ".DBF"; }

std::string article_index_file(std::string_view store, const ArticleIndex& index) {
  return "KROBA_" + std::string(store) + index.suffix + ".NTX";
}

}  // namespace package
