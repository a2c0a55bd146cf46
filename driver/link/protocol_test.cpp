// The frame exchange against fpsim over a real pseudo-terminal.
#include "driver/link/protocol.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "testing/link_fixture.h"
#include "driver/link/frame.h"
#include "driver/link/link_log.h"
#include "driver/link/port.h"
#include "runtime/exports.h"

namespace {

using driver::link::testing::LinkFixture;
using namespace driver::link;

const std::string kStatus(6, '\x80');
// What fpsim reports by default: a fiscalised device in sales mode.
const std::string kDeviceStatus("\x80\x80\x80\x88\x80\xBA", 6);

rt::Value exchange(const std::string& command, const std::string& data, const rt::Value& open_and_close) {
  return rt::invoke(&FP550_PROTOCOL, {rt::Value(command), rt::Value(data), rt::Value("TEST"), open_and_close});
}

// An answer frame to command 0x4A sent with sequence 0x21, as a device sends
// it: the length byte 0x2B plus the data bytes.
std::string answer(const std::string& data, const std::string& status = kStatus) {
  std::string body = static_cast<char>(0x2B + data.size()) + std::string("\x21\x4A") + data + "\x04" + status + "\x05";
  return "\x01" + body + check_bytes(body) + "\x03";
}

// The frame with its check bytes made for another frame (one data byte
// changed on the way).
std::string damaged(std::string frame) {
  frame[frame.size() - 2] = static_cast<char>(frame[frame.size() - 2] ^ 0x01);
  return frame;
}

// The frame naming another command, its check bytes made for it.
std::string naming(std::string frame, char command) {
  frame[3] = command;
  std::string body = frame.substr(1, frame.size() - 6);
  return "\x01" + body + check_bytes(body) + "\x03";
}

using Protocol = LinkFixture;

TEST_F(Protocol, TheWorkedFramesGoOutByteForByte) {
  rt::vars::set_public("nBrojac", rt::Value(32));
  EXPECT_TRUE(exchange("\x21", "", rt::Value(true)).as_logical());
  EXPECT_TRUE(exchange("\x2C", "1,3", rt::Value(true)).as_logical());
  EXPECT_TRUE(exchange("\x4C", "T", rt::Value(true)).as_logical());
  std::vector<std::string> got = sim_->received();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], "\x01\x24\x21\x21\x05\x30\x30\x36\x3B\x03");
  EXPECT_EQ(got[1], "\x01\x27\x22\x2C\x31\x2C\x33\x05\x30\x31\x30\x3A\x03");
  EXPECT_EQ(got[2], "\x01\x25\x23\x4C\x54\x05\x30\x30\x3E\x3D\x03");
  EXPECT_TRUE(sim_->logged("BAD check").empty());
  EXPECT_EQ(text_var("cFP_greska"), "OK");
  EXPECT_EQ(text_var("cStatusString"), kDeviceStatus);
  EXPECT_EQ(numbers_var("aStatusDEC"), (std::vector<double>{128, 128, 128, 136, 128, 186}));
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Protocol, TheSequenceWrapsAndStartsFromWhatTheHostSet) {
  struct Case {
    const char* name;
    rt::Value start;
    std::vector<int> sequences;
  } cases[] = {
      {"wrap after 126", rt::Value(125), {0x7E, 0x20, 0x21}},
      {"after 32 comes 0x21", rt::Value(32), {0x21}},
      {"below 32 gives 32", rt::Value(0), {0x20}},
      {"a text counts as 0", rt::Value("abc"), {0x20}},
      {"missing counts as 0", rt::Value(), {0x20}},
  };
  size_t seen = 0;
  for (const Case& c : cases) {
    if (c.start.is_nil())
      rt::vars::release("nBrojac");
    else
      rt::vars::set_public("nBrojac", c.start);
    for (size_t i = 0; i < c.sequences.size(); ++i) exchange("\x50", "", rt::Value(true));
    std::vector<std::string> got = sim_->received();
    ASSERT_EQ(got.size(), seen + c.sequences.size()) << c.name;
    for (size_t i = 0; i < c.sequences.size(); ++i)
      EXPECT_EQ(static_cast<unsigned char>(got[seen + i][2]), c.sequences[i]) << c.name << " frame " << i;
    EXPECT_EQ(rt::vars::get("nBrojac").number_or(-1), c.sequences.back()) << c.name;
    seen = got.size();
  }
}

