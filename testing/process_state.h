// Tests only. The state every test of this process shares: named variables,
// work areas, SET DELETED and the list of rows taken into tables, open
// serial ports and the clock they wait by, the UI front end, the program-end hook, the run-time error
// handler and the default error report, the registered export tables, the
// program folder, the current (data) folder, the scratch folder, the date
// format and the clock, the lock limit, and the environment.
//
// A ProcessStateGuard starts a test from a known state (no variables, no
// open tables or ports, the throwing program end, the front end taken out)
// and, when it goes, closes what the test opened and puts everything back:
// the front end, the error handler and the default error report that were
// in force before, the default program end, the program folder from the environment, the
// current folder, the date format, the computer's clock, the environment
// as it was. No test sees
// what another left.
//
// Guards nest: only the outermost one alive does anything, so a fixture
// made of parts that each hold one (a data folder, a program folder) starts
// clean once and is put back once, when the test ends.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/serial/line_clock.h"
#include "platform/serial/serial_port.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/front_end.h"
#include "runtime/errors.h"
#include "runtime/exports.h"
#include "runtime/folder_fixture.h"
#include "runtime/folders.h"
#include "runtime/leftovers.h"
#include "runtime/lock_limit.h"
#include "runtime/named_vars.h"
#include "runtime/program_end.h"
#include "runtime/xbase_date.h"
#include "testing/status_checks.h"

extern char** environ;

namespace testkit {

// The environment as it was when made, every variable put back (and every
// one added since removed) when it goes.
class SavedEnvironment {
 public:
  SavedEnvironment() : saved_(current()) {}
  ~SavedEnvironment() {
    for (const auto& [name, value] : current())
      if (!saved_.contains(name)) ::unsetenv(name.c_str());
    for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
  }
  SavedEnvironment(const SavedEnvironment&) = delete;
  SavedEnvironment& operator=(const SavedEnvironment&) = delete;

 private:
  static std::map<std::string, std::string> current() {
    std::map<std::string, std::string> out;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry = *e;
      const size_t eq = entry.find('=');
      if (eq != std::string::npos && eq > 0) out[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    return out;
  }
  std::map<std::string, std::string> saved_;
};

class ProcessStateGuard {
 public:
  ProcessStateGuard() : outermost_(depth()++ == 0) {
    if (outermost_) begin();
  }
  ~ProcessStateGuard() {
    --depth();
    if (outermost_) end();
  }
  ProcessStateGuard(const ProcessStateGuard&) = delete;
  ProcessStateGuard& operator=(const ProcessStateGuard&) = delete;

  // Puts everything back and starts clean again, as for a new test: a test
  // that sets its fixture up once more for each case of a table.
  void restart() {
    if (!outermost_) return;
    end();
    begin();
  }

 private:
  void begin() {
    parts_ = std::make_unique<Saved>();
    parts_->front_end = ui::set_front_end(nullptr);
    clear();
    rt::use_throwing_program_end();
  }
  void end() {
    clear();
    ui::set_front_end(std::move(parts_->front_end));
    rt::install_error_handler(parts_->errors);
    rt::set_default_error_report(parts_->report);
    rt::reset_program_end_hook();
    rt::set_program_dir("");
    rt::set_installed_files({});
    rt::set_scratch_folder("");
    rt::set_running_user(std::nullopt);
    rt::set_made_file_hook(nullptr);
    rt::set_date_settings(parts_->dates);
    rt::reset_clock();
    parts_.reset();  // the environment, then the current folder
  }

  struct Saved {
    rt::testing::CurrentFolder cwd;
    SavedEnvironment environment;
    rt::DateSettings dates = rt::date_settings();
    rt::ErrorHandler errors = rt::error_handler();
    rt::ErrorReport report = rt::default_error_report();
    std::unique_ptr<ui::FrontEnd> front_end;
  };

  static int& depth() {
    static int guards_alive = 0;
    return guards_alive;
  }
  static void clear() {
    EXPECT_OK(tables::close_all());
    tables::select_area(1);
    tables::set_deleted(true);
    (void)tables::take_rows_taken_in();
    serial::close_all();
    serial::set_line_clock(nullptr);
    rt::unregister_all_libraries();
    rt::vars::reset_all();
    rt::set_lock_limit_ms(0);  // the default
  }

  bool outermost_;
  std::unique_ptr<Saved> parts_;
};

}  // namespace testkit
