// Benchmarks only: what a benchmark of the driver against fpsim stands on,
// made at the start of a run and put back when it goes. The process state of
// testing/process_state.h (started clean; a guard that is not the outermost
// leaves it to the outer one), a program folder of its own that is also the
// current folder, the scripted front end, fpsim on COM1, and ComPort.INI
// naming the model with port 1 and a read time-out of 100 ms: an answer held
// back by a busy machine still counts, and since a complete frame ends the
// read, the time-out costs nothing. The frame counter nBrojac starts at 32.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "driver/link/comport_settings.h"
#include "platform/ini/typed_ini.h"
#include "platform/serial/serial_port.h"
#include "platform/ui/scripted_front_end.h"
#include "runtime/exports.h"
#include "runtime/folder_fixture.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "testing/process_state.h"
#include "testing/status_checks.h"
#include "tools/fpsim/fpsim_fixture.h"

namespace driver::link::testing {

class BenchmarkDevice {
 public:
  explicit BenchmarkDevice(const std::string& model) {
    rt::set_program_dir(folder_.path());
    ui::install_script({});
    if (!sim_.ok()) return;
    sim_.attach_port(1);
    rt::invoke(&UCITAJPORT, {});
    const std::string comport = folder_.file("ComPort.INI");
    testkit::must(ini::INI_WRITE("C", "FP", "cfp", rt::Value(model), comport), "ComPort.INI");
    testkit::must(ini::INI_WRITE("N", model, "nComPort", rt::Value(1), comport), "ComPort.INI");
    testkit::must(ini::INI_WRITE("N", model, "tajming", rt::Value(100), comport), "ComPort.INI");
    rt::vars::set_public("fp", rt::Value(model));
    rt::vars::set_public("nBrojac", rt::Value(32));
  }
  ~BenchmarkDevice() { serial::close_all(); }  // before the simulator goes
  BenchmarkDevice(const BenchmarkDevice&) = delete;
  BenchmarkDevice& operator=(const BenchmarkDevice&) = delete;

  // The simulator; nothing else is set up unless it is ok() (its error()
  // says why not).
  fpsim::Harness& sim() { return sim_; }

 private:
  rt::testing::TestFolder folder_{"kasa-bench"};
  testkit::ProcessStateGuard state_;
  rt::testing::CurrentFolder in_folder_{folder_.path()};
  fpsim::Harness sim_;
};

}  // namespace driver::link::testing
