// fpsim: a fiscal device on a pseudo-terminal.
//
//   fpsim [--model CODE] [--condition fiscal|unfiscalised|faulty]
//         [--log FILE] [--control FILE] [--rule RULE]... [--stats FILE]
//         [--paper FILE] [--display FILE] [--link PATH] [--exit-on-eof]
//         [--service-mode] [--clock FILE]
//   fpsim --show-log FILE
//   fpsim --help | --version
//
// Prints the terminal's path on the first line of standard output, then
// answers every command frame that arrives: it checks the frame's length and
// check bytes (a bad frame gets NAK), and answers with the command's sequence
// number, the command, a data part and six status bytes. Every frame in and
// out is logged in hex ("RX ..", "TX ..", "BAD reason ..") to the log file,
// else to standard error. The raw deletion packet ("RAW ..") empties the
// article memory and is answered with ACK (0x06).
//
// --model is the device model it answers as, one of simulated_models.h
// (FP550 by default; DP35 and DP55 lay out their article answers
// otherwise). --condition sets the status bytes it starts with: a fiscalised
// device in sales mode (the default), one not yet fiscalised (it refuses
// fiscal receipts), or one with faults (no paper, a faulty mechanism: it
// refuses everything that prints). Misbehaviour is set by rules (behaviour.h),
// from --rule options and from the control file, which is read again before
// each frame so a test can change it between exchanges.
//
// --stats FILE receives "frames N" and "busy_ns T" (time spent handling
// frames, deliberate pauses left out) on SIGUSR1 and at exit; --paper FILE
// the paper roll (every document the device printed, receipts and reports,
// as UTF-8 text) and --display FILE the customer display's two lines, at the
// same moments.
// --show-log prints a log file one frame per line for a person. --link makes a
// symbolic link to the terminal; it takes a name where nothing stands or
// where a link to a terminal stands (another run's, or a dangling one a
// killed run left), refuses any other (status 1), and at the end removes the
// link only while it still names its own terminal. --exit-on-eof ends the
// simulator when its standard input closes (a test harness holds the other
// end). --clock FILE is time shared with a test (shared_time.h): the
// simulator's pauses wait for the test's clock instead of sleeping. SIGTERM
// and SIGINT end it.
#include <fcntl.h>
#include <getopt.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "runtime/folders.h"
#include "tools/fpsim/article_commands_sim.h"
#include "tools/fpsim/behaviour.h"
#include "tools/fpsim/device.h"
#include "tools/fpsim/log_view.h"
#include "tools/fpsim/paper.h"
#include "tools/fpsim/receipt_commands.h"
#include "tools/fpsim/shared_time.h"
#include "tools/fpsim/sim_frame.h"
#include "tools/fpsim/simulated_models.h"

