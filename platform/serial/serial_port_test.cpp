// The port layer over a real pseudo-terminal: the test holds the master side
// and plays the device byte by byte, so the read's end conditions can be timed.
#include "platform/serial/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/serial/line_clock.h"
#include "runtime/program_end.h"
#include "testing/process_state.h"

namespace {

using namespace std::chrono_literals;

const std::string kFrame = "\x01\x30\x21\x4A\x04\x80\x80\x80\x80\x80\x80\x05\x30\x34\x3B\x3E\x03";

class PtyPort : public ::testing::Test {
 protected:
  static constexpr int kPort = 5;

  void SetUp() override {
    char name[256];
    termios raw{};
    cfmakeraw(&raw);
    ASSERT_EQ(openpty(&master_, &slave_, name, &raw, nullptr), 0);
    path_ = name;
    setenv("KASA_COM5", name, 1);
    setenv("KASA_COM6", name, 1);
    ASSERT_TRUE(serial::open(kPort).ok());
    ASSERT_TRUE(serial::init(kPort, {}).ok());
  }

  void TearDown() override {
    if (writer_.joinable()) writer_.join();
    serial::close_all();
    ::close(slave_);
    ::close(master_);
  }

  // The device side: pieces written with pauses between them.
  struct Piece {
    std::string bytes;
    std::chrono::milliseconds pause_before;
  };
  void play(std::vector<Piece> pieces) {
    writer_ = std::thread([this, pieces] {
      for (const Piece& p : pieces) {
        std::this_thread::sleep_for(p.pause_before);
        ASSERT_EQ(::write(master_, p.bytes.data(), p.bytes.size()), static_cast<ssize_t>(p.bytes.size()));
      }
    });
  }

  std::string drain_master() {
    std::string got;
    char buf[256];
    pollfd pfd{master_, POLLIN, 0};
    while (poll(&pfd, 1, 50) > 0) {
      ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    return got;
  }

  testkit::ProcessStateGuard state_;
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
  std::thread writer_;
};

// A device on a line whose time passes only as the test says: bytes written
// at given moments (ms from the start) into `device_fd`, and a clock that
// stands still until the reader waits, then jumps to the next moment that
// something comes (or to the end of the wait). A wait of 60 s costs nothing,
// and no moment depends on how busy the machine is.
class ScriptedLine final : public serial::LineClock {
 public:
  static constexpr long long kStart = 1'000'000;

  // `device_fd`: the device's end of the line; closed at a hang-up, else
  // left to the caller.
  explicit ScriptedLine(int device_fd) : device_fd_(device_fd) {}

  // Bytes the device puts on the line `at` ms after the start.
  ScriptedLine& at(long long at, std::string bytes) {
    events_.push_back({kStart + at, std::move(bytes)});
    std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) { return a.at < b.at; });
    return *this;
  }
  // A SYN every `gap` ms from `from` up to (not including) `until`.
  ScriptedLine& syn_every(long long gap, long long from, long long until) {
    for (long long t = from; t < until; t += gap) at(t, "\x16");
    return *this;
  }
  // The device's end closes at `at`.
  ScriptedLine& hang_up_at(long long at) {
    hang_up_ = kStart + at;
    return *this;
  }

  bool device_closed() const { return device_closed_; }
  long long now_ms() override { return now_; }
  long long elapsed() const { return now_ - kStart; }
  void advance(long long ms) { now_ += ms; }

  long read_within(int fd, char* buf, size_t size, int timeout_ms) override {
    const long long until = now_ + timeout_ms;
    if (!waiting(fd, 0)) {
      const bool comes = next_ < events_.size() && events_[next_].at <= until;
      if (hang_up_ >= 0 && hang_up_ <= until && (!comes || hang_up_ < events_[next_].at)) {
        now_ = std::max(now_, hang_up_);
        ::close(device_fd_);
        device_closed_ = true;
        hang_up_ = -1;
      } else if (!comes) {
        now_ = until;
        return 0;
      } else {
        now_ = std::max(now_, events_[next_].at);
        for (; next_ < events_.size() && events_[next_].at == now_; ++next_)
          EXPECT_EQ(::write(device_fd_, events_[next_].bytes.data(), events_[next_].bytes.size()),
                    static_cast<ssize_t>(events_[next_].bytes.size()));
      }
      // Bytes written into a terminal reach its other end a moment later.
      waiting(fd, 5000);
    }
    ssize_t n = ::read(fd, buf, size);
    return n > 0 ? n : -1;
  }

