#include "tools/fpsim/behaviour.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "platform/serial/line_clock.h"
#include "platform/serial/serial_port.h"
#include "testing/process_state.h"
#include "tools/fpsim/fpsim_fixture.h"
#include "tools/fpsim/sim_frame.h"

namespace {

TEST(SimRules, CommandRulesWinOverTheGeneralOnes) {
  fpsim::Rules rules;
  std::string error;
  ASSERT_TRUE(rules.add_text("* syn 2\n* late 10\n4A split 3 7   # pieces\n0x4a data A B\n21 silent\n", error))
      << error;
  fpsim::Behaviour status = rules.for_command(0x4A);
  EXPECT_EQ(status.syn_count, 2);
  EXPECT_EQ(status.syn_gap_ms, 5);
  EXPECT_EQ(status.late_ms, 10);
  EXPECT_EQ(status.split_bytes, 3);
  EXPECT_EQ(status.split_gap_ms, 7);
  EXPECT_EQ(status.data, "A B");
  EXPECT_TRUE(rules.for_command(0x21).silent.value_or(false));
  EXPECT_FALSE(rules.for_command(0x50).silent.value_or(false));
  EXPECT_EQ(rules.for_command(0x50).syn_count, 2);
}

TEST(SimRules, ARuleForTheStartOfTheDataWinsForThoseFramesOnly) {
  fpsim::Rules rules;
  std::string error;
  ASSERT_TRUE(rules.add_text("* late 5\n6B data P\n6B/I data 32,03000,00005\n6B/IX silent\n", error)) << error;
  EXPECT_EQ(rules.for_frame(0x6B, "I").data, "32,03000,00005");
  EXPECT_EQ(rules.for_frame(0x6B, "I").late_ms, 5);
  EXPECT_TRUE(rules.for_frame(0x6B, "IX").silent.value_or(false)) << "the longer start wins";
  EXPECT_EQ(rules.for_frame(0x6B, "N").data, "P");
  EXPECT_FALSE(rules.for_frame(0x45, "I").data);
  EXPECT_FALSE(rules.add_line("zz/I silent", error));
}

TEST(SimRules, ReadsBytesAndRefusesNonsense) {
  fpsim::Rules rules;
  std::string error;
  ASSERT_TRUE(rules.add_line("30 raw 01 ff 0x03", error)) << error;
  ASSERT_TRUE(rules.add_line("30 status 80 81 82 83 84 85", error)) << error;
  EXPECT_EQ(rules.for_command(0x30).raw, std::string("\x01\xFF\x03"));
  EXPECT_EQ(rules.for_command(0x30).status, std::string("\x80\x81\x82\x83\x84\x85"));
  ASSERT_TRUE(rules.add_line("30 normal", error));
  EXPECT_FALSE(rules.for_command(0x30).raw);
  for (const char* bad : {"zz silent", "30", "30 late", "30 late x", "30 status 80", "30 dance"})
    EXPECT_FALSE(rules.add_line(bad, error)) << bad;
}

TEST(SimRules, DamageOnTheWayNamesAPositionFromEitherEnd) {
  fpsim::Rules rules;
  std::string error;
  ASSERT_TRUE(
      rules.add_text("35 flip 7 0B\n35 omit -2\n35 insert -13 00\n4C othercmd 0x35\n4C length -1\n45 length +2\n", error))
      << error;
  fpsim::Behaviour pay = rules.for_command(0x35);
  ASSERT_TRUE(pay.flip);
  EXPECT_EQ(pay.flip->position, 7);
  EXPECT_EQ(pay.flip->mask, 0x0B);
  EXPECT_EQ(pay.omit, -2);
  ASSERT_TRUE(pay.insert);
  EXPECT_EQ(pay.insert->position, -13);
  EXPECT_EQ(pay.insert->byte, 0x00);
  EXPECT_EQ(rules.for_command(0x4C).other_command, 0x35);
  EXPECT_EQ(rules.for_command(0x4C).length_off, -1);
  EXPECT_EQ(rules.for_command(0x45).length_off, 2);
  for (const char* bad : {"35 flip 7", "35 flip 0 01", "35 flip 7 00", "35 flip - 01", "35 flip x 01", "35 omit",
                          "35 omit 0", "35 othercmd", "35 othercmd 123", "35 insert 0 00", "35 insert 5",
                          "35 insert 5 100", "35 length 0", "35 length", "35 length x", "35 length 256"})
    EXPECT_FALSE(rules.add_line(bad, error)) << bad;

  // Positions 1.. from the start, -1.. from the end; outside: none.
  EXPECT_EQ(fpsim::answer_index(1, 17), 0u);
  EXPECT_EQ(fpsim::answer_index(17, 17), 16u);
  EXPECT_EQ(fpsim::answer_index(-1, 17), 16u);
  EXPECT_EQ(fpsim::answer_index(-17, 17), 0u);
  EXPECT_FALSE(fpsim::answer_index(18, 17));
  EXPECT_FALSE(fpsim::answer_index(-18, 17));
}

// Over the line: the damage is done to the answer the device made, after its
// check bytes; "othercmd" is a sound frame of another command.
TEST(SimMisbehaviour, DamagesTheAnswerAfterItsCheckBytes) {
  constexpr int kPort = 8;
  testkit::ProcessStateGuard state;
  fpsim::Harness sim;
  ASSERT_TRUE(sim.ok()) << sim.error();
  sim.attach_port(kPort);
  ASSERT_TRUE(serial::open(kPort).ok());
  ASSERT_TRUE(serial::init(kPort, serial::LineSettings{}).ok());
  serial::set_read_timeout(kPort, 2000);
  const std::string body = std::string("\x25\x21\x4A") + "X\x05";  // command 4A, sequence 0x21, data X
  const std::string frame = "\x01" + body + fpsim::sim_check(body) + "\x03";
  auto answer_to = [&](const std::string& rules) {
    sim.set_rules("4A data R+2000\n" + rules);
    EXPECT_EQ(serial::send(kPort, frame), 0u);
    return serial::read(kPort);
  };
  const std::string sound = answer_to("");
  ASSERT_EQ(sound.substr(0, 10), "\x01\x31\x21\x4AR+2000") << fpsim::to_hex(sound);
  const std::string status = sound.substr(11, 6);

  std::string changed = sound;
  changed[6] = '9';
  EXPECT_EQ(answer_to("4A flip 7 0B"), changed) << "R+9000 under the check bytes of R+2000";
  std::string off_by_one = sound;
  off_by_one[off_by_one.size() - 2] ^= 0x01;
  EXPECT_EQ(answer_to("4A broken"), off_by_one);
  EXPECT_EQ(answer_to("4A flip -2 01"), off_by_one);
  EXPECT_EQ(answer_to("4A othercmd 4C"), fpsim::build_answer(0x21, 0x4C, "R+2000", status));
  std::string short_check = sound;
  short_check.erase(short_check.size() - 2, 1);
  EXPECT_EQ(answer_to("4A omit -2"), short_check) << "no whole frame: the read ends when the line is quiet";
  // A 0x00 put in adds nothing to the sum: the check bytes stay right.
  std::string with_nul = sound;
  with_nul.insert(7, 1, '\0');
  EXPECT_EQ(answer_to("4A insert 8 00"), with_nul) << "R+2\\0000";
  EXPECT_EQ(fpsim::sim_check(with_nul.substr(1, with_nul.size() - 6)), with_nul.substr(with_nul.size() - 5, 4));
  // The length byte one less, and the check bytes made for it.
  std::string short_length = sound;
  short_length[1] = '\x30';
  const std::string length_body = short_length.substr(1, short_length.size() - 6);
  short_length.replace(short_length.size() - 5, 4, fpsim::sim_check(length_body));
  EXPECT_EQ(answer_to("4A length -1"), short_length);
  EXPECT_TRUE(serial::close(kPort));
}

// The pauses the register's waits are tested against: an answer late by N
// ms, SYN every G ms for a span, a refusal. On time shared with the test each
// byte comes at the moment the rule gives, to the millisecond; on real time
// a late answer never comes early.
class SimPauses : public ::testing::Test {
 protected:
  // The device on `time`, and the test's own end of its line.
  void start(fpsim::Harness::Time time) {
    sim_ = std::make_unique<fpsim::Harness>(std::vector<std::string>{}, std::vector<std::string>{}, time);
    ASSERT_TRUE(sim_->ok()) << sim_->error();
    if (time == fpsim::Harness::Time::Shared) serial::set_line_clock(sim_->line_clock());
    fd_ = ::open(sim_->pty_path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd_, 0);
  }
  void TearDown() override {
    if (fd_ >= 0) ::close(fd_);
  }

