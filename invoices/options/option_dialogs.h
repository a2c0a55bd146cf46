// The three invoice-option dialogs: the article identifier (SIFRA_FAKTURE),
// the invoice content (ARTIKLI_FAKTURE) and the goods-list mode
// (ARTIKLI_LISTE). One frame serves all three: a heading, radio groups bound
// to the keys' texts as read when the dialog opens, and "OK" and "Exit",
// which only close it.
//
// A click on a radio stores its value in that key at once, through the key's
// one-key writer; closing the dialog in any way writes nothing more and
// takes nothing back. A key that is missing or holds a text none of its
// radios carries opens with no radio of its group selected. After the form
// has closed the keyboard type-ahead is dropped.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/form.h"

namespace invoices::options {

// One group of radios: the key it writes, the name of the variable the radios
// are bound to (what a script sets), and where the radios stand. A group with
// a box name stands in a captionless group box, its radios placed from the
// box's corner.
struct RadioGroup {
  std::string key;
  std::string variable;
  std::string box{};  // "" : the radios stand directly in the form
  ui::Pos box_pos{};
  ui::Size box_size{};
  ui::Pos first_radio;
  double radio_step = 0;
};

struct OptionDialog {
  std::string title;
  std::string heading;
  ui::Pos heading_pos;
  std::vector<RadioGroup> groups;
  ui::Pos ok_pos;
  ui::Pos exit_pos;
};

// The three dialogs as data.
const OptionDialog& identifier_dialog();
const OptionDialog& content_dialog();
const OptionDialog& goods_list_dialog();

// Runs one dialog as described above.
void run_option_dialog(const OptionDialog& dialog);

}  // namespace invoices::options