  void sent(int, size_t) override {}
  void drop_input(int fd) override {
    char buf[256];
    while (waiting(fd, 0) && ::read(fd, buf, sizeof buf) > 0) {
    }
  }

 private:
  struct Event {
    long long at;
    std::string bytes;
  };
  static bool waiting(int fd, int real_ms) {
    pollfd pfd{fd, POLLIN, 0};
    return poll(&pfd, 1, real_ms) > 0;
  }

  int device_fd_;
  bool device_closed_ = false;
  long long now_ = kStart;
  long long hang_up_ = -1;
  std::vector<Event> events_;
  size_t next_ = 0;
};

// The answer's wait and the raw receive over a pipe, on a scripted line.
class ScriptedRead : public ::testing::Test {
 protected:
  void SetUp() override {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    reader_ = ends[0];
    writer_ = ends[1];
    auto line = std::make_unique<ScriptedLine>(writer_);
    line_ = line.get();
    serial::set_line_clock(std::move(line));
  }
  void TearDown() override {
    if (line_ != nullptr && line_->device_closed()) writer_ = -1;
    line_ = nullptr;
    serial::set_line_clock(nullptr);
    for (int* fd : {&reader_, &writer_})
      if (*fd >= 0) ::close(std::exchange(*fd, -1));
  }
  // The next case of a table: a fresh line.
  void again() {
    TearDown();
    state_.restart();
    SetUp();
  }

  // The answer to a frame sent at the start, read time-out `timeout_ms`;
  // `notices` counts the long-wait notices.
  serial::ReadResult answer(int timeout_ms, int* notices = nullptr) {
    serial::ReadRules rules = serial::answer_rules(timeout_ms, ScriptedLine::kStart);
    if (notices != nullptr) rules.on_long_wait = [notices, this] {
      ++*notices;
      noticed_at_ = line_->elapsed();
    };
    return serial::read_fd(reader_, rules, &takes_0x21_);
  }

  testkit::ProcessStateGuard state_;
  int reader_ = -1;
  int writer_ = -1;  // the device's end; closed by the line at a hang-up
  ScriptedLine* line_ = nullptr;
  long long noticed_at_ = -1;
  serial::FrameTest takes_0x21_ = [](std::string_view frame) { return frame[2] == '\x21'; };
};

std::string other_sequence() {
  std::string other = kFrame;
  other[2] = '\x20';
  return other;
}

const char* end_name(serial::ReadEnd end) {
  switch (end) {
    case serial::ReadEnd::Answer:
      return "answer";
    case serial::ReadEnd::Quiet:
      return "quiet";
    case serial::ReadEnd::StillBusy:
      return "still busy";
    case serial::ReadEnd::LineFailed:
      return "line failed";
    case serial::ReadEnd::NotOpen:
      return "not open";
  }
  return "?";
}

// The first byte of an answer is waited for max(T, 500 ms) from the send;
// once the answer has begun, T bounds the quiet between its bytes.
TEST_F(ScriptedRead, TheFirstByteIsWaitedForHalfASecondWhateverTheTimeOutSays) {
  const std::string head = kFrame.substr(0, 7), tail = kFrame.substr(7);
  struct Case {
    const char* name;
    int timeout_ms;
    std::vector<std::pair<long long, std::string>> line;
    serial::ReadEnd end;
    long long ended_at;  // ms after the send
  } cases[] = {
      {"at once", 25, {{0, kFrame}}, serial::ReadEnd::Answer, 0},
      {"40 ms late", 25, {{40, kFrame}}, serial::ReadEnd::Answer, 40},
      {"400 ms late", 25, {{400, kFrame}}, serial::ReadEnd::Answer, 400},
      {"499 ms late", 25, {{499, kFrame}}, serial::ReadEnd::Answer, 499},
      {"501 ms late", 25, {{501, kFrame}}, serial::ReadEnd::Quiet, 500},
      {"silent, 25 ms", 25, {}, serial::ReadEnd::Quiet, 500},
      {"silent, 5 ms (non-fiscal)", 5, {}, serial::ReadEnd::Quiet, 500},
      {"a time-out past 500 ms waits its own", 999, {{990, kFrame}}, serial::ReadEnd::Answer, 990},
      {"silent, 999 ms", 999, {}, serial::ReadEnd::Quiet, 999},
      {"rest within T", 25, {{300, head}, {320, tail}}, serial::ReadEnd::Answer, 320},
      {"rest after T", 25, {{300, head}, {330, tail}}, serial::ReadEnd::Quiet, 325},
      {"NAK: the device refused the frame", 25, {{10, "\x15"}}, serial::ReadEnd::Quiet, 35},
  };
  for (const Case& c : cases) {
    again();
    for (const auto& [at, bytes] : c.line) line_->at(at, bytes);
    serial::ReadResult got = answer(c.timeout_ms);
    EXPECT_STREQ(end_name(got.end), end_name(c.end)) << c.name;
    EXPECT_EQ(got.bytes, c.end == serial::ReadEnd::Answer ? kFrame : "") << c.name;
    EXPECT_EQ(line_->elapsed(), c.ended_at) << c.name;
  }
}

