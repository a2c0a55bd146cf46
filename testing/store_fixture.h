// Test fixture of the settings store: an empty program folder and an empty
// data folder (the current folder) of their own, the scripted front end, the
// process state of testing/process_state.h, and DRAVEK's exports registered
// (through its entry point, as the host loads it) so that start-up reaches the
// driver's serial settings by name.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/scripted_front_end.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/folder_fixture.h"
#include "testing/process_state.h"
#include "testing/test_helpers.h"

extern "C" const rt::ExportTable* dravek_exports();

namespace settings::store::testing {

using testkit::Seen;
using testkit::slurp;
using testkit::spit;

// A file of settings/store/testdata in the source tree.
inline std::string testdata(const std::string& name) {
  return slurp(testkit::source_file("settings/store/testdata/" + name));
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(prog());
    std::filesystem::create_directories(data());
    rt::set_program_dir(prog().string());
    ASSERT_TRUE(rt::set_data_dir(data().string()));
    rt::register_library(dravek_exports());
    script({});
  }

  // Installs a new scripted front end with these answers.
  ui::ScriptedFrontEnd& script(std::vector<std::string> lines) {
    fe_ = &ui::install_script(std::move(lines));
    return *fe_;
  }
  ui::ScriptedFrontEnd& fe() { return *fe_; }

  // Calls an export as the host does: in a frame of its own.
  static rt::Value call(rt::ExportFn fn, rt::Args args = {}) { return rt::invoke(fn, args); }

  std::filesystem::path prog() const { return root_ / "prog"; }
  std::filesystem::path data() const { return root_ / "data"; }
  std::filesystem::path kasa_ini() const { return prog() / "KASA.INI"; }
  std::filesystem::path comport_ini() const { return prog() / "ComPort.INI"; }
  std::filesystem::path kasa_dbf() const { return data() / "KASA.DBF"; }

  // What the front end recorded, boxes and tones only (no form traffic).
  std::vector<Seen> seen() const { return testkit::seen(*fe_); }
  static Seen tone(const std::string& hz) { return {"tone", hz + " Hz", "", {}}; }

  rt::Value var(const char* name) const { return rt::vars::get(name); }

  // The test's process state put back and the fixture set up anew, as for a
  // new test: one case of a table after another.
  void start_again() {
    state_.restart();
    SetUp();
  }

 private:
  rt::testing::TestFolder folder_{"kasa-store"};
  std::filesystem::path root_ = folder_.path();
  testkit::ProcessStateGuard state_;
  ui::ScriptedFrontEnd* fe_ = nullptr;
};

}  // namespace settings::store::testing
