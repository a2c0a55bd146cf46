// Tests only. The state every test of this process shares: named variables,
// work areas, open serial ports, the UI front end, the program-end hook, the
// registered export tables, the program folder and the current (data) folder.
//
// A ProcessStateGuard starts a test from a known state (no variables, no
// open tables or ports, the throwing program end, the front end taken out)
// and, when it goes, closes what the test opened and puts everything back:
// the front end that was installed before, the default program end, the
// program folder from the environment, the current folder. No test sees
// what another left.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/serial/serial_port.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/front_end.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/program_end.h"
#include "testing/status_checks.h"

namespace testkit {

class ProcessStateGuard {
 public:
  ProcessStateGuard() : cwd_(std::filesystem::current_path()), front_end_(ui::set_front_end(nullptr)) {
    clear();
    rt::use_throwing_program_end();
  }
  ~ProcessStateGuard() {
    clear();
    ui::set_front_end(std::move(front_end_));
    rt::reset_program_end_hook();
    rt::set_program_dir("");
    std::error_code ignored;
    std::filesystem::current_path(cwd_, ignored);
  }
  ProcessStateGuard(const ProcessStateGuard&) = delete;
  ProcessStateGuard& operator=(const ProcessStateGuard&) = delete;

 private:
  static void clear() {
    EXPECT_OK(tables::close_all());
    tables::select_area(1);
    serial::close_all();
    rt::unregister_all_libraries();
    rt::vars::reset_all();
  }

  std::filesystem::path cwd_;
  std::unique_ptr<ui::FrontEnd> front_end_;
};

}  // namespace testkit
