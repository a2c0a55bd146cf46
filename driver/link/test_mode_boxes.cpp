/*
 * Shows the device commands' boxes only in test mode. Test mode is checked again on each call, so
 * the host turns it on or off by setting or clearing the named text variable. The CC__ wrappers
 * pass missing arguments on as empty texts and return NIL.
 */
#include "driver/link/test_mode_boxes.h"

#include "platform/base/boxes.h"
#include "runtime/named_vars.h"

namespace driver::link {

bool test_mode() { return rt::vars::holds("test_mod_rada_programa", rt::Type::Text); }

void test_mode_error(std::string_view text, std::string_view code) {
  if (test_mode()) base::C__GRESKA(text, code);
}

void test_mode_message(std::string_view text, std::string_view code) {
  if (test_mode()) base::C__PORUKA(text, code);
}

rt::Value CC__GRESKA(const rt::Args& args) {
  test_mode_error(args[0].text_or(""), args[1].text_or(""));
  return rt::Value();
}

rt::Value CC__PORUKA(const rt::Args& args) {
  test_mode_message(args[0].text_or(""), args[1].text_or(""));
  return rt::Value();
}

}  // namespace driver::link
