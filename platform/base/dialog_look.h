// The package's common dialog look and the help and exit keys of its forms.
#pragma once

#include <array>

#include "platform/ui/form.h"
#include "runtime/value.h"

namespace base {

// I2018's eleven look values, by their place in the call (1-based in the
// comments): 1 the title font, 2 and 3 the colour pair (foreground,
// background) of push buttons, 4 and 5 the buttons' two presentation
// colours (focus, pressed), 6 the background of a form, 7 the font of every
// control, 8 the font of entry fields, 9 the colour of labels, 10 the mouse
// pointer ({library, number, kind}), 11 the picture of a form's corner
// (none). Colours are numbers of the 16-colour palette.
using DialogLook = std::array<rt::Value, 11>;
DialogLook dialog_look();

// The look of a control as the dialogs take it from the look values: the
// font (7th) and the mouse pointer (10th); push buttons also the colour pair
// (2nd and 3rd).
ui::Look control_look(const DialogLook& look);
ui::Look button_look(const DialogLook& look);

// I2018(@v1, ..., @v11): fills the variables given (a null pointer skips its
// place) with the look values.
void I2018(const std::array<rt::Value*, 11>& places);

// HELP_EXIT(): readies the help (F1) and exit (Esc) keys for the form that
// follows. The forms here take both keys from their own buttons, so nothing
// is left to do; the call is kept where the callers make it.
void HELP_EXIT();

}  // namespace base
