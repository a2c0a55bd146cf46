/*
 * Reports whether deleting data is allowed: true when the program folder holds no kasadel.cfg,
 * otherwise false, after an alert box with the given text and title when mode is 1, the default.
 */
#include "register/setup/deletion_lock.h"

#include <string>

#include "platform/base/boxes.h"
#include "platform/base/program_services.h"
#include "runtime/folders.h"

namespace mostran::setup {

rt::Value KASADELCFG(const rt::Args& args) {
  const double mode = args[0].is_number() ? args[0].as_number() : 1;
  const std::string text = args.has(1) ? args[1].text_or("") : "NEDOZVOLJENA OPERACIJA";
  const std::string title = args.has(2) ? args[2].text_or("") : "BRISANJE PODATAKA";

  if (!rt::file_exists(rt::resolve_in(base::GDE_EXE(), "kasadel.cfg"))) return true;
  if (mode == 1) base::ALERTBOX(text, {"   OK   "}, title, "H", "R");
  return false;
}

}  // namespace mostran::setup
