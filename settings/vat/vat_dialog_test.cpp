/*
 * Drives the VAT dialog through a scripted front end. The tests check the form as shown, which
 * script actions are refused or done, the boxes in order, the "%" label colours, and what ends up
 * in KASA.INI. ColourWatch extends the scripted front end to record the nine label colours when
 * the form opens and at each refresh. VatDialog installs it in place of the fixture's front end,
 * runs PDV_STOPE_GRUPE, and reads the results back from its log. In a script, "1" answers a box
 * and the other lines are form actions; run fails the test if any script line is left unused.
 */
#include "settings/vat/vat_dialog.h"

#include <algorithm>
#include <fstream>

#include "platform/ini/ini_file.h"
#include "platform/ui/form_session.h"
#include "runtime/cp1250.h"
#include "settings/vat/vat_fixture.h"

namespace settings::vat {
namespace {

using testing::ExpectedBox;
using Lines = std::vector<std::string>;

// The scripted front end that also notes the colours of the nine "%" labels
// when the form opens and at every refresh ("3" active, "15" inactive).
class ColourWatch : public ui::ScriptedFrontEnd {
 public:
  using ScriptedFrontEnd::ScriptedFrontEnd;
  // Each entry is nine colour numbers separated by blanks, with -1 for a label the session does
  // not find.
  std::vector<std::string> colours;  // one text of nine colours per look

  void drive(ui::FormSession& session) override {
    // The look is noted before the script runs, so colours.front() is always the colours as the
    // form opened.
    note_colours(session);
    ScriptedFrontEnd::drive(session);
  }
  void refreshed(const ui::FormSession& session, const std::vector<size_t>& controls) override {
    note_colours(session);
    ScriptedFrontEnd::refreshed(session, controls);
  }

 private:
  void note_colours(const ui::FormSession& session) {
    std::string look;
    for (int g = 0; g < 9; ++g) {
      const int i = session.find("procenat" + std::to_string(g));
      look += (g ? " " : "") + std::to_string(i < 0 ? -1 : session.shown_colour(static_cast<size_t>(i)));
    }
    colours.push_back(look);
  }
};

class VatDialog : public testing::VatTest {
 protected:
  // The front end is owned by set_front_end, and the raw pointer kept here stays valid only while
  // that front end remains installed.
  ColourWatch& watch(std::vector<std::string> lines) {
    auto fe = std::make_unique<ColourWatch>(std::move(lines));
    ColourWatch* raw = fe.get();
    ui::set_front_end(std::move(fe));
    watch_ = raw;
    return *raw;
  }

  // Runs the dialog; the script must end it.
  void run(std::vector<std::string> lines) {
    watch(std::move(lines));
    PDV_STOPE_GRUPE({});
    EXPECT_EQ(watch_->remaining(), 0u) << "script lines left over";
  }

  // This hides VatTest::boxes because watch() replaces the front end the fixture installed, so the
  // boxes must be read from watch_.
  std::vector<ExpectedBox> boxes() const {
    std::vector<ExpectedBox> out;
    for (const ui::LogEntry& e : watch_->log())
      if (e.kind == ui::LogEntry::Kind::Box) out.push_back({e.detail, e.title, e.lines});
    return out;
  }
  const ui::LogEntry* find(ui::LogEntry::Kind kind) const {
    for (const ui::LogEntry& e : watch_->log())
      if (e.kind == kind) return &e;
    return nullptr;
  }
  // The outcomes of the script's form actions, in order.
  Lines outcomes() const {
    Lines out;
    for (const ui::LogEntry& e : watch_->log())
      if (e.kind == ui::LogEntry::Kind::Action) out.push_back(e.title + " -> " + e.answer);
    return out;
  }
  // "(none)" tells a missing key apart from an empty value.
  std::string key(const char* name) const { return ini::read_value(ini_path(), "PDV", name).value_or("(none)"); }