  struct Byte {
    long long at;  // ms after the frame went out
    char value;
  };
  // Each byte of the answer to one frame (command 4A), with the moment it
  // came, until a whole frame has come.
  std::vector<Byte> answer_to(const std::string& rules) {
    sim_->set_rules(rules);
    serial::LineClock& clock = serial::line_clock();
    const std::string body = std::string("\x25") + static_cast<char>(++sequence_) + "\x4AX\x05";
    const std::string frame = "\x01" + body + fpsim::sim_check(body) + "\x03";
    const long long sent = clock.now_ms();
    EXPECT_EQ(::write(fd_, frame.data(), frame.size()), static_cast<ssize_t>(frame.size()));
    clock.sent(fd_, frame.size());
    std::vector<Byte> got;
    std::string so_far;
    char c;
    while (!serial::ends_answer_frame(so_far) && clock.read_within(fd_, &c, 1, 100000) == 1) {
      got.push_back({clock.now_ms() - sent, c});
      so_far += c;
    }
    return got;
  }

  testkit::ProcessStateGuard state_;
  std::unique_ptr<fpsim::Harness> sim_;
  int fd_ = -1;
  int sequence_ = 0x20;
};

TEST_F(SimPauses, OnSharedTimeEachByteComesAtItsMoment) {
  start(fpsim::Harness::Time::Shared);
  std::vector<Byte> got = answer_to("4A late 400\n");
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.front().at, 400);
  EXPECT_EQ(got.back().at, 400) << "the whole answer at once";

