// What a kasa process maps: a call that draws nothing takes none of the
// drawing libraries (cairo, pango, gdk-pixbuf and what they bring) and
// starts no thread, and one that shows nothing on a terminal and asks no
// access code neither ncursesw nor libcrypt; the first call that draws
// loads the project's drawing library from the folder of its own
// libraries, never from the current folder, and the first picture its
// picture library; without either, nothing is made that needs it and a box
// says why; without its terminal library, the terminal is refused and says
// why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "runtime/folder_fixture.h"
#include "testing/files.h"
#include "testing/run_program.h"

namespace {

namespace fs = std::filesystem;

// Libraries only drawing needs; none may be mapped before something is drawn.
const char* const kDrawingOnly[] = {"libkasa-drawing", "libkasa-picture", "libcairo",      "libpango",
                                    "libgdk_pixbuf",   "libglib-2.0",     "libgobject",    "libfontconfig",
                                    "libfreetype",     "libharfbuzz"};

// Libraries only a terminal's screen or an access code needs.
const char* const kTerminalOrCodesOnly[] = {"libkasa-terminal", "libncursesw", "libtinfo", "libcrypt"};

// The files the process maps, from /proc/PID/maps.
std::set<std::string> mapped_files(pid_t pid) {
  std::set<std::string> files;
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);)
    if (size_t slash = line.find('/'); slash != std::string::npos) files.insert(line.substr(slash));
  return files;
}

// The mapped files whose names start with `name`.
std::vector<std::string> mapped_named(const std::set<std::string>& files, std::string_view name) {
  std::vector<std::string> found;
  for (const std::string& file : files)
    if (fs::path(file).filename().string().starts_with(name)) found.push_back(file);
  return found;
}

std::vector<std::string> drawing_libraries(const std::set<std::string>& files) {
  std::vector<std::string> found;
  for (const char* name : kDrawingOnly)
    for (const std::string& file : mapped_named(files, name)) found.push_back(file);
  return found;
}

// The build's library `name` (libkasa-drawing.so.1), as the process maps it.
std::string built(const std::string& name) { return fs::canonical(KASA_TEST_LIB_DIR "/" + name).string(); }

// The threads of the process, from /proc/PID/status.
int threads_of(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  return -1;
}

// A program folder with two report templates, one of them with the same
// picture twice, and the statements that draw: the amount's image (HEL) and
// a report's preview (a PDF).
class DrawingLoad : public testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder.file("program/REPORT"));
    fs::create_directories(folder.file("data"));
    const std::string head = "kasa-report 1\npage portrait\nfont tekst \"9.Arial\"\nband title\n";
    folder.write("program/REPORT/TEKST.FR3", head + "text 1 1 \"Probna strana\"\n");
    const std::string logo = testkit::source_file("testdata/pictures/LOGO1.BMP");
    folder.write("program/REPORT/SLIKA.FR3", head + "image 1 2 6 40 \"" + logo + "\"\nimage 8 2 13 40 \"" + logo +
                                                 "\"\ntext 15 1 \"Sa slikom\"\n");
  }
  std::vector<std::string> kasa_run(const std::string& answers) const {
    folder.write("answers.txt", answers);
    return {KASA_EXE, "--ui", "script:" + folder.file("answers.txt"), "run", "-"};
  }
  // The preview of a report, for libraries in `lib`.
  std::string report(const std::string& lib, const std::string& name) const {
    return "PUBLIC klasa := FRREPORTMANAGER()\nPUBLIC m := klasa:New(\"" + lib + "/report_engine.so\")\nm:LoadFromFile(\"" +
           folder.file("program/REPORT/" + name) + "\")\nm:ShowReport()\n";
  }
  std::vector<std::string> pdfs() const {
    std::vector<std::string> found;
    if (fs::is_directory(folder.file("data/PDF")))
      for (const auto& e : fs::directory_iterator(folder.file("data/PDF"))) found.push_back(e.path().string());
    return found;
  }

  rt::testing::TestFolder folder{"kasa-drawing-load"};
};

TEST_F(DrawingLoad, NothingIsMappedUntilItIsUsed) {
  testkit::Session kasa(kasa_run("1\n1\n1\n"), {.env = {"KASA_PROGRAM_DIR=" + folder.file("program")},
                                                .working_dir = folder.file("data"),
                                                .merge_err = true});
  ASSERT_TRUE(kasa.send("MOSTRAN()\n"));
  ASSERT_EQ(kasa.next_line(), "NIL") << kasa.out();
  EXPECT_EQ(drawing_libraries(mapped_files(kasa.pid())), std::vector<std::string>{});
  for (const char* name : kTerminalOrCodesOnly)
    EXPECT_EQ(mapped_named(mapped_files(kasa.pid()), name), std::vector<std::string>{});
  EXPECT_EQ(threads_of(kasa.pid()), 1);

  // The amount's image and a document without pictures: no picture library.
  ASSERT_TRUE(kasa.send("HEL(12.5)\n" + report(KASA_TEST_LIB_DIR, "TEKST.FR3")));
  ASSERT_TRUE(kasa.wait_for("Dokument je u datoteci:")) << kasa.out();
  std::set<std::string> mapped = mapped_files(kasa.pid());
  EXPECT_EQ(mapped_named(mapped, "libkasa-drawing"), std::vector<std::string>{built("libkasa-drawing.so.1")});
  EXPECT_EQ(mapped_named(mapped, "libkasa-picture"), std::vector<std::string>{});
  EXPECT_EQ(mapped_named(mapped, "libgdk_pixbuf"), std::vector<std::string>{});

  // A document with pictures.
  ASSERT_TRUE(kasa.send(report(KASA_TEST_LIB_DIR, "SLIKA.FR3")));
  ASSERT_TRUE(kasa.wait_for("SLIKA.FR3.pdf")) << kasa.out();
  mapped = mapped_files(kasa.pid());
  EXPECT_EQ(mapped_named(mapped, "libkasa-picture"), std::vector<std::string>{built("libkasa-picture.so.1")});
  EXPECT_EQ(mapped_named(mapped, "libgdk_pixbuf").size(), 1u);

  EXPECT_EQ(kasa.finish(), 0) << kasa.out();
  EXPECT_NE(kasa.out().find("Iznos je nacrtan u slici:"), std::string::npos) << kasa.out();
  EXPECT_TRUE(fs::exists(folder.file("program/IZNOS.PNG")));
  EXPECT_EQ(pdfs().size(), 2u) << kasa.out();
}

