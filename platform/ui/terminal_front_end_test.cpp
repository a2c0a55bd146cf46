// The terminal front end under a pseudo-terminal: a child process shows a box
// and a form on the pty, the test reads the screen and types the keys.
#include "platform/ui/terminal_front_end.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>

#include "platform/ui/form_session.h"
#include "runtime/cp1250.h"
#include "runtime/named_vars.h"

namespace ui {
namespace {

class PtyChild {
 public:
  // Runs body in a child whose terminal is a new pty; body's result is the
  // child's exit status.
  explicit PtyChild(const std::function<int()>& body) {
    winsize ws{};
    ws.ws_row = 24;
    ws.ws_col = 80;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &ws);
    if (pid_ == 0) {
      ::setenv("TERM", "xterm", 1);
      ::setenv("LC_ALL", "C.UTF-8", 1);
      ::_exit(body());
    }
  }
  ~PtyChild() {
    if (pid_ > 0) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
      }
    }
    if (master_ >= 0) ::close(master_);
  }
  bool started() const { return pid_ > 0; }

  // Reads until `needle` has appeared on the screen since the last call;
  // false after a minute (a bound for a loaded machine, never reached when
  // the screen comes).
  bool wait_for(const std::string& needle) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      size_t at = screen_.find(needle, from_);
      if (at != std::string::npos) {
        from_ = at + needle.size();
        return true;
      }
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[4096];
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) return false;
      screen_.append(buf, static_cast<size_t>(n));
    }
    return false;
  }

  // Types the bytes and waits until the child has read them, then more than
  // its 50 ms wait after an Esc: a lone Esc is told from a sequence.
  void type(const std::string& bytes) {
    (void)!::write(master_, bytes.data(), bytes.size());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (unread() > 0 && std::chrono::steady_clock::now() < deadline) ::usleep(2000);
    ::usleep(120 * 1000);
  }

  // Bytes typed that the child has not read yet (its side of the pty).
  int unread() const {
    int fd = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
    if (fd < 0) return 0;
    int n = 0;
    if (::ioctl(fd, FIONREAD, &n) != 0) n = 0;
    ::close(fd);
    return n;
  }

  int exit_status() {
    wait_for("\x01never");  // drain until the child closes the pty
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  const std::string& screen() const { return screen_; }

 private:
  pid_t pid_ = -1;
  int master_ = -1;
  std::string screen_;
  size_t from_ = 0;
};

int box_then_form() {
  set_front_end(std::make_unique<TerminalFrontEnd>(STDIN_FILENO, STDOUT_FILENO));
  Box b;
  b.kind = BoxKind::Info;
  b.title = "POZDRAV";
  b.lines = {"Zdravo", "Štampa računa"_w};
  message(b);

  rt::Value port(1), nT(1);
  Form f;
  f.title = "PROBA";
  f.text({1, 0}, "COM Port........");
  f.entry("g1", {1, kAfterPrevious}, Binding::reference(port), "9");
  f.radio({3, 0}, "&1. Jedan", Binding::reference(nT), rt::Value(1));
  f.radio({4, 0}, "&2. Dva", Binding::reference(nT), rt::Value(2));
  f.end_button({6, 0}, {10, 2}, "Štampaj"_w, kKeyF1);
  f.end_button({6, 11}, {10, 2}, "Izlaz", kKeyEsc);
  FormResult r = run_form(f);
  if (port.as_number() != 7) return 10;
  if (nT.as_number() != 2) return 11;
  if (r.reason != EndReason::Button || r.control != "Štampaj"_w) return 12;

  Box q;
  q.kind = BoxKind::Question;
  q.title = "PITANJE";
  q.lines = {"Nastaviti?"};
  if (question(q)) return 13;  // the test answers no
  return 0;
}

TEST(TerminalFrontEnd, ShowsBoxAndFormAndTakesKeys) {
  PtyChild child(box_then_form);
  ASSERT_TRUE(child.started());
  ASSERT_TRUE(child.wait_for("POZDRAV")) << child.screen();
  ASSERT_TRUE(child.wait_for("Štampa računa")) << "UTF-8 on screen: " << child.screen();
  child.type("\r");  // closes the box

  ASSERT_TRUE(child.wait_for("PROBA")) << child.screen();
  ASSERT_TRUE(child.wait_for("Dva"));
  child.type("x");  // refused as typed: the field takes digits
  ASSERT_TRUE(child.wait_for("samo cifre")) << child.screen();
  child.type("7");   // the first digit replaces the 1
  child.type("\t");  // takes 7, focus to the first radio
  child.type(
      "\x1b"
      "2");              // Alt+2 selects the second radio
  child.type("\x1bOP");  // F1 presses "Štampaj"

  ASSERT_TRUE(child.wait_for("PITANJE")) << child.screen();
  child.type("n");
  EXPECT_EQ(child.exit_status(), 0) << child.screen();
}

TEST(TerminalFrontEnd, EscAndCloseKeyEndForm) {
  for (const char* keys : {"\x1b", "\x11"}) {
    bool esc = keys[0] == '\x1b';
    PtyChild child([esc] {
      set_front_end(std::make_unique<TerminalFrontEnd>(STDIN_FILENO, STDOUT_FILENO));
      Form f;
      f.title = "ZATVARANJE";
      f.text({0, 0}, "tekst");
      FormResult r = run_form(f);
      return r.reason == (esc ? EndReason::Key : EndReason::CloseBox) ? 0 : 20;
    });
    ASSERT_TRUE(child.wait_for("ZATVARANJE"));
    child.type(keys);
    EXPECT_EQ(child.exit_status(), 0) << (esc ? "Esc" : "Ctrl+Q");
  }
}

// A refused value is said by what refused it, not by words in the field's
// name: this field's own condition refuses, whatever it is called.
TEST(TerminalFrontEnd, RefusalIsSaidByItsKind) {
  PtyChild child([] {
    set_front_end(std::make_unique<TerminalFrontEnd>(STDIN_FILENO, STDOUT_FILENO));
    rt::Value code(0);
    Form f;
    f.title = "ODBIJANJE";
    f.entry("protected_kod", {1, 0}, Binding::reference(code)).valid = [] { return false; };
    f.end_button({3, 0}, {10, 2}, "Izlaz", kKeyEsc);
    run_form(f);
    return code.as_number() == 0 ? 0 : 30;
  });
  ASSERT_TRUE(child.wait_for("ODBIJANJE")) << child.screen();
  child.type("5");
  child.type("\t");
  ASSERT_TRUE(child.wait_for("ova vrednost nije dozvoljena")) << child.screen();
  child.type("\x11");
  EXPECT_EQ(child.exit_status(), 0) << child.screen();
}

// A line wider than the terminal wraps at blanks: its last word is shown.
TEST(TerminalFrontEnd, BoxLinesWrapToTheScreen) {
  PtyChild child([] {
    set_front_end(std::make_unique<TerminalFrontEnd>(STDIN_FILENO, STDOUT_FILENO));
    Box b;
    b.kind = BoxKind::Error;
    std::string line;
    for (int i = 1; i <= 20; ++i) line += "reč"_w + std::to_string(i) + " ";
    b.lines = {line + "KRAJ"};
    message(b);
    return 0;
  });
  ASSERT_TRUE(child.wait_for("GREŠKA")) << "a box without a title is titled by its kind: " << child.screen();
  ASSERT_TRUE(child.wait_for("KRAJ")) << child.screen();
  child.type("\r");
  EXPECT_EQ(child.exit_status(), 0) << child.screen();
}

}  // namespace
}  // namespace ui
