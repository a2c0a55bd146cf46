/*
 * Runs the VAT groups dialog. PDV_STOPE_GRUPE loads both [PDV] keys and turns them into nine whole
 * rates in a local array. It also declares nine private flag variables and a false lock variable,
 * then builds the form and runs it modally. Entries and check boxes stay protected while the lock
 * variable is not true. The lock button calls OVLAS to toggle that variable and refreshes the form
 * so the protection is evaluated again. When the form closes, on_close calls write_back, which
 * clamps the rates, reads the flags from their variables, and writes PDVgrupe and then PDVflag.
 */
#include "settings/vat/vat_dialog.h"

#include <array>
#include <string>

#include "platform/base/boxes.h"
#include "platform/ui/form.h"
#include "platform/ui/form_session.h"
#include "platform/ui/front_end.h"
#include "runtime/cp1250.h"
#include "runtime/folders.h"
#include "settings/store/settings_loader.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_number.h"
#include "settings/vat/tax_letters.h"
#include "settings/vat/vat_picture.h"
#include "settings/vat/vat_store.h"
#include "settings/vat/vat_table.h"

namespace settings::vat {
namespace {

// The dialog is laid out in text rows and columns; a row is 20 pixels and a
// column 7, which puts the nine rate rows on the nine group lines of the
// picture (line centres 88, 124, ... 376 px, the picture 20 px below the top
// of the group box).
constexpr double kRowPx = 20;
constexpr double kColumnPx = 7;

constexpr auto kEntryRows = per_group<double>(5, 6.8, 8.6, 10.4, 12.3, 14, 15.8, 17.6, 19.5);
constexpr double kLabelColumn = 14;
constexpr double kEntryColumn = 21;
constexpr double kPercentColumn = 25.6;
constexpr double kCheckColumn = 28.1;
constexpr double kToolbarWidth = 29;

constexpr int kActiveColour = 3;     // pink
constexpr int kInactiveColour = 15;  // pale grey
constexpr int kWindowBackground = 0;

// The same name is read by unlocked(), toggled by OVLAS and declared private by PDV_STOPE_GRUPE,
// so all three must agree on it.
const char* const kLockVariable = "lakcija";
const char* const kFrameName = "okvir";
const char* const kToolbarName = "toolbar";
const char* const kLockButton = "OVLAS";
const char* const kHelpButton = "HELLP";
const char* const kExitButton = "IZLAZ";

// These names (lG0 to lG8) are the check boxes' bound variables, and the "%" colour reads the same
// name, so a box and its label always follow one value.
std::string flag_variable(int g) { return "lG" + std::to_string(g); }
std::string entry_name(int g) { return "upis" + std::to_string(g); }

// Only a logical true unlocks. Any other value counts as locked: an undeclared variable, a text
// such as "x", or false.
bool unlocked() {
  const rt::Value lock = rt::vars::get(kLockVariable);
  return lock.is_logical() && lock.as_logical();
}

// A rate as the dialog holds it: a whole number 0..99.
int whole_rate(const rt::Value& value) {
  // The value is truncated and then clamped: 18.7 gives 18, -3 gives 0, 150 gives 99, and a
  // non-number becomes 0 through number_or(0).
  const double rate = rt::int_part(value.number_or(0));
  return rate < 0 ? 0 : rate > 99 ? 99 : static_cast<int>(rate);
}

// The host's caption for a toolbar button; a neutral one when the variable
// holds no text (a bitmap handle, or nothing).
std::string button_caption(const char* variable, std::string fallback) {
  const rt::Value value = rt::vars::get(variable);
  return value.is_text() ? value.as_text() : fallback;
}

// Each failing key gets its own error box under section "PDV" with the key named.
void report_failed_write(std::string_view key) { store::report_kasa_ini_write_failure("PDV", key); }

// Both keys back to KASA.INI, PDVgrupe first; nothing else follows.
void write_back(const std::array<rt::Value, kGroupCount>& rates) {
  // The rates are clamped again because the entries may hold anything the user left in them; an
  // emptied entry is written as "00". The flags come from their variables, because the check boxes
  // write there and not into any array.
  std::array<int, kGroupCount> whole{};
  Flags flags{};
  for (int g = 0; g < kGroupCount; ++g) {
    whole[g] = whole_rate(rates[g]);
    flags[g] = rt::vars::get(flag_variable(g)).logical_or(false);
  }
  // The flags write is tried even when the rates write fails, so a read-only file gives two error
  // boxes, rates first.
  if (!write_pdv_key(kRatesKey, rates_to_text(whole))) report_failed_write(kRatesKey);
  if (!write_pdv_key(kFlagsKey, flags_to_text(flags))) report_failed_write(kFlagsKey);
}

// The entries bind to elements of the caller's array by reference, and on_close captures it by
// reference. The array must therefore outlive the form run, as it does on PDV_STOPE_GRUPE's stack.
ui::Form build_form(std::array<rt::Value, kGroupCount>& rates) {
  ui::Form form;
  form.title = "PDV Grupe i Stope fiskalne kase";
  form.closing = ui::Closing::Saves;
  form.look.font = "12.Courier Bold";
  // The size is in columns and rows, got by dividing pixels: 250/7 is about 35.7 columns and
  // 540/20 is 27 rows.
  form.size = {250 / kColumnPx, 540 / kRowPx};
  form.first_focus = entry_name(0);

  // Positions are given as {row, column} and sizes as {width in columns, height in rows}, each
  // divided from pixels.
  form.group_box(kFrameName, {10 / kRowPx, 10 / kColumnPx}, {220 / kColumnPx, 490 / kRowPx}, "PDV Grupe i Stope");

  // The picture bytes come from vat_picture(), so nothing has to exist in the program folder for
  // the bitmap to show.
  ui::Control& bitmap = form.bitmap({20 / kRowPx, 10 / kColumnPx}, {200 / kColumnPx, 400 / kRowPx}, kPictureName);
  bitmap.image_data = vat_picture();
  bitmap.name = "slika";
  bitmap.parent = kFrameName;

  // This is a callable rather than a value, so each refresh re-evaluates it and the lock state
  // takes effect without rebuilding the form.
  const ui::Condition locked = [] { return !unlocked(); };
  for (int g = 0; g < kGroupCount; ++g) {
    const double row = kEntryRows[g];
    // The row's tax letter and group code, as the picture shows them beside
    // it, for a screen that shows no pictures.
    ui::Control& label = form.text({row, kLabelColumn}, latin_letter_of_group(g) + " = " + rt::strzero(g, 2));
    label.name = "grupa_oznaka" + std::to_string(g);
    label.parent = kFrameName;
    // The entry edits rates[g] in place, and the "99" picture limits it to two digits.
    ui::Control& entry = form.entry(entry_name(g), {row, kEntryColumn}, ui::Binding::reference(rates[g]), "99");
    entry.parent = kFrameName;
    entry.size = {2, 1};
    entry.protect = locked;

    ui::Control& percent = form.text({row, kPercentColumn}, "%");
    percent.name = "procenat" + std::to_string(g);
    percent.parent = kFrameName;
    percent.look.background = kWindowBackground;
    const std::string flag = flag_variable(g);
    // The colour is computed at each look from the flag variable: pink when the flag is true, pale
    // grey otherwise.
    percent.foreground_source = [flag] {
      return rt::vars::get(flag).logical_or(false) ? kActiveColour : kInactiveColour;
    };

    ui::Control& check = form.check_box({row, kCheckColumn}, "", ui::Binding::variable(flag));
    check.name = "grupa" + std::to_string(g);
    check.parent = kFrameName;
    check.protect = locked;
    // The refresh makes the row's "%" colour follow the new flag at once instead of at the next
    // redraw.
    check.on_select = [](ui::FormSession& session) { session.refresh(); };
  }

  // The toolbar sits at row 22, column 1 inside the frame, and its width is shared equally by the
  // three buttons below.
  ui::Control& toolbar = form.group_box(kToolbarName, {22, 1}, {kToolbarWidth, 2});
  toolbar.parent = kFrameName;
  toolbar.look.foreground = kInactiveColour;
  toolbar.look.background = kInactiveColour;

  const ui::Size button_size{kToolbarWidth / 3, 2};
  ui::Control& lock =
      form.button({0, 0}, button_size, button_caption("b_key", "Ključ"_w), ui::kKeyNone, [](ui::FormSession& session) {
        // After toggling the lock, the refresh re-evaluates every protect condition and focus
        // returns to the first rate entry.
        OVLAS({});
        session.refresh();
        session.set_focus(entry_name(0));
      });
  ui::Control& help = form.button({0, kToolbarWidth / 3}, button_size, button_caption("b_hlp", "Pomoć"_w), ui::kKeyNone,
                                  [](ui::FormSession& session) {
                                    HELLP({});
                                    // Focus goes back to the help button after the help box
                                    // closes, so the dialog stays open.
                                    session.set_focus(kHelpButton);
                                  });
  // The exit button also answers Esc.
  ui::Control& exit =
      form.end_button({0, 2 * kToolbarWidth / 3}, button_size, button_caption("b_end", "Izlaz"), ui::kKeyEsc,
                      [](ui::FormSession&) { base::C_PORUKA("PROGRAM NA DALJE RADI SA OVIM STOPAMA", "OK"); });
  lock.name = kLockButton;
  help.name = kHelpButton;
  exit.name = kExitButton;
  // All three buttons get the toolbar as parent and the same mouse pointer setting.
  for (ui::Control* button : {&lock, &help, &exit}) {
    button->parent = kToolbarName;
    button->look.pointer = "user32.dll,114";
  }

  // This runs on every way of closing: the exit button, Esc, or the close box.
  form.on_close = [&rates](ui::FormSession&) { write_back(rates); };
  return form;
}

}  // namespace

rt::Value PDV_STOPE_GRUPE(const rt::Args&) {
  // The flags and the lock are privates of this run, seen by OVLAS and by the
  // check boxes through their names.
  rt::vars::PrivateFrame frame;
  const PdvKeys keys = load_pdv_keys();
  const Rates read = rates_from_text(keys.rates);
  const Flags flags = flags_from_text(keys.flags);

  std::array<rt::Value, kGroupCount> rates;
  for (int g = 0; g < kGroupCount; ++g) {
    // Each rate is stored as a clamped whole number. For example, "000000201000000000" gives 20
    // for group 3 and 10 for group 4.
    rates[g] = rt::Value(whole_rate(rt::Value(read[g])));
    rt::vars::declare_private(flag_variable(g), rt::Value(flags[g]));
  }
  // The lock starts false, so every run of the dialog opens locked.
  rt::vars::declare_private(kLockVariable, rt::Value(false));

  ui::Form form = build_form(rates);
  ui::run_form(form);
  ui::flush_keyboard();
  return rt::Value();
}

rt::Value OVLAS(const rt::Args&) {
  const rt::Value lock = rt::vars::get(kLockVariable);
  // A lock that is not a logical value, including an undeclared one, is left alone and gives NIL.
  if (!lock.is_logical()) return rt::Value();
  if (!lock.as_logical()) {
    rt::vars::assign(kLockVariable, rt::Value(true));
    base::C_PORUKA("Otključano za izmene"_w, "Otključano"_w);
    return rt::Value(true);
  }
  rt::vars::assign(kLockVariable, rt::Value(false));
  base::C_GRESKA("Zaključano za izmene"_w, "Zaključano"_w);
  return rt::Value(false);
}

rt::Value HELLP(const rt::Args&) {
  // Each ';' ends a line of the box, and ' ;' gives a line holding only a blank; the text makes
  // sixteen lines.
  base::C__PROCITAJ(
      "Vaš Fiskalni uređaj je fiskalizovan i u njega su u tom postupku;"
      "upisane PDV grupe i odgovarajuće PDV stope sa kojima uređaj može;"
      "da radi. Ako se proba rad sa drugim PDV grupama i stopama, tada;"
      "će doći do blokade uređaja i neće se štampati fiskalni isečak.;"
      " ;"
      "Iz tog razloga uz svaki artikal u aplikaciji - u računaru, treba;"
      "upisati te dozvoljene PDV grupe i PDV stope, a posebno u ovu;"
      "Tabelu PDV grupa treba uz svaku grupu upisati i odgovarajuću PDV;"
      "stopu identično kako je to upisano programirano u fiskalni uređaj.;"
      " ;"
      "POSEBNO VAŽNO: ;"
      "Komanda za upis ili promenu PDV stopa u fiskalnom uređaju učitava;"
      "PDV grupe i stope iz ove tabele. Pre starta te komande obavezno se;"
      "mora čekirati svaka PDV stopa koju treba upisati u fiskalni uređaj;"
      "Samo čekirane PDV stope-grupe biće u fiskalnom uređaju prihvaćene;"
      "kao aktivne (programirane)."_w,
      "PDV GRUPE I PDV STOPE FISKALNOG UREĐAJA I APLIKACIJE"_w);
  ui::flush_keyboard();
  return rt::Value();
}

}  // namespace settings::vat
