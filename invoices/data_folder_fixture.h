// Tests only: a data folder of its own as the current folder, a scripted
// front end, the process state of testing/process_state.h; the keys of
// the folder's VALMERIX.INI; PELTIRA's exports called by name.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/ini/ini_file.h"
#include "platform/ui/scripted_front_end.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/folder_fixture.h"
#include "testing/process_state.h"

extern "C" const rt::ExportTable* peltira_exports();

namespace invoices::testing {

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rt::set_data_dir(folder_.path()));
    fe_ = &ui::install_script({});
  }

  std::string data_file(std::string_view name) const { return folder_.file(name); }
  std::string ini_path() const { return data_file("VALMERIX.INI"); }
  bool ini_exists() const { return std::filesystem::exists(ini_path()); }
  std::optional<std::string> key(const std::string& k, const std::string& section = "FAKTURA") const {
    return ini::read_value(ini_path(), section, k);
  }
  void set_key(const std::string& k, const std::string& value, const std::string& section = "FAKTURA") {
    ASSERT_TRUE(ini::write_value(ini_path(), section, k, value).ok());
  }

  // Calls PELTIRA's export `name` with these answers queued.
  rt::Value run(const std::string& name, rt::Args args, std::vector<std::string> answers = {}) {
    for (std::string& a : answers) fe_->add(std::move(a));
    const rt::ExportTable* table = peltira_exports();
    for (size_t i = 0; i < table->count; ++i)
      if (name == table->entries[i].name) return rt::invoke(table->entries[i].fn, args);
    ADD_FAILURE() << "no export " << name;
    return rt::Value();
  }

  std::vector<const ui::LogEntry*> logged(ui::LogEntry::Kind kind) const {
    std::vector<const ui::LogEntry*> out;
    for (const ui::LogEntry& e : fe_->log())
      if (e.kind == kind) out.push_back(&e);
    return out;
  }
  ui::ScriptedFrontEnd& fe() { return *fe_; }
  // The test's process state put back and the fixture set up anew, as for a
  // new test: one case of a table after another.
  void start_again() {
    state_.restart();
    SetUp();
  }

 private:
  rt::testing::TestFolder folder_{"invoices"};
  testkit::ProcessStateGuard state_;
  ui::ScriptedFrontEnd* fe_ = nullptr;
};

}  // namespace invoices::testing
