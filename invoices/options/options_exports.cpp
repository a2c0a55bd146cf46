/*
 * Builds the export table for the invoice options. Six entries each write one option key from
 * their first argument, and three entries each run an option dialog. Each writer passes its
 * template index to option_keys() to pick its key. The table is built once, on the first call, and
 * returned by reference.
 */
#include "invoices/options/options_exports.h"

#include "invoices/options/invoice_options.h"
#include "invoices/options/option_dialogs.h"

namespace invoices::options {
namespace {

// The one-key writers: the argument goes to the key unchanged.
template <int Key>
rt::Value write_key(const rt::Args& args) {
  // Writes the first argument's text unchanged, with an empty string as the text_or fallback, then
  // returns an empty value.
  write_option(option_keys()[Key].key, args[0].text_or(""));
  return rt::Value();
}

rt::Value SIFRA_FAKTURE1(const rt::Args& args) { return write_key<0>(args); }
rt::Value ARTIKLI_FAKTURE1(const rt::Args& args) { return write_key<1>(args); }
rt::Value ARTIKLI_FAKTURE2(const rt::Args& args) { return write_key<2>(args); }
rt::Value ARTIKLI_FAKTURE3(const rt::Args& args) { return write_key<3>(args); }
rt::Value ARTIKLI_FAKTURE4(const rt::Args& args) { return write_key<4>(args); }
rt::Value ARTIKLI_FAKTURE5(const rt::Args& args) { return write_key<5>(args); }

// The dialog entries ignore their arguments and return an empty value once run_option_dialog
// returns.
rt::Value SIFRA_FAKTURE(const rt::Args&) {
  run_option_dialog(identifier_dialog());
  return rt::Value();
}

rt::Value ARTIKLI_FAKTURE(const rt::Args&) {
  run_option_dialog(content_dialog());
  return rt::Value();
}

rt::Value ARTIKLI_LISTE(const rt::Args&) {
  run_option_dialog(goods_list_dialog());
  return rt::Value();
}

}  // namespace

const std::vector<rt::ExportEntry>& options_exports() {
  // The dialog entries carry empty strings where the writers carry "C" and their key's name.
  static const std::vector<rt::ExportEntry> entries = {
      KASA_EXPORT(SIFRA_FAKTURE1, "C", "polje_sifra", "Stores which article identifier the invoice shows"),
      KASA_EXPORT(ARTIKLI_FAKTURE1, "C", "neisporuceno", "Stores whether undelivered articles go into the invoice"),
      KASA_EXPORT(ARTIKLI_FAKTURE2, "C", "fakturisano", "Stores whether invoiced articles go into the invoice"),
      KASA_EXPORT(ARTIKLI_FAKTURE3, "C", "brojacstavki", "Stores where the item's ordinal is shown"),
      KASA_EXPORT(ARTIKLI_FAKTURE4, "C", "logoslika", "Stores whether the invoice shows the logo picture or text"),
      KASA_EXPORT(ARTIKLI_FAKTURE5, "C", "listarobe", "Stores which articles the goods list keeps"),
      KASA_EXPORT(SIFRA_FAKTURE, "", "", "The article identifier dialog"),
      KASA_EXPORT(ARTIKLI_FAKTURE, "", "", "The invoice content dialog"),
      KASA_EXPORT(ARTIKLI_LISTE, "", "", "The goods-list mode dialog"),
  };
  return entries;
}

}  // namespace invoices::options