namespace {

using Clock = std::chrono::steady_clock;

volatile sig_atomic_t g_stop = 0;
volatile sig_atomic_t g_stats = 0;

void on_stop(int) { g_stop = 1; }
void on_stats(int) { g_stats = 1; }

struct Options {
  std::string log_path;
  std::string control_path;
  std::string stats_path;
  std::string paper_path;
  std::string display_path;
  std::string show_log_path;
  std::string link_path;
  std::string clock_path;
  std::vector<std::string> rules;
  std::string model = "FP550";
  fpsim::Condition condition = fpsim::Condition::Fiscal;
  bool exit_on_eof = false;
  bool service_mode = false;
};

const char kUsageText[] =
    "usage: fpsim [options]          a fiscal device on a pseudo-terminal; prints the\n"
    "                                terminal's path on its first line\n"
    "       fpsim --show-log FILE    a frame log, one frame per line, for a person\n"
    "options (--opt VALUE or --opt=VALUE):\n"
    "  --model CODE          the model it answers as (FP550 by default; DP35, DP55, ...)\n"
    "  --condition fiscal|unfiscalised|faulty\n"
    "                        the status it starts with (fiscal: fiscalised, in sales mode)\n"
    "  --log FILE            every frame in and out in hex (default: standard error)\n"
    "  --rule RULE           misbehaviour for a command; may be repeated:\n"
    "                          CMD ACTION [ARGUMENTS], CMD two hex digits (4A), * for\n"
    "                          every command, or 6B/I for the frames whose data begins I;\n"
    "                          ACTION silent | late MS | syn N [GAP_MS] | split BYTES\n"
    "                          [GAP_MS] | nak | broken | badseq | othercmd HEX | length DELTA |\n"
    "                          flip POS HEX | omit POS | insert POS HEX | truncate N | raw HEX... |\n"
    "                          data TEXT | datahex HEX... | status HEX HEX HEX HEX HEX HEX | normal\n"
    "                          (broken: last check byte off by one; othercmd: a sound frame\n"
    "                          naming another command; length: the length byte DELTA off, the\n"
    "                          check bytes made for it; flip: byte POS XOR HEX, omit: byte POS\n"
    "                          left out, insert: byte HEX put in before byte POS, the check\n"
    "                          bytes kept; POS from 1, or from -1 at the end)\n"
    "  --control FILE        rules, one a line, read again before each frame\n"
    "  --stats FILE          frames and busy time, on SIGUSR1 and at the end\n"
    "  --paper FILE          the paper roll (UTF-8 text), on SIGUSR1 and at the end\n"
    "  --display FILE        the customer display's two lines, the same\n"
    "  --link PATH           a symbolic link to the terminal; a PATH held by anything but\n"
    "                        a link to a terminal is refused\n"
    "  --exit-on-eof         end when standard input closes\n"
    "  --service-mode        start in service mode (else sales mode); a control-file\n"
    "                        line \"mode service\" or \"mode sales\" switches it, as a\n"
    "                        person switches the device\n"
    "  --clock FILE          time shared with a test: pauses (late, syn, split) wait\n"
    "                        for the clock in FILE to pass them instead of sleeping\n"
    "  -h, --help            this text\n"
    "  -V, --version         the version\n"
    "What it refuses (answer F; status byte 0 carries 02 in that answer only),\n"
    "as a fiscal device does:\n"
    "  a receipt command its state does not allow: a second open, a sale after the\n"
    "    first payment, a close with money owed, a daily report with a receipt open\n"
    "  opening a receipt (30) without the operator's password as last changed (65),\n"
    "    or on a device that is not fiscalised\n"
    "  a sale (34) of an unknown article; a quantity that is not digits with at\n"
    "    most one point, three decimals and ten digits before the point (leading\n"
    "    zeros count), above zero (1e1, inf, 0x10, 0.0001, 0, \" 1\" and\n"
    "    00000000001 are refused); a price (#) of 0, with more than two decimals,\n"
    "    an exponent or a blank\n"
    "  a sale or payment (35) that takes an amount past ten digits of para: the\n"
    "    receipt's total and paid amount (4C), the day's fields per tax group and in\n"
    "    all (41, 43, 6E, the Z report 45) and the operator's figures (70)\n"
    "  a card or cheque payment beyond the receipt's total\n"
    "  programming an article (6B P) with a number outside 1-99999, a price of 0,\n"
    "    a price with more than two decimals, an exponent or a blank, an empty\n"
    "    name or one over 32 characters, a duplicate name (one another article\n"
    "    has), a letter that is no tax letter, a full memory (3000), or, after\n"
    "    sales since the last Z report, a changed name or tax letter; a price\n"
    "    change (6B C) to a price of that kind\n"
    "  deleting (6B D) an article sold since the last Z report, or the only article;\n"
    "    deleting all (6B DA, the raw deletion packet) with a receipt open or once\n"
    "    the day has sales, and DA on FP550 and FP600 outside service mode\n"
    "  VAT rates (53) programmed while a receipt is open or once the day has sales\n"
    "    since the last Z report, or that are no number below 100 with at most two\n"
    "    decimals; a receipt prints the rate of its sale\n"
    "  setting the clock (3D) outside service mode, to a date that does not exist\n"
    "    (31-02), to a moment before the last Z report, or while a receipt is open\n"
    "  the summer/winter shift (3C) while a receipt is open, or back to a moment\n"
    "    before the last Z report\n"
    "  the periodic report (4F) of a period that is reversed or ends after today\n"
    "  the fiscal-memory number and test (5A, 59) on a POS printer, which has no\n"
    "    fiscal memory\n"
    "  reading articles back (6B R, F, N) on POSM, POST and BINGO, which give none\n"
    "  everything that prints, on a device that cannot print (--condition faulty)\n"
    "It computes in integers of para: a line is quantity x price, the VAT of a tax\n"
    "letter value x rate / (100 + rate), each rounded with the half away from zero.\n"
    "It prints at the model's width (30 columns, GP350 and GP100 20, POS printers\n"
    "40) and continues a longer line on the next, broken at a blank so that no\n"
    "number is cut (only a word wider than the paper is);\n"
    "no line is refused for its length.\n"
    "Per model: FP600 answers the last document number (71) as COUNT,NUMBER; the\n"
    "balance's field 2 (6E) is the day's takings except on FP550 and FP600 (0).\n"
    "It keeps each operator's receipts, sales and amount (70, 69) until 68 or a Z\n"
    "report without N clears them.\n"
    "SIGTERM and SIGINT end it.\n";

enum class Parsed { Run, Help, Version, Error };

// The options into o; Error with the reason in `why`.
Parsed parse_options(int argc, char** argv, Options& o, std::string& why) {
  enum {
    kModel = 256,
    kCondition,
    kLog,
    kControl,
    kStats,
    kPaper,
    kDisplay,
    kShowLog,
    kLink,
    kRule,
    kExitOnEof,
    kServiceMode,
    kClock
  };
  static const option kOptions[] = {
      {"model", required_argument, nullptr, kModel},     {"condition", required_argument, nullptr, kCondition},
      {"log", required_argument, nullptr, kLog},         {"control", required_argument, nullptr, kControl},
      {"stats", required_argument, nullptr, kStats},     {"paper", required_argument, nullptr, kPaper},
      {"display", required_argument, nullptr, kDisplay}, {"show-log", required_argument, nullptr, kShowLog},
      {"link", required_argument, nullptr, kLink},       {"rule", required_argument, nullptr, kRule},
      {"exit-on-eof", no_argument, nullptr, kExitOnEof}, {"service-mode", no_argument, nullptr, kServiceMode},
      {"clock", required_argument, nullptr, kClock},     {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},            {nullptr, 0, nullptr, 0},
  };
  ::opterr = 0;
  for (int c; (c = ::getopt_long(argc, argv, ":hV", kOptions, nullptr)) != -1;) {
    const std::string value = ::optarg ? ::optarg : "";
    switch (c) {
      case 'h':
        return Parsed::Help;
      case 'V':
        return Parsed::Version;
      case kModel:
        o.model = value;
        if (fpsim::find_simulated_model(o.model) == nullptr) {
          why = "no model " + value;
          return Parsed::Error;
        }
        break;
      case kCondition:
        if (value == "fiscal") {
          o.condition = fpsim::Condition::Fiscal;
        } else if (value == "unfiscalised") {
          o.condition = fpsim::Condition::Unfiscalised;
        } else if (value == "faulty") {
          o.condition = fpsim::Condition::Faulty;
        } else {
          why = "--condition takes fiscal, unfiscalised or faulty, not " + value;
          return Parsed::Error;
        }
        break;
      case kLog:
        o.log_path = value;
        break;
      case kControl:
        o.control_path = value;
        break;
      case kStats:
        o.stats_path = value;
        break;
      case kPaper:
        o.paper_path = value;
        break;
      case kDisplay:
        o.display_path = value;
        break;
      case kShowLog:
        o.show_log_path = value;
        break;
      case kLink:
        o.link_path = value;
        break;
      case kRule:
        o.rules.push_back(value);
        break;
      case kExitOnEof:
        o.exit_on_eof = true;
        break;
      case kServiceMode:
        o.service_mode = true;
        break;
      case kClock:
        o.clock_path = value;
        break;
      case ':':
        why = std::string(argv[::optind - 1]) + " needs a value";
        return Parsed::Error;
      default:
        why = std::string("unknown option ") + argv[::optind - 1];
        return Parsed::Error;
    }
  }
  if (::optind < argc) {
    why = std::string("no argument is taken: ") + argv[::optind];
    return Parsed::Error;
  }
  return Parsed::Run;
}

class Simulator {
 public:
  // `time`: the clock shared with a test (nullptr: the pauses sleep);
  // `signals`: the mask that lets the signals in while a pause waits.
  Simulator(const Options& o, int master, FILE* log, std::shared_ptr<fpsim::SharedTime> time, const sigset_t& signals)
      : opt_(o), master_(master), log_(log), time_(std::move(time)), signals_(signals) {
    state_.model = o.model;
    state_.status = fpsim::initial_status(o.condition);
    state_.service_mode = o.service_mode;
    fpsim::set_paper_width(static_cast<size_t>(fpsim::simulated_model(o.model).paper_columns));
  }

