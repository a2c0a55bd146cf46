/*
 * Turns each box call into a ui::Box and hands it to the front end. make_box fills the kind,
 * lines, title, style and colour, and the splitter each function chooses decides where the text
 * breaks. Plain boxes go to ui::message, the yes/no box to ui::question, and boxes with buttons to
 * ui::choose, whose answer is returned or turned into a bool. The network boxes put two fixed
 * lines before the caller's text, and the wait notice calls pass straight through.
 */
#include "platform/base/boxes.h"

#include "platform/base/box_text.h"
#include "platform/ui/front_end.h"
#include "runtime/cp1250.h"

namespace base {

namespace {

// Copies the views into owned strings, so the box does not depend on the callers' buffers. Buttons
// stay empty; ALERTBOX and S_NET_TABLE set them afterwards.
ui::Box make_box(ui::BoxKind kind, std::vector<std::string> lines, std::string_view title, std::string_view style,
                 std::string_view colour) {
  ui::Box b;
  b.kind = kind;
  b.lines = std::move(lines);
  b.title = std::string(title);
  b.style = std::string(style);
  b.colour = std::string(colour);
  return b;
}

// The network box's lines: what it always says, then the caller's text.
std::vector<std::string> network_lines(std::string_view text) {
  std::vector<std::string> lines = {"Tabela se ne može otvoriti:"_w, "koristi je drugi korisnik na mreži."_w};
  // The caller's text breaks at its line ends, as the C_ boxes do.
  if (!text.empty()) {
    // Empty text is skipped because splitting it would give one empty line, which would show as a
    // blank third line in the box.
    for (std::string& line : split_at_line_ends(text)) lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace

void C__GRESKA(std::string_view text, std::string_view title, const rt::Value&, std::string_view style,
               std::string_view colour) {
  ui::message(make_box(ui::BoxKind::Error, split_at_semicolons(text), title, style, colour));
}

void C__PORUKA(std::string_view text, std::string_view title, const rt::Value&, std::string_view style,
               std::string_view colour) {
  ui::message(make_box(ui::BoxKind::Info, split_at_semicolons(text), title, style, colour));
}

void C__PROCITAJ(std::string_view text, std::string_view title, const rt::Value&, std::string_view style,
                 std::string_view colour) {
  ui::message(make_box(ui::BoxKind::Read, split_at_semicolons(text), title, style, colour));
}

bool C__NEDA(std::string_view text, std::string_view title, const rt::Value&, std::string_view style,
             std::string_view colour) {
  return ui::question(make_box(ui::BoxKind::Question, split_at_semicolons(text), title, style, colour));
}

void C_GRESKA(std::string_view text, std::string_view title) {
  // Style and colour are empty here, since these boxes take neither.
  ui::message(make_box(ui::BoxKind::Error, split_at_line_ends(text), title, {}, {}));
}

void C_PORUKA(std::string_view text, std::string_view title) {
  ui::message(make_box(ui::BoxKind::Info, split_at_line_ends(text), title, {}, {}));
}

void C_PROCITAJ(std::string_view text, std::string_view title) {
  ui::message(make_box(ui::BoxKind::Read, split_at_line_ends(text), title, {}, {}));
}

void STOP(std::string_view text, const rt::Value&) {
  // Shown as an Error box with the fixed title and no style or colour.
  ui::message(make_box(ui::BoxKind::Error, split_at_semicolons(text), "STOP", {}, {}));
}

int ALERTBOX(std::string_view text, const std::vector<std::string>& captions, std::string_view title,
             std::string_view style, std::string_view colour) {
  ui::Box b = make_box(ui::BoxKind::Buttons, split_at_semicolons(text), title, style, colour);
  // make_box has no button parameter, so the captions are copied in after it.
  b.buttons = captions;
  return ui::choose(b);
}

void S_NET(std::string_view text) {
  ui::message(make_box(ui::BoxKind::Network, network_lines(text), "MREŽA"_w, {}, {}));
}

bool S_NET_TABLE(std::string_view table, std::string_view work) {
  std::vector<std::string> lines = network_lines(table);
  if (!work.empty()) {
    // The work text follows the table lines and is also skipped when empty.
    for (std::string& line : split_at_line_ends(work)) lines.push_back(std::move(line));
  }
  ui::Box b = make_box(ui::BoxKind::Network, std::move(lines), "MREŽA"_w, {}, {});
  b.buttons = {"Pokušaj ponovo"_w, "Odustani"};
  // 1 is the first button, try again. Any other answer, including 0 for a closed box, gives up.
  return ui::choose(b) == 1;
}

void EC_P(std::string_view text) { ui::wait_notice(text); }

void EC_K() { ui::wait_notice_end(); }

}  // namespace base
