/*
 * Prints and archives a school-book invoice to one pupil. STAMPA__FAKTURE__KUPCU takes the store
 * code from MAG and the pupil's code from the "SIF" register, and builds the invoice number from
 * both. It reads the work period and asks the user to confirm the numbering. Only after a yes does
 * print_and_archive fill the items and list with the general document fillers, print them and
 * archive them.
 */
#include "invoices/schoolbooks/pupil_invoice.h"

#include "invoices/documents/item_filling.h"
#include "invoices/documents/work_tables.h"
#include "invoices/schoolbooks/document_texts.h"
#include "invoices/schoolbooks/schoolbook_document.h"
#include "platform/base/boxes.h"
#include "platform/base/period_prompt.h"
#include "platform/package/shared_variables.h"
#include "platform/tables/work_areas.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"
#include "runtime/named_vars.h"

namespace invoices::schoolbooks {

namespace vars = package::vars;

namespace {

std::string numbering_text(const std::string& store, const std::string& pupil, const std::string& number) {
  return box_text({
      "BROJ FAKTURE SE DOBIJA IZ:",
      " - ŠIFRE OBJEKTA PRODAJNOG KNJIŽARE : "_w + store,
      " - ŠIFRE UČENIKA (KUPCA KNJIGA)     : "_w + pupil,
      std::string(13, ' ') + number,
      "TAKO DA UČENIK MOŽE IMATI SAMO JEDNU FAKTURU,"_w,
      "ILI JEDAN AVANSNI RAČUN ILI JENU PROFAKTURU. "_w,
      std::string(45, '_'),
      std::string(45, ' '),
      "DATUM FAKTURE JE DRUGI DATUM ZADATOG PERIODA ",
      period_line(),
      "ZA IZMENU TOG DATUMA MORA SE IZMENITI PERIOD.",
  });
}

// KUDS_ of the pupil register "SIF" as stored.
std::string pupil_code() {
  tables::KeepSelection keep;
  // With no "SIF" alias open the code is empty. KeepSelection puts back the area that select_alias
  // changed.
  return tables::select_alias("SIF") ? tables::field_text_as_stored("KUDS_") : "";
}

}  // namespace

rt::Value STAMPA__FAKTURE__KUPCU(const rt::Args& args) {
  tables::KeepSelection keep;
  const std::string store = start_document();
  const std::string pupil = pupil_code();
  rt::vars::assign("xMAF", rt::Value(pupil));
  // For example, store "20" and pupil "0123" give "F20-0123", so a pupil gets one number per
  // store.
  const std::string number = "F" + store + "-" + pupil;
  rt::vars::assign(vars::broj_fakture, rt::Value(number));
  // The period must be read before the question, because period_line shows DATUM1 and DATUM2 in
  // its text and the invoice date is DATUM2.
  base::PERIOD_IZ_TABELE();
  rt::vars::assign(vars::datum_fakture, rt::vars::get("DATUM2"));
  // A refusal returns NIL before anything is filled, printed or archived.
  if (!base::C__NEDA(numbering_text(store, pupil, number), "FAKTURA ZA UČENIKA (KUPCA)"_w, {}, "C")) return {};

  print_and_archive({.archived = ArchivedDocument::PupilInvoice,
                     .type_mark = args[0].text_or(""),
                     .title = "RAČUN"_w,
                     .buyer_kind = "UCENIK",
                     .buyer_code = pupil,
                     .invoice = document_context(store),
                     .fill_items = documents::fill_items,
                     .fill_list = documents::fill_list});
  return {};
}

}  // namespace invoices::schoolbooks
