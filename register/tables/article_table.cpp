#include "register/tables/article_table.h"

#include "platform/package/article_record.h"
#include "register/tables/table_ops.h"

namespace mostran::db {

const std::vector<::tables::FieldInfo>& article_record() { return package::article_record(); }

rt::Value ROBA(const rt::Args&) {
  create_table(name_from("SPISAK_ROBE"), article_record());
  return {};
}

rt::Value ROBA_NTX(const rt::Args&) {
  return build_indexes({.table = name_from("SPISAK_ROBE"),
                        .indexes = {{name_from("SPISAK_ROBE_SIFRA"), "ROBS_"},
                                    {name_from("SPISAK_ROBE_NAZIV"), "ROBN_"},
                                    {name_from("SPISAK_ROBE_BARCOD"), "ROBK_"},
                                    {name_from("SPISAK_ROBE_KATBR"), "DOBK_"}},
                        .purge = field_is_one_of("ROBS_", {"BRISI", "*****", "     "})});
}

}  // namespace mostran::db
