#include "platform/ui/engine_causes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/box_causes.h"
#include "platform/ui/front_end.h"
#include "platform/ui/scripted_front_end.h"
#include "runtime/cause.h"
#include "runtime/cp1250.h"
#include "runtime/status.h"
#include "testing/english_words.h"
#include "testing/process_state.h"

namespace ui {
namespace {

// ---- Every row, as a box shows it ----

// The placeholders' names of a row's text, in order.
std::vector<std::string> holes_of(const std::string& text) {
  std::vector<std::string> out;
  for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1))
    out.push_back(text.substr(open + 1, text.find('}', open) - open - 1));
  return out;
}

// A row's text with each placeholder filled: a kept one with a name of its
// own, a cause with the system's reason for a full disk, a term with a
// field; `serbian` gives the filling as the box tells it.
std::string filled(const std::string& text, bool serbian) {
  std::string out = text;
  int n = 0;
  for (size_t open = out.find('{'); open != std::string::npos; open = out.find('{', open)) {
    const size_t close = out.find('}', open);
    const std::string name = out.substr(open + 1, close - open - 1);
    std::string with = "V" + std::to_string(++n) + "_" + name.substr(0, 1);
    if (name == "cause") with = serbian ? "disk je pun" : std::strerror(ENOSPC);
    if (name == "term") with = serbian ? "polje KUDS_" : "field KUDS_";
    out.replace(open, close - open + 1, with);
    open += with.size();
  }
  return out;
}

// A status carrying `form`'s cause about KUP.DBF, each placeholder filled
// as filled() fills it: a cause with the system's reason for a full disk,
// a term with a field, as the engine gives them.
rt::Status status_of(const rt::CauseForm& form) {
  std::vector<rt::CauseArg> args;
  int n = 0;
  for (const std::string& name : holes_of(std::string(form.english))) {
    const std::string kept = "V" + std::to_string(++n) + "_" + name.substr(0, 1);
    if (name == "cause") args.emplace_back(name, std::strerror(ENOSPC));
    else if (name == "term") args.emplace_back(name, rt::Status::invalid("", rt::CauseId::TermField, {{"field", "KUDS_"}}));
    else args.emplace_back(name, kept);
  }
  return rt::Status::corruption("KUP.DBF", form.id, std::move(args));
}

// Every cause id has its Serbian row, once, with the placeholders of its
// English form; a status carrying it is told in a table box in Serbian with
// the names and numbers the engine gave, and no English word is left. A
// cause added without its Serbian, a placeholder lost or a Serbian text
// with English in it shows here, cause by cause.
TEST(EngineCauses, EveryCauseIsToldInSerbianInABox) {
  testkit::ProcessStateGuard state;
  std::map<rt::CauseId, int> rows;
  for (const CauseText& row : engine_causes()) ++rows[row.id];
  const std::vector<rt::CauseForm>& forms = rt::cause_forms();
  for (size_t i = 0; i < forms.size(); ++i) {
    const rt::CauseForm& form = forms[i];
    SCOPED_TRACE(std::string(form.english));
    ASSERT_EQ(static_cast<size_t>(form.id), i) << "the forms are not in the order of their ids";
    EXPECT_EQ(rows[form.id], 1) << "a cause needs exactly one Serbian row";
    const std::string* serbian = serbian_form(form.id);
    ASSERT_NE(serbian, nullptr);
    std::vector<std::string> english = holes_of(std::string(form.english)), held = holes_of(*serbian);
    EXPECT_EQ(std::multiset<std::string>(english.begin(), english.end()),
              std::multiset<std::string>(held.begin(), held.end()));
    EXPECT_EQ(form.english.find("}{"), std::string::npos) << "two placeholders side by side";

    const rt::Status st = status_of(form);
    EXPECT_EQ(st.message(), "KUP.DBF: " + filled(std::string(form.english), false));
    ScriptedFrontEnd& fe = install_script({"1"});
    Box box;
    box.kind = BoxKind::Error;
    box.lines = {"Tabela je oštećena:"_w, serbian_cause(st)};
    message(box);
    ASSERT_EQ(fe.log().size(), 1u);
    const std::string shown = fe.log()[0].lines.at(1);
    EXPECT_EQ(shown, "KUP.DBF: " + filled(*serbian, true));
    EXPECT_EQ(testkit::english_words(shown), std::vector<std::string>{}) << rt::cp1250_to_utf8(shown);
  }
  EXPECT_EQ(engine_causes().size(), forms.size());
}

}  // namespace
}  // namespace ui