// A SYN (busy) and the end of a frame that is not the answer both start the
// first byte's wait again; a busy line is waited for 60 s at most, with one
// notice at 2 s.
TEST_F(ScriptedRead, ABusyDeviceIsWaitedForUpToAMinuteWithANoticeAfterTwoSeconds) {
  struct Case {
    const char* name;
    std::function<void(ScriptedLine&)> line;
    serial::ReadEnd end;
    long long ended_at;
    int notices;
  } cases[] = {
      {"SYN every 60 ms for 1.9 s", [](ScriptedLine& l) { l.syn_every(60, 0, 1900).at(1900, kFrame); },
       serial::ReadEnd::Answer, 1900, 0},
      {"SYN every 60 ms for 2 s", [](ScriptedLine& l) { l.syn_every(60, 0, 2040).at(2040, kFrame); },
       serial::ReadEnd::Answer, 2040, 1},
      {"SYN every 60 ms for 15 s", [](ScriptedLine& l) { l.syn_every(60, 0, 15000).at(15000, kFrame); },
       serial::ReadEnd::Answer, 15000, 1},
      {"the answer 450 ms after the last SYN", [](ScriptedLine& l) { l.syn_every(60, 0, 3000).at(3390, kFrame); },
       serial::ReadEnd::Answer, 3390, 1},
      {"SYN then silence", [](ScriptedLine& l) { l.syn_every(60, 0, 3000); }, serial::ReadEnd::Quiet, 2940 + 500, 1},
      {"SYN every 600 ms", [](ScriptedLine& l) { l.syn_every(600, 0, 5000).at(5000, kFrame); },
       serial::ReadEnd::Quiet, 500, 0},
      {"SYN inside the answer", [](ScriptedLine& l) { l.at(0, kFrame.substr(0, 6)).at(10, "\x16").at(400, kFrame.substr(6)); },
       serial::ReadEnd::Answer, 400, 0},
      {"SYN for ever", [](ScriptedLine& l) { l.syn_every(60, 0, 70000).at(70000, kFrame); },
       serial::ReadEnd::StillBusy, 60000, 1},
      {"a line that never goes quiet", [](ScriptedLine& l) {
         for (long long t = 0; t < 70000; t += 20) l.at(t, "x");
       }, serial::ReadEnd::StillBusy, 60000, 1},
      {"a late frame, then the answer 450 ms after it",
       [](ScriptedLine& l) { l.at(300, other_sequence()).at(750, kFrame); }, serial::ReadEnd::Answer, 750, 0},
      {"a late frame, then nothing", [](ScriptedLine& l) { l.at(300, other_sequence()); }, serial::ReadEnd::Quiet,
       800, 0},
      {"the tail of an earlier answer, then the answer",
       [](ScriptedLine& l) { l.at(0, kFrame.substr(5)).at(490, kFrame); }, serial::ReadEnd::Answer, 490, 0},
      {"the line hangs up", [](ScriptedLine& l) { l.syn_every(60, 0, 300).hang_up_at(300); },
       serial::ReadEnd::LineFailed, 300, 0},
  };
  for (const Case& c : cases) {
    again();
    noticed_at_ = -1;
    c.line(*line_);
    int notices = 0;
    serial::ReadResult got = answer(25, &notices);
    EXPECT_STREQ(end_name(got.end), end_name(c.end)) << c.name;
    const std::string with_syn = kFrame.substr(0, 6) + "\x16" + kFrame.substr(6);
    const std::string frame = got.bytes.find('\x16') == std::string::npos ? kFrame : with_syn;
    EXPECT_EQ(got.bytes, c.end == serial::ReadEnd::Answer ? frame : "") << c.name;
    EXPECT_EQ(line_->elapsed(), c.ended_at) << c.name;
    EXPECT_EQ(notices, c.notices) << c.name;
    if (c.notices > 0) {
      EXPECT_EQ(noticed_at_, serial::kLongWaitMs) << c.name;
    }
  }
}