// The register's libraries in a folder of their own without one of the
// libraries loaded on first use, a copy of it in the current folder: that
// copy is not taken, what needs it is not made, a box names the missing
// file, and the rest goes on.
TEST_F(DrawingLoad, AMissingLibraryIsNamedAndWhatNeedsItIsNotMade) {
  struct Case {
    const char* missing;
    std::string statements;  // for libraries in LIB
    std::string answers;
    std::string out;                  // what the statements print first
    std::vector<const char*> boxes;   // each followed by the missing file's path
    bool image;                       // IZNOS.PNG made
    size_t made;                      // PDFs made
  };
  const std::string lib = folder.file("lib");
  const Case cases[] = {
      {"libkasa-drawing.so.1", "HEL(12.5)\n" + report(lib, "TEKST.FR3"), "1\n1\n", ".F.\n",
       {"Slika iznosa nije zapisana:", "PDF datoteka nije napravljena:"}, false, 0},
      // Two pictures, one box.
      {"libkasa-picture.so.1", report(lib, "SLIKA.FR3"), "1\n1\n", "", {"Slike se ne mogu učitati:"}, false,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    fs::remove_all(lib);
    fs::remove_all(folder.file("data/PDF"));
    fs::create_directories(lib);
    const std::string stem = std::string(c.missing).substr(0, std::string(c.missing).find('.'));
    for (const auto& e : fs::directory_iterator(KASA_TEST_LIB_DIR))
      if (!e.path().filename().string().starts_with(stem))
        fs::create_symlink(e.path(), lib + "/" + e.path().filename().string());
    fs::copy_file(KASA_TEST_LIB_DIR "/" + std::string(c.missing), folder.file("data/") + c.missing,
                  fs::copy_options::overwrite_existing);

    testkit::RunResult r = testkit::run(kasa_run(c.answers), {.env = {"KASA_PROGRAM_DIR=" + folder.file("program"),
                                                                      "KASA_LIB=" + lib, "LD_LIBRARY_PATH=" + lib},
                                                              .working_dir = folder.file("data"),
                                                              .input = c.statements});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << r.out;
    size_t boxes = 0;
    for (size_t at = r.err.find("ui: box error"); at != std::string::npos; at = r.err.find("ui: box error", at + 1))
      ++boxes;
    EXPECT_EQ(boxes, c.boxes.size()) << r.err;
    for (const char* box : c.boxes) {
      const size_t at = r.err.find(box);
      ASSERT_NE(at, std::string::npos) << box << "\n" << r.err;
      EXPECT_NE(r.err.find(lib + "/" + c.missing, at), std::string::npos) << box << "\n" << r.err;
    }
    EXPECT_EQ(fs::exists(folder.file("program/IZNOS.PNG")), c.image);
    EXPECT_EQ(pdfs().size(), c.made) << r.err;
  }
}

// The register's libraries in a folder of their own without the terminal
// library, a copy of it in the current folder: the copy is not taken, the
// terminal is refused with the missing file named, and nothing runs.
TEST_F(DrawingLoad, AMissingTerminalLibraryIsNamed) {
  const std::string lib = folder.file("lib");
  fs::create_directories(lib);
  for (const auto& e : fs::directory_iterator(KASA_TEST_LIB_DIR))
    if (!e.path().filename().string().starts_with("libkasa-terminal"))
      fs::create_symlink(e.path(), lib + "/" + e.path().filename().string());
  fs::copy_file(KASA_TEST_LIB_DIR "/libkasa-terminal.so.1", folder.file("data/libkasa-terminal.so.1"));
  testkit::Session kasa(
      {KASA_EXE, "--ui", "terminal", "call", "MOSTRAN"},
      {.env = {"KASA_PROGRAM_DIR=" + folder.file("program"), "KASA_LIB=" + lib, "LD_LIBRARY_PATH=" + lib},
       .working_dir = folder.file("data"),
       .terminal = true});
  EXPECT_EQ(kasa.finish(), 2) << kasa.out();
  EXPECT_NE(kasa.out().find("the terminal library cannot be loaded: " + lib + "/libkasa-terminal.so.1"),
            std::string::npos)
      << kasa.out();
  EXPECT_EQ(kasa.out().find("NIL"), std::string::npos) << kasa.out();
}

}  // namespace
