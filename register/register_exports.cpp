#include "register/register_exports.h"

#include "register/database_check.h"
#include "register/database_forming.h"
#include "register/table_names.h"
#include "register/tables/article_table.h"
#include "register/tables/customer_tables.h"
#include "register/tables/item_tables.h"
#include "register/tables/period_deletion.h"
#include "register/tables/receipt_headers.h"

namespace mostran {

const std::vector<rt::ExportEntry>& register_exports() {
  static const std::vector<rt::ExportEntry> entries = {
      // Table names and the database at start-up and set-up.
      {"KASA_DBF_NAZIV", &KASA_DBF_NAZIV, ""},
      {"KASA", &KASA, ""},
      {"KASA_DBF", &KASA_DBF, ""},
      {"KOREKCIJA_KASA_BLOK", &KOREKCIJA_KASA_BLOK, ""},
      {"KASA_NTX1", &KASA_NTX1, ""},
      {"KASA_NTX", &KASA_NTX, ""},
      {"FORMIRAJ_DEFAULT_DBF_NTX_KASE", &FORMIRAJ_DEFAULT_DBF_NTX_KASE, ""},
      {"FORMIRAJ_DBF_NTX_KASE", &FORMIRAJ_DBF_NTX_KASE, ""},
      // Table creators and index builders.
      {"KASASTAV", &db::KASASTAV, ""},
      {"KASADEL", &db::KASADEL, ""},
      {"KASABON", &db::KASABON, ""},
      {"KASASTAV_NTX", &db::KASASTAV_NTX, ""},
      {"KASADEL_NTX", &db::KASADEL_NTX, ""},
      {"KASABLOK", &db::KASABLOK, ""},
      {"KASABLOK_NTX", &db::KASABLOK_NTX, ""},
      {"ROBA", &db::ROBA, ""},
      {"ROBA_NTX", &db::ROBA_NTX, ""},
      {"KUP", &db::KUP, ""},
      {"KUPCI", &db::KUPCI, ""},
      {"KUPCIOS", &db::KUPCIOS, ""},
      {"KUP_NTX", &db::KUP_NTX, ""},
      {"KUPCI_NTX", &db::KUPCI_NTX, ""},
      {"KUPCIOS_NTX", &db::KUPCIOS_NTX, ""},
      // Period deletion.
      {"KASA_BRISANJE_PERIODA", &db::KASA_BRISANJE_PERIODA, "dd"},
      {"KASA_BRISANJE_PERIODA_NEFISKALNI", &db::KASA_BRISANJE_PERIODA_NEFISKALNI, "dd"},
  };
  return entries;
}

}  // namespace mostran
