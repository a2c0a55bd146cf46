/*
 * Gives the reporting period in two ways. A form edits DATUM1 and DATUM2 and writes them back only
 * on a valid confirm. A silent read takes the kept period from the package settings INI. Both fall
 * back to the first of the current month and today.
 */
#include "platform/base/period_prompt.h"

#include "platform/base/boxes.h"
#include "platform/ini/typed_ini.h"
#include "platform/ui/form_session.h"
#include "runtime/cp1250.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_date.h"

namespace base {

namespace {

rt::Date first_of_month(rt::Date day) {
  int y = 0, m = 0, d = 0;
  day.to_ymd(y, m, d);
  return rt::Date::from_ymd(y, m, 1);
}

rt::Date kept_date(const std::string& ini, const char* key, rt::Date fallback) {
  std::string text = ini::INI_READ("C", "PERIOD", key, ini).text_or("");
  // Only an eight-character text is parsed; any other length, or a text that parses to no date,
  // gives the fallback.
  rt::Date d = text.size() == 8 ? rt::stod(text) : rt::Date();
  return d.empty() ? fallback : d;
}

rt::Value start_value(const char* name, rt::Date fallback) {
  rt::Value v = rt::vars::get(name);
  // A public that is missing, is not a date, or holds the empty date gives the fallback.
  return v.is_date() && !v.as_date().empty() ? v : rt::Value(fallback);
}

}  // namespace

bool PERIOD_DATUMA2() {
  rt::Date now = rt::today();
  rt::Value first = start_value("DATUM1", first_of_month(now));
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
    // Equal dates pass, so a one-day period is accepted. After the error box the callback returns
    // without s.end(), so the form stays open for correction.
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
  // The publics change only here, after a valid confirm.
  rt::vars::set_public("DATUM1", first);
  rt::vars::set_public("DATUM2", last);
  return true;
}

bool PERIOD_IZ_TABELE() {
  const std::string ini = rt::package_settings_path();
  rt::Date now = rt::today();
  rt::vars::set_public("DATUM1", rt::Value(kept_date(ini, "datum1", first_of_month(now))));
  rt::vars::set_public("DATUM2", rt::Value(kept_date(ini, "datum2", now)));
  return true;
}

}  // namespace base
