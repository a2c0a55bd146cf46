/*
 * Describes three option dialogs as data and runs any of them through a single routine. Each
 * OptionDialog lists RadioGroups, and each group names a key of option_keys whose choices become
 * its radios. run_option_dialog reads every key once, binds each group's radios to that value, and
 * gives each radio an action that writes the key as soon as it is clicked. The dialog descriptions
 * are built on first use and shared by all calls.
 */
#include "invoices/options/option_dialogs.h"

#include <deque>

#include "invoices/options/invoice_options.h"
#include "platform/ui/form_session.h"
#include "platform/ui/front_end.h"
#include "runtime/cp1250.h"

namespace invoices::options {
namespace {

constexpr int kDarkRed = 10;
const ui::Size kButtonSize{14, 3};

OptionDialog make_identifier_dialog() {
  OptionDialog d;
  d.title = "Faktura kao oznaku (šifru) artikla prikazuje"_w;
  d.heading = d.title + ":";
  d.heading_pos = {0, 2};
  // A single group with no box; its nine radios stand one row apart from row 2, above the buttons
  // at row 13.
  d.groups = {{.key = "polje_sifra", .variable = "CROK", .first_radio = {2, 2}, .radio_step = 1}};
  d.ok_pos = {13, 2};
  d.exit_pos = {13, 16};
  return d;
}

OptionDialog make_content_dialog() {
  OptionDialog d;
  d.title = "Podešavanje sadržaja fakture"_w;
  d.heading = d.title + ":";
  const char* keys[] = {"neisporuceno", "fakturisano", "brojacstavki", "logoslika"};
  // The boxes os1 to os4 start at rows 1.5, 4.5, 7.5 and 10.5, three rows apart; the last ends at
  // 13.5, above the buttons at row 15.
  for (int g = 0; g < 4; ++g)
    d.groups.push_back({.key = keys[g],
                        .variable = keys[g],
                        .box = "os" + std::to_string(g + 1),
                        .box_pos = {1.5 + 3 * g, 0},
                        .box_size = {45, 3},
                        .first_radio = {0.6, 1},
                        .radio_step = 1.1});
  d.ok_pos = {15, 0};
  d.exit_pos = {15, 14};
  return d;
}

OptionDialog make_goods_list_dialog() {
  OptionDialog d;
  d.title = "Podešavanje Primljeno i Predato"_w;
  d.heading = "Podešavanje Liste Primljeno i Liste Predato:"_w;
  // One box four rows high, holding the three list modes.
  d.groups = {{.key = "listarobe",
               .variable = "listarobe",
               .box = "os5",
               .box_pos = {1.5, 0},
               .box_size = {45, 4},
               .first_radio = {0.6, 1},
               .radio_step = 1.1}};
  d.ok_pos = {7, 0};
  d.exit_pos = {7, 14};
  return d;
}

// option is an element of the caller's container; the binding and the action both refer to it, so
// it must outlive the form.
void add_group(ui::Form& form, const RadioGroup& group, rt::Value& option) {
  if (!group.box.empty()) form.group_box(group.box, group.box_pos, group.box_size);
  const OptionKey& key = option_key(group.key);
  ui::Pos pos = group.first_radio;
  for (const Choice& choice : key.choices) {
    // Each radio is bound to the same option and carries its own choice value; a stored text that
    // matches no choice leaves every radio off.
    ui::Control& radio = form.radio(pos, choice.caption, ui::Binding::reference(option), rt::Value(choice.value));
    radio.name = group.variable;
    radio.parent = group.box;
    // All radios of a group share the variable's name, which makes them one exclusive group.
    radio.group = group.variable;
    // The pack has stored the radio's value in the option before the action.
    radio.on_select = [&key, &option](ui::FormSession&) { write_option(key.key, option.text_or("")); };
    // Radios step down by radio_step rows; in a boxed group the positions count from the box's
    // corner.
    pos.row += group.radio_step;
  }
}

}  // namespace

const OptionDialog& identifier_dialog() {
  static const OptionDialog d = make_identifier_dialog();
  return d;
}

const OptionDialog& content_dialog() {
  static const OptionDialog d = make_content_dialog();
  return d;
}

const OptionDialog& goods_list_dialog() {
  static const OptionDialog d = make_goods_list_dialog();
  return d;
}

void run_option_dialog(const OptionDialog& dialog) {
  // The options as read, one per group, in the groups' order.
  std::deque<rt::Value> options;
  for (const RadioGroup& group : dialog.groups) options.emplace_back(read_option(group.key));

  ui::Form form;
  form.title = dialog.title;
  form.text(dialog.heading_pos, dialog.heading).look.foreground = kDarkRed;
  for (size_t g = 0; g < dialog.groups.size(); ++g) add_group(form, dialog.groups[g], options[g]);
  // Neither button writes anything; only the clicks on radios store values.
  form.end_button(dialog.ok_pos, kButtonSize, "OK", ui::kKeyNone);
  form.end_button(dialog.exit_pos, kButtonSize, "Exit", ui::kKeyNone);
  ui::run_form(form);
  // Dropped only after the form has closed, so keys typed during the dialog do not leak into the
  // next screen.
  ui::flush_keyboard();
}

}  // namespace invoices::options
