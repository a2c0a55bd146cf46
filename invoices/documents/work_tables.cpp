#include "invoices/documents/work_tables.h"

#include <string>

#include "invoices/documents/store_kinds.h"
#include "platform/base/held_table.h"
#include "platform/base/table_failure.h"
#include "platform/package/document_records.h"
#include "platform/package/document_tables.h"
#include "platform/tables/table_check.h"
#include "platform/tables/work_areas.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_text.h"

namespace invoices::documents {

bool make_list_table(const std::string& file) {
  tables::KeepSelection keep;
  return base::table_written(package::DS_CR(file), file);
}

bool make_items_table(const std::string& file) {
  tables::KeepSelection keep;
  return base::table_written(tables::dbcreate(file, package::invoice_item_record()), file);
}

rt::Value NAPRAVI_SPISAK_FAKTURA(const rt::Args& args) {
  (void)make_list_table(args[0].text_or(""));  // no result to give; the box said it
  return {};
}

rt::Value NAPRAVI_STAVKE_FAKTURA(const rt::Args& args) {
  (void)make_items_table(args[0].text_or(""));  // no result to give; the box said it
  return {};
}

rt::Value NAPUNI_SPISAK_FAKTURA(const rt::Args& args) {
  return fill_list(args[0].text_or(""), context_from_variables());
}

bool fill_list(const std::string& file, const InvoiceContext& invoice) {
  rt::vars::PrivateFrame own;
  tables::KeepSelection keep;
  const std::string name = tables::field_text_trimmed("PREZIME_") + " " + tables::field_text_trimmed("IME_");
  // Another program's hold (an index build, a pack) is waited for and told;
  // any other failure is named with its cause: never a silent failure. The
  // indexes built for the table are opened with it, so that they keep the
  // new row (a store's invoice list has them; the work table of an invoice
  // has none).
  if (const tables::Status opened = base::use_table(
          file, {.alias = "SPI", .exclusive = false, .new_area = true, .indexes = tables::indexes_of(file)});
      !opened.ok()) {
    if (!base::held_by_another(opened)) base::table_failure_box(opened, file);
    return false;
  }
  const rt::Value& date = invoice.date;
  tables::Status st = tables::append_record({
      {"BRJ0_", invoice.number},
      {"DAT0_", date},
      {"BRJ1_", rt::Value(std::string(12, ' '))},
      {"ZNAK_", rt::Value(std::string(1, header_mark(invoice.store_kind)))},
      {"DAT1_", date},
      {"VAL1_", date},
      {"DOBS_", invoice.buyer},
      {"DOBO_", invoice.buyer_kind},
      {"DOBN_", rt::Value(name)},
      {"MAGS_", rt::Value(invoice.store)},
      {"MAGN_", rt::Value(invoice.store_name)},
      {"OPST_", rt::Value("  ")},
      {"FLAG_", rt::Value(" ")},
      {"STAT_", rt::Value(" ")},
      {"DKUR_", rt::Value(0)},
      {"ZBIR_", rt::Value(invoice.total)},
  });
  st.also(tables::close_area());
  return base::table_written(st, file);
}

}  // namespace invoices::documents
