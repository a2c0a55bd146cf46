// Fixtures for the register's table tests: a temporary program folder and
// data folder (the current folder while a test runs), the scripted front end
// with the answers a test gives, the process state of testing/process_state.h
// (the throwing program end among it), rows written into
// a table, and the independent readers (python3-dbfread through
// testing/table_reader.h; Perl XBase and the NTX oracle through tools/ under
// the source tree).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/tables/ntx/ntx_fixture.h"
#include "platform/tables/work_areas.h"
#include "platform/ui/scripted_front_end.h"
#include "register/table_names.h"
#include "runtime/cp1250.h"
#include "runtime/folders.h"
#include "runtime/exports.h"
#include "runtime/named_vars.h"
#include "runtime/folder_fixture.h"
#include "runtime/program_end.h"
#include "testing/process_state.h"
#include "testing/table_reader.h"

namespace mostran::test {

using testkit::run;
using testkit::RunResult;

// A field and the value a test row gives it.
using Row = std::vector<std::pair<std::string, rt::Value>>;

class RegisterFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = folder_.path();
    data_ = root_ + "/data";
    program_ = root_ + "/program";
    std::filesystem::create_directories(data_);
    std::filesystem::create_directories(program_);
    ASSERT_TRUE(rt::set_data_dir(data_));
    rt::set_program_dir(program_);
    answers({});
  }

  // Installs a scripted front end answering with `lines`; an unexpected box
  // then throws and fails the test.
  ui::ScriptedFrontEnd& answers(std::vector<std::string> lines) {
    ui_ = &ui::install_script(std::move(lines));
    return *ui_;
  }
  const std::vector<ui::LogEntry>& ui_log() const { return ui_->log(); }
  // The entries of the front end's log of one kind, in order.
  std::vector<const ui::LogEntry*> entries(ui::LogEntry::Kind kind) const {
    std::vector<const ui::LogEntry*> out;
    for (const ui::LogEntry& e : ui_log())
      if (e.kind == kind) out.push_back(&e);
    return out;
  }
  // Runs fn as the host would; true when it ended the program.
  static bool ends_program(rt::ExportFn fn) {
    try {
      rt::invoke(fn, {});
    } catch (const rt::ProgramEnd&) {
      return true;
    }
    return false;
  }
  std::string transcript() const { return ui_->transcript(); }
  // The tables the network boxes named so far, in order: each box says that
  // another program holds the table and offers to try again or give up.
  std::vector<std::string> held_tables_named() const {
    std::vector<std::string> out;
    for (const ui::LogEntry& e : ui_log()) {
      if (e.kind != ui::LogEntry::Kind::Choice || !e.detail.starts_with("network")) continue;
      EXPECT_EQ(e.buttons, (std::vector<std::string>{"Pokušaj ponovo"_w, "Odustani"})) << transcript();
      out.push_back(e.lines.size() > 2 ? e.lines[2] : std::string());
    }
    return out;
  }

  // The table-name variables of register kas and store mag, as the database
  // check sets them.
  static void name_tables(const std::string& kas = "11", const std::string& mag = "11") {
    rt::vars::set_public("KAS", kas);
    rt::vars::set_public("MAG", mag);
    set_register_names(kas);
    set_store_names(mag);
    set_customer_names();
  }

  // The host `kasa` of the build as a register runs it: in the data folder,
  // with the program folder, answering from `answers` (written into the
  // test's folder first), `args` after the options.
  std::vector<std::string> kasa_command(const std::string& answers, const std::vector<std::string>& args) const {
    tables::ntx::testing::write_bytes(root_ + "/answers.txt", answers);
    const char* bin = std::getenv("KASA_BIN");
    const char* lib = std::getenv("KASA_LIB");
    std::vector<std::string> argv = {"/usr/bin/env",
                                     "-C",
                                     data_,
                                     "KASA_PROGRAM_DIR=" + program_,
                                     std::string("KASA_LIB=") + (lib ? lib : ""),
                                     std::string(bin ? bin : ".") + "/kasa",
                                     "--ui",
                                     "script:" + root_ + "/answers.txt"};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
  }

  std::string data_file(const std::string& name) const { return data_ + "/" + name; }
  bool has_file(const std::string& name) const { return std::filesystem::exists(data_file(name)); }
  std::string bytes_of(const std::string& name) const { return tables::ntx::testing::read_bytes(data_file(name)); }

  // Appends rows to `table` (opened exclusively in a free area, closed after);
  // a row whose "*" entry is true is marked deleted.
  static void add_rows(const std::string& table, const std::vector<Row>& rows) {
    ::tables::KeepSelection keep;
    ASSERT_TRUE(::tables::use(table, {.exclusive = true, .new_area = true}).ok()) << table;
    for (const Row& row : rows) {
      ASSERT_TRUE(::tables::append_blank().ok());
      for (const auto& [field, value] : row) {
        if (field == "*") {
          if (value.logical_or(false)) {
            ASSERT_TRUE(::tables::delete_record().ok());
          }
          continue;
        }
        ASSERT_TRUE(::tables::replace(field, value).ok()) << field;
      }
    }
    ASSERT_TRUE(::tables::close_area().ok());
  }

  // ---- Independent readers ----

  // python3-dbfread: "NAME TYPE LENGTH DECIMALS" per field joined by ";",
  // then " RECORDS n DELETED m".
  std::string layout_of(const std::string& table) const {
    const testkit::TableRead read = testkit::read_table(data_file(table), testkit::TableValues::Stored);
    std::string out;
    for (const testkit::TableField& f : read.fields) out += (out.empty() ? "" : ";") + ::testing::PrintToString(f);
    const size_t deleted = read.deleted();
    return out + " RECORDS " + std::to_string(read.records.size() - deleted) + " DELETED " + std::to_string(deleted);
  }

  // python3-dbfread: the live records, each the stored bytes of `fields`
  // (names joined by ",") joined by "|".
  std::vector<std::string> rows_of(const std::string& table, const std::string& fields) const {
    std::vector<std::string> names;
    std::istringstream in(fields);
    for (std::string name; std::getline(in, name, ',');) names.push_back(name);
    return testkit::read_table(data_file(table), testkit::TableValues::Stored).rows(names);
  }

  // The key expression stored in an index header and the key length.
  std::pair<std::string, int> key_of(const std::string& index) const {
    const std::string header = bytes_of(index);
    if (header.size() < 1024) return {"<no header>", -1};
    const std::string expr = header.substr(22, 256);
    const int length = static_cast<unsigned char>(header[14]) | static_cast<unsigned char>(header[15]) << 8;
    return {expr.substr(0, expr.find('\0')), length};
  }

  // The NTX oracle: the index holds exactly the table's keys in order, as
  // Perl XBase and a second walker read it. Empty when it does; the
  // oracle's report otherwise.
  std::string oracle_differences(const std::string& table, const std::string& index) const {
    RunResult r = tables::ntx::testing::ntx_oracle(data_file(table), data_file(index));
    return r.status == 0 ? std::string() : r.out + r.err;
  }

  // Perl XBase: the keys of an index in index order (record numbers left out).
  std::vector<std::string> keys_in_order(const std::string& index) const {
    RunResult r = tables::ntx::testing::ntxwalk(data_file(index));
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> out;
    for (const auto& [key, recno] : tables::ntx::testing::parse_walk(r.out)) out.push_back(key);
    return out;
  }

  rt::testing::TestFolder folder_{"kasa-register"};
  testkit::ProcessStateGuard state_;
  std::string root_, data_, program_;
  ui::ScriptedFrontEnd* ui_ = nullptr;
};

}  // namespace mostran::test
