#include "settings/store/comport_default.h"

#include "runtime/named_vars.h"

namespace settings::store {

namespace {

ComportIniWriter& installed_writer() {
  static ComportIniWriter writer = nullptr;
  return writer;
}

}  // namespace

void set_comport_ini_writer(ComportIniWriter writer) { installed_writer() = writer; }

rt::Value COMPORT_INI_KREIRAJ(const rt::Args&) {
  if (rt::Value* poruka = rt::vars::find("poruka"); poruka && poruka->is_nil()) *poruka = rt::Value(0);
  // The caller tests for the file afterwards (its contract), and where an old
  // file stays in place it is a whole file of the same keys.
  if (ComportIniWriter writer = installed_writer()) (void)writer();
  return rt::Value();
}

}  // namespace settings::store