  ColourWatch* watch_ = nullptr;
};

const ExpectedBox kExitBox = {"info", "OK", {"PROGRAM NA DALJE RADI SA OVIM STOPAMA"}};
const ExpectedBox kUnlockedBox = {"info", "Otključano"_w, {"Otključano za izmene"_w}};
const ExpectedBox kLockedBox = {"error", "Zaključano"_w, {"Zaključano za izmene"_w}};

TEST_F(VatDialog, OpensLockedAndWritesBackOnExit) {
  write_ini("[KASA]\r\ncBroj_Kase=11\r\n[PDV]\r\nPDVgrupe=000000201000000000\r\nPDVflag=010110000\r\n");
  rt::vars::set_public("b_key", "Ključ"_w);
  rt::vars::set_public("b_hlp", "Pomoć"_w);
  rt::vars::set_public("b_end", "Kraj");
  // While locked, the rate edit and the flag press are refused, the exit button ends the form, and
  // the final "1" answers its box.
  run({"set upis3 18", "press grupa0", "press IZLAZ", "1"});

  const ui::LogEntry* form = find(ui::LogEntry::Kind::Form);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->title, "PDV Grupe i Stope fiskalne kase");
  const Lines& shown = form->lines;
  EXPECT_EQ(shown[0], "group \"PDV Grupe i Stope\"");
  EXPECT_EQ(
      std::count_if(shown.begin(), shown.end(),
                    [](const std::string& l) { return l.rfind("entry upis", 0) == 0 && l.ends_with(" protected"); }),
      9);
  EXPECT_EQ(std::count_if(shown.begin(), shown.end(),
                          [](const std::string& l) { return l.rfind("check ", 0) == 0 && l.ends_with(" protected"); }),
            9);
  EXPECT_NE(std::find(shown.begin(), shown.end(), "entry upis3 = \"20\" protected"), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "button \"Ključ\""_w), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "button \"Pomoć\""_w), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "button \"Kraj\" ESC"), shown.end());

  // Locked: neither a rate nor a flag changes.
  EXPECT_EQ(outcomes(), (Lines{"set upis3 18 -> refused", "press grupa0 -> refused", "press IZLAZ -> done"}));
  EXPECT_EQ(boxes(), std::vector<ExpectedBox>{kExitBox});
  // Flags "010110000" make groups 1, 3 and 4 pink (3) and all the others grey (15).
  EXPECT_EQ(watch_->colours.front(), "15 3 15 3 3 15 15 15 15");
  // The file comes back byte for byte because the same values are written back and [KASA] is not
  // touched.
  EXPECT_EQ(ini_text(), "[KASA]\r\ncBroj_Kase=11\r\n[PDV]\r\nPDVgrupe=000000201000000000\r\nPDVflag=010110000\r\n");
  // The last entry is the keyboard flush that PDV_STOPE_GRUPE makes after the form ends.
  EXPECT_EQ(watch_->log().back().kind, ui::LogEntry::Kind::Flush);
}

TEST_F(VatDialog, UnlockedEditsAreStoredOnTheCloseBox) {
  write_pdv("000000201000000000", "010110000");
  run({"press OVLAS", "1",
       "set upis3 7",     // one digit: "07"
       "set upis4 \"\"",  // emptied: "00"
       "set upis8 25",
       "press grupa0",  // on, and its "%" turns pink at once
       "press grupa4",  // off
       "press OVLAS", "1",
       "set upis2 5",  // locked again
       "close"});
  EXPECT_EQ(outcomes(), (Lines{"press OVLAS -> done", "set upis3 7 -> done", "set upis4 \"\" -> done",
                               "set upis8 25 -> done", "press grupa0 -> done", "press grupa4 -> done",
                               "press OVLAS -> done", "set upis2 5 -> refused", "close -> done"}));
  // Two presses: one information box, then one error box; the close box
  // writes without the exit box.
  EXPECT_EQ(boxes(), (std::vector<ExpectedBox>{kUnlockedBox, kLockedBox}));
  // The rate edits trace as follows: 7 is stored as "07" in group 3, the emptied group 4 as "00",
  // and 25 in group 8. Toggling group 0 on and group 4 off gives flags "110100000".
  EXPECT_EQ(key("PDVgrupe"), "000000070000000025");
  EXPECT_EQ(key("PDVflag"), "110100000");
  ASSERT_GE(watch_->colours.size(), 3u);
  // This is the look after grupa0 was turned on and before grupa4 was turned off.
  EXPECT_NE(std::find(watch_->colours.begin(), watch_->colours.end(), "3 3 15 3 3 15 15 15 15"), watch_->colours.end());
  EXPECT_EQ(watch_->colours.back(), "3 3 15 3 15 15 15 15 15");
}

TEST_F(VatDialog, OddFlagsAndShortRatesAreWrittenInFull) {
  // Short rates still place "20" in group 3 (characters 7 and 8), and fields past the end read as
  // 0. The flag characters "2" and "X" read as active.
  write_pdv("00000020", "2X0");
  run({"key ESC", "1"});
  // Esc is the exit button: its box, then the write-back.
  EXPECT_EQ(boxes(), std::vector<ExpectedBox>{kExitBox});
  EXPECT_EQ(key("PDVgrupe"), "000000200000000000");
  // "2" and "X" open as active; a missing character as inactive.
  EXPECT_EQ(key("PDVflag"), "110000000");
}

