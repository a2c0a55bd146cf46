/*
 * Builds the two error boxes a call shows when a reading or confirmation did not come. It also
 * sorts a reply into a Reading verdict so that unread_box can choose between those boxes. Both
 * boxes go through base::C__GRESKA, with ";" between their lines.
 */
#include "driver/link/no_answer_box.h"

#include <string>

#include "driver/link/busy_device.h"
#include "driver/link/frame.h"
#include "platform/base/boxes.h"
#include "runtime/xbase_text.h"

namespace driver::link {

void no_answer_box(std::string_view consequence, std::string_view title, std::string_view style,
                   std::string_view colour) {
  // After an exchange that ended with the device still busy, the still-busy lines replace the
  // no-answer line, so the box does not report silence.
  const std::string first = last_exchange_still_busy() ? still_busy_lines() : "FISKALNI PRINTER NIJE ODGOVORIO";
  base::C__GRESKA(first + ";" + std::string(consequence), title, {}, style, colour);
}

void refusal_box(std::string_view refused, const Reply& reply, std::string_view consequence, std::string_view title,
                 std::string_view style, std::string_view colour) {
  base::C__GRESKA("FISKALNI PRINTER JE ODBIO " + std::string(refused) + ";ODGOVOR PRINTERA: " + rt::alltrim(reply.data) +
                      ";STATUS PRINTERA: " + hex_text(reply.status) + ";" + std::string(consequence),
                  title, {}, style, colour);
}

Reading reading_of(const Reply& reply, bool readable) {
  if (!reply.answered()) return Reading::NoAnswer;
  // Checked before readability, so a reply whose data is " F " counts as Refused even when the
  // caller passes readable as true.
  if (rt::alltrim(reply.data) == "F") return Reading::Refused;
  return readable ? Reading::Read : Reading::Unreadable;
}

void unread_box(Reading verdict, const Reply& reply, std::string_view refused, std::string_view consequence,
                std::string_view title, std::string_view style, std::string_view colour) {
  // Unreadable shares the no-answer box with NoAnswer.
  if (verdict == Reading::Refused)
    refusal_box(refused, reply, consequence, title, style, colour);
  else
    no_answer_box(consequence, title, style, colour);
}

}  // namespace driver::link
