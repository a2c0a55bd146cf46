// Tests only: a data and program folder of the test's own (KASA.INI with the
// print settings), fake lp and lpstat programs in it that the settings name
// in place of the system's, fake viewers, and a scripted front end. The fake
// lp records its arguments in lp.args and a copy of the file it was given in
// lp.pdf; lpstat knows the queues Kancelarija and Magacin, the default.
// The folder's process state guard puts the program folder back.
#pragma once

#include <filesystem>
#include <string>

#include "platform/ini/ini_file.h"
#include "platform/tables/tables_fixture.h"
#include "platform/ui/scripted_front_end.h"
#include "runtime/folders.h"
#include "testing/status_checks.h"

namespace printing::testing {

class PrintFolder {
 public:
  PrintFolder() {
    rt::set_program_dir(folder_.path());
    set("lp", file("lp"));
    set("lpstat", file("lpstat"));
    script_ = &ui::install_script({});
    fake("lpstat",
         "case \"$1\" in -e) printf 'Kancelarija\\nMagacin\\n';; "
         "-d) printf 'system default destination: Magacin\\n';; esac");
    fake("lp", "printf '%s\\n' \"$@\" > lp.args; cp \"$5\" lp.pdf");
  }
  PrintFolder(const PrintFolder&) = delete;
  PrintFolder& operator=(const PrintFolder&) = delete;

  // An executable script of that name in the folder.
  void fake(const std::string& name, const std::string& body) const {
    folder_.write(name, "#!/bin/sh\n" + body + "\n");
    std::filesystem::permissions(folder_.file(name), std::filesystem::perms::owner_all);
  }
  // KASA.INI [STAMPA_A4] key = value.
  void set(const char* key, const std::string& value) const {
    EXPECT_OK(ini::write_value(folder_.file("KASA.INI"), "STAMPA_A4", key, value));
  }
  std::string file(std::string_view name) const { return folder_.file(name); }
  std::string slurp(std::string_view name) const { return tables::testing::slurp(file(name)); }
  ui::ScriptedFrontEnd& script() const { return *script_; }
  // The PDF's text as pdftotext reads it ("-raw": in the order drawn).
  static std::string pdf_text(const std::string& pdf, bool raw = false) {
    if (raw) return testkit::run({"pdftotext", "-raw", pdf, "-"}).out;
    return testkit::run({"pdftotext", pdf, "-"}).out;
  }

 private:
  tables::testing::TestFolder folder_;  // also the data folder
  ui::ScriptedFrontEnd* script_ = nullptr;
};

}  // namespace printing::testing
