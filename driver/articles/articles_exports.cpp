#include "driver/articles/articles_exports.h"

#include "driver/articles/article_reading.h"
#include "driver/articles/bulk_deletion.h"
#include "driver/articles/bulk_programming.h"
#include "driver/articles/device_reading.h"
#include "driver/articles/operator_commands.h"
#include "driver/articles/single_article.h"
#include "driver/articles/work_list.h"
#include "driver/articles/work_list_printouts.h"
#include "driver/articles/work_list_transfers.h"
#include "driver/export_entry.h"

namespace driver::articles {

const std::vector<rt::ExportEntry>& articles_exports() {
  static const std::vector<rt::ExportEntry> entries = {
      // Operators
      KASA_EXPORT(FP550_OPERATER_PASSWORD, "ccc"),
      KASA_EXPORT(FP550_OPERATER_NAME, "ccc"),
      KASA_EXPORT(FP550_IZVESTAJ_PO_OPERATERIMA, ""),
      KASA_EXPORT(FP550_OPERATER_NULIRANJE, "cc"),
      KASA_EXPORT(FP550_OPERATER_IZVESTAJ, "c"),
      KASA_EXPORT(FP550_OPERATER_IZVESTAJ_MSG, "x"),
      KASA_EXPORT(FP550_OPERATER_PASSWORD_TEST, ""),
      KASA_EXPORT(FP550_OPERATER_NAME_TEST, ""),
      KASA_EXPORT(FP550_OPERATER_IZVESTAJ_TEST, ""),
      // Reading articles
      KASA_EXPORT(FP550_ART_SLOBODAN, ""),
      KASA_EXPORT(FP550_ART_OCITAJ, "c"),
      KASA_EXPORT(FP550_ART_PODACI, "c"),
      KASA_EXPORT(DP35_ART_PODACI, "c"),
      KASA_EXPORT(ART_PODACI, "c"),
      KASA_EXPORT(FP550_ART_OCITAJ_MSG, "c"),
      KASA_EXPORT(FP550_ART_IZBROJI_TEST, ""),
      KASA_EXPORT(FP550_ART_SLOBODAN_TEST, ""),
      KASA_EXPORT(FP550_ART_OCITAJ_TEST, ""),
      // One article
      KASA_EXPORT(FP550_ART_OBRISI, "c"),
      KASA_EXPORT(GRESKA_BRISANJA, "lc"),
      KASA_EXPORT(GRESKA_UPISA, "lc"),
      KASA_EXPORT(FP550_ART_OBRISI_TEST, ""),
      KASA_EXPORT(FP550_ART_CENA_TEST, ""),
      KASA_EXPORT(FP550_ART_UPISI_TEST, ""),
      // The work list and reading the device into it
      KASA_EXPORT(ARTIKLI_CREATE, "c"),
      KASA_EXPORT(FP550_ART_OCITAJ_FIRST_NEXT, "n"),
      KASA_EXPORT(C__ZAPISI, "a"),
      KASA_EXPORT(FP550_ART_READ_ALL, ""),
      KASA_EXPORT(RADNU_LISTU_NAPRAVI_FP, ""),
      // Printouts and demo lists
      KASA_EXPORT(ARTIKLI_PRINT, "cnl"),
      KASA_EXPORT(RADNU_LISTU_STAMPAJ, ""),
      KASA_EXPORT(RADNU_LISTU_ARTIKALA_VIDI, ""),
      KASA_EXPORT(TEST_SPISAK_ARTIKALA_NAPRAVI, ""),
      KASA_EXPORT(TEST_SPISAK_ARTIKALA_PROMENI_CENE, ""),
      // The list's store side
      KASA_EXPORT(RADNU_LISTU_NAPRAVI_KA, ""),
      KASA_EXPORT(RADNU_LISTU_UPISI_KA, ""),
      KASA_EXPORT(RADNU_LISTU_BRISI, ""),
      KASA_EXPORT(RADNU_LISTU_HELP, ""),
      // Writing the list into the device
      KASA_EXPORT(FP550_ART_WRITE_ALL, ""),
      KASA_EXPORT(FP550_ART_WRITE_LISTA, ""),
      KASA_EXPORT(FP550_ART_WRITE_PRICE, ""),
      KASA_EXPORT(RADNU_LISTU_UPISI_FP, ""),
      // Deleting articles in bulk
      KASA_EXPORT(FP550_ART_DELETE_ALL, ""),
      KASA_EXPORT(FP550_ART_DELETE_LISTA, ""),
      KASA_EXPORT(FP550_ART_DELETE_ALL_A, ""),
      KASA_EXPORT(GP550_ART_DELETE_ALL, ""),
  };
  return entries;
}

#undef KASA_EXPORT

}  // namespace driver::articles