  // Handles the bytes that came in; returns false when the line is gone.
  bool on_readable() {
    char buf[1024];
    ssize_t n = ::read(master_, buf, sizeof buf);
    if (n < 0) return errno == EAGAIN || errno == EINTR;
    if (n == 0) return false;
    if (time_) time_->block().sim_taken += n;
    reader_.feed(std::string_view(buf, static_cast<size_t>(n)));
    while (auto r = reader_.next()) handle(*r);
    return true;
  }

  // While the simulator waits for input with all it took handled (shared time).
  void waiting_for_input(bool waiting) {
    if (time_) time_->block().sim_waiting = waiting ? 1 : 0;
  }

  // The counters, the paper roll and the display, each to its file when one
  // was named: written whole to a temporary made beside it (never through a
  // link at any name there, in a folder others may write), then renamed
  // into place.
  void write_stats() {
    char counters[64];
    std::snprintf(counters, sizeof counters, "frames %ld\nbusy_ns %lld\n", state_.frames, busy_ns_);
    write_file(opt_.stats_path, counters);
    write_file(opt_.paper_path, fpsim::paper_roll());
    write_file(opt_.display_path, fpsim::display_picture());
  }

  void add_busy(long long ns) {
    busy_ns_ += ns - slept_ns_;
    slept_ns_ = 0;
  }

