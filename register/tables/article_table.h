// The store's article table KROBA_ (25-field article record) and its four
// indexes: code ROBS_, name ROBN_, bar code ROBK_, catalogue number DOBK_.
// Names come from SPISAK_ROBE and its index variables.
//
// A row whose ROBS_ is "BRISI", "*****" or five blanks is marked for
// removal and goes at the next index build.
#pragma once

#include <vector>

#include "platform/package/article_record.h"
#include "platform/tables/dbf/field.h"
#include "register/tables/table_ops.h"
#include "runtime/value.h"

namespace mostran::db {

// The variables naming the four index files (register/table_names.h), each
// with its index of the package's list.
struct ArticleIndexName {
  const char* var;
  package::ArticleIndex index;
};
inline constexpr ArticleIndexName kArticleIndexNames[] = {
    {"SPISAK_ROBE_SIFRA", package::kArticleIndexes[0]},
    {"SPISAK_ROBE_NAZIV", package::kArticleIndexes[1]},
    {"SPISAK_ROBE_BARCOD", package::kArticleIndexes[2]},
    {"SPISAK_ROBE_KATBR", package::kArticleIndexes[3]},
};
static_assert(std::size(kArticleIndexNames) == std::size(package::kArticleIndexes));

// The store's article record (platform/package/article_record.h).
const std::vector<::tables::FieldInfo>& article_record();

// Creates the table named by SPISAK_ROBE new and empty (an existing file is
// replaced unless it is in use). Returns NIL.
rt::Value ROBA(const rt::Args& args);

// The store's article table (SPISAK_ROBE): rows marked for removal go, then
// its four indexes.
BuildPlan article_indexes();

// The exported builder: the plan above, a failure told in a box.
rt::Value ROBA_NTX(const rt::Args& args);

}  // namespace mostran::db
