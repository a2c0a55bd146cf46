/*
 * Picks the template from the kind (0 if not a number) and the logoslika option. Returns false
 * when no name comes back, otherwise the engine's preview result.
 */
#include "invoices/documents/invoice_preview.h"

#include "invoices/documents/invoice_listing.h"
#include "invoices/options/invoice_options.h"

namespace invoices::documents {

rt::Value FAKTURA_FR_STAMPA(const rt::Args& args) {
  const std::string name =
      options::invoice_template(static_cast<int>(args[0].number_or(0)), options::read_option("logoslika"));
  if (name.empty()) return false;
  return show_in_engine(name, "FAKTURA_FR_STAMPA");
}

}  // namespace invoices::documents