 private:
  static void write_file(const std::string& path, const std::string& text) {
    if (path.empty()) return;
    if (const rt::Status written = rt::write_file_unsynced(path, text); !written.ok())
      std::fprintf(stderr, "fpsim: %s\n", written.message().c_str());
  }

  void log(const char* tag, std::string_view bytes) {
    std::fprintf(log_, "%s %s\n", tag, fpsim::to_hex(bytes).c_str());
    std::fflush(log_);
  }

  void pause_ms(int ms) {
    if (ms <= 0) return;
    auto t0 = Clock::now();
    if (time_)
      wait_for_shared_clock(ms);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    slept_ns_ += std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count();
  }

  // The pause on the shared clock: until the test's side has moved it past
  // the pause's end. Asked for the statistics meanwhile, it writes them; told
  // to stop, it stops waiting.
  void wait_for_shared_clock(int ms) {
    fpsim::SharedTimeBlock& b = time_->block();
    const int64_t wake = b.now_ms + ms;
    b.sim_wake_ms = wake;
    const timespec tick{0, 100'000};
    while (b.now_ms < wake && !g_stop) {
      ppoll(nullptr, 0, &tick, &signals_);
      if (g_stats) {
        g_stats = 0;
        write_stats();
      }
    }
    b.sim_wake_ms = -1;
  }

  void send(std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
      if (n > 0) {
        done += static_cast<size_t>(n);
        if (time_) time_->block().sim_sent += n;
      } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
        pollfd p{master_, POLLOUT, 0};
        poll(&p, 1, 100);
      } else {
        return;
      }
    }
  }

  fpsim::Rules current_rules() {
    fpsim::Rules rules;
    std::string error;
    for (const std::string& r : opt_.rules) rules.add_line(r, error);
    if (!opt_.control_path.empty()) {
      std::ifstream in(opt_.control_path, std::ios::binary);
      std::stringstream text;
      text << in.rdbuf();
      if (!rules.add_text(text.str(), error)) std::fprintf(log_, "CONTROL %s\n", error.c_str());
    }
    return rules;
  }