// The raw receive keeps the read time-out for its first byte and the 10 s
// bound.
TEST_F(ScriptedRead, TheRawReceiveKeepsItsTimeOut) {
  line_->at(40, kFrame);
  serial::ReadResult got = serial::read_fd(reader_, serial::raw_rules(25), &takes_0x21_);
  EXPECT_STREQ(end_name(got.end), "quiet");
  EXPECT_EQ(line_->elapsed(), 25);

  again();
  line_->syn_every(10, 0, 20000);
  got = serial::read_fd(reader_, serial::raw_rules(25));
  EXPECT_STREQ(end_name(got.end), "still busy");
  EXPECT_EQ(line_->elapsed(), serial::kRawReadCapMs);
  EXPECT_GE(got.bytes.size(), static_cast<size_t>(serial::kRawReadCapMs / 10)) << "what arrived, without a test";
  EXPECT_EQ(got.bytes.find_first_not_of('\x16'), std::string::npos);
}

TEST(SerialPath, ComNumbersMapToDevicesOrEnvironment) {
  testkit::ProcessStateGuard state;
  unsetenv("KASA_COM3");
  EXPECT_EQ(serial::device_path(3), "/dev/ttyS2");
  EXPECT_EQ(serial::device_path(1), "/dev/ttyS0");
  setenv("KASA_COM3", "/dev/ttyUSB0", 1);
  EXPECT_EQ(serial::device_path(3), "/dev/ttyUSB0");
  setenv("KASA_COM3", "", 1);
  EXPECT_EQ(serial::device_path(3), "/dev/ttyS2");
  EXPECT_EQ(serial::device_path(0), "");
}

TEST(SerialPath, MissingDeviceIsNotFound) {
  testkit::ProcessStateGuard state;
  setenv("KASA_COM7", "/nonexistent/tty", 1);
  serial::Status s = serial::open(7);
  EXPECT_EQ(s.kind(), serial::Status::Kind::NotFound);
  EXPECT_NE(s.message().find("/nonexistent/tty"), std::string::npos);
  EXPECT_FALSE(serial::is_open(7));
  EXPECT_EQ(serial::open(0).kind(), serial::Status::Kind::InvalidArgument);
}

