/*
 * Checks the frame functions against worked byte strings: built command frames, length and check
 * bytes, hex digits, the sequence wrap, cleaning and splitting answers, and which mismatch
 * answer_fit tells first. answer_frame gives a fixed header and zero check bytes, fit only for
 * splitting. made_answer derives the length and check bytes so one field can be broken at a time.
 * remade changes one byte and renews the check, so only the length test can catch it.
 */
#include "driver/link/frame.h"

#include <gtest/gtest.h>

namespace {

using namespace driver::link;

const std::string kFrameStatus = "\x80\x81\x82\x83\x84\x85";

// An answer frame around the given data (check bytes are not looked at).
std::string answer_frame(const std::string& data) {
  // With empty data this is 17 bytes, exactly kMinSplitAnswer, so the split yields empty data and
  // these status bytes.
  return "\x01\x2B\x21\x4A" + data + "\x04" + kFrameStatus + "\x05\x30\x30\x30\x30\x03";
}

TEST(Frame, TheThreeWorkedFrames) {
  // The first body, 0x24 0x21 0x21 0x05, sums to 0x6B: digits 0,0,6,B sent as 0x30 0x30 0x36 0x3B.
  // The others sum to 0x10A and 0xED.
  EXPECT_EQ(build_frame('\x21', "", 0x21), "\x01\x24\x21\x21\x05\x30\x30\x36\x3B\x03");
  EXPECT_EQ(build_frame('\x2C', "1,3", 0x22), "\x01\x27\x22\x2C\x31\x2C\x33\x05\x30\x31\x30\x3A\x03");
  EXPECT_EQ(build_frame('\x4C', "T", 0x23), "\x01\x25\x23\x4C\x54\x05\x30\x30\x3E\x3D\x03");
}

TEST(Frame, LengthAndCheckBytes) {
  EXPECT_EQ(length_byte(""), 0x24);
  // 219 data bytes give 219 + 4 + 32 = 255, the most one byte holds.
  EXPECT_EQ(length_byte(std::string(kMaxDataBytes, 'x')), 0xFF);
  EXPECT_EQ(check_bytes(""), "0000");
  EXPECT_EQ(check_bytes("\x24\x21\x21\x05"), "\x30\x30\x36\x3B");
  // The largest sum a frame can have still fits four digits.
  EXPECT_EQ(check_bytes(std::string(kMaxDataBytes + 4, '\xFF')), "\x3D\x3E\x32\x31");  // 0xDE21
}

TEST(Frame, HexDigits) {
  struct Case {
    const char* digit;
    int value;
  } cases[] = {{"0", 0}, {"9", 9}, {"A", 10}, {"F", 15}, {"a", 0}, {"f", 0}, {"G", 0}, {"", 0}, {"AB", 0}, {" ", 0}};
  for (const Case& c : cases) EXPECT_EQ(hex_digit_value(c.digit), c.value) << '"' << c.digit << '"';
}

TEST(Frame, SequenceStaysWithin32To126) {
  struct Case {
    double current;
    int next;
  } cases[] = {{32, 33}, {33, 34}, {125, 126}, {126, 32}, {127, 32}, {0, 32}, {-5, 32}, {31, 32}, {30, 32}, {1e9, 32}};
  // 126 becomes 127 and wraps to 32; 30 becomes 31, below the range, so it also gives 32.
  for (const Case& c : cases) EXPECT_EQ(next_sequence(c.current), c.next) << c.current;
}

TEST(Frame, AnswerSplitByPosition) {
  struct Case {
    const char* name;
    std::string raw;
    std::string cleaned;
    bool no_answer;
    std::string data;
    std::string status;
  } cases[] = {
      {"empty", "", "", true, "", ""},
      {"blanks only", "   ", "", true, "", ""},
      {"one tab", "\t", "\t", true, "", ""},
      {"one CR among blanks", " \r ", "\r", true, "", ""},
      {"one byte", "X", "X", false, "", ""},
      {"two bytes", "AB", "AB", false, "", ""},
      {"sixteen bytes", std::string(16, 'Q'), std::string(16, 'Q'), false, "", ""},
      {"exactly 17", answer_frame(""), answer_frame(""), false, "", kFrameStatus},
      {"data answer", answer_frame("R+434"), answer_frame("R+434"), false, "R+434", kFrameStatus},
      {"leading SYN SYN", "\x16\x16" + answer_frame("P"), answer_frame("P"), false, "P", kFrameStatus},
      {"SYN in the middle is kept", answer_frame("P\x16"), answer_frame("P\x16"), false, "P\x16", kFrameStatus},
      {"NAK first clears SYN and NAK", "\x15\x16" + answer_frame("1\x15"), answer_frame("1"), false, "1", kFrameStatus},
      {"surrounding blanks", "  " + answer_frame(" 12 ") + "  ", answer_frame(" 12 "), false, " 12 ", kFrameStatus},
      {"lone NAK", "\x15", "", true, "", ""},
  };
  // Each case runs the exchange's chain of clean, no-answer test and split. A SYN after a leading
  // 0x01 is kept, while a leading NAK clears every SYN and NAK, so a lone NAK ends empty.
  for (const Case& c : cases) {
    std::string cleaned = clean_answer(c.raw);
    EXPECT_EQ(cleaned, c.cleaned) << c.name;
    EXPECT_EQ(is_no_answer(cleaned), c.no_answer) << c.name;
    AnswerParts parts = split_answer(cleaned);
    EXPECT_EQ(parts.data, c.data) << c.name;
    EXPECT_EQ(parts.status, c.status) << c.name;
  }
}

// An answer frame from its parts, with the length byte and check bytes its
// bytes give (or the length byte given).
std::string made_answer(char sequence, char command, const std::string& data, const std::string& status = kFrameStatus,
                        int length = -1) {
  std::string body = std::string(1, '\0') + sequence + command + data + "\x04" + status + "\x05";
  // The length counts the body from its own byte to the 0x05: with no data that is 11 bytes, so
  // 0x2B. A given length overrides it, and the check still matches the body.
  body[0] = static_cast<char>(length >= 0 ? length : 0x20 + static_cast<int>(body.size()));
  return "\x01" + body + check_bytes(body) + "\x03";
}

// The answer with one byte changed and its check bytes made anew.
std::string remade(std::string answer, size_t at, char byte) {
  answer[at] = byte;
  // The check covers the length byte through the 0x05, so a changed 0x04 at index 6 or 0x05 at
  // index 13 passes the check and meets the length test.
  answer.replace(answer.size() - 5, 4, check_bytes(answer.substr(1, answer.size() - 6)));
  return answer;
}

TEST(Frame, AnAnswerFitsOnlyWhenEveryFieldStandsWhereItsLengthSays) {
  const std::string sent = build_frame('\x4C', "T", 0x23);
  struct Case {
    const char* name;
    std::string answer;
    AnswerFit fit;
  } cases[] = {
      {"sound", made_answer('\x23', '\x4C', "1,0003,0000000066"), AnswerFit::Fits},
      {"sound, no data", made_answer('\x23', '\x4C', ""), AnswerFit::Fits},
      {"another sequence", made_answer('\x24', '\x4C', "1"), AnswerFit::OtherSequence},
      {"another command", made_answer('\x23', '\x4A', "1"), AnswerFit::OtherCommand},
      {"a 0x00 in the data", made_answer('\x23', '\x4C', std::string("1,0\0", 4) + "003", kFrameStatus, 0x2B + 6),
       AnswerFit::WrongLength},
      {"a 0x00 among the status bytes", made_answer('\x23', '\x4C', "30", std::string("\x80\0\x81\x82\x83\x84\x85", 7), 0x2D),
       AnswerFit::WrongLength},
      {"the length byte one more", made_answer('\x23', '\x4C', "30", kFrameStatus, 0x2E), AnswerFit::WrongLength},
      {"the length byte one less", made_answer('\x23', '\x4C', "30", kFrameStatus, 0x2C), AnswerFit::WrongLength},
      // Five status bytes and a data byte more: the 0x04 one place early.
      {"the 0x04 out of place", made_answer('\x23', '\x4C', "30\x04\x80", "\x81\x82\x83\x84\x85"), AnswerFit::WrongLength},
      {"the 0x04 changed", remade(made_answer('\x23', '\x4C', "30"), 6, '\x03'), AnswerFit::WrongLength},
      {"the 0x05 changed", remade(made_answer('\x23', '\x4C', "30"), 13, '\x06'), AnswerFit::WrongLength},
      {"too short to hold the status", "\x01\x25\x23\x4C\x30\x05" + check_bytes("\x25\x23\x4C\x30\x05") + "\x03",
       AnswerFit::WrongLength},
  };
  // Data "1,0", 0x00, "003" makes an 18-byte body whose own length is 0x32. The byte says 0x31, so
  // the case passes the check but fails on the length.
  for (const Case& c : cases) EXPECT_EQ(answer_fit(sent, c.answer), c.fit) << c.name << ": " << hex_text(c.answer);
}

TEST(Frame, GarbageIsSplitByPositionWithoutChecks) {
  // Wrong check bytes, wrong sequence, no separators: positions rule.
  std::string garbage = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // With n = 26, data is 0-based 4..12 (E..M) and status 14..19 (O..T); N, where the 0x04 would
  // stand, is not looked at.
  AnswerParts parts = split_answer(garbage);
  EXPECT_EQ(parts.data, "EFGHIJKLM");
  EXPECT_EQ(parts.status, "OPQRST");
}

}  // namespace
