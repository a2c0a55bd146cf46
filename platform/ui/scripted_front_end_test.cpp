/*
 * Runs the scripted front end through each kind of question with short scripts, checking the value
 * each answer yields, what the log records and when a script line throws. Each case builds a fresh
 * front end, so lines left over by one case never reach the next. The cases also cover quoting,
 * masked secrets, the UTF-8 log and echo, and reading a script file from disk.
 */
#include "platform/ui/scripted_front_end.h"

#include <unistd.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "runtime/cp1250.h"

namespace ui {
namespace {

// Fills only the fields a case sets; every other field keeps what Box's default construction gives
// it.
Box box(BoxKind kind, std::string title, std::vector<std::string> lines = {}, std::vector<std::string> buttons = {}) {
  Box b;
  b.kind = kind;
  b.title = std::move(title);
  b.lines = std::move(lines);
  b.buttons = std::move(buttons);
  return b;
}

TEST(ScriptedFrontEnd, YesNoAnswers) {
  struct Case {
    const char* line;
    bool yes;
  };
  // Lower-case "y" also counts as yes, and "key ESC" answers no. The logged answer is the word yes
  // or no, not the script line.
  const Case cases[] = {{"1", true}, {"Y", true}, {"y", true}, {"2", false}, {"N", false}, {"key ESC", false}};
  for (const Case& c : cases) {
    ScriptedFrontEnd fe({c.line});
    EXPECT_EQ(fe.question(box(BoxKind::Question, "PITANJE")), c.yes) << c.line;
    EXPECT_EQ(fe.log().back().answer, c.yes ? "yes" : "no");
  }
  // A line that is neither a yes nor a no stops the run with ScriptMismatch instead of falling
  // back to a default.
  ScriptedFrontEnd fe({"maybe"});
  EXPECT_THROW(fe.question(box(BoxKind::Question, "PITANJE")), ScriptMismatch);
}

TEST(ScriptedFrontEnd, ButtonRowByNumberOrCaption) {
  const std::vector<std::string> buttons = {"Isprazni",
                                            "A"
                                            "\x9e"
                                            "uriraj",
                                            "Prekini"};
  struct Case {
    std::string line;
    int want;
  };
  // Captions match without regard to case ("prekini" picks button 3), and blanks around the line
  // are dropped. "0" and "key ESC" both return 0, the closed row.
  const Case cases[] = {{"2", 2},
                        {"prekini", 3},
                        {"  Isprazni ", 1},
                        {"A"
                         "\x9e"
                         "uriraj",
                         2},
                        {"0", 0},
                        {"key ESC", 0}};
  for (const Case& c : cases) {
    ScriptedFrontEnd fe({c.line});
    EXPECT_EQ(fe.choose(box(BoxKind::Buttons, "ARTIKLI", {"red"}, buttons)), c.want) << c.line;
  }
  // With three buttons, "4" is past the end of the row and "Odustani" is no button's caption, so
  // both mismatch.
  for (const char* bad : {"4", "Odustani"}) {
    ScriptedFrontEnd fe({bad});
    EXPECT_THROW(fe.choose(box(BoxKind::Buttons, "ARTIKLI", {}, buttons)), ScriptMismatch) << bad;
  }
}

TEST(ScriptedFrontEnd, OneButtonBoxTakesAnyLineAndIsLogged) {
  // Two answers serve two one-button boxes, so a third box finds none left.
  ScriptedFrontEnd fe({"1", "whatever"});
  Box b = box(BoxKind::Error,
              "GRE"
              "\x8a"
              "KA",
              {"prvi red", "drugi red"});
  b.style = "CB";
  b.colour = "R";
  fe.message(b);
  fe.message(box(BoxKind::Info, "INFO"));
  ASSERT_EQ(fe.log().size(), 2u);
  // The detail joins the box kind with its style and then its colour.
  EXPECT_EQ(fe.log()[0].detail, "error style=CB colour=R");
  EXPECT_EQ(fe.log()[0].lines, (std::vector<std::string>{"prvi red", "drugi red"}));
  EXPECT_EQ(fe.remaining(), 0u);
  // The rendered log is UTF-8.
  EXPECT_NE(fe.transcript().find("GREŠKA"), std::string::npos);
  // Running out of lines throws ScriptExhausted and also leaves exhausted() true, so the caller
  // can check it afterwards.
  EXPECT_THROW(fe.message(box(BoxKind::Info, "VISAK")), ScriptExhausted);
  EXPECT_TRUE(fe.exhausted());
}

TEST(ScriptedFrontEnd, PromptsAndSecrets) {
  // The quoted pair gives the empty text, and "key ESC" makes a prompt return nullopt, for text
  // and secret prompts alike.
  ScriptedFrontEnd fe({"Novi naziv", "\"\"", "key ESC", "4826", "key ESC"});
  Prompt p;
  p.title = "PROMENA:";
  EXPECT_EQ(fe.ask_text(p), std::optional<std::string>("Novi naziv"));
  EXPECT_EQ(fe.ask_text(p), std::optional<std::string>(""));
  EXPECT_EQ(fe.ask_text(p), std::nullopt);
  EXPECT_EQ(fe.ask_secret(p), std::optional<std::string>("4826"));
  EXPECT_EQ(fe.ask_secret(p), std::nullopt);
  // The code never reaches the log.
  EXPECT_EQ(fe.transcript().find("4826"), std::string::npos);
  // Entry 3 is the first secret prompt, after the three text prompts, and its answer is logged
  // masked.
  EXPECT_EQ(fe.log()[3].answer, "****");
}

// Everything the log writes is UTF-8, the details of an entry included.
TEST(ScriptedFrontEnd, TheLogIsUtf8Throughout) {
  ScriptedFrontEnd fe({"x"});
  // A temporary file catches the echo, so the bytes written can be read back and checked.
  std::FILE* echo = std::tmpfile();
  ASSERT_NE(echo, nullptr);
  fe.echo_to(echo);
  Prompt p;
  p.title = "NAZIV";
  p.initial = "\x8Aljivovica";  // Windows-1250
  fe.ask_text(p);
  std::rewind(echo);
  char buf[512];
  // Reads at most 512 bytes, which is enough for the single prompt entry.
  std::string echoed(buf, std::fread(buf, 1, sizeof buf, echo));
  std::fclose(echo);
  EXPECT_NE(echoed.find("initial \"Šljivovica\""), std::string::npos) << echoed;
  // No raw Windows-1250 byte may be left in the echo.
  EXPECT_EQ(echoed.find('\x8A'), std::string::npos) << echoed;
  EXPECT_NE(fe.transcript().find("initial \"Šljivovica\""), std::string::npos);
}

TEST(ScriptedFrontEnd, QuotedAnswers) {
  // Three lines: a quoted text with a trailing blank, a quoted text with escapes, and a line that
  // opens a quote and never closes it.
  ScriptedFrontEnd fe({"\"\x8ata \"", "\"a\\x41\\\"\"", "\"x"});
  Prompt p;
  EXPECT_EQ(fe.ask_text(p), std::optional<std::string>("\x8ata "));  // quotes keep blanks
  // The script's \x41 becomes A, and its \" becomes a quote mark.
  EXPECT_EQ(fe.ask_text(p), std::optional<std::string>("aA\""));     // escapes as in literals
  EXPECT_EQ(fe.ask_text(p), std::optional<std::string>("\"x"));      // not a quoted text
}

TEST(ScriptedFrontEnd, RecordsEverythingInOrder) {
  // The one answer serves the single box. The tone, notices, title and progress calls take no
  // lines, but each is logged in call order.
  ScriptedFrontEnd fe({"1"});
  fe.tone(100, 0);
  fe.wait_notice(
      "Sa"
      "\x9e"
      "etak");
  fe.flush_keyboard();
  fe.wait_notice_end();
  fe.message(box(BoxKind::Read, "ZBIR"));
  fe.window_title("KASA 11");
  fe.progress_start("Upis", 2);
  fe.progress_step("1");
  fe.progress_end();
  std::vector<LogEntry::Kind> kinds;
  for (const LogEntry& e : fe.log()) kinds.push_back(e.kind);
  using K = LogEntry::Kind;
  EXPECT_EQ(kinds, (std::vector<K>{K::Tone, K::Wait, K::Flush, K::WaitEnd, K::Box, K::Title, K::ProgressStart,
                                   K::ProgressStep, K::ProgressEnd}));
  // A tone's detail gives only its frequency, and a zero duration is still logged.
  EXPECT_EQ(fe.log()[0].detail, "100 Hz");
}

TEST(ScriptedFrontEnd, ReadsScriptFileSkippingComments) {
  std::string path = ::testing::TempDir() + "ui_script" + std::to_string(::getpid()) + ".txt";
  {
    std::ofstream out(path, std::ios::binary);
    // The comment and the empty line are skipped, which leaves three answers. The blanks and
    // carriage return around Y still answer yes.
    out << "# answers for the demo\n\n1\n  Y  \r\nA"
           "\xc5\xbe"
           "uriraj\n";
  }
  std::vector<std::string> lines;
  std::string error;
  ASSERT_TRUE(ScriptedFrontEnd::read_script(path, lines, error)) << error;
  ScriptedFrontEnd fe(lines);
  EXPECT_EQ(fe.remaining(), 3u);
  fe.message(box(BoxKind::Info, "x"));
  EXPECT_TRUE(fe.question(box(BoxKind::Question, "q")));
  // UTF-8 in the file becomes Windows-1250 bytes.
  EXPECT_EQ(fe.choose(box(BoxKind::Buttons, "b", {},
                          {"Isprazni",
                           "A"
                           "\x9e"
                           "uriraj"})),
            2);
  // A character Windows-1250 cannot hold is refused with its line and place.
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // The second line's sixteenth character, which comes after the 15 of "set naziv Hleb ", has no
    // Windows-1250 byte. The error names the path, the line and that position.
    out << "1\nset naziv Hleb \xd0\x96ito\n";
  }
  lines.clear();
  EXPECT_FALSE(ScriptedFrontEnd::read_script(path, lines, error));
  EXPECT_EQ(error, path + ":2: character 16 of the line (U+0416) has no Windows-1250 byte");
  std::remove(path.c_str());
  // Once the file has been removed, reading it fails.
  EXPECT_FALSE(ScriptedFrontEnd::read_script(path, lines, error));
}

}  // namespace
}  // namespace ui