TEST_F(Protocol, WithoutOpenAndCloseNothingIsSentButTheCounterMoves) {
  rt::vars::set_public("nBrojac", rt::Value(40));
  EXPECT_FALSE(exchange("\x4A", "X", rt::Value()).as_logical());
  EXPECT_FALSE(rt::invoke(&FP550_PROTOCOL, {rt::Value("\x4A"), rt::Value("X"), rt::Value("T")}).as_logical());
  EXPECT_FALSE(exchange("\x4A", "X", rt::Value(1)).as_logical());
  EXPECT_EQ(rt::vars::get("nBrojac").number_or(-1), 43);
  EXPECT_EQ(text_var("cFP_Odgovor"), "");
  EXPECT_EQ(text_var("cFP_greska"), "PRN");
  EXPECT_EQ(text_var("cDataString"), "");
  EXPECT_TRUE(numbers_var("aDataDEC").empty());
  EXPECT_TRUE(exchange("\x4A", "X", rt::Value(true)).as_logical());
  std::vector<std::string> got = sim_->received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0][2], '\x2C');  // 44
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Protocol, TheAnswerSplitOverTheLine) {
  struct Case {
    const char* name;
    std::string rule;  // fpsim's answer to command 0x4A
    std::string odgovor;
    std::string greska;
    std::string data;
    std::string status;
  } cases[] = {
      {"no answer", "4A silent", "", "PRN", "", ""},
      // Bytes that make no whole frame carrying the sequence sent are no answer.
      {"one byte", "4A raw 41", "", "PRN", "", ""},
      {"sixteen bytes", "4A raw " + hex_text(std::string(16, 'Q')), "", "PRN", "", ""},
      {"a frame cut short", "4A raw " + hex_text(answer("P").substr(0, 12)), "", "PRN", "", ""},
      {"exactly 17", "4A raw " + hex_text(answer("")), answer(""), "OK", "", kStatus},
      {"a data answer", "4A raw " + hex_text(answer("R+434")), answer("R+434"), "OK", "R+434", kStatus},
      {"leading SYN SYN", "4A raw 16 16 " + hex_text(answer("P")), answer("P"), "OK", "P", kStatus},
      {"SYN in the middle stays", "4A raw " + hex_text(answer("P\x16")), answer("P\x16"), "OK", "P\x16", kStatus},
      {"surrounding blanks", "4A raw 20 20 " + hex_text(answer(" 7 ")) + " 20", answer(" 7 "), "OK", " 7 ", kStatus},
      // The answer is its frame: what comes before or after it is dropped.
      {"trailing SYN SYN", "4A raw " + hex_text(answer("P")) + " 16 16", answer("P"), "OK", "P", kStatus},
      {"the frame repeated", "4A raw " + hex_text(answer("P") + answer("P")), answer("P"), "OK", "P", kStatus},
      {"the tail of an earlier answer first", "4A raw 80 80 05 30 30 30 30 03 " + hex_text(answer("P")), answer("P"),
       "OK", "P", kStatus},
      // A frame that does not answer the command is passed over, and the
      // read goes on to the answer.
      {"a damaged frame first", "4A raw " + hex_text(damaged(answer("R+9000"))) + " " + hex_text(answer("R+2000")),
       answer("R+2000"), "OK", "R+2000", kStatus},
      {"a frame naming another command first",
       "4A raw " + hex_text(naming(answer("1,0003"), '\x4C')) + " " + hex_text(answer("P")), answer("P"), "OK", "P",
       kStatus},
      {"only a damaged frame", "4A raw " + hex_text(damaged(answer("R+9000"))), "", "PRN", "", ""},
      {"a lone NAK", "4A nak", "", "PRN", "", ""},
      {"a lone CR", "4A raw 0D", "", "PRN", "", ""},
  };
  for (const Case& c : cases) {
    sim_->set_rules(c.rule);
    rt::vars::set_public("nBrojac", rt::Value(32));  // sent with 0x21, the sequence answer() carries
    EXPECT_TRUE(exchange("\x4A", "", rt::Value(true)).as_logical()) << c.name;
    EXPECT_EQ(text_var("cFP_Odgovor"), c.odgovor) << c.name;
    EXPECT_EQ(text_var("cFP_greska"), c.greska) << c.name;
    EXPECT_EQ(text_var("cDataString"), c.data) << c.name;
    EXPECT_EQ(text_var("cStatusString"), c.status) << c.name;
    EXPECT_EQ(numbers_var("aDataDEC").size(), c.data.size()) << c.name;
    EXPECT_EQ(numbers_var("aStatusDEC").size(), c.status.size()) << c.name;
  }
}

