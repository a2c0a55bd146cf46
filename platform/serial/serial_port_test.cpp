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
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(serial::kHardReadCapMs / 2));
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

TEST_F(PtyPort, TheHardCapBoundsABusyLine) {
  // A SYN every 10 ms until the read ends (or for 5 s at most) would keep a
  // 200 ms quiet time alive all that while; the 100 ms cap ends the read.
  std::atomic<bool> done{false};
  writer_ = std::thread([this, &done] {
    for (int i = 0; i < 500 && !done; ++i) {
      ASSERT_EQ(::write(master_, "\x16", 1), 1);
      std::this_thread::sleep_for(10ms);
    }
  });
  auto start = std::chrono::steady_clock::now();
  std::string got = serial::read_answer(slave_, 200, 100);
  auto took = std::chrono::steady_clock::now() - start;
  done = true;
  writer_.join();
  EXPECT_LT(took, 2500ms);
  EXPECT_EQ(got.find_first_not_of('\x16'), std::string::npos);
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
