// The base library's message boxes, wait notice and network-error box, on
// the installed UI front end (platform/ui/front_end.h). Every box is modal
// and returns when the user closes it.
//
// Arguments after the text and the title are passed through as the callers
// give them: `n` (-1, 12, 13, 14, 11050 or none) is accepted and not used;
// the style letters ("A", "C", "CB", "H", "V", "G1") and the colour letter
// ("R", "B") are kept as the box's attributes and never checked.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace base {

// Boxes whose text breaks at ";" (and at line ends).
void C__GRESKA(std::string_view text, std::string_view title = {}, const rt::Value& n = {}, std::string_view style = {},
               std::string_view colour = {});
void C__PORUKA(std::string_view text, std::string_view title = {}, const rt::Value& n = {}, std::string_view style = {},
               std::string_view colour = {});
void C__PROCITAJ(std::string_view text, std::string_view title = {}, const rt::Value& n = {},
                 std::string_view style = {}, std::string_view colour = {});
// Yes/no question: true for yes; closing the box is no.
bool C__NEDA(std::string_view text, std::string_view title = {}, const rt::Value& n = {}, std::string_view style = {},
             std::string_view colour = {});

// Boxes whose text breaks at CR LF, CR or LF (";" is an ordinary character).
void C_GRESKA(std::string_view text, std::string_view title = {});
void C_PORUKA(std::string_view text, std::string_view title = {});
// A text to read (help, instructions).
void C_PROCITAJ(std::string_view text, std::string_view title = {});

// STOP(text, n): the stop box, titled "STOP", one button; `n` is accepted
// and not used. The text breaks at ";".
void STOP(std::string_view text, const rt::Value& n = {});

// A box with one push button per caption. Returns the 1-based number of the
// button chosen, 0 when the box was closed without a choice. The callers'
// empty first and fourth arguments, bitmap, count and resource number carry
// nothing here and are not taken.
int ALERTBOX(std::string_view text, const std::vector<std::string>& captions, std::string_view title = {},
             std::string_view style = {}, std::string_view colour = {});

// The box for a table that did not open because another user holds it; the
// optional text names the work that needed it.
void S_NET(std::string_view text = {});
// The same network box for `table`, which another program still held when
// the wait for it ended (held_table.h): it names the table and the work,
// and offers to try again or to give up. True to try again; closing the box
// gives up.
bool S_NET_TABLE(std::string_view table, std::string_view work = {});

// Wait notice on (returns at once) and off.
void EC_P(std::string_view text = {});
void EC_K();

}  // namespace base