TEST_F(Protocol, AnAnswerInPiecesComesBackWhole) {
  // SYN first, then the frame three bytes at a time, each gap well inside
  // the read time-out.
  sim_->set_rules("4A syn 2 5\n4A split 3 4\n4A data 1,0003,0000000066\n");
  EXPECT_TRUE(exchange("\x4A", "", rt::Value(true)).as_logical());
  EXPECT_EQ(text_var("cDataString"), "1,0003,0000000066");
  EXPECT_EQ(text_var("cStatusString"), kDeviceStatus);
  EXPECT_EQ(text_var("cFP_Odgovor").front(), '\x01');
  std::vector<double> data = numbers_var("aDataDEC");
  ASSERT_EQ(data.size(), 17u);
  EXPECT_EQ(data[0], '1');
  EXPECT_EQ(data[1], ',');
}

TEST_F(Protocol, ALateAnswerIsNotTakenForTheNextCommands) {
  // The first answer comes 600 ms late, long after its read gave up
  // (time-out 100 ms), and reaches the line while the next command, with the
  // fixture's time-out of about a second, waits for its own answer.
  set_read_time_out(100);
  sim_->set_rules("4A late 600\n4A data 1,0003,0000000066\n");
  EXPECT_TRUE(exchange("\x4A", "", rt::Value(true)).as_logical());
  EXPECT_EQ(text_var("cFP_greska"), "PRN");
  set_read_time_out(driver::link::testing::kDeviceReadTimeoutMs);
  sim_->set_rules("4A data 65,0\n");
  EXPECT_TRUE(exchange("\x4A", "", rt::Value(true)).as_logical());
  EXPECT_EQ(text_var("cFP_greska"), "OK");
  EXPECT_EQ(text_var("cDataString"), "65,0");
  std::string got = text_var("cFP_Odgovor");
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got[2], sim_->received().back()[2]);
}

TEST_F(Protocol, TheTailOfAnAnswerCutByTheTimeOutIsNotTheNextAnswer) {
  // The answer comes in two pieces 600 ms apart: its read (time-out 100 ms)
  // ends with the head alone, and the tail reaches the line while the next
  // command, with the fixture's time-out of about a second, waits for its
  // own answer.
  set_read_time_out(100);
  sim_->set_rules("4A split 20 600\n4A data 1,0003,0000000066\n");
  EXPECT_TRUE(exchange("\x4A", "", rt::Value(true)).as_logical());
  EXPECT_EQ(text_var("cFP_greska"), "PRN");
  EXPECT_EQ(text_var("cDataString"), "");
  set_read_time_out(driver::link::testing::kDeviceReadTimeoutMs);
  sim_->set_rules("4A data 65,0\n");
  EXPECT_TRUE(exchange("\x4A", "", rt::Value(true)).as_logical());
  EXPECT_EQ(text_var("cFP_greska"), "OK");
  EXPECT_EQ(text_var("cDataString"), "65,0");
  EXPECT_EQ(text_var("cStatusString"), kDeviceStatus);
}

