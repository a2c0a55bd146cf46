#include "platform/base/period_prompt.h"

#include <ctime>

#include "platform/base/boxes.h"
#include "platform/ui/form_session.h"
#include "runtime/cp1250.h"
#include "runtime/named_vars.h"

namespace base {

namespace {

rt::Date today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return rt::Date::from_ymd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

rt::Value start_value(const char* name, rt::Date fallback) {
  rt::Value v = rt::vars::get(name);
  return v.is_date() && !v.as_date().empty() ? v : rt::Value(fallback);
}

}  // namespace

bool PERIOD_DATUMA2() {
  rt::Date now = today();
  int y = 0, m = 0, d = 0;
  now.to_ymd(y, m, d);
  rt::Value first = start_value("DATUM1", rt::Date::from_ymd(y, m, 1));
  rt::Value last = start_value("DATUM2", now);
  bool confirmed = false;

  ui::Form f;
  f.title = "PERIOD";
  f.text({1, 1}, "Od datuma: ");
  f.entry("DATUM1", {1, ui::kAfterPrevious}, ui::Binding::reference(first));
  f.text({2, 1}, "Do datuma: ");
  f.entry("DATUM2", {2, ui::kAfterPrevious}, ui::Binding::reference(last));
  f.button({4, 1}, {10, 1}, "&Potvrdi", ui::kKeyEnter, [&](ui::FormSession& s) {
    rt::Date a = first.as_date(), b = last.as_date();
    if (a.empty() || b.empty() || b < a) {
      C__GRESKA("Neispravan period:;prvi datum mora biti pre poslednjeg."_w, "PERIOD");
      return;
    }
    confirmed = true;
    s.end();
  });
  f.end_button({4, 12}, {10, 1}, "Odustani", ui::kKeyEsc);
  ui::run_form(f);

  if (!confirmed) return false;
  rt::vars::set_public("DATUM1", first);
  rt::vars::set_public("DATUM2", last);
  return true;
}

}  // namespace base
