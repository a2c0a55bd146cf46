// Tests only. ProgramFolderFixture: a program folder of its own, the scripted
// front end and the process state of testing/process_state.h. LinkFixture
// adds fpsim on COM1, on time shared with the test (testing/test_helpers.h
// start_fpsim: a silent device's wait and the simulator's pauses cost no
// real time), and the default ComPort.INI with model DP35 (port 1, 38400
// baud) and the longest read time-out a settings file takes
// (kDeviceReadTimeoutMs).
#pragma once


#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/link/comport_settings.h"
#include "platform/ini/typed_ini.h"
#include "platform/serial/serial_port.h"
#include "platform/ui/front_end.h"
#include "platform/ui/scripted_front_end.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/program_end.h"
#include "runtime/folder_fixture.h"
#include "testing/process_state.h"
#include "testing/test_helpers.h"
#include "tools/fpsim/fpsim_fixture.h"

namespace driver::link::testing {

// The read time-out every test device gets, in ms: the longest ComPort.INI
// takes (1 to 999). A test that shortens it for a silent device says so.
constexpr int kDeviceReadTimeoutMs = 999;

class ProgramFolderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = folder_.path();
    rt::set_program_dir(dir_);
    script({});
  }

  ui::ScriptedFrontEnd& script(std::vector<std::string> lines) {
    ui_ = &ui::install_script(std::move(lines));
    return *ui_;
  }

  std::string file(const std::string& name) const { return dir_ + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const { folder_.write(name, bytes); }
  std::string read(const std::string& name) const { return folder_.read(name); }

  // The boxes shown so far.
  std::vector<ui::LogEntry> boxes() const { return testkit::boxes(*ui_); }

  static std::string text_var(const char* name) { return rt::vars::get(name).text_or("<not text>"); }
  static std::vector<double> numbers_var(const char* name) {
    std::vector<double> out;
    rt::Value v = rt::vars::get(name);
    if (!v.is_array()) return {-1};
    for (const rt::Value& e : v.as_array()) out.push_back(e.number_or(-1));
    return out;
  }

  rt::testing::TestFolder folder_{"kasa-link"};
  testkit::ProcessStateGuard state_;
  std::string dir_;
  ui::ScriptedFrontEnd* ui_ = nullptr;
};

class LinkFixture : public ProgramFolderFixture {
 protected:
  void SetUp() override {
    ProgramFolderFixture::SetUp();
    testkit::start_fpsim(sim_, 1);
    if (HasFatalFailure()) return;
    rt::invoke(&UCITAJPORT, {});
    ASSERT_TRUE(ini::INI_WRITE("C", "FP", "cfp", rt::Value("DP35"), dir_ + "/ComPort.INI"));
    ASSERT_TRUE(ini::INI_WRITE("N", "DP35", "tajming", rt::Value(kDeviceReadTimeoutMs), dir_ + "/ComPort.INI"));
  }

  // The read time-out (ms) of the model in use ([FP] cfp), from the next
  // port opening on. A short one only where no answer can be missed: a
  // device that stays silent, or a test of the time-out itself.
  void set_read_time_out(int ms) {
    const std::string ini = dir_ + "/ComPort.INI";
    const std::string model = ini::INI_READ("C", "FP", "cfp", ini).text_or("DP35");
    ASSERT_TRUE(ini::INI_WRITE("N", model, "tajming", rt::Value(ms), ini));
  }

  void TearDown() override {
    serial::close_all();  // before the device goes
    sim_.reset();
  }

  // A fresh simulator started with these options ("--model", "DP55").
  void restart_device(const std::vector<std::string>& options) {
    serial::close_all();
    testkit::start_fpsim(sim_, 1, options);
  }

  std::unique_ptr<fpsim::Harness> sim_;
};

}  // namespace driver::link::testing
