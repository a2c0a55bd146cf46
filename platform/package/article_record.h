// The record layout of the store's article table (KROBA_nn), the package's
// own: 25 fields in a fixed order. The register creates its article table
// with it and the driver its ARTIKLI work list, so that records move between
// the two by position.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/tables/dbf/field.h"

namespace package {

const std::vector<tables::FieldInfo>& article_record();

// The article table's four indexes, in the order they are built and opened:
// by code, name, bar code and catalogue number. Store nn's index files are
// KROBA_nn + suffix + ".NTX".
struct ArticleIndex {
  const char* suffix;
  const char* key;
};
inline constexpr ArticleIndex kArticleIndexes[] = {{"_S", "ROBS_"}, {"_N", "ROBN_"}, {"_B", "ROBK_"}, {"_K", "DOBK_"}};

// "KROBA_" + store + ".DBF", and the file of one of its indexes.
std::string article_table_file(std::string_view store);
std::string article_index_file(std::string_view store, const ArticleIndex& index);

}  // namespace package