TEST_F(Protocol, AnAnswerThatDoesNotAnswerTheFrameIsNoAnswer) {
  // Each carries the sequence of the frame it answers. A whole frame is
  // passed over and logged with why; bytes that make no whole frame are no
  // answer, as a silent device gives.
  const std::string log = file("link.log");
  setenv("KASA_LINK_LOG", log.c_str(), 1);
  struct Case {
    const char* name;
    std::string rule;
    const char* logged;  // why, or nothing when no whole frame came
  } cases[] = {
      {"check bytes off by one", "4A broken", "check bytes"},
      {"a status byte changed on the way", "4A flip -12 01", "check bytes"},
      {"the data changed on the way", "4A data R+2000\n4A flip 7 0B", "check bytes"},
      {"the length byte changed on the way", "4A flip 2 01", "check bytes"},
      {"a 0x00 put into the data", "4A data R+2000\n4A insert 7 00", "length"},
      {"a 0x00 put among the status bytes", "4A insert -9 00", "length"},
      {"the length byte one more, its check bytes right", "4A length +1", "length"},
      {"another command's byte", "4A othercmd 4C", "another command"},
      {"another sequence", "4A badseq", "another sequence"},
      {"a check byte left out", "4A omit -2", nullptr},
      {"cut short", "4A truncate 12", nullptr},
      {"garbage", "4A raw 00 FF 03 05 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13", nullptr},
      {"control bytes only", "4A raw 05 05 05 03 03 03", nullptr},
  };
  for (const Case& c : cases) {
    sim_->set_rules(c.rule);
    ASSERT_TRUE(std::filesystem::remove(log) || !std::filesystem::exists(log));
    const long dropped = dropped_answers();
    EXPECT_TRUE(exchange("\x4A", "", rt::Value(true)).as_logical()) << c.name;
    EXPECT_EQ(text_var("cFP_Odgovor"), "") << c.name;
    EXPECT_EQ(text_var("cFP_greska"), "PRN") << c.name;
    EXPECT_EQ(text_var("cDataString"), "") << c.name;
    EXPECT_EQ(text_var("cStatusString"), "") << c.name;
    EXPECT_EQ(dropped_answers() - dropped, c.logged ? 1 : 0) << c.name;
    if (!c.logged) continue;
    // One line: the count, why, the frame sent and the frame passed over.
    std::string line = read("link.log");
    std::string sent = sim_->received().back();
    EXPECT_EQ(line.substr(0, line.find(':')), "dropped " + std::to_string(dropped + 1) + " (" + c.logged + ")")
        << c.name;
    EXPECT_NE(line.find("sent " + hex_text(sent) + "; got 01 "), std::string::npos) << c.name << ": " << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << c.name;
  }
}

TEST_F(Protocol, ABatchRunsOnOnePortOpening) {
  rt::vars::set_public("nBrojac", rt::Value(32));
  EXPECT_TRUE(rt::invoke(&OTVORIPORT, {}).as_logical());
  for (const char* data : {"1", "22", "333"}) EXPECT_TRUE(exchange("\x2A", data, rt::Value(false)).as_logical());
  EXPECT_TRUE(rt::invoke(&ZATVORIPORT, {}).as_logical());
  std::vector<std::string> got = sim_->received();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[2].substr(2, 5),
            "\x23\x2A"
            "333");
  // With the port closed, a batch frame goes nowhere: the send box, false.
  ui_->add("1");
  EXPECT_FALSE(exchange("\x2A", "4", rt::Value(false)).as_logical());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "STOP");
  EXPECT_EQ(boxes()[0].lines[0], "COM_PORT_SLANJE");
}

