#include "invoices/documents/documents_exports.h"

#include "invoices/documents/accounting_start.h"
#include "invoices/documents/document_titles.h"
#include "invoices/documents/entry_prompt.h"
#include "invoices/documents/invoice_pipeline.h"
#include "invoices/documents/invoice_preview.h"
#include "invoices/documents/invoice_sums.h"
#include "invoices/documents/item_filling.h"
#include "invoices/documents/item_values.h"
#include "invoices/documents/numbering_mode.h"
#include "invoices/documents/store_tables.h"
#include "invoices/documents/work_tables.h"

namespace invoices::documents {

const std::vector<rt::ExportEntry>& documents_exports() {
  static const std::vector<rt::ExportEntry> entries = {
      {"FAKTURA", FAKTURA, ""},
      {"FAKTURA_STAMPA_PRIPREMA", FAKTURA_STAMPA_PRIPREMA, ""},
      {"FAKTURA_DATABASE", FAKTURA_DATABASE, "l"},
      {"FAKTURA_STAMPA", FAKTURA_STAMPA, "cc"},
      {"FAKTURA_FR_STAMPA", FAKTURA_FR_STAMPA, "n"},
      {"NAPRAVI_SPISAK_FAKTURA", NAPRAVI_SPISAK_FAKTURA, "c"},
      {"NAPRAVI_STAVKE_FAKTURA", NAPRAVI_STAVKE_FAKTURA, "c"},
      {"NAPUNI_SPISAK_FAKTURA", NAPUNI_SPISAK_FAKTURA, "c"},
      {"NAPUNI_STAVKE_FAKTURA", NAPUNI_STAVKE_FAKTURA, "c"},
      {"F_OBRACUN_ROBE", F_OBRACUN_ROBE, "c"},
      {"FAKTURISANJE_MALOPRODAJE_VELEPRODAJE", FAKTURISANJE_MALOPRODAJE_VELEPRODAJE, "c"},
      {"KORIGUJ_KOLICINU", KORIGUJ_KOLICINU, ""},
      {"BROJ_FAKTURE_ON", BROJ_FAKTURE_ON, ""},
      {"NAZIV_FAKTURE", NAZIV_FAKTURE, ""},
      {"NAZIV_FAKTURE1", NAZIV_FAKTURE1, "c"},
      {"NAZIV_FAKTURE2", NAZIV_FAKTURE2, ""},
      {"PELTIRA_MENI", PELTIRA_MENI, ""},
      {"FAKTURE", FAKTURE, ""},
      {"EZADAJ", EZADAJ, "cccnc"},
  };
  return entries;
}

}  // namespace invoices::documents
