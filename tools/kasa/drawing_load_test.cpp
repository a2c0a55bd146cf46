// What a kasa process maps: a call that draws nothing takes none of the
// drawing libraries (cairo, pango, gdk-pixbuf and what they bring) and
// starts no thread; the first call that draws loads the project's drawing
// library from the folder of its own libraries, never from the current
// folder; without it nothing is drawn and the boxes say why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "runtime/folder_fixture.h"
#include "testing/run_program.h"

namespace {

namespace fs = std::filesystem;

// Libraries only drawing needs; none may be mapped before something is drawn.
const char* const kDrawingOnly[] = {"libkasa-drawing", "libcairo",   "libpango",    "libgdk_pixbuf",
                                    "libglib-2.0",     "libgobject", "libfontconfig", "libfreetype",
                                    "libharfbuzz"};

// The files the process maps, from /proc/PID/maps.
std::set<std::string> mapped_files(pid_t pid) {
  std::set<std::string> files;
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);)
    if (size_t slash = line.find('/'); slash != std::string::npos) files.insert(line.substr(slash));
  return files;
}

// The mapped files whose names hold one of kDrawingOnly.
std::vector<std::string> drawing_libraries(const std::set<std::string>& files) {
  std::vector<std::string> found;
  for (const std::string& file : files)
    for (const char* name : kDrawingOnly)
      if (fs::path(file).filename().string().find(name) != std::string::npos) found.push_back(file);
  return found;
}

// The threads of the process, from /proc/PID/status.
int threads_of(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  return -1;
}

// A program folder with a one-line report template, and the statements that
// draw: the amount's image (HEL) and that report's preview (a PDF).
class DrawingLoad : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder.file("program/REPORT"));
    fs::create_directories(folder.file("data"));
    folder.write("program/REPORT/PROBA.FR3",
                 "kasa-report 1\npage portrait\nfont tekst \"9.Arial\"\nband title\ntext 1 1 \"Probna strana\"\n");
    // The amount's box and the preview's box.
    folder.write("answers.txt", "1\n1\n");
  }
  std::vector<std::string> kasa_run() const {
    return {KASA_EXE, "--ui", "script:" + folder.file("answers.txt"), "run", "-"};
  }
  // The statements that draw, for libraries in `lib`.
  std::string drawing(const std::string& lib) const {
    return "HEL(12.5)\nPUBLIC klasa := FRREPORTMANAGER()\nPUBLIC m := klasa:New(\"" + lib +
           "/report_engine.so\")\nm:LoadFromFile(\"" + folder.file("program/REPORT/PROBA.FR3") +
           "\")\nm:ShowReport()\n";
  }
  std::vector<std::string> pdfs() const {
    std::vector<std::string> found;
    if (fs::is_directory(folder.file("data/PDF")))
      for (const auto& e : fs::directory_iterator(folder.file("data/PDF"))) found.push_back(e.path().string());
    return found;
  }

  rt::testing::TestFolder folder{"kasa-drawing-load"};
};

TEST_F(DrawingLoad, NothingIsMappedUntilTheFirstDrawing) {
  testkit::Session kasa(kasa_run(), {.env = {"KASA_PROGRAM_DIR=" + folder.file("program")},
                                     .working_dir = folder.file("data"),
                                     .merge_err = true});
  ASSERT_TRUE(kasa.send("MOSTRAN()\n"));
  ASSERT_EQ(kasa.next_line(), "NIL") << kasa.out();
  EXPECT_EQ(drawing_libraries(mapped_files(kasa.pid())), std::vector<std::string>{});
  EXPECT_EQ(threads_of(kasa.pid()), 1);

  ASSERT_TRUE(kasa.send(drawing(KASA_TEST_LIB_DIR)));
  EXPECT_TRUE(kasa.wait_for("Dokument je u datoteci:")) << kasa.out();
  const std::set<std::string> mapped = mapped_files(kasa.pid());
  EXPECT_TRUE(mapped.count(fs::canonical(KASA_TEST_LIB_DIR "/libkasa-drawing.so.1").string()))
      << "not the build's drawing library: " << testing::PrintToString(drawing_libraries(mapped));
  EXPECT_FALSE(drawing_libraries(mapped).empty());
  EXPECT_EQ(kasa.finish(), 0) << kasa.out();
  EXPECT_NE(kasa.out().find("Iznos je nacrtan u slici:"), std::string::npos) << kasa.out();
  EXPECT_TRUE(fs::exists(folder.file("program/IZNOS.PNG")));
  EXPECT_EQ(pdfs().size(), 1u) << kasa.out();
}

// The register's libraries in a folder of their own without the drawing
// library, a copy of it in the current folder: that copy is not taken, the
// image and the PDF are not made, and each box names the missing file.
TEST_F(DrawingLoad, WithoutTheDrawingLibraryNothingIsDrawnAndTheBoxesSayWhy) {
  const std::string lib = folder.file("lib");
  fs::create_directories(lib);
  for (const auto& e : fs::directory_iterator(KASA_TEST_LIB_DIR))
    if (e.path().filename().string().rfind("libkasa-drawing", 0) != 0)
      fs::create_symlink(e.path(), lib + "/" + e.path().filename().string());
  fs::copy_file(KASA_TEST_LIB_DIR "/libkasa-drawing.so.1", folder.file("data/libkasa-drawing.so.1"));

  testkit::RunResult r = testkit::run(kasa_run(), {.env = {"KASA_PROGRAM_DIR=" + folder.file("program"),
                                                           "KASA_LIB=" + lib, "LD_LIBRARY_PATH=" + lib},
                                                   .working_dir = folder.file("data"),
                                                   .input = "MOSTRAN()\n" + drawing(lib)});
  const std::string missing = lib + "/libkasa-drawing.so.1";
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  for (const char* box : {"Slika iznosa nije zapisana:", "PDF datoteka nije napravljena:"}) {
    const size_t at = r.err.find(box);
    ASSERT_NE(at, std::string::npos) << box << "\n" << r.err;
    EXPECT_NE(r.err.find(missing, at), std::string::npos) << box << "\n" << r.err;
  }
  EXPECT_EQ(r.out.rfind("NIL\n.F.\n", 0), 0u) << "HEL drew nothing: " << r.out;
  EXPECT_EQ(r.err.find("Iznos je nacrtan"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("Dokument je u datoteci"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(folder.file("program/IZNOS.PNG")));
  EXPECT_EQ(pdfs(), std::vector<std::string>{});
}

}  // namespace
