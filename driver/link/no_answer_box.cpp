#include "driver/link/no_answer_box.h"

#include <string>

#include "platform/base/boxes.h"

namespace driver::link {

void no_answer_box(std::string_view consequence, std::string_view title, std::string_view style,
                   std::string_view colour) {
  base::C__GRESKA("FISKALNI PRINTER NIJE ODGOVORIO;" + std::string(consequence), title, {}, style, colour);
}

}  // namespace driver::link