  void handle(const fpsim::Received& r) {
    if (r.raw_deletion) {
      log("RAW", fpsim::kRawDeletion);
      fpsim::raw_deletion();
      send("\x06");
      log("TX", "\x06");
      return;
    }
    if (!r.frame) {
      log(("BAD " + r.reason).c_str(), r.bad);
      send("\x15");
      log("TX", "\x15");
      return;
    }
    const fpsim::CommandFrame& f = *r.frame;
    log("RX", f.bytes);
    ++state_.frames;
    fpsim::Rules rules = current_rules();
    if (std::optional<bool> service = rules.service_mode()) state_.service_mode = *service;
    fpsim::Behaviour b = rules.for_frame(f.command, f.data);
    if (b.silent.value_or(false)) return;
    pause_ms(b.late_ms.value_or(0));

    std::string answer;
    if (b.nak.value_or(false)) {
      answer = "\x15";
    } else if (b.raw) {
      answer = *b.raw;
    } else {
      if (b.data) fpsim::clear_refusal(state_);
      std::string data = b.data ? *b.data : fpsim::answer_data(state_, f.command, f.data);
      std::string status = b.status ? *b.status : state_.status;
      uint8_t seq = b.bad_sequence.value_or(false) ? static_cast<uint8_t>(f.sequence == 0x7E ? 0x20 : f.sequence + 1)
                                                   : f.sequence;
      answer = fpsim::build_answer(seq, b.other_command.value_or(f.command), data, status);
      if (b.length_off) fpsim::set_length_byte(answer, static_cast<unsigned char>(answer[1]) + *b.length_off);
      if (b.broken.value_or(false)) answer[answer.size() - 2] ^= 0x01;
    }
    // Damage done on the way: the check bytes stay those of the answer made.
    if (b.flip)
      if (std::optional<size_t> at = fpsim::answer_index(b.flip->position, answer.size()))
        answer[*at] = static_cast<char>(answer[*at] ^ b.flip->mask);
    if (b.omit)
      if (std::optional<size_t> at = fpsim::answer_index(*b.omit, answer.size())) answer.erase(*at, 1);
    if (b.insert)
      if (std::optional<size_t> at = fpsim::answer_index(b.insert->position, answer.size()))
        answer.insert(*at, 1, static_cast<char>(b.insert->byte));
    if (b.truncate && static_cast<size_t>(*b.truncate) < answer.size()) answer.resize(static_cast<size_t>(*b.truncate));

    std::string sent;
    for (int i = 0; i < b.syn_count.value_or(0); ++i) {
      send("\x16");
      sent += '\x16';
      pause_ms(b.syn_gap_ms.value_or(5));
    }
    size_t piece = b.split_bytes ? static_cast<size_t>(*b.split_bytes) : answer.size();
    for (size_t at = 0; at < answer.size(); at += piece) {
      if (at > 0) pause_ms(b.split_gap_ms.value_or(5));
      send(std::string_view(answer).substr(at, piece));
    }
    sent += answer;
    log("TX", sent);
  }

  const Options& opt_;
  int master_;
  FILE* log_;
  std::shared_ptr<fpsim::SharedTime> time_;
  sigset_t signals_;
  fpsim::FrameReader reader_;
  fpsim::DeviceState state_;
  long long busy_ns_ = 0;
  long long slept_ns_ = 0;
};

// The exit status when the command line ends the run: help and version on
// standard output, a usage error in one line and a hint; nothing when the
// device is to run.
std::optional<int> read_options(int argc, char** argv, Options& o) {
  std::string why;
  switch (parse_options(argc, argv, o, why)) {
    case Parsed::Help:
      std::fputs(kUsageText, stdout);
      return 0;
    case Parsed::Version:
      std::puts("fpsim " KASA_VERSION);
      return 0;
    case Parsed::Error:
      std::fprintf(stderr, "fpsim: %s\nTry 'fpsim --help' for more information.\n", why.c_str());
      return 2;
    case Parsed::Run:
      break;
  }
  return std::nullopt;
}

