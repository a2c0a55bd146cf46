// Tests only: the link's fixture (a program folder, the scripted front end,
// fpsim on COM1 over a real pseudo-terminal) with what the receipt tests
// look at: the frames the device received as {command, data} (and the one
// frame a call sends), the model in use, test mode, and calls made the way
// the host makes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testing/link_fixture.h"
#include "platform/ini/typed_ini.h"
#include "runtime/exports.h"
#include "runtime/named_vars.h"

namespace driver::receipts::testing {

struct Frame {
  int command = 0;
  std::string data;
  int sequence = 0;
};

inline std::vector<Frame> frames_of(const std::vector<std::string>& raw) {
  std::vector<Frame> out;
  for (const std::string& f : raw) {
    if (f.size() < 10) continue;
    Frame fr;
    fr.sequence = static_cast<unsigned char>(f[2]);
    fr.command = static_cast<unsigned char>(f[3]);
    fr.data = f.substr(4, f.size() - 10);
    out.push_back(fr);
  }
  return out;
}

// "30 34 35 38": the command bytes in hex, in order.
inline std::string command_list(const std::vector<Frame>& frames) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (const Frame& f : frames) {
    if (!out.empty()) out += ' ';
    out += digits[f.command >> 4];
    out += digits[f.command & 15];
  }
  return out;
}

// An export, its arguments and the one frame a call of it sends.
struct OneFrameCall {
  const char* name;
  rt::ExportFn fn;
  rt::Args args;
  int command;
  std::string data;
};

class ReceiptsFixture : public link::testing::LinkFixture {
 protected:
  // The device model in use (ComPort.INI [FP] cfp) with the fixture's long
  // read time-out on port 1.
  void use_model(const std::string& model) {
    std::string ini = dir_ + "/ComPort.INI";
    ASSERT_TRUE(ini::INI_WRITE("C", "FP", "cfp", rt::Value(model), ini));
    ASSERT_TRUE(ini::INI_WRITE("N", model, "nComPort", rt::Value(1), ini));
    ASSERT_TRUE(ini::INI_WRITE("N", model, "tajming", rt::Value(link::testing::kDeviceReadTimeoutMs), ini));
    rt::vars::set_public("fp", rt::Value(model));
  }

  // A ComPort.INI whose port cannot be initialised for the model (baud 0):
  // OTVORIPORT gives false after the serial layer's box.
  void break_line_settings(const std::string& model = "DP35") {
    ASSERT_TRUE(ini::INI_WRITE("N", model, "nBaudRate", rt::Value(0), dir_ + "/ComPort.INI"));
  }

  void test_mode_on() { rt::vars::set_public("test_mod_rada_programa", rt::Value("")); }

  std::vector<Frame> frames() const { return frames_of(sim_->received()); }
  std::string commands() const { return command_list(frames()); }
  // Frames received from now on.
  void mark() { seen_ = sim_->received().size(); }
  std::vector<Frame> frames_since_mark() const {
    std::vector<Frame> all = frames();
    return std::vector<Frame>(all.begin() + static_cast<long>(std::min(seen_, all.size())), all.end());
  }

  // As the host calls an export: in a private frame of its own.
  static rt::Value call(rt::ExportFn fn, rt::Args args = {}) { return rt::invoke(fn, args); }

  // Exactly one frame since the mark, `command` with `data`; a failure shows
  // the frames that came.
  ::testing::AssertionResult sent_one_frame(int command, const std::string& data) const {
    std::vector<Frame> got = frames_since_mark();
    if (got.size() == 1 && got[0].command == command && got[0].data == data) return ::testing::AssertionSuccess();
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "wanted the one frame " << command_list({Frame{command, data}}) << " \"" << data << "\", got "
            << got.size() << ":";
    for (const Frame& f : got) failure << " " << command_list({f}) << " \"" << f.data << "\"";
    return failure;
  }
  // Calls c's export as the host does and checks that it sent c's one frame;
  // the call's result.
  rt::Value call_sending_one_frame(const OneFrameCall& c) {
    mark();
    rt::Value result = call(c.fn, c.args);
    EXPECT_TRUE(sent_one_frame(c.command, c.data)) << c.name;
    return result;
  }

  // Boxes as "title|line;line".
  std::vector<std::string> box_texts() const {
    std::vector<std::string> out;
    for (const ui::LogEntry& e : boxes()) {
      std::string t = e.title + "|";
      for (size_t i = 0; i < e.lines.size(); ++i) t += (i ? ";" : "") + e.lines[i];
      out.push_back(t);
    }
    return out;
  }

  size_t seen_ = 0;
};

}  // namespace driver::receipts::testing
