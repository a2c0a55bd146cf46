/*
 * Runs the date prompt under scripted front ends. Each case installs its own script of operator
 * actions, compares the returned date with the proposed, typed or empty one, and checks the title
 * of the first logged form.
 */
#include "platform/base/date_prompt.h"

#include <gtest/gtest.h>

#include "platform/ui/scripted_front_end.h"
#include "runtime/cp1250.h"
#include "testing/process_state.h"

namespace base {
namespace {

TEST(DatePrompt, ConfirmedDateOrEmptyOnCancel) {
  testkit::ProcessStateGuard state;
  const rt::Date proposed = rt::Date::from_ymd(2024, 3, 15);
  struct Case {
    const char* name;
    std::vector<std::string> script;
    rt::Date want;
  };
  const Case cases[] = {
      {"proposed kept", {"key ENTER"}, proposed},
      {"typed", {"set DATUM 01.04.2024", "press Potvrdi"}, rt::Date::from_ymd(2024, 4, 1)},
      {"escape", {"set DATUM 01.04.2024", "key ESC"}, rt::Date()},
      {"close box", {"close"}, rt::Date()},
  };
  for (const Case& c : cases) {
    ui::ScriptedFrontEnd& fe = ui::install_script(c.script);
    EXPECT_EQ(EC_UPIS_DATUMA1(proposed, "DATUM FAKTURE", "Datum prometa"), c.want) << c.name;
    EXPECT_EQ(fe.log()[0].title, "DATUM FAKTURE") << c.name;
  }
}

}  // namespace
}  // namespace base