// --show-log: the log file one frame per line; 1 when it cannot be read.
int show_log(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "fpsim: cannot read %s\n", path.c_str());
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::fputs(fpsim::readable_log(text.str()).c_str(), stdout);
  return 0;
}

// Whether every --rule reads; the first that does not is said on stderr.
bool rules_are_valid(const std::vector<std::string>& rules) {
  for (const std::string& r : rules) {
    fpsim::Rules check;
    std::string error;
    if (!check.add_line(r, error)) {
      std::fprintf(stderr, "fpsim: %s\n", error.c_str());
      return false;
    }
  }
  return true;
}

// The frame log: the file appended to, else standard error; nullptr (said
// on stderr) when the file cannot be opened. A link at its name is never
// followed: in a folder others may write, it could lead to any file of the
// user's.
FILE* open_log(const std::string& path) {
  if (path.empty()) return stderr;
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
  FILE* log = fd < 0 ? nullptr : ::fdopen(fd, "a");
  if (log == nullptr) {
    const int error = errno;
    if (fd >= 0) ::close(fd);
    std::fprintf(stderr, "fpsim: %s: %s\n", path.c_str(),
                 error == ELOOP ? "a link, not a regular file; not written through" : std::strerror(error));
  }
  return log;
}

// The pseudo-terminal: the device's end, the host's end held open (-1 when
// it could not be opened) and the host end's path.
struct Terminal {
  int master = -1;
  int slave = -1;
  std::string path;
};

// False (said on stderr) when no pseudo-terminal could be had.
bool open_terminal(Terminal& t) {
  t.master = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (t.master < 0 || grantpt(t.master) != 0 || unlockpt(t.master) != 0) {
    std::fprintf(stderr, "fpsim: cannot open a pseudo-terminal: %s\n", std::strerror(errno));
    return false;
  }
  t.path = ptsname(t.master);
  // Holding the other side open keeps the line up between the host's opens;
  // raw mode so nothing is echoed or translated before the host sets the line.
  t.slave = ::open(t.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (t.slave >= 0) {
    termios raw{};
    tcgetattr(t.slave, &raw);
    cfmakeraw(&raw);
    tcsetattr(t.slave, TCSANOW, &raw);
  }
  return true;
}

// Whether `name` is a symbolic link that names a terminal: another run's
// link (its terminal still there, or a terminal that has since been given
// to someone else), or a dangling one, left by a run that was killed.
bool link_to_a_terminal(const std::string& name) {
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return false;
  char target[PATH_MAX];
  if (::stat(name.c_str(), &st) != 0) return errno == ENOENT;  // dangling
  if (!S_ISCHR(st.st_mode) || ::realpath(name.c_str(), target) == nullptr) return false;
  const std::string_view t = target;
  return t.starts_with("/dev/pts/") || t.starts_with("/dev/tty");
}

// --link: the name made a symbolic link to the terminal. Nothing at the name,
// or a link to a terminal (another run's, or one a killed run left), is
// taken; anything else there (a file, a folder, a link to one) is kept and
// refused with the reason. The link is made beside the name and renamed
// into place, so the name is never missing while it is taken over.
bool link_terminal(const std::string& link, const std::string& path) {
  if (link.empty()) return true;
  struct stat st {};
  if (::lstat(link.c_str(), &st) == 0 && !link_to_a_terminal(link)) {
    std::fprintf(stderr, "fpsim: %s: in use and not a link to a terminal; not replaced\n", link.c_str());
    return false;
  }
  const std::string fresh = link + ".fpsim-" + std::to_string(::getpid());
  ::unlink(fresh.c_str());
  if (::symlink(path.c_str(), fresh.c_str()) != 0 || ::rename(fresh.c_str(), link.c_str()) != 0) {
    std::fprintf(stderr, "fpsim: %s: %s\n", link.c_str(), std::strerror(errno));
    ::unlink(fresh.c_str());
    return false;
  }
  return true;
}

// At the end: the link goes only while it still names this run's terminal
// (a later run may have taken the name over).
void unlink_terminal(const std::string& link, const std::string& path) {
  if (link.empty()) return;
  char target[PATH_MAX];
  ssize_t n = ::readlink(link.c_str(), target, sizeof target);
  if (n > 0 && std::string_view(target, static_cast<size_t>(n)) == path) ::unlink(link.c_str());
}

// Installs the handlers of SIGTERM, SIGINT and SIGUSR1 and blocks the three;
// returns the mask to wait with, which lets them in.
sigset_t take_signals() {
  struct sigaction sa {};
  sa.sa_handler = on_stop;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGINT, &sa, nullptr);
  sa.sa_handler = on_stats;
  sigaction(SIGUSR1, &sa, nullptr);
  // The signals are taken only while waiting in ppoll, so none is lost
  // between looking at the flags and starting to wait.
  sigset_t blocked, waiting;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGTERM);
  sigaddset(&blocked, SIGINT);
  sigaddset(&blocked, SIGUSR1);
  sigprocmask(SIG_BLOCK, &blocked, &waiting);
  return waiting;
}

