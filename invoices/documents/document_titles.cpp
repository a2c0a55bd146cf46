/*
 * Keeps the invoice's printed title as a code in FKname.CFG. read_code trims blanks and line ends
 * off the file, and write_code replaces its whole content, showing a box when the write fails.
 * NAZIV_FAKTURE2 maps the code through titles(), writing "01" first when the file is missing or
 * blank. NAZIV_FAKTURE shows one radio per title, bound to the current code, and stores each pick
 * at once through NAZIV_FAKTURE1.
 */
#include "invoices/documents/document_titles.h"

#include <array>

#include "platform/base/boxes.h"
#include "platform/base/dialog_look.h"
#include "platform/ui/form_session.h"
#include "platform/ui/front_end.h"
#include "runtime/cp1250.h"
#include "runtime/folders.h"
#include "runtime/xbase_text.h"

namespace invoices::documents {

namespace {

constexpr const char* kTitleFile = "FKname.CFG";
constexpr std::string_view kDefaultCode = "01";

// The file's content without blanks and line ends around it: an editor or
// `echo` ends the file with a line end that is no part of the code.
std::string read_code() {
  std::string bytes;
  // A file that cannot be read counts as blank, so NAZIV_FAKTURE2 then writes the default.
  if (!rt::read_file(rt::resolve_path(kTitleFile), bytes).ok()) return "";
  const size_t first = bytes.find_first_not_of(" \r\n");
  if (first == std::string::npos) return "";
  // Example: " P6 \r\n" gives first 1 and last 2, so substr(1, 2) is "P6".
  return bytes.substr(first, bytes.find_last_not_of(" \r\n") - first + 1);
}

void write_code(std::string_view code) {
  const rt::Status written = rt::write_file_atomic(rt::resolve_path(kTitleFile), code);
  // The box shows the failure message's path and names FKname.CFG.
  if (!written.ok()) base::C_GRESKA("Upis u FKname.CFG nije uspeo:\r" + rt::shown_path(written.message()), kTitleFile);
}

}  // namespace

const std::vector<Title>& titles() {
  // Built once on first use. Its order is the order of the dialog's radios.
  static const std::vector<Title> table = {
      {"01", "FAKTURA"},         {"02", "FAKTURA-OTPREMNICA"},
      {"03", "RAČUN"_w},         {"04", "RAČUN-OTPREMNICA"_w},
      {"PO", "POVRATNICA"},      {"A5", "AVANSNI RAČUN"_w},
      {"FR", "FINALNI RAČUN"_w}, {"P6", "PROFAKTURA"},
      {"P7", "PREDRAČUN"_w},     {"O8", "PONUDA"},
      {"O9", "OTPREMNICA"},      {"IZ", "IZDATNICA"},
  };
  return table;
}

rt::Value NAZIV_FAKTURE1(const rt::Args& args) {
  // A non-text argument writes an empty file, which the next NAZIV_FAKTURE2 replaces with "01".
  write_code(args[0].text_or(""));
  return {};
}

rt::Value NAZIV_FAKTURE2(const rt::Args&) {
  std::string code = read_code();
  if (code.empty()) {
    write_code(kDefaultCode);
    // Read again so the code returned is what the file now holds. If the write failed, it stays
    // empty and is titled FAKTURA.
    code = read_code();
  }
  // Unknown codes keep FAKTURA. Matching is exact, so "po" and "08" do not find "PO" or "O8".
  std::string title = "FAKTURA";
  for (const Title& t : titles())
    if (t.code == code) {
      title = t.title;
      break;
    }
  return rt::Value::array({rt::Value(code), rt::Value(title)});
}

rt::Value NAZIV_FAKTURE(const rt::Args&) {
  // The radios' shared binding: an empty or unknown code selects none of them.
  rt::Value code(read_code());
  std::array<rt::Value, 11> look;
  std::array<rt::Value*, 11> places{};
  for (size_t i = 0; i < look.size(); ++i) places[i] = &look[i];
  base::I2018(places);
  const ui::Look control = base::control_look(look);

  ui::Form f;
  f.title = "Naziv dokumenta fakture";
  ui::Control& label = f.text({0, 2}, "Na fakturi se štampa naziv:"_w);
  label.look.font = control.font;
  label.look.foreground = 10;
  double row = 2;
  for (const Title& t : titles()) {
    // Rows run from 2 to 13 for the twelve titles, leaving row 15 for the buttons.
    ui::Control& radio = f.radio({row++, 2}, t.title, ui::Binding::reference(code), rt::Value(std::string(t.code)));
    radio.look = control;
    // Each selection writes code, as the binding holds it by then, straight to the file, so OK and
    // Exit have nothing left to store.
    radio.on_select = [&code](ui::FormSession&) { NAZIV_FAKTURE1(rt::Args{code}); };
  }
  const ui::Look buttons = base::button_look(look);
  f.end_button({15, 2}, {14, 3}, "OK", ui::kKeyNone).look = buttons;
  f.end_button({15, 16}, {14, 3}, "Exit", ui::kKeyNone).look = buttons;
  ui::run_form(f);
  ui::flush_keyboard();
  return {};
}

}  // namespace invoices::documents