TEST_F(VatDialog, MissingFileOpensWithTheFactoryValues) {
  // With no file, load_pdv_keys writes both factory keys and shows its information box before the
  // form; "1" answers that box.
  run({"1", "close"});
  EXPECT_EQ(boxes(), (std::vector<ExpectedBox>{{"info", "KASA.INI", {"Ažurirane PDV stope i grupe"_w}}}));
  EXPECT_EQ(watch_->colours.front(), "15 3 15 3 3 15 15 15 15");
  EXPECT_EQ(ini::read_section_names(ini_path()), Lines{"PDV"});
  EXPECT_EQ(key("PDVgrupe"), "000000201000000000");
  EXPECT_EQ(key("PDVflag"), "010110000");
}

TEST_F(VatDialog, HelpKeepsTheDialogOpen) {
  write_pdv("000000201000000000", "010110000");
  run({"press HELLP", "1", "close"});
  const std::vector<ExpectedBox> shown = boxes();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].detail, "read");
  EXPECT_EQ(shown[0].title, "PDV GRUPE I PDV STOPE FISKALNOG UREĐAJA I APLIKACIJE"_w);
  ASSERT_EQ(shown[0].lines.size(), 16u);
  EXPECT_EQ(shown[0].lines[0], "Vaš Fiskalni uređaj je fiskalizovan i u njega su u tom postupku"_w);
  EXPECT_EQ(shown[0].lines[4], " ");
  EXPECT_EQ(shown[0].lines[10], "POSEBNO VAŽNO: "_w);
  EXPECT_EQ(shown[0].lines[15], "kao aktivne (programirane).");
  // The help drops the type-ahead, and so does the dialog when it ends.
  int flushes = 0;
  for (const ui::LogEntry& e : watch_->log()) flushes += e.kind == ui::LogEntry::Kind::Flush;
  // One flush comes from HELLP and one from PDV_STOPE_GRUPE after run_form.
  EXPECT_EQ(flushes, 2);
}

TEST_F(VatDialog, ThePictureComesFromTheLibraryItself) {
  write_pdv("000000201000000000", "010110000");
  ASSERT_TRUE(std::filesystem::is_empty(dir()) || !std::filesystem::exists(dir() / "mostran_506.png"));
  run({"close"});
  const ui::LogEntry* form = find(ui::LogEntry::Kind::Form);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->lines[1], "bitmap \"506\"") << "shown with no picture file in the program folder";
}

TEST_F(VatDialog, FailedWriteBackIsReported) {
  write_pdv("000000201000000000", "010110000");
  // The file stays readable, so the load needs no repair, but both writes at close fail; the two
  // "1" lines answer their error boxes.
  std::filesystem::permissions(ini_path(), std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  run({"press OVLAS", "1", "set upis0 5", "press grupa0", "close", "1", "1"});
  EXPECT_EQ(boxes(),
            (std::vector<ExpectedBox>{kUnlockedBox,
                                      {"error", "KASA.INI", {"Upis u KASA.INI nije uspeo:", "[PDV] PDVgrupe"}},
                                      {"error", "KASA.INI", {"Upis u KASA.INI nije uspeo:", "[PDV] PDVflag"}}}));
  EXPECT_EQ(key("PDVgrupe"), "000000201000000000");
}

TEST_F(VatDialog, LockToggleOutsideTheDialog) {
  // No lock variable: no change, no box, no result.
  EXPECT_TRUE(OVLAS({}).is_nil());
  rt::vars::set_public("lakcija", rt::Value("x"));
  EXPECT_TRUE(OVLAS({}).is_nil());
  EXPECT_TRUE(rt::vars::get("lakcija") == rt::Value("x"));
  // Two answers are scripted for the two boxes of the two toggles below.
  script({"1", "1"});
  rt::vars::set_public("lakcija", false);
  EXPECT_TRUE(OVLAS({}) == rt::Value(true));
  EXPECT_TRUE(OVLAS({}) == rt::Value(false));
  EXPECT_TRUE(rt::vars::get("lakcija") == rt::Value(false));
  // The fixture's own front end is used here because no ColourWatch was installed.
  EXPECT_EQ(VatTest::boxes(), (std::vector<ExpectedBox>{kUnlockedBox, kLockedBox}));
}

}  // namespace
}  // namespace settings::vat