void announce(const std::string& path) {
  std::printf("%s\n", path.c_str());
  std::fflush(stdout);
}

// Handles whatever the host has already written, so that the counters and
// the log written on SIGUSR1 hold every frame sent before it; false when the
// line is gone.
bool take_waiting_bytes(Simulator& sim, int master) {
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0 || (p.revents & POLLIN) == 0) return true;
    if (!sim.on_readable()) return false;
  }
}

// Answers frames until SIGTERM or SIGINT, until the host's end is gone, or
// with --exit-on-eof until standard input closes; writes the statistics on
// each SIGUSR1.
void serve(Simulator& sim, int master, bool exit_on_eof, const sigset_t& waiting) {
  pollfd fds[2] = {{master, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  nfds_t nfds = exit_on_eof ? 2 : 1;
  while (!g_stop) {
    sim.waiting_for_input(true);
    int r = ppoll(fds, nfds, nullptr, &waiting);
    const int poll_error = errno;  // the statistics' writes below change errno
    sim.waiting_for_input(false);
    if (g_stats) {
      g_stats = 0;
      if (!take_waiting_bytes(sim, master)) break;
      sim.write_stats();
    }
    if (r < 0) {
      if (poll_error == EINTR) continue;
      break;
    }
    if (nfds == 2 && fds[1].revents != 0) {
      char c;
      if (::read(STDIN_FILENO, &c, 1) <= 0) break;
    }
    if (fds[0].revents & POLLIN) {
      auto t0 = Clock::now();
      bool up = sim.on_readable();
      sim.add_busy(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
      if (!up) break;
    } else if (fds[0].revents & (POLLERR | POLLHUP)) {
      // Only without our own hold on the other side; wait for the host to return.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

// The last statistics, then the link, the terminal and the log let go.
void close_down(Simulator& sim, const std::string& link, const Terminal& t, FILE* log) {
  sim.write_stats();
  unlink_terminal(link, t.path);
  if (t.slave >= 0) ::close(t.slave);
  ::close(t.master);
  if (log != stderr) std::fclose(log);
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (std::optional<int> end = read_options(argc, argv, opt)) return *end;
  if (!opt.show_log_path.empty()) return show_log(opt.show_log_path);
  if (!rules_are_valid(opt.rules)) return 2;
  FILE* log = open_log(opt.log_path);
  if (log == nullptr) return 1;
  Terminal terminal;
  if (!open_terminal(terminal)) return 1;
  if (!link_terminal(opt.link_path, terminal.path)) return 1;
  std::shared_ptr<fpsim::SharedTime> time;
  if (!opt.clock_path.empty() && !(time = fpsim::SharedTime::open(opt.clock_path))) {
    std::fprintf(stderr, "fpsim: %s: no shared clock there\n", opt.clock_path.c_str());
    return 1;
  }
  const sigset_t waiting = take_signals();
  announce(terminal.path);
  Simulator sim(opt, terminal.master, log, time, waiting);
  serve(sim, terminal.master, opt.exit_on_eof, waiting);
  close_down(sim, opt.link_path, terminal, log);
  return 0;
}