TEST(SerialFrameEnd, RecognisesOnlyACompleteTail) {
  struct Case {
    const char* name;
    std::string bytes;
    bool ends;
  } cases[] = {
      {"whole frame", kFrame, true},
      {"frame without end byte", kFrame.substr(0, kFrame.size() - 1), false},
      {"check byte out of range", "\x05\x30\x34\x40\x3E\x03", false},
      {"no separator", "\x04\x30\x34\x3B\x3E\x03", false},
      {"bare tail", "\x05\x30\x30\x30\x30\x03", true},
      {"too short", "\x05\x30\x03", false},
      {"empty", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(serial::ends_answer_frame(c.bytes), c.ends) << c.name;
}

TEST_F(PtyPort, InitAcceptsTheModelRatesAndRefusesBadParameters) {
  for (long baud : {9600L, 19200L, 28800L, 38400L, 57600L, 115200L})
    EXPECT_TRUE(serial::init(kPort, {baud, 'N', 8, 1}).ok()) << baud;
  EXPECT_TRUE(serial::init(kPort, {19200, 'E', 7, 2}).ok());

  struct Bad {
    serial::LineSettings line;
    const char* what;
  } bad[] = {
      {{0, 'N', 8, 1}, "baud rate 0"},     {{19200, '\0', 8, 1}, "empty parity"}, {{19200, 'X', 8, 1}, "parity 'X'"},
      {{19200, 'N', 0, 1}, "data bits 0"}, {{19200, 'N', 8, 0}, "stop bits 0"},
  };
  for (const Bad& b : bad) {
    serial::Status s = serial::init(kPort, b.line);
    EXPECT_EQ(s.kind(), serial::Status::Kind::InvalidArgument) << b.what;
    EXPECT_NE(s.message().find(b.what), std::string::npos) << s.message();
  }
  EXPECT_EQ(serial::init(9, {}).kind(), serial::Status::Kind::InvalidArgument);
}

TEST_F(PtyPort, SendHandsOverEveryByte) {
  std::string bytes = kFrame + std::string("\x00\xFF\x0A\x0D", 4);
  EXPECT_EQ(serial::send(kPort, bytes), 0u);
  EXPECT_EQ(drain_master(), bytes);
  EXPECT_EQ(serial::send(9, "abc"), 3u);  // not open: nothing sent
}

TEST_F(PtyPort, ReadReturnsNothingAfterTheTimeOut) {
  serial::set_read_timeout(kPort, 20);
  EXPECT_EQ(serial::read(kPort), "");
  EXPECT_EQ(serial::read(9), "");
}

TEST_F(PtyPort, ReadCollectsSynAndChunksIntoOneAnswer) {
  // A frame end ends the read, so a long quiet time costs nothing here (and
  // a loaded machine that holds the writer back breaks nothing).
  serial::set_read_timeout(kPort, 5000);
  std::vector<Piece> pieces = {{"\x16", 0ms}, {"\x16", 10ms}};
  for (size_t i = 0; i < kFrame.size(); i += 3) pieces.push_back({kFrame.substr(i, 3), 5ms});
  play(pieces);
  EXPECT_EQ(serial::read(kPort), "\x16\x16" + kFrame);
}

TEST_F(PtyPort, ReadEndsAtTheFrameEndWithoutWaitingForMore) {
  serial::set_read_timeout(kPort, 8000);
  play({{kFrame, 0ms}, {"late", 100ms}});
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(serial::read(kPort), kFrame);
  // Well under the 8 s quiet time: the read did not wait for silence.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 6000ms);
  writer_.join();
  serial::set_read_timeout(kPort, 300);
  EXPECT_EQ(serial::read(kPort), "late");
}

TEST_F(PtyPort, AQuietLineEndsAPartialAnswer) {
  // The rest of the frame comes only once the read has ended: the quiet
  // time ended it, long before the hard cap would have.
  ASSERT_EQ(::write(master_, kFrame.data(), 8), 8);
  serial::set_read_timeout(kPort, 100);
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(serial::read(kPort), kFrame.substr(0, 8));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(serial::kRawReadCapMs / 2));
  ASSERT_EQ(::write(master_, kFrame.data() + 8, kFrame.size() - 8), static_cast<ssize_t>(kFrame.size() - 8));
  EXPECT_EQ(serial::read(kPort), kFrame.substr(8));
}

TEST_F(PtyPort, WithATestTheReadKeepsTheFrameItTakesAlone) {
  // The test takes frames whose third byte is 0x21 (kFrame); a frame with
  // 0x20 stands for one the caller refuses.
  std::string other = kFrame;
  other[2] = '\x20';
  std::vector<std::string> judged;
  serial::FrameTest takes_0x21 = [&judged](std::string_view frame) {
    judged.emplace_back(frame);
    return frame[2] == '\x21';
  };
  struct Case {
    const char* name;
    std::string line;
    std::string answer;
    std::vector<std::string> judged;
  } cases[] = {
      {"the frame", kFrame, kFrame, {kFrame}},
      {"SYN before and after", "\x16\x16" + kFrame + "\x16\x16", kFrame, {kFrame}},
      {"the frame twice", kFrame + kFrame, kFrame, {kFrame}},
      {"a refused frame first", other + kFrame, kFrame, {other, kFrame}},
      {"the tail of an earlier answer first", kFrame.substr(5) + kFrame, kFrame, {kFrame}},
      {"only a refused frame", other, "", {other}},
      {"half a frame", kFrame.substr(0, 9), "", {}},
  };
  serial::set_read_timeout(kPort, 100);
  for (const Case& c : cases) {
    judged.clear();
    ASSERT_EQ(::write(master_, c.line.data(), c.line.size()), static_cast<ssize_t>(c.line.size()));
    EXPECT_EQ(serial::read(kPort, takes_0x21), c.answer) << c.name;
    EXPECT_EQ(judged, c.judged) << c.name << ": each frame is judged once";
  }
  // Without a test: everything that arrived, up to the first frame's end.
  ASSERT_EQ(::write(master_, ("\x06\x16" + other).data(), 2 + other.size()), static_cast<ssize_t>(2 + other.size()));
  EXPECT_EQ(serial::read(kPort), "\x06\x16" + other);
  ASSERT_EQ(::write(master_, "\x06\x16", 2), 2);
  EXPECT_EQ(serial::read(kPort), "\x06\x16");
}

TEST_F(PtyPort, ThePortKeepsTheBytesLastSentForTheCallersTest) {
  EXPECT_EQ(serial::last_sent(kPort), "");
  ASSERT_EQ(serial::send(kPort, "\x01\x24\x21\x4A\x05\x30\x30\x36\x3B\x03"), 0u);
  EXPECT_EQ(serial::last_sent(kPort), "\x01\x24\x21\x4A\x05\x30\x30\x36\x3B\x03");
  const std::string raw("\x02\x01\x0E\x00\x0F", 5);
  ASSERT_EQ(serial::send(kPort, raw), 0u);
  EXPECT_EQ(serial::last_sent(kPort), raw);
  drain_master();
  // A new opening has sent nothing yet.
  ASSERT_TRUE(serial::open(kPort).ok());
  EXPECT_EQ(serial::last_sent(kPort), "");
  EXPECT_EQ(serial::last_sent(9), "");
}

TEST_F(PtyPort, SynBytesKeepTheReadAliveUntilTheAnswer) {
  // Each SYN comes well inside the 1 s quiet time (a loaded machine may hold
  // the writer back a good part of it); together they take longer than it,
  // and the answer still belongs to the same read.
  serial::set_read_timeout(kPort, 1000);
  std::vector<Piece> pieces;
  for (int i = 0; i < 30; ++i) pieces.push_back({"\x16", 40ms});
  pieces.push_back({kFrame, 40ms});
  play(pieces);
  EXPECT_EQ(serial::read(kPort), std::string(30, '\x16') + kFrame);
}

// A port's answer is waited for from the moment its frame went out, not from
// the read: time spent between the two counts.
TEST_F(PtyPort, TheAnswerIsWaitedForFromTheSend) {
  auto owned = std::make_unique<ScriptedLine>(master_);
  ScriptedLine* line = owned.get();
  serial::set_line_clock(std::move(owned));
  serial::set_read_timeout(kPort, 25);
  const serial::FrameTest any = [](std::string_view) { return true; };
  struct Case {
    long long between;  // ms from the send to the read
    long long answer_at;
    serial::ReadEnd end;
  } cases[] = {{0, 450, serial::ReadEnd::Answer}, {300, 450, serial::ReadEnd::Answer},
               {300, 550, serial::ReadEnd::Quiet}};
  for (const Case& c : cases) {
    const long long sent = line->elapsed();
    ASSERT_EQ(serial::send(kPort, "\x01\x24\x21\x4A\x05\x30\x30\x36\x3B\x03"), 0u);
    drain_master();
    line->at(sent + c.answer_at, kFrame);
    line->advance(c.between);
    serial::ReadResult got = serial::read_answer(kPort, any, {});
    EXPECT_STREQ(end_name(got.end), end_name(c.end)) << c.between << " " << c.answer_at;
  }
  EXPECT_EQ(serial::read_answer(9, any, {}).end, serial::ReadEnd::NotOpen);
}

TEST_F(PtyPort, FlushDropsWhatCameBefore) {
  ASSERT_EQ(::write(master_, "stale", 5), 5);
  pollfd arrived{slave_, POLLIN, 0};
  ASSERT_EQ(poll(&arrived, 1, 2000), 1);
  serial::flush_receive(kPort);
  serial::flush_send(kPort);
  serial::set_read_timeout(kPort, 20);
  EXPECT_EQ(serial::read(kPort), "");
}

TEST_F(PtyPort, ALineHeldByAnotherHandleCannotBeOpened) {
  serial::Status s = serial::open(6);  // same device as port 5
  EXPECT_EQ(s.kind(), serial::Status::Kind::IOError);
  EXPECT_NE(s.message().find("in use"), std::string::npos);
  // Opening the same number again replaces the old handle.
  EXPECT_TRUE(serial::open(kPort).ok());
  EXPECT_TRUE(serial::close(kPort));
  EXPECT_FALSE(serial::close(kPort));
  EXPECT_TRUE(serial::open(6).ok());
}

TEST_F(PtyPort, ProgramEndClosesEveryPort) {
  ASSERT_TRUE(serial::is_open(kPort));
  rt::run_program_end_cleanups();
  EXPECT_FALSE(serial::is_open(kPort));
}

}  // namespace
