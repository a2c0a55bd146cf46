#include "invoices/options/options_exports.h"

#include "invoices/options/invoice_options.h"
#include "invoices/options/option_dialogs.h"

namespace invoices::options {
namespace {

// The one-key writers: the argument goes to the key unchanged.
template <int Key>
rt::Value write_key(const rt::Args& args) {
  write_option(option_keys()[Key].key, args[0].text_or(""));
  return rt::Value();
}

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
  static const std::vector<rt::ExportEntry> entries = {
      {"SIFRA_FAKTURE1", write_key<0>, "C"},   {"ARTIKLI_FAKTURE1", write_key<1>, "C"},
      {"ARTIKLI_FAKTURE2", write_key<2>, "C"}, {"ARTIKLI_FAKTURE3", write_key<3>, "C"},
      {"ARTIKLI_FAKTURE4", write_key<4>, "C"}, {"ARTIKLI_FAKTURE5", write_key<5>, "C"},
      {"SIFRA_FAKTURE", SIFRA_FAKTURE, ""},    {"ARTIKLI_FAKTURE", ARTIKLI_FAKTURE, ""},
      {"ARTIKLI_LISTE", ARTIKLI_LISTE, ""},
  };
  return entries;
}

}  // namespace invoices::options
