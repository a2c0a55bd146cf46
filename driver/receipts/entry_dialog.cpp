/*
 * Builds and runs the first demo's entry form. Four fields are bound by reference to local values,
 * so the form writes straight into the values that are returned. The two end buttons only set
 * print, and after run_form returns that flag decides between {} and the four values.
 */
#include "driver/receipts/entry_dialog.h"

#include "driver/link/device_exchange.h"
#include "platform/ui/front_end.h"
#include "runtime/cp1250.h"
#include "runtime/xbase_text.h"

namespace driver::receipts {

namespace {

bool one_of(const rt::Value& v, std::string_view letters) {
  return v.is_text() && rt::contained_in(v.as_text(), letters);
}

}  // namespace

rt::Value UNESI_PODATKE(const rt::Args&) {
  // These defaults are what a form printed without edits returns: {0.66, 0, "P", "D"}.
  rt::Value total(0.66), paid(0), mode("P"), flag("D");
  bool print = false;

  ui::Form form;
  form.title = "Test štampe Fiskalnog isečka: "_w + link::current_model();
  form.look.font = "10.Courier";
  form.text({1, 0}, rt::padr(link::current_model(), 20)).look.font = "14.Verdana Bold";
  form.text({3, 0}, "1. Zbirni Iznos po fiskalnom isečku je......"_w);
  // protect always returns true, so the total stays at 0.66, the sum of the three prices.
  form.entry("f1", {3, ui::kAfterPrevious}, ui::Binding::reference(total), "99999.99").protect = [] { return true; };
  form.text({4, 0}, "2. Kupac dao na kasi Iznos od...............");
  form.entry("k1", {4, ui::kAfterPrevious}, ui::Binding::reference(paid), "99999.99");
  form.text({5, 0}, "3. P=Gotovina, C=Ček, D=Kartica P/C/D......."_w);
  // The check reads the bound value, so an entry outside P, C and D is rejected and the previous
  // value stays.
  form.entry("g1", {5, ui::kAfterPrevious}, ui::Binding::reference(mode), "A").valid = [&mode] {
    return one_of(mode, "PCD");
  };
  form.text({6, 0}, "4. Uzmi Doplatu/Povraćaj iz FPrintera D/N..."_w);
  form.entry("g2", {6, ui::kAfterPrevious}, ui::Binding::reference(flag), "A").valid = [&flag] {
    return one_of(flag, "DN");
  };
  const std::string notes[] = {
      "Ovaj test primer je dovoljan za sve provere i testove",
      "zahtev je da fiskalnom printeru postoje tri artikla:",
      "- jedan sa šifrom 101 i cenom 0,11 din"_w,
      "- jedan sa šifrom 102 i cenom 0,22 din"_w,
      "- jedan sa šifrom 103 i cenom 0,33 din"_w,
      "Program će prodati svaki artikal u količini 1 kom"_w,
      "Ukupno će biti tri stavke na fiskalnom isečku"_w,
      "a zbir fiskalnog isečka biće 0.11+0.22+0.33=0.66"_w,
      "Izmenom podataka pod tačkama 2,3,4 testira se rad"_w,
  };
  double row = 8;
  // The nine notes fill rows 8 to 16, leaving row 18 free for the buttons.
  for (const std::string& note : notes) form.text({row++, 0}, note);
  form.end_button({18, 0}, {10, 2}, "Štampaj"_w, ui::kKeyF1, [&print](ui::FormSession&) { print = true; });
  // The close box runs neither button, so print stays false and the form returns {} just as with
  // Izlaz.
  form.end_button({18, 11}, {10, 2}, "Izlaz", ui::kKeyEsc, [&print](ui::FormSession&) { print = false; });
  ui::run_form(form);

  if (!print) return rt::Value::array();
  return rt::Value::array({total, paid, mode, flag});
}

}  // namespace driver::receipts