  // SYN every 60 ms for 15 s, then the answer.
  got = answer_to("4A syn 250 60\n");
  ASSERT_GT(got.size(), 250u);
  for (size_t i = 0; i < 250; ++i) {
    EXPECT_EQ(got[i].value, '\x16') << i;
    EXPECT_EQ(got[i].at, static_cast<long long>(i) * 60) << i;
  }
  EXPECT_EQ(got[250].value, '\x01');
  EXPECT_EQ(got[250].at, 15000);

  // The refusal: data "F", the frame otherwise sound.
  got = answer_to("4A data F\n");
  std::string answer;
  for (const Byte& b : got) answer += b.value;
  ASSERT_GE(answer.size(), 18u);
  EXPECT_EQ(answer.substr(4, 2), "F\x04") << fpsim::to_hex(answer);
  EXPECT_EQ(got.back().at, 0);

  // Silence: nothing comes, and the wait ends when it says.
  sim_->set_rules("4A silent\n");
  serial::LineClock& clock = serial::line_clock();
  const long long before = clock.now_ms();
  char c;
  EXPECT_EQ(clock.read_within(fd_, &c, 1, 500), 0);
  EXPECT_EQ(clock.now_ms() - before, 500);
}

TEST_F(SimPauses, OnRealTimeALateAnswerNeverComesEarly) {
  start(fpsim::Harness::Time::Real);
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<Byte> got = answer_to("4A late 150\n");
  ASSERT_FALSE(got.empty());
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(150));
}

TEST(SimRules, AModeLineSwitchesServiceModeAndNoLineKeepsIt) {
  std::string error;
  fpsim::Rules none;
  ASSERT_TRUE(none.add_text("3D late 5\n", error)) << error;
  EXPECT_FALSE(none.service_mode());
  fpsim::Rules service;
  ASSERT_TRUE(service.add_text("mode service   # a person turns the key\n3D late 5\n", error)) << error;
  EXPECT_EQ(service.service_mode(), true);
  EXPECT_EQ(service.for_command(0x3D).late_ms, 5);
  ASSERT_TRUE(service.add_line("mode sales", error));
  EXPECT_EQ(service.service_mode(), false);
  for (const char* bad : {"mode", "mode servis", "mode service now"}) EXPECT_FALSE(service.add_line(bad, error)) << bad;
  EXPECT_EQ(service.service_mode(), false);
}

}  // namespace
