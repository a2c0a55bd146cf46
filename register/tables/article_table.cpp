/*
 * Wraps the package's article record and index list in the register's table operations. Every file
 * name is read from the table-name variables at call time, so the creator and the plan follow
 * whatever SPISAK_ROBE and its index variables hold when they are called.
 */
#include "register/tables/article_table.h"

#include "platform/package/article_record.h"
#include "register/tables/table_ops.h"

namespace mostran::db {

const std::vector<::tables::FieldInfo>& article_record() { return package::article_record(); }

rt::Value ROBA(const rt::Args&) {
  (void)create_table(name_from("SPISAK_ROBE"), article_record());  // no result to give; the box said it
  return {};
}

BuildPlan article_indexes() {
  std::vector<IndexSpec> indexes;
  for (const ArticleIndexName& n : kArticleIndexNames) indexes.push_back({name_from(n.var), n.index.key});
  return {.table = name_from("SPISAK_ROBE"),
          .indexes = std::move(indexes),
          .purge = field_is_one_of("ROBS_", {"BRISI", "*****", "     "})};
}

rt::Value ROBA_NTX(const rt::Args&) { return build_indexes(article_indexes()); }

}  // namespace mostran::db
