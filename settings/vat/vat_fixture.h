// Test fixture of the VAT units: an empty program folder of its own, the
// scripted front end, the process state of testing/process_state.h; and the
// boxes it recorded.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/scripted_front_end.h"
#include "runtime/folders.h"
#include "runtime/folder_fixture.h"
#include "testing/process_state.h"
#include "testing/test_helpers.h"

namespace settings::vat::testing {

// What a test expects of one recorded box: "error" / "info" / "read" (and
// style and colour as the log writes them), the title, the lines.
struct ExpectedBox {
  std::string detail;
  std::string title;
  std::vector<std::string> lines;
  friend bool operator==(const ExpectedBox&, const ExpectedBox&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const ExpectedBox& b) {
  out << "{" << b.detail << " \"" << b.title << "\"";
  for (const std::string& line : b.lines) out << " | " << line;
  return out << "}";
}

class VatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::set_program_dir(dir_.string());
    script({});
  }

  // Installs a new scripted front end with these answers.
  ui::ScriptedFrontEnd& script(std::vector<std::string> lines) {
    fe_ = &ui::install_script(std::move(lines));
    return *fe_;
  }
  ui::ScriptedFrontEnd& fe() { return *fe_; }

  std::string ini_path() const { return (dir_ / "KASA.INI").string(); }
  void write_ini(const std::string& text) const { testkit::spit(ini_path(), text); }
  // [PDV] with the two keys as given.
  void write_pdv(const std::string& rates, const std::string& flags) const {
    write_ini("[PDV]\r\nPDVgrupe=" + rates + "\r\nPDVflag=" + flags + "\r\n");
  }
  std::string ini_text() const { return testkit::slurp(ini_path()); }
  bool ini_exists() const { return std::filesystem::exists(ini_path()); }
  const std::filesystem::path& dir() const { return dir_; }

  // The one-button boxes recorded so far, in order.
  std::vector<ExpectedBox> boxes() const {
    std::vector<ExpectedBox> out;
    for (const ui::LogEntry& e : fe_->log())
      if (e.kind == ui::LogEntry::Kind::Box) out.push_back({e.detail, e.title, e.lines});
    return out;
  }
  int tones(const std::string& detail) const {
    int n = 0;
    for (const ui::LogEntry& e : fe_->log())
      if (e.kind == ui::LogEntry::Kind::Tone && e.detail == detail) ++n;
    return n;
  }

 private:
  testkit::ProcessStateGuard state_;
  rt::testing::TestFolder folder_{"kasa-vat"};
  std::filesystem::path dir_ = folder_.path();
  ui::ScriptedFrontEnd* fe_ = nullptr;
};

}  // namespace settings::vat::testing
