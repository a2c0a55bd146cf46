// The help functions of the printer and sale-mode settings dialogs. Each
// shows its text (lines joined by ";", a heading line, a blank line, and a
// blank line at the end) in the help box with its title, then drops the
// keyboard type-ahead. The *_text functions give the texts alone.
#pragma once

#include <string>

namespace settings::dialogs {

void HLP_MODFP();
void HLP_DISP();
void HLP_DISP1();
void HLP_MODZALIHA();
void HLP_RADSARACUNOM();
void HLP_RADSAKUPCIMA();
void HLP_UPIS_KOLICINE();
void HLP_MODRADA();
void HLP_KRADA();
void HLP_RRADA();
void HLP_FISKALNI_PRINTER();

struct HelpText {
  std::string title;
  std::string text;
};
// By help-function name ("HLP_MODFP"); empty title and text for another name.
HelpText sale_help_text(std::string_view name);

}  // namespace settings::dialogs
