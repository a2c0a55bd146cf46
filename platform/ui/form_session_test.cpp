// Forms under the scripted front end: the behaviour both front ends share.
#include "platform/ui/form_session.h"

#include <gtest/gtest.h>

#include "platform/ui/scripted_front_end.h"
#include "runtime/cp1250.h"
#include "runtime/named_vars.h"
#include "testing/process_state.h"

namespace ui {
namespace {

// Each test holds a ProcessStateGuard for its whole run. Scripted tests install a ScriptedFrontEnd
// and read its log.
class FormTest : public ::testing::Test {
 protected:
  testkit::ProcessStateGuard state_;
  // run_form calls that follow, nested ones included, run on the front end installed here, as the
  // logs in the tests show.
  ScriptedFrontEnd& script(std::vector<std::string> lines) { return install_script(std::move(lines)); }
  // The pointers point into fe.log(), so they are used before any further run adds entries.
  static std::vector<const LogEntry*> entries(const ScriptedFrontEnd& fe, LogEntry::Kind kind) {
    std::vector<const LogEntry*> out;
    for (const LogEntry& e : fe.log())
      if (e.kind == kind) out.push_back(&e);
    return out;
  }
};

// Ten radios on one variable, the fourth protected: the device choice.
Form device_choice() {
  // Control indices are 0 for the heading, 1 for the dynamic name line and k+1 for radio k, with
  // OK at 12. The tests rely on these indices: radio 4 is controls[5] and radio 8 is controls[9].
  Form f;
  f.title = "IZBOR FISKALNOG PRINTERA";
  f.text({0, 2}, "KASA RADI SA PRINTEROM");
  // The name lets the dynamic line be found. Its text is taken at open and again only at a
  // refresh.
  f.dynamic_text({1, 2}, [] { return rt::vars::get("cFiskalni_Printer").text_or(""); }).name = "naziv";
  const char* captions[] = {"&1.   POS printer matricni",   "&2.   POS printer termalni",
                            "&3.   FP550 fiskalni printer", "&4.   BINGO fiskalna kasa",
                            "&5.   FP600 fiskalni printer", "&6.   DP35 fiskalna kasa",
                            "&7.   DP55 fiskalna kasa",     "&8.   GP550 fiskalni printer",
                            "&9.   GP350 fiskalna kasa",    "1&0. GP100 fiskalna kasa"};
  for (int k = 1; k <= 10; ++k) {
    // All ten radios share variable nT, so selecting one deselects the rest. Radio k selects the
    // value k.
    Control& r = f.radio({static_cast<double>(k + 1), 2}, captions[k - 1], Binding::variable("nT"), rt::Value(k));
    if (k == 4) r.protect = [] { return true; };
  }
  // Esc is OK's key, so pressing Esc ends this form by the button and not by an unclaimed key.
  f.end_button({16, 16}, {15, 2}, "OK", kKeyEsc);
  return f;
}

TEST_F(FormTest, RadiosOfOneVariableExcludeEachOther) {
  rt::vars::declare_private("nT", rt::Value(1));
  // Pressing radio 3 and then ALT+0 leaves nT at 10, so ALT+0 reaches the tenth radio. Esc then
  // presses OK.
  ScriptedFrontEnd& fe = script({"press &3.   FP550 fiskalni printer", "key ALT+0", "key ESC"});
  Form f = device_choice();
  FormResult r = run_form(f);

  EXPECT_EQ(rt::vars::get("nT").as_number(), 10);
  EXPECT_EQ(r.reason, EndReason::Button);
  EXPECT_EQ(r.control, "OK");
  // The form opened with radio 1 shown selected and no other.
  auto forms = entries(fe, LogEntry::Kind::Form);
  ASSERT_EQ(forms.size(), 1u);
  int on = 0;
  // rfind with position 0 tests whether the line starts with "radio (*)".
  for (const std::string& line : forms[0]->lines)
    if (line.rfind("radio (*)", 0) == 0) ++on;
  EXPECT_EQ(on, 1);
  EXPECT_EQ(forms[0]->lines[2], "radio (*) \"&1.   POS printer matricni\"");
  EXPECT_EQ(forms[0]->lines[5], "radio ( ) \"&4.   BINGO fiskalna kasa\" protected");
}

// Drives a session directly without run_form, with the radios bound by reference to a local value.
TEST_F(FormTest, SessionShowsOneSelectedRadioAfterEachClick) {
  rt::Value nT(1);
  Form f;
  for (int k = 1; k <= 3; ++k)
    f.radio({static_cast<double>(k), 0}, "&" + std::to_string(k), Binding::reference(nT), rt::Value(k));
  ScriptedFrontEnd fe;
  FormSession s(f, fe);
  // Clicks indices 2, 0 and 1 in turn. After each click only the clicked radio shows on, and nT
  // holds its index plus one.
  for (size_t pick : {2u, 0u, 1u}) {
    ASSERT_EQ(s.click(pick), FormSession::Outcome::Done);
    for (size_t k = 0; k < 3; ++k) EXPECT_EQ(s.shown_on(k), k == pick) << "after " << pick;
    EXPECT_EQ(nT.as_number(), static_cast<double>(pick + 1));
  }
}

TEST_F(FormTest, ProtectedRadioRefusesClickAndAccelerator) {
  rt::vars::declare_private("nT", rt::Value(2));
  // Three attempts to choose radio 4 (a press, its accelerator and a set of nT) must each be
  // refused; only "press OK" is done.
  ScriptedFrontEnd& fe = script({"press &4.   BINGO fiskalna kasa", "key ALT+4", "set nT 4", "press OK"});
  Form f = device_choice();
  int applied = 0;
  f.controls[5].on_select = [&](FormSession&) { ++applied; };  // radio 4
  run_form(f);

  EXPECT_EQ(rt::vars::get("nT").as_number(), 2);
  EXPECT_EQ(applied, 0);
  auto actions = entries(fe, LogEntry::Kind::Action);
  ASSERT_EQ(actions.size(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(actions[i]->answer, "refused") << actions[i]->title;
  // Each refusal sends exactly one note to the front end, so three refusals give three notes.
  EXPECT_EQ(entries(fe, LogEntry::Kind::Note).size(), 3u);
}

TEST_F(FormTest, ProtectedRadioStillShowsSelected) {
  rt::vars::declare_private("nT", rt::Value(4));
  Form f = device_choice();
  ScriptedFrontEnd fe;
  FormSession s(f, fe);
  // With nT = 4 the protected radio shows selected, but it still cannot take the focus.
  EXPECT_TRUE(s.shown_on(5));
  EXPECT_TRUE(s.is_protected(5));
  EXPECT_FALSE(s.can_focus(5));
}

// A radio's action opens a second form on top, then refreshes the first: the
// device choice applying a model and showing its serial settings.
TEST_F(FormTest, CallbackOpensNestedFormThenRefreshesParent) {
  rt::vars::set_public("cFiskalni_Printer", rt::Value(""));
  rt::vars::set_public("nComPort", rt::Value(1));
  rt::vars::declare_private("nT", rt::Value(1));
  ScriptedFrontEnd& fe = script({
      "press &8.   GP550 fiskalni printer",  // parent: select radio 8
      "set nComPort 3",                      // nested form
      "key ESC",                             // nested form ends
      "press OK",                            // parent ends
  });
  Form f = device_choice();
  // The on_select of radio 8 runs a second form on the same script. The script lines are used in
  // order, so "set nComPort 3" and "key ESC" go to the nested form.
  f.controls[9].on_select = [](FormSession& parent) {
    rt::vars::assign("cFiskalni_Printer", rt::Value("GP550 fiskalni printer"));
    Form serial;
    serial.title = "Fiskalni Printer: GP550";
    serial.text({5, 0}, "COM Port 1,2,3,4.......................");
    // kAfterPrevious puts the entry right after the label on row 5.
    serial.entry("g1", {5, kAfterPrevious}, Binding::variable("nComPort"), "9");
    serial.end_button({15, 11}, {10, 2}, "Izlaz", kKeyEsc);
    FormResult inner = run_form(serial);
    EXPECT_EQ(inner.reason, EndReason::Button);
    // The parent's display is retaken only here; until this call the dynamic line keeps the text
    // it had at open.
    parent.refresh();
  };
  FormResult outer = run_form(f);

  EXPECT_EQ(outer.control, "OK");
  EXPECT_EQ(rt::vars::get("nComPort").as_number(), 3);
  // Order: parent opens, its action, nested form opens/acts/ends, parent refreshes.
  std::vector<std::string> order;
  for (const LogEntry& e : fe.log()) order.push_back(std::string(kind_name(e.kind)) + ":" + e.title);
  std::vector<std::string> want = {
      "form:IZBOR FISKALNOG PRINTERA",
      "action:press &8.   GP550 fiskalni printer",
      "form:Fiskalni Printer: GP550",
      "action:set nComPort 3",
      "action:key ESC",
      "form-end:Fiskalni Printer: GP550",
      "refresh:IZBOR FISKALNOG PRINTERA",
      "action:press OK",
      "form-end:IZBOR FISKALNOG PRINTERA",
  };
  EXPECT_EQ(order, want);
  // The dynamic line shows the new name only from the refresh on.
  const LogEntry& opened = fe.log()[0];
  EXPECT_EQ(opened.lines[1], "text \"\"");
  // Index 6 of the log is the refresh entry, which follows the nested form's end in the expected
  // order.
  const LogEntry& refreshed = fe.log()[6];
  EXPECT_EQ(refreshed.lines[1], "text \"GP550 fiskalni printer\"");
  EXPECT_EQ(refreshed.lines[9], "radio (*) \"&8.   GP550 fiskalni printer\"");
}

TEST_F(FormTest, ExhaustedScriptFailsLoudly) {
  rt::vars::declare_private("nT", rt::Value(1));
  ScriptedFrontEnd& fe = script({"press &2.   POS printer termalni"});
  Form f = device_choice();
  // The script runs out while the form is still open, so run_form throws and the log ends with an
  // Unanswered entry. The press already carried out stays in nT.
  EXPECT_THROW(run_form(f), ScriptExhausted);
  EXPECT_TRUE(fe.exhausted());
  EXPECT_EQ(fe.log().back().kind, LogEntry::Kind::Unanswered);
  EXPECT_EQ(rt::vars::get("nT").as_number(), 2);  // what the script did still happened
}

TEST_F(FormTest, ScriptLineThatDoesNotFitFailsLoudly) {
  script({"press Nema takvog dugmeta"});
  Form f = device_choice();
  rt::vars::declare_private("nT", rt::Value(1));
  // One line names a control that does not exist and the other is an unknown command. Each throws
  // ScriptMismatch, and the same form is run twice.
  EXPECT_THROW(run_form(f), ScriptMismatch);
  script({"frobnicate"});
  EXPECT_THROW(run_form(f), ScriptMismatch);
}

// The demo receipt entry: protected amount, valid clauses, buttons with F1/Esc.
struct EntryForm {
  // The form binds these members by reference, and its lambdas capture this, so conditions and
  // actions read and write this object's values.
  rt::Value f1{0.66}, k1{0.0}, g1{"P"}, g2{"D"}, vrati{false};
  Form form;
  EntryForm() {
    form.title =
        "Test "
        "\x9a"
        "tampe";
    form.text({3, 0}, "1. Zbirni Iznos......");
    // The amount entry is always protected, so typing into it is always refused.
    form.entry("f1", {3, kAfterPrevious}, Binding::reference(f1), "99999.99").protect = [] { return true; };
    form.text({4, 0}, "2. Kupac dao.........");
    form.entry("k1", {4, kAfterPrevious}, Binding::reference(k1), "99999.99");
    form.text({5, 0}, "3. P/C/D.............");
    Control& c1 = form.entry("g1", {5, kAfterPrevious}, Binding::reference(g1), "A");
    // g1 is valid only as one of the letters P, C or D; g2 below accepts only D or N.
    c1.valid = [this] { return std::string("PCD").find(g1.as_text()) != std::string::npos; };
    form.text({6, 0}, "4. D/N...............");
    Control& c2 = form.entry("g2", {6, kAfterPrevious}, Binding::reference(g2), "A");
    c2.valid = [this] { return std::string("DN").find(g2.as_text()) != std::string::npos; };
    // The first end button is pressed by F1 and sets vrati to true; the second, Izlaz, is pressed
    // by Esc and sets it to false.
    form.end_button({18, 0}, {10, 2},
                    "\x8a"
                    "tampaj",
                    kKeyF1, [this](FormSession&) { vrati = rt::Value(true); });
    form.end_button({18, 11}, {10, 2}, "Izlaz", kKeyEsc, [this](FormSession&) { vrati = rt::Value(false); });
  }
};

TEST_F(FormTest, EntriesKeepPicturesProtectAndValid) {
  EntryForm e;
  // The set on f1 is refused as protected and X is refused by the valid condition. C is then
  // accepted, the quoted N is stored, and F1 ends the form by the first button.
  ScriptedFrontEnd& fe = script({"set f1 5", "set k1 100.5", "set g1 X", "set g1 C", "set g2 \"N\"", "key F1"});
  FormResult r = run_form(e.form);
  EXPECT_EQ(e.f1.as_number(), 0.66);
  EXPECT_EQ(e.k1.as_number(), 100.5);
  EXPECT_EQ(e.g1.as_text(), "C");
  EXPECT_EQ(e.g2.as_text(), "N");
  EXPECT_TRUE(e.vrati.as_logical());
  EXPECT_EQ(r.reason, EndReason::Button);
  EXPECT_EQ(r.control,
            "\x8a"
            "tampaj");
  auto actions = entries(fe, LogEntry::Kind::Action);
  EXPECT_EQ(actions[0]->answer, "refused");  // protected
  EXPECT_EQ(actions[2]->answer, "refused");  // X is not in PCD
  // actions[3] is "set g1 C", which succeeds after the refused X had left the old value in place.
  EXPECT_EQ(actions[3]->answer, "done");
}

// A refusal carries its kind from the check that made it, whatever the
// control is called and whatever was typed: the front end's words follow the
// kind, never the English note.
TEST_F(FormTest, RefusalKindComesFromTheCheck) {
  // code starts as ten spaces, so its entry holds ten characters.
  rt::Value amount{0.0}, date{rt::Date()}, yes{false}, code{std::string(10, ' ')}, letter{"P"};
  Form form;
  // The name says protected, but the entry has no protect condition, so its refusals come from the
  // picture check.
  form.entry("protected_decimals", {1, 0}, Binding::reference(amount), "999.99");
  form.entry("not_a_date", {2, 0}, Binding::reference(date));
  form.entry("yes", {3, 0}, Binding::reference(yes));
  // The code's own condition takes no code starting with X or p.
  form.entry("code", {4, 0}, Binding::reference(code)).valid = [&] {
    return code.as_text()[0] != 'X' && code.as_text()[0] != 'p';
  };
  form.entry("letter", {5, 0}, Binding::reference(letter), "A");
  form.entry("locked", {6, 0}, Binding::reference(letter)).protect = [] { return true; };
  struct Case {
    const char* control;
    const char* typed;
    RefusalKind kind;
  };
  // Reading the table: 1000 has more integer digits than "999.99" allows, 1.234 has more decimals,
  // and "7" does not fit the letter picture "A". Typing "protected" into the locked entry is
  // refused for protection, not because of the text.
  const Case cases[] = {
      {"protected_decimals", "abc", RefusalKind::Other},
      {"protected_decimals", "1.234", RefusalKind::TooManyDecimals},
      {"protected_decimals", "1000", RefusalKind::TooManyDigits},
      {"not_a_date", "30.02.2024", RefusalKind::NoSuchDate},
      {"not_a_date", "2024", RefusalKind::NotADate},
      {"yes", "maybe", RefusalKind::NotALogical},
      {"code", "X", RefusalKind::NotValid},
      {"letter", "7", RefusalKind::Other},
      {"locked", "protected", RefusalKind::Protected},
  };
  ScriptedFrontEnd& fe = script({});
  FormSession session(form, fe);
  for (const Case& c : cases) {
    const int i = session.find(c.control);
    ASSERT_GE(i, 0) << c.control;
    EXPECT_EQ(session.type(static_cast<size_t>(i), c.typed), FormSession::Outcome::Refused) << c.typed;
    EXPECT_EQ(session.last_refusal_kind(), c.kind) << c.control << " " << c.typed << ": " << session.last_refusal();
  }
  // The value refused by its own condition is typed as a word a check says.
  EXPECT_EQ(session.type(static_cast<size_t>(session.find("code")), "protected"), FormSession::Outcome::Refused);
  EXPECT_EQ(session.last_refusal_kind(), RefusalKind::NotValid) << session.last_refusal();
}

TEST_F(FormTest, EndReasonsAndCloseEvent) {
  struct Case {
    const char* line;
    EndReason reason;
    bool vrati;
  };
  // Esc is the key of Izlaz, so it ends by Button. "close" and the CLOSE key both end by CloseBox
  // without running a button, so vrati stays false.
  const Case cases[] = {
      {"press Izlaz", EndReason::Button, false}, {"key ESC", EndReason::Button, false},  // Esc is Izlaz's key
      {"close", EndReason::CloseBox, false},     {"key CLOSE", EndReason::CloseBox, false},
      {"key F1", EndReason::Button, true},
  };
  // A fresh EntryForm for each case keeps vrati and the bound values from carrying over between
  // cases.
  for (const Case& c : cases) {
    EntryForm e;
    int closed = 0;
    e.form.on_close = [&](FormSession&) { ++closed; };
    script({c.line});
    FormResult r = run_form(e.form);
    EXPECT_EQ(r.reason, c.reason) << c.line;
    EXPECT_EQ(e.vrati.as_logical(), c.vrati) << c.line;
    // on_close runs exactly once however the form ends.
    EXPECT_EQ(closed, 1) << c.line;
  }
}

TEST_F(FormTest, UnboundEscEndsFormByKey) {
  Form f;
  f.title = "x";
  f.text({0, 0}, "nothing here");
  // F5 is taken by nothing and leaves the form open. The Esc that follows has no button to press,
  // so it ends the form by Key.
  script({"key F5", "key ESC"});
  FormResult r = run_form(f);
  EXPECT_EQ(r.reason, EndReason::Key);
  EXPECT_EQ(r.key, kKeyEsc);
}

TEST_F(FormTest, PickListCallbackResultBecomesFieldValue) {
  rt::vars::declare_private("fp", rt::Value("FP550     "));
  Form f;
  f.title = "Fiskalni Printer: FP550";
  Control& e = f.entry("fp", {3, 30}, Binding::variable("fp"));
  e.items = {"FP550", "GP550", "GP350"};
  e.key = key_alt('L');
  std::vector<int> calls;
  // The chosen row selects a code, which is padded to ten characters to match the field's width.
  e.on_pick = [&](int n) {
    calls.push_back(n);
    std::string code = std::vector<std::string>{"FP550", "GP550", "GP350"}[static_cast<size_t>(n - 1)];
    code.resize(10, ' ');
    return rt::Value(code);
  };
  // "pick 3" goes to the entry's pick list. "pick fp 9" is refused because only three items exist,
  // so on_pick is called only once.
  script({"pick 3", "pick fp 9", "key ESC"});
  run_form(f);
  EXPECT_EQ(calls, std::vector<int>{3});
  EXPECT_EQ(rt::vars::get("fp").as_text(), "GP350     ");
}

TEST_F(FormTest, ListBoxChoiceAndHotKey) {
  rt::Value nRed(1), folder("old");
  Form f;
  f.title = "Lista dozvoljenih objekata:";
  Control& list =
      f.list_box("lista", {2.4, 0}, {44, 8}, {" 11  PRVI", " 12  DRUGI", " 13  TRECI"}, Binding::reference(nRed));
  // Choosing a row calls end(), so pick ends the form with reason Action once on_select returns.
  list.on_select = [](FormSession& s) { s.end(); };
  f.hot_key(kKeyCtrlF12, [&](FormSession&) { folder = rt::Value("new"); });
  // The hot key's action runs without ending the form. The list pick then stores row 2 and ends
  // it.
  ScriptedFrontEnd& fe = script({"key CTRL+F12", "pick lista 2"});
  FormResult r = run_form(f);
  EXPECT_EQ(nRed.as_number(), 2);
  EXPECT_EQ(folder.as_text(), "new");
  EXPECT_EQ(r.reason, EndReason::Action);
  EXPECT_EQ(entries(fe, LogEntry::Kind::Form)[0]->lines[0], "list lista row 1 of 3 \" 11  PRVI\"");
}

TEST_F(FormTest, CheckBoxTogglesAndDisabledButtonRefuses) {
  rt::Value lG0(false);
  int redraws = 0;
  Form f;
  f.title = "PDV";
  f.check_box({5, 30}, "", Binding::reference(lG0)).on_select = [&](FormSession& s) {
    ++redraws;
    s.refresh();
  };
  // check_box takes no name, and the caption is empty, so a name is set for the script's press to
  // find the control.
  f.controls.back().name = "lG0";
  f.button({12, 0}, {21, 2}, "Uklanjanje kase", kKeyNone, {}).protect = [] { return true; };
  // The press toggles lG0 to true and triggers one refresh. The protected button is refused. "set
  // lG0 T" matches the current value, so no second on_select runs and redraws stays 1.
  script({"press lG0", "press Uklanjanje kase", "set lG0 T", "key ESC"});
  run_form(f);
  EXPECT_TRUE(lG0.as_logical());
  EXPECT_EQ(redraws, 1);
}

}  // namespace
}  // namespace ui
