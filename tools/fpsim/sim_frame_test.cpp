/*
 * Tests the simulator's frame code against hand-written frames: FrameReader must reassemble frames
 * fed in any pieces past leading junk and name what is wrong with a bad frame, and build_answer
 * must place every byte of an answer.
 */
#include "tools/fpsim/sim_frame.h"

#include <gtest/gtest.h>

namespace {

const std::string kClearDisplay = "\x01\x24\x21\x21\x05\x30\x30\x36\x3B\x03";
const std::string kFeed = "\x01\x27\x22\x2C\x31\x2C\x33\x05\x30\x31\x30\x3A\x03";

TEST(SimFrameReader, CutsFramesOutOfAnyPieces) {
  fpsim::FrameReader r;
  std::string line = "junk" + kClearDisplay + kFeed;
  // The first 10 bytes are "junk" plus only 6 of the 10-byte clear-display frame, fed one at a
  // time, so no frame is complete yet.
  for (char c : line.substr(0, 10)) r.feed(std::string(1, c));
  EXPECT_FALSE(r.next());
  r.feed(line.substr(10));
  auto first = r.next();
  ASSERT_TRUE(first && first->frame);
  EXPECT_EQ(first->frame->bytes, kClearDisplay);
  EXPECT_EQ(first->frame->sequence, 0x21);
  EXPECT_EQ(first->frame->command, 0x21);
  EXPECT_EQ(first->frame->data, "");
  auto second = r.next();
  ASSERT_TRUE(second && second->frame);
  EXPECT_EQ(second->frame->data, "1,3");
  EXPECT_FALSE(r.next());
}

TEST(SimFrameReader, NamesWhatIsWrongWithABadFrame) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"check", "\x01\x24\x21\x21\x05\x30\x30\x36\x3A\x03", "check"},
      {"length", "\x01\x25\x21\x21\x05\x30\x30\x36\x3C\x03", "length"},
      {"short", "\x01\x05\x30\x30\x30\x30\x03", "short"},
  };
  // A fresh reader per case keeps one case's leftover bytes out of the next.
  for (const Case& c : cases) {
    fpsim::FrameReader r;
    r.feed(c.bytes);
    auto got = r.next();
    ASSERT_TRUE(got) << c.name;
    EXPECT_FALSE(got->frame) << c.name;
    EXPECT_EQ(got->reason, c.reason) << c.name;
    EXPECT_EQ(got->bad, c.bytes) << c.name;
  }
}

TEST(SimAnswer, CarriesSequenceDataAndSixStatusBytes) {
  std::string a = fpsim::build_answer(0x2A, 0x4A, "P", std::string(6, '\x80'));
  // Eight single bytes (01, length, sequence, command, "P", 04, 05, 03) plus six status and four
  // check bytes give 18.
  ASSERT_EQ(a.size(), 18u);
  EXPECT_EQ(a[0], '\x01');
  // The length byte is 0x20 plus the 12 bytes from the length byte through 05, and the check bytes
  // are the sum of those same 12.
  EXPECT_EQ(static_cast<unsigned char>(a[1]), 0x20u + 12u);
  EXPECT_EQ(a[2], '\x2A');
  EXPECT_EQ(a[3], '\x4A');
  EXPECT_EQ(a[4], 'P');
  EXPECT_EQ(a[5], '\x04');
  EXPECT_EQ(a.substr(6, 6), std::string(6, '\x80'));
  EXPECT_EQ(a[12], '\x05');
  EXPECT_EQ(a.substr(13, 4), fpsim::sim_check(a.substr(1, 12)));
  EXPECT_EQ(a[17], '\x03');
  EXPECT_EQ(fpsim::to_hex("\x01\xAB"), "01 AB");
}

}  // namespace