TEST_F(Protocol, DataTooLongForTheLengthByteIsNotSent) {
  rt::vars::set_public("nBrojac", rt::Value(50));
  ui_->add("1");
  EXPECT_TRUE(exchange("\x2A", std::string(219, 'x'), rt::Value(true)).as_logical());
  EXPECT_FALSE(exchange("\x2A", std::string(220, 'x'), rt::Value(true)).as_logical());
  EXPECT_EQ(sim_->received().size(), 1u);
  EXPECT_EQ(text_var("cFP_greska"), "PRN");
  EXPECT_EQ(rt::vars::get("nBrojac").number_or(-1), 52);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].lines[0], "COM_PORT_SLANJE");
}

TEST_F(Protocol, APortThatDoesNotInitialiseSendsNothing) {
  // First a good exchange, whose answer must survive the failed one.
  sim_->set_rules("4A data OLD");
  EXPECT_TRUE(exchange("\x4A", "", rt::Value(true)).as_logical());
  write("ComPort.INI", "[FP]\r\ncfp=DP35\r\n[DP35]\r\nnComPort=1\r\nnBaudRate=0\r\ntajming=200\r\n");
  rt::vars::set_public("nBrojac", rt::Value(60));
  ui_->add("1");
  EXPECT_FALSE(exchange("\x4A", "", rt::Value(true)).as_logical());
  EXPECT_EQ(rt::vars::get("nBrojac").number_or(-1), 61);
  EXPECT_EQ(text_var("cFP_Odgovor"), "");
  EXPECT_EQ(text_var("cDataString"), "OLD");
  EXPECT_EQ(text_var("cFP_greska"), "OK");
  EXPECT_EQ(sim_->received().size(), 1u);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "STOP");
  EXPECT_EQ(boxes()[0].lines[0], "COM_PORT_UKLJUCI");
  EXPECT_FALSE(serial::is_open(1));  // closed again, so the next opening works
}

TEST_F(Protocol, AnswerAccessorsSplitWhatTheHostHandsIn) {
  rt::vars::set_public("cFP_greska", rt::Value("KEEP"));
  EXPECT_EQ(rt::invoke(&DATA_ODGOVORA_PRINTERA, {rt::Value(answer("D+1500"))}).as_text(), "D+1500");
  EXPECT_EQ(rt::invoke(&STATUS_ODGOVORA_PRINTERA, {rt::Value(answer("", "ABCDEF"))}).as_text(), "ABCDEF");
  EXPECT_TRUE(rt::invoke(&DATA_STATUS_ODGOVORPRINTERA, {rt::Value(42)}).is_nil());
  EXPECT_EQ(text_var("cStatusString"), "");
  EXPECT_EQ(text_var("cFP_greska"), "KEEP");
  EXPECT_TRUE(rt::invoke(&FP550_ERRCOD, {rt::Value("\n"), rt::Value("J"), rt::Value("T")}).as_logical());
  EXPECT_EQ(text_var("cFP_greska"), "PRN");
  EXPECT_TRUE(rt::invoke(&FP550_ERRCOD, {rt::Value("Z")}).as_logical());
  EXPECT_EQ(text_var("cFP_greska"), "OK");
  EXPECT_EQ(rt::invoke(&XXX, {rt::Value("F")}).as_number(), 15);
  EXPECT_EQ(rt::invoke(&XXX, {rt::Value("a")}).as_number(), 0);
  EXPECT_EQ(rt::invoke(&BROJBAJTOVA, {rt::Value("1,3")}).as_number(), 39);
  EXPECT_EQ(rt::invoke(&CEKSUM, {rt::Value("\x24\x21\x21\x05")}).as_text(), "\x30\x30\x36\x3B");
  rt::vars::set_public("nBrojac", rt::Value(126));
  EXPECT_EQ(rt::invoke(&N_BROJAC, {}).as_number(), 32);
  EXPECT_TRUE(rt::invoke(&FP550_ERROR, {}).is_nil());
}

}  // namespace
