// Test fixture of the settings store: an empty program folder and an empty
// data folder (the current folder) of their own, the scripted front end, the
// throwing program end, fresh named variables and work areas, and DRAVEK's
// exports registered so that start-up reaches the driver's serial settings by
// name as it does in the host.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "driver/link/comport_settings.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/scripted_front_end.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/program_end.h"
#include "runtime/test_folder.h"
#include "settings/store/comport_default.h"

extern "C" const rt::ExportTable* dravek_exports();

namespace settings::store::testing {

inline std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void spit(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A file of settings/store/testdata in the source tree.
inline std::string testdata(const std::string& name) {
  const char* src = std::getenv("KASA_SOURCE");
  return slurp(std::string(src ? src : ".") + "/settings/store/testdata/" + name);
}

// One recorded log entry, as a test compares it.
struct Seen {
  std::string kind;  // "box", "question", "choice", "tone"
  std::string detail;
  std::string title;
  std::vector<std::string> lines;
  friend bool operator==(const Seen&, const Seen&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Seen& s) {
  out << "{" << s.kind << " " << s.detail << " \"" << s.title << "\"";
  for (const std::string& line : s.lines) out << " | " << line;
  return out << "}";
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(prog());
    std::filesystem::create_directories(data());
    old_cwd_ = std::filesystem::current_path();
    rt::set_program_dir(prog().string());
    ASSERT_TRUE(rt::set_data_dir(data().string()));
    rt::vars::reset_all();
    rt::use_throwing_program_end();
    rt::unregister_all_libraries();
    rt::register_library(dravek_exports());
    set_comport_ini_writer(&driver::link::write_default_comport_ini);
    script({});
  }

  void TearDown() override {
    tables::close_all();
    tables::select_area(1);
    ui::set_front_end(nullptr);
    rt::unregister_all_libraries();
    rt::reset_program_end_hook();
    rt::set_program_dir("");
    rt::vars::reset_all();
    std::filesystem::current_path(old_cwd_);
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
  std::vector<Seen> seen() const {
    std::vector<Seen> out;
    for (const ui::LogEntry& e : fe_->log()) {
      switch (e.kind) {
        case ui::LogEntry::Kind::Box: out.push_back({"box", e.detail, e.title, e.lines}); break;
        case ui::LogEntry::Kind::Question: out.push_back({"question", e.detail, e.title, e.lines}); break;
        case ui::LogEntry::Kind::Choice: out.push_back({"choice", e.detail, e.title, e.lines}); break;
        case ui::LogEntry::Kind::Tone: out.push_back({"tone", e.detail, "", {}}); break;
        default: break;
      }
    }
    return out;
  }
  static Seen tone(const std::string& hz) { return {"tone", hz + " Hz", "", {}}; }

  rt::Value var(const char* name) const { return rt::vars::get(name); }

 private:
  rt::testing::TestFolder folder_{"kasa-store"};
  std::filesystem::path root_ = folder_.path();
  std::filesystem::path old_cwd_;
  ui::ScriptedFrontEnd* fe_ = nullptr;
};

}  // namespace settings::store::testing
