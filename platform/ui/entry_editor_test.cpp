/*
 * Checks EntryEditor by playing scripted key strings. play() turns a compact string into type()
 * and edit() calls; a table of cases checks the text and refusal each script leaves; one test
 * parses the typed text back to a value; and two tests check the sideways view, one with a fixed
 * path and one over random editing. Each editor is built from entry_display of its value, so it
 * starts from the padded text a form would show.
 */
#include "platform/ui/entry_editor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "platform/ui/entry_text.h"
#include "platform/ui/terminal_keys.h"
#include "testing/test_seed.h"

namespace ui {
namespace {

// Keys as a string: printable characters type themselves; '<' '>' are Left
// and Right, '{' '}' Home and End, '~' Backspace, '#' Delete, '^' Insert.
EntryEditor::Refusal play(EntryEditor& e, std::string_view keys) {
  // Keeps the last refusal rather than the first, so a script with several refused keys reports
  // the final one; what edit() returns is dropped.
  EntryEditor::Refusal last = EntryEditor::Refusal::None;
  for (char k : keys) {
    switch (k) {
      case '<':
        e.edit(kKeyLeft);
        break;
      case '>':
        e.edit(kKeyRight);
        break;
      case '{':
        e.edit(kKeyHome);
        break;
      case '}':
        e.edit(kKeyEnd);
        break;
      case '~':
        e.edit(kKeyBackspace);
        break;
      case '#':
        e.edit(kKeyDelete);
        break;
      case '^':
        e.edit(kKeyInsert);
        break;
      default: {
        EntryEditor::Refusal r = e.type(k);
        if (r != EntryEditor::Refusal::None) last = r;
      }
    }
  }
  return last;
}

TEST(EntryEditor, EditsAsXBaseFields) {
  struct Case {
    const char* name;
    rt::Value value;
    const char* picture;
    int length;
    const char* keys;
    const char* text;
    EntryEditor::Refusal refusal;
  };
  using R = EntryEditor::Refusal;
  // Each case starts fresh, so its first typed key replaces the shown text unless the value is a
  // date or a movement key comes first; "a7" on 12 under "99" refuses 'a', and then '7' clears the
  // field to "7 ".
  const Case cases[] = {
      {"the first digit replaces the number", rt::Value(1), "9", 0, "5", "5", R::None},
      {"a letter in a 99 field is refused", rt::Value(12), "99", 0, "a", "12", R::Digit},
      {"a refused key keeps the first-key rule", rt::Value(12), "99", 0, "a7", "7 ", R::Digit},
      {"a point in a whole-number field", rt::Value(12), "99", 0, "1.", "1 ", R::WholeNumber},
      {"a point where decimals are", rt::Value(0), "999.99", 0, "12.5", "12.5  ", R::None},
      {"the first letter replaces the text", rt::Value("FP550     "), "", 10, "GP", "GP        ", R::None},
      {"moving first keeps the text", rt::Value("FP550     "), "", 10, ">>6", "FP650     ", R::None},
      {"End then Backspace", rt::Value("FP550     "), "", 10, "}~", "FP55      ", R::None},
      {"Home then Delete", rt::Value("FP550     "), "", 10, "{#", "P550      ", R::None},
      {"Insert shifts the rest right", rt::Value("FP550     "), "", 10, "^>>X", "FPX550    ", R::None},
      {"Insert into a full field", rt::Value("ABCDEFGHIJ"), "", 10, "^>X", "ABCDEFGHIJ", R::Full},
      {"typing past the end is refused", rt::Value("     "), "", 5, "ABCDEFG", "ABCDE", R::Full},
      {"a full field takes a key again after Backspace", rt::Value("     "), "", 5, "ABCDEF~X", "ABCDX", R::Full},
      {"a full number field", rt::Value(0), "9999", 0, "0123456789", "0123", R::Full},
      {"a new day keeps month and year", rt::Value(rt::Date::from_ymd(2026, 12, 1)), "", 0, "15", "15.12.2026",
       R::None},
      {"digits fill a date around its dots", rt::Value(rt::Date()), "", 0, "15122026", "15.12.2026", R::None},
      {"a letter in a date", rt::Value(rt::Date()), "", 0, "1x", "1 .  .    ", R::Digit},
      {"a mask keeps its literals", rt::Value("  :  :  "), "99:99:99", 0, "1234", "12:34:  ", R::None},
      {"a letter in a digit position of a mask", rt::Value("  :  :  "), "99:99:99", 0, "1x", "1 :  :  ", R::Digit},
      {"an A position takes letters only", rt::Value("P"), "A", 0, "3", "P", R::Letter},
      {"a minus in a picture without sign", rt::Value(5), "999", 0, "-", "  5", R::Sign},
  };
  // The refusal compared is the last non-None one of the script, so "ABCDEF~X" still reports the
  // Full from 'F', though 'X' is taken after Backspace steps back to position 4 and erases 'E'.
  for (const Case& c : cases) {
    EntryEditor e(c.value, c.picture, c.length, entry_display(c.value, c.picture, c.length));
    EXPECT_EQ(play(e, c.keys), c.refusal) << c.name;
    EXPECT_EQ(e.text(), c.text) << c.name;
  }
}

TEST(EntryEditor, TypedTextParsesToTheValue) {
  rt::Value port(1);
  // One typed digit replaces the shown 1, and entry_parse must then read the stored text as the
  // number 5.
  EntryEditor e(port, "9", 0, entry_display(port, "9", 0));
  play(e, "5");
  rt::Value out;
  Refusal why;
  ASSERT_TRUE(entry_parse(e.text(), port, "9", 0, out, why)) << why.note;
  EXPECT_EQ(out, rt::Value(5));
}

TEST(EntryEditor, LongTextScrollsWithMarks) {
  rt::Value folder(std::string(100, ' '));
  EntryEditor e(folder, "", 100, entry_display(folder, "", 100));
  const std::string typed = "/srv/kasa/podaci/prodavnica-01/kasa-02/baza";
  // The 43-character path fills the first 43 of 100 positions and leaves the cursor at 43.
  play(e, typed);
  EXPECT_EQ(e.text().substr(0, typed.size()), typed);
  EXPECT_EQ(e.text().size(), 100u);

  // Twenty cells with the cursor at 43 scroll to 25: the cursor lands in cell 18, "baza" (text 39
  // to 42) sits just left of it, and only blanks lie past cell 19, so only the left mark shows.
  EntryEditor::View v = e.view(20);
  EXPECT_TRUE(v.more_left);
  EXPECT_FALSE(v.more_right);
  EXPECT_EQ(v.text.front(), '<');
  EXPECT_LT(v.cursor, 20u);
  EXPECT_EQ(v.text.substr(v.cursor - 4, 4), "baza");

  // Home puts the cursor at 0, which scrolls back to the start; the non-blank path past cell 19
  // now brings the right mark.
  play(e, "{");
  v = e.view(20);
  EXPECT_FALSE(v.more_left);
  EXPECT_TRUE(v.more_right);
  EXPECT_EQ(v.text.back(), '>');
  EXPECT_EQ(v.cursor, 0u);
  EXPECT_EQ(v.text.substr(0, 10), "/srv/kasa/");
}

// Over random editing of texts longer and shorter than the cells shown, the
// view is the text from where it scrolled to, but for the two edge cells:
// '<' exactly when text lies before the first cell shown, '>' exactly when
// text that is not blank lies after the last; the cursor never stands on a
// mark's cell, so the character typed or deleted there is always in view.
// KASA_ENTRY_SEED gives another seed.
TEST(EntryEditor, ScrollMarksStandOnlyWhereTextGoesOn) {
  // A fixed default seed keeps failures repeatable, and the trace below prints the seed, sizes and
  // keys so a failing run can be played again.
  const unsigned seed = testkit::seed_from_env("KASA_ENTRY_SEED", 57);
  std::mt19937 random(seed);
  auto between = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(random); };
  // Each movement key is listed four times so the cursor wanders more often; cells start at 3 so
  // that view() always keeps its one-cell margin for the marks.
  const std::string keys = "abcdefghijklmnopqrstuvwxyz0123456789 <<<<>>>>{}~#^";
  for (int round = 0; round < 300; ++round) {
    const size_t width = static_cast<size_t>(between(1, 60));
    const size_t cells = static_cast<size_t>(between(3, 25));
    rt::Value value(std::string(width, ' '));
    EntryEditor e(value, "", static_cast<int>(width), entry_display(value, "", static_cast<int>(width)));
    std::string played;
    for (int step = 0; step < 80; ++step) {
      const char k = keys[static_cast<size_t>(between(0, static_cast<int>(keys.size()) - 1))];
      played += k;
      play(e, std::string(1, k));
      const EntryEditor::View v = e.view(cells);
      const std::string& text = e.text();
      SCOPED_TRACE("seed " + std::to_string(seed) + ", width " + std::to_string(width) + ", cells " +
                   std::to_string(cells) + ", keys \"" + played + "\"");
      ASSERT_EQ(v.text.size(), cells);
      ASSERT_LE(v.cursor, e.cursor());
      // The view's cursor is the editor's cursor less the scroll, so this recovers where the shown
      // slice starts.
      const size_t from = e.cursor() - v.cursor;  // the first character shown
      const size_t last = text.find_last_not_of(' ');
      const bool before = from > 0;
      const bool after = last != std::string::npos && last >= from + cells;
      // These two only require a mark where text goes on; a '<' or '>' standing where none should
      // is caught by the cell loop, which then compares that edge cell with the text.
      EXPECT_EQ(v.text.front() == '<' && before, before);
      EXPECT_EQ(v.text.back() == '>' && after, after);
      // Every cell not taken by a mark must show the text at that offset, or a blank past the
      // text's end.
      for (size_t c = 0; c < cells; ++c) {
        if ((c == 0 && before) || (c + 1 == cells && after)) continue;
        const char want = from + c < text.size() ? text[from + c] : ' ';
        ASSERT_EQ(v.text[c], want) << "cell " << c;
      }
      // The one-cell margin keeps the cursor off both marks, so the position typed or deleted is
      // always shown.
      if (before) {
        EXPECT_GT(v.cursor, 0u) << "the cursor on the left mark";
      }
      if (after) {
        EXPECT_LT(v.cursor + 1, cells) << "the cursor on the right mark";
      }
    }
  }
}

}  // namespace
}  // namespace ui
