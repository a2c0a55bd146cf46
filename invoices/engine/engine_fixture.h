// Tests only: a program folder holding the stand-in report engine under the
// engine's file name, with its call log in a file of the same folder, and
// the process state of testing/process_state.h (the engine's KASA_REPORT_*
// settings in the environment among it).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "invoices/engine/report_manager.h"
#include "platform/ui/scripted_front_end.h"
#include "runtime/folders.h"
#include "runtime/folder_fixture.h"
#include "testing/process_state.h"

namespace invoices::engine::testing {

class EngineFolder {
 public:
  EngineFolder() : folder_("report-engine") {
    std::filesystem::copy_file(std::string(::getenv("KASA_LIB")) + "/report_engine.so", folder_.file("VALMERIX9.DLL"));
    rt::set_program_dir(folder_.path());
    // Previews go to a PDF folder of the test's own.
    folder_.write("KASA.INI", "[STAMPA_A4]\nfolder=" + folder_.file("PDF") + "\n");
    ::setenv("KASA_REPORT_LOG", log_path().c_str(), 1);
    script_ = &ui::install_script({});
  }

  const rt::testing::TestFolder& folder() const { return folder_; }
  std::string log_path() const { return folder_.file("engine.log"); }
  ui::ScriptedFrontEnd& script() { return *script_; }

  // The engine's log lines, and a fresh log for what comes next.
  std::vector<std::string> take_log() {
    std::vector<std::string> lines;
    std::ifstream in(log_path());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    in.close();
    std::filesystem::remove(log_path());
    return lines;
  }

  // The last line of the engine's log, and a fresh log; nothing when the
  // engine logged nothing, so that a test comparing it fails rather than
  // reads past an empty list.
  std::optional<std::string> take_last_log_line() {
    std::vector<std::string> lines = take_log();
    if (lines.empty()) return std::nullopt;
    return lines.back();
  }

  // A started manager on the report engine, with the log emptied.
  std::shared_ptr<ReportManager> start() {
    auto cls = std::static_pointer_cast<ReportManagerClass>(manager_class().as_object());
    rt::Value made = cls->New(rt::Args{rt::Value("VALMERIX9.DLL")});
    take_log();
    return std::static_pointer_cast<ReportManager>(made.as_object());
  }

 private:
  testkit::ProcessStateGuard state_;
  rt::testing::TestFolder folder_;
  ui::ScriptedFrontEnd* script_ = nullptr;
};

}  // namespace invoices::engine::testing
