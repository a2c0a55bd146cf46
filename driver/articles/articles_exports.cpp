/*
 * Gathers the article exports into one table: each KASA_EXPORT entry pairs a function from the
 * article headers included above with a string of argument type letters, the arguments' names and
 * a one-line help text. The entries run in groups from operators through reading, single articles,
 * the work list, its printouts and its store side, to programming the device and deleting in bulk.
 * An export must be declared in one of those headers before it can be listed here.
 */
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

namespace driver::articles {

// The vector is a function-local static, built once on the first call, with initialisation that
// C++11 makes thread-safe. Every call returns a const reference to that same vector, which lives
// until the program ends.
const std::vector<rt::ExportEntry>& articles_exports() {
  // In every entry the type string has one letter per name in the argument string: "ccc" against
  // three names, "lc" against two, and "" against "" for no arguments. Keep the two in step when
  // an entry changes; FP550_ART_WRITE_ALL and FP550_ART_WRITE_LISTA share one help text, so only
  // their names tell them apart.
  static const std::vector<rt::ExportEntry> entries = {
      // Operators
      KASA_EXPORT(FP550_OPERATER_PASSWORD, "ccc", "operator, old password, new password",
                  "Changes an operator's password in the device"),
      KASA_EXPORT(FP550_OPERATER_NAME, "ccc", "operator, password, name", "Sets an operator's name in the device"),
      KASA_EXPORT(FP550_IZVESTAJ_PO_OPERATERIMA, "", "", "The device prints its report by operators"),
      KASA_EXPORT(FP550_OPERATER_NULIRANJE, "cc", "operator, password", "Clears an operator's figures in the device"),
      KASA_EXPORT(FP550_OPERATER_IZVESTAJ, "c", "operator", "An operator's figures from the device"),
      KASA_EXPORT(FP550_OPERATER_IZVESTAJ_MSG, "x", "operator", "Shows an operator's figures from the device"),
      KASA_EXPORT(FP550_OPERATER_PASSWORD_TEST, "", "", "Demo: asks and changes an operator's password"),
      KASA_EXPORT(FP550_OPERATER_NAME_TEST, "", "", "Demo: asks and sets an operator's name"),
      KASA_EXPORT(FP550_OPERATER_IZVESTAJ_TEST, "", "", "Demo: asks an operator and shows the figures"),
      // Reading articles
      KASA_EXPORT(FP550_ART_SLOBODAN, "", "", "The first free article number in the device"),
      KASA_EXPORT(FP550_ART_OCITAJ, "c", "PLU code", "Reads one article from the device"),
      KASA_EXPORT(FP550_ART_PODACI, "c", "answer", "The article record of a device answer"),
      KASA_EXPORT(DP35_ART_PODACI, "c", "answer", "The article record of a device answer (the DP35 family)"),
      KASA_EXPORT(ART_PODACI, "c", "answer", "Splits a device article answer into the article variables"),
      KASA_EXPORT(FP550_ART_OCITAJ_MSG, "c", "PLU code", "Reads one article from the device and shows it"),
      KASA_EXPORT(FP550_ART_IZBROJI_TEST, "", "", "Shows the device's article counters"),
      KASA_EXPORT(FP550_ART_SLOBODAN_TEST, "", "", "Shows the first free article number"),
      KASA_EXPORT(FP550_ART_OCITAJ_TEST, "", "", "Demo: shows three articles of the device"),
      // One article
      KASA_EXPORT(FP550_ART_OBRISI, "c", "PLU code", "Deletes one article in the device"),
      KASA_EXPORT(GRESKA_BRISANJA, "lc", "outcome, PLU code", "The box that tells how an article deletion went"),
      KASA_EXPORT(GRESKA_UPISA, "lc", "outcome, PLU code", "The box that tells how an article programming went"),
      KASA_EXPORT(FP550_ART_OBRISI_TEST, "", "", "Demo: deletes an article"),
      KASA_EXPORT(FP550_ART_CENA_TEST, "", "", "Demo: changes an article's price"),
      KASA_EXPORT(FP550_ART_UPISI_TEST, "", "", "Demo: programs articles"),
      // The work list and reading the device into it
      KASA_EXPORT(ARTIKLI_CREATE, "c", "file", "Makes the work list of articles anew"),
      KASA_EXPORT(FP550_ART_OCITAJ_FIRST_NEXT, "n", "mode", "Reads the first or the next article of the device"),
      KASA_EXPORT(C__ZAPISI, "a", "record", "Appends one device article record to the work list"),
      KASA_EXPORT(FP550_ART_READ_ALL, "", "", "Reads every device article into a new work list"),
      KASA_EXPORT(RADNU_LISTU_NAPRAVI_FP, "", "", "Makes the work list from the device's articles and shows it"),
      // Printouts and demo lists
      KASA_EXPORT(ARTIKLI_PRINT, "cnl", "title, layout, go", "Shows the work list as a plain list"),
      KASA_EXPORT(RADNU_LISTU_STAMPAJ, "", "", "Shows the work list as a framed table"),
      KASA_EXPORT(RADNU_LISTU_ARTIKALA_VIDI, "", "", "Shows the work list as a short plain list"),
      KASA_EXPORT(TEST_SPISAK_ARTIKALA_NAPRAVI, "", "", "Makes a work list of ten demo articles"),
      KASA_EXPORT(TEST_SPISAK_ARTIKALA_PROMENI_CENE, "", "", "Changes every price of the demo work list"),
      // The list's store side
      KASA_EXPORT(RADNU_LISTU_NAPRAVI_KA, "", "", "Makes the work list from an article table of the store"),
      KASA_EXPORT(RADNU_LISTU_UPISI_KA, "", "", "Writes the work list back into the store's article table"),
      KASA_EXPORT(RADNU_LISTU_BRISI, "", "", "Empties the work list"),
      KASA_EXPORT(RADNU_LISTU_HELP, "", "", "The help text on the work list"),
      // Writing the list into the device
      KASA_EXPORT(FP550_ART_WRITE_ALL, "", "", "Programs every work-list article into the device"),
      KASA_EXPORT(FP550_ART_WRITE_LISTA, "", "", "Programs every work-list article into the device"),
      KASA_EXPORT(FP550_ART_WRITE_PRICE, "", "", "Brings the device's prices to those of the work list"),
      KASA_EXPORT(RADNU_LISTU_UPISI_FP, "", "", "Shows the work list, then programs it into the device"),
      // Deleting articles in bulk
      KASA_EXPORT(FP550_ART_DELETE_ALL, "", "", "Deletes every article of the device, one by one"),
      KASA_EXPORT(FP550_ART_DELETE_LISTA, "", "", "Deletes every work-list article in the device"),
      KASA_EXPORT(FP550_ART_DELETE_ALL_A, "", "", "Deletes every article of the device in one command"),
      KASA_EXPORT(GP550_ART_DELETE_ALL, "", "", "Deletes every article of the device (the GP550 packet)"),
  };
  // The same reference comes back on every call; nothing rebuilds or appends to the table after
  // its first use.
  return entries;
}

}  // namespace driver::articles
