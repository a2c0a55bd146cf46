// Destinations of the page printer: PDF files under the job's name, CUPS
// queues through lp, the printer choice and the preview's viewer. Fake lp,
// lpstat and viewer programs that the settings name record their argument
// vectors.
#include "platform/printing/destination.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include "platform/printing/pdf_output.h"
#include "platform/printing/print_fixture.h"
#include "runtime/cp1250.h"
#include "runtime/leftovers.h"
#include "testing/small_disk.h"

namespace printing {
namespace {

class Destinations : public ::testing::Test {
 protected:
  static rt::Status print_page(std::unique_ptr<PagePrinter> p) {
    EXPECT_TRUE(p->lActive());
    p->say(1, 1, "Račun broj 7"_w);
    return p->close();
  }

  // A document of twelve pages (fonts embedded, many texts); its size
  // depends on the fonts.
  static rt::Status print_long(std::unique_ptr<PagePrinter> p) {
    for (int page = 0; page < 12; ++page) {
      for (int row = 1; row < 50; ++row) p->say(row, 1, "Račun broj 7, stavka " + std::to_string(page * 100 + row));
      p->eject();
    }
    return p->close();
  }
  std::string transcript() const { return out_.script().transcript(); }
  static std::string mode_of(const std::string& file) {
    struct stat st {};
    ::stat(file.c_str(), &st);
    char text[8];
    std::snprintf(text, sizeof text, "%04o", st.st_mode & 07777);
    return text;
  }

  testing::PrintFolder out_;
};

TEST(PdfFileName, JobNameToAFileName) {
  struct Case {
    std::string job;
    std::string file;
  };
  const Case cases[] = {
      {"RAČUN F11-0001"_w, "RAČUN F11-0001.pdf"},
      {"RAČUN ../../etc/x"_w, "RAČUN .._.._etc_x.pdf"},
      {".skriven", "_skriven.pdf"},
      {"a\\b:c*d?e\"f", "a_b_c_d_e_f.pdf"},
      {"tab\tnl\n", "tab_nl_.pdf"},
      {"", "dokument.pdf"},
      {"™€"_w, "__.pdf"},
  };
  for (const Case& c : cases) EXPECT_EQ(pdf_file_name(c.job), c.file) << c.job;
  std::string long_name = pdf_file_name(std::string(150, 'x'));
  EXPECT_EQ(long_name.size(), 104u) << "100 bytes of the name, then .pdf";
}

TEST_F(Destinations, PdfFileUnderTheJobNameInTheOutputFolder) {
  std::unique_ptr<PagePrinter> p = open_printer({Orientation::Portrait, 0, 0, "RAČUN 12/3"_w}, false);
  ASSERT_TRUE(print_page(std::move(p)).ok());
  std::string pdf = out_.file("PDF/RAČUN 12_3.pdf");
  ASSERT_TRUE(std::filesystem::exists(pdf));
  EXPECT_NE(out_.pdf_text(pdf).find("Račun broj 7"), std::string::npos);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out_.file("PDF")), {}), 1) << "no temporary file left";
  EXPECT_FALSE(std::filesystem::exists(out_.file("lp.args")));
}

TEST_F(Destinations, ADroppedPrinterLeavesNoFile) {
  out_.set("folder", out_.file("izlaz"));
  { std::unique_ptr<PagePrinter> p = open_printer({Orientation::Portrait, 0, 0, "X"}, false); }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out_.file("izlaz")), {}), 0);
}

TEST_F(Destinations, CupsQueueThroughLpWithTheJobTitle) {
  struct Case {
    const char* queue;  // as set; "" the default queue
    const char* reached;
  };
  for (Case c : {Case{"Kancelarija", "Kancelarija"}, Case{"", "Magacin"}}) {
    out_.set("odrediste", "cups");
    out_.set("red", c.queue);
    ASSERT_TRUE(print_page(open_printer({Orientation::Portrait, 0, 0, "RAČUN 7"_w}, false)).ok());
    std::string args = out_.slurp("lp.args");
    EXPECT_EQ(args.substr(0, args.rfind('\n', args.size() - 2) + 1),
              std::string("-d\n") + c.reached + "\n-t\nRAČUN 7\n")
        << c.queue;
    std::string sent = args.substr(args.rfind('\n', args.size() - 2) + 1);
    sent.pop_back();
    EXPECT_FALSE(std::filesystem::exists(sent)) << "the temporary file is removed after lp";
    EXPECT_NE(out_.pdf_text(out_.file("lp.pdf")).find("Račun broj 7"), std::string::npos);
    std::filesystem::remove(out_.file("lp.args"));
  }
}

TEST_F(Destinations, TheQueueToolsComeFromTheSettings) {
  out_.set("lp", "");
  out_.set("lpstat", "");
  EXPECT_EQ(read_print_settings().lp, "/usr/bin/lp");
  EXPECT_EQ(read_print_settings().lpstat, "/usr/bin/lpstat");
  out_.set("lp", "alati/lp");
  out_.set("lpstat", "/opt/cups/bin/lpstat");
  EXPECT_EQ(read_print_settings().lp, out_.file("alati/lp")) << "in the program folder";
  EXPECT_EQ(read_print_settings().lpstat, "/opt/cups/bin/lpstat");
}

// A printer that does not open says why in a box: the queue and what lpstat
// knows. A cancelled choice is the user's own doing and needs no box.
TEST_F(Destinations, ThePrinterDoesNotOpenAndTheBoxSaysWhy) {
  const std::string queues = "case \"$1\" in -e) printf 'Kancelarija\\nMagacin\\n';; esac";
  struct Case {
    const char* name;
    const char* queue;
    std::string lpstat;  // the fake lpstat's script; "" none
    std::vector<std::string> said;  // the box's lines after its first
  };
  const Case cases[] = {
      {"a misspelt queue", "Kancelarjia", queues,
       {"Kancelarjia: nema tog reda za štampu"_w, "Redovi za štampu: Kancelarija, Magacin"_w}},
      {"no scheduler", "Kancelarija",
       "case \"$1\" in -r) echo 'scheduler is not running';; -d) echo 'no system default destination';; esac",
       {"Servis za štampu (CUPS) nije pokrenut:"_w, "scheduler is not running"}},
      {"no scheduler, no queue named", "",
       "case \"$1\" in -r) echo 'scheduler is not running';; -d) echo 'no system default destination';; esac",
       {"Servis za štampu (CUPS) nije pokrenut:"_w, "scheduler is not running"}},
      {"no queue at all", "Kancelarija", "case \"$1\" in -r) echo 'scheduler is running';; esac",
       {"Kancelarija: nema tog reda za štampu"_w, "scheduler is running"}},
      {"no default queue", "",
       "case \"$1\" in -e) echo Kancelarija;; -d) echo 'no system default destination';; esac",
       {"Nije zadat red za štampu, a podrazumevanog nema:"_w, "no system default destination",
        "Redovi za štampu: Kancelarija"_w}},
      {"lpstat fails", "Kancelarija", "echo 'lpstat: Unable to connect to server' >&2; exit 1",
       {"lpstat: Unable to connect to server"}},
      {"no lpstat", "Kancelarija", "", {out_.file("lpstat") + ": datoteka ne postoji"}},
  };
  out_.set("odrediste", "CUPS");
  for (const Case& c : cases) {
    out_.set("red", c.queue);
    std::filesystem::remove(out_.file("lpstat"));
    if (!c.lpstat.empty()) out_.fake("lpstat", c.lpstat);
    out_.script().add("1");
    const size_t boxes = out_.script().log().size();
    EXPECT_FALSE(open_printer({}, false)->lActive()) << c.name;
    ASSERT_EQ(out_.script().log().size(), boxes + 1) << c.name;
    const ui::LogEntry& box = out_.script().log().back();
    std::vector<std::string> want = {"Štampač nije otvoren:"_w};
    want.insert(want.end(), c.said.begin(), c.said.end());
    EXPECT_EQ(box.lines, want) << c.name;
  }
  out_.script().add("key ESC");
  const size_t boxes = out_.script().log().size();
  EXPECT_FALSE(open_printer({}, true)->lActive()) << "the choice cancelled";
  EXPECT_EQ(out_.script().log().size(), boxes + 1) << "the choice box alone";
  EXPECT_FALSE(std::filesystem::exists(out_.file("lp.args")));
}

TEST_F(Destinations, AFailedLpIsReported) {
  out_.set("odrediste", "CUPS");
  out_.fake("lp", "echo 'lp: The printer or class does not exist.' >&2; exit 1");
  out_.script().add("1");
  rt::Status s = print_page(open_printer({}, false));
  EXPECT_FALSE(s.ok());
  EXPECT_NE(s.message().find("does not exist"), std::string::npos) << s.message();
  EXPECT_NE(out_.script().transcript().find("Dokument nije odštampan:"), std::string::npos)
      << out_.script().transcript();
}

// A stopped queue takes the job and keeps it: printed as far as the program
// goes, and a box says it waits.
TEST_F(Destinations, AStoppedQueueKeepsTheJobAndSaysSo) {
  out_.set("odrediste", "CUPS");
  out_.set("red", "Kancelarija");
  out_.fake("lpstat",
            "case \"$1\" in -e) printf 'Kancelarija\\nMagacin\\n';; "
            "-p) echo \"printer $2 disabled since Tue 15 Dec 2026 10:00:00 -\"; echo '\treason unknown';; esac");
  out_.script().add("1");
  ASSERT_TRUE(print_page(open_printer({Orientation::Portrait, 0, 0, "R"}, false)).ok());
  EXPECT_EQ(out_.slurp("lp.args").substr(0, 15), "-d\nKancelarija\n");
  ASSERT_EQ(out_.script().log().size(), 1u) << transcript();
  const ui::LogEntry& box = out_.script().log().back();
  EXPECT_EQ(box.kind, ui::LogEntry::Kind::Box);
  EXPECT_EQ(box.lines, (std::vector<std::string>{"Red za štampu Kancelarija je zaustavljen."_w,
                                                 "Dokument čeka u redu i biće odštampan kada se red ponovo pokrene."_w}));
  // A queue that prints says nothing.
  out_.fake("lpstat",
            "case \"$1\" in -e) echo Kancelarija;; -p) echo \"printer $2 is idle.  enabled since Tue\";; esac");
  ASSERT_TRUE(print_page(open_printer({Orientation::Portrait, 0, 0, "R"}, false)).ok());
  EXPECT_EQ(out_.script().log().size(), 1u) << transcript();
}

TEST_F(Destinations, TheChoiceListsPdfAndTheQueues) {
  out_.script().add("Magacin");
  ASSERT_TRUE(print_page(open_printer({Orientation::Portrait, 0, 0, "R"}, true)).ok());
  EXPECT_NE(out_.script().transcript().find("PDF datoteka"), std::string::npos);
  EXPECT_NE(out_.script().transcript().find("Kancelarija"), std::string::npos);
  EXPECT_EQ(out_.slurp("lp.args").substr(0, 11), "-d\nMagacin\n");
  out_.script().add("PDF datoteka");
  ASSERT_TRUE(print_page(open_printer({Orientation::Portrait, 0, 0, "R"}, true)).ok());
  EXPECT_TRUE(std::filesystem::exists(out_.file("PDF/R.pdf")));
}

TEST_F(Destinations, ThePreviewWaitsForTheViewer) {
  // The viewer records its arguments only after a pause: the preview must
  // have waited for it to end.
  out_.fake("pregled", "sleep 0.3; printf '%s\\n' \"$@\" > viewer.args");
  out_.set("pregledac", out_.file("pregled"));
  ASSERT_TRUE(print_page(open_preview({Orientation::Portrait, 0, 0, "KIVO"})).ok());
  EXPECT_EQ(out_.slurp("viewer.args"), out_.file("PDF/KIVO.pdf") + "\n");
}

// The viewer and the queue's tools run with the operator's rights: one
// in a folder the group may write (a shared program folder) could be any
// member's program, and is not started; the box names it and why, and
// the document stays where it was put.
TEST_F(Destinations, AProgramAnotherUserCouldHavePutThereIsNotStarted) {
  out_.fake("pregled", "printf '%s\\n' \"$@\" > viewer.args");
  out_.set("pregledac", "pregled");  // in the program folder
  ::chmod(out_.file("").c_str(), 0770);
  out_.script().add("1");
  ASSERT_TRUE(print_page(open_preview({Orientation::Portrait, 0, 0, "KIVO"})).ok());
  EXPECT_FALSE(std::filesystem::exists(out_.file("viewer.args"))) << "the viewer ran";
  EXPECT_NE(transcript().find("Program za pregled nije pokrenut:"), std::string::npos) << transcript();
  EXPECT_NE(transcript().find(out_.file("pregled")), std::string::npos) << transcript();
  EXPECT_NE(transcript().find("u folder mogu da pišu i drugi korisnici"), std::string::npos) << transcript();
  EXPECT_NE(transcript().find(out_.file("PDF/KIVO.pdf")), std::string::npos) << transcript();

  out_.set("odrediste", "CUPS");
  out_.script().add("1");
  EXPECT_FALSE(open_printer({Orientation::Portrait, 0, 0, "KIVO"}, false)->lActive()) << "lpstat ran";
  EXPECT_NE(transcript().find("Štampač nije otvoren:"), std::string::npos) << transcript();

  ::chmod(out_.file("").c_str(), 0700);  // the operator's own folder
  ASSERT_TRUE(print_page(open_preview({Orientation::Portrait, 0, 0, "KIVO"})).ok());
  EXPECT_EQ(out_.slurp("viewer.args"), out_.file("PDF/KIVO (2).pdf") + "\n");
}

TEST_F(Destinations, EveryPreviewMakesAFileOfItsOwnWithTheUmask) {
  const mode_t old = ::umask(022);
  for (int i = 0; i < 3; ++i) out_.script().add("1");
  ASSERT_TRUE(print_page(open_preview({Orientation::Portrait, 0, 0, "F20-0123 15.03.2024"})).ok());
  std::string first = testkit::slurp(out_.file("PDF/F20-0123 15.03.2024.pdf"));
  ASSERT_TRUE(print_page(open_preview({Orientation::Portrait, 0, 0, "F20-0123 15.03.2024"})).ok());
  ASSERT_TRUE(print_page(open_preview({Orientation::Portrait, 0, 0, "F20-0123 15.03.2024"})).ok());
  ::umask(old);
  EXPECT_EQ(testkit::slurp(out_.file("PDF/F20-0123 15.03.2024.pdf")), first) << "the first file is kept";
  for (const char* name : {"PDF/F20-0123 15.03.2024.pdf", "PDF/F20-0123 15.03.2024 (2).pdf",
                           "PDF/F20-0123 15.03.2024 (3).pdf"}) {
    EXPECT_TRUE(std::filesystem::exists(out_.file(name))) << name;
    EXPECT_EQ(mode_of(out_.file(name)), "0644") << name << ": made with the user's umask";
    EXPECT_NE(transcript().find(out_.file(name)), std::string::npos) << "the box names " << name;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out_.file("PDF")), {}), 3) << "no temporary file left";
}

TEST_F(Destinations, AnUnwritableOutputFolderIsNamedInABox) {
  testkit::spit(out_.file("datoteka"), "not a folder");
  testkit::SmallDisk read_only(64 * 1024, true);
  struct Case {
    std::string folder;
    const char* cause;
  };
  std::vector<Case> cases = {{out_.file("datoteka"), "nije folder"},
                             {out_.file("datoteka/PDF"), "nije folder"}};
  if (read_only.mounted()) cases.push_back({read_only.path(), "nema dozvole za upis"});
  for (const Case& c : cases) {
    out_.set("folder", c.folder);
    for (bool preview : {false, true}) {
      out_.script().add("1");
      const size_t seen = transcript().size();
      auto p = preview ? open_preview({}) : open_printer({}, false);
      EXPECT_FALSE(p->lActive()) << c.folder;
      const std::string said = transcript().substr(seen);
      EXPECT_NE(said.find("PDF datoteka nije napravljena:"), std::string::npos) << said;
      EXPECT_NE(said.find(c.folder + ": " + c.cause), std::string::npos) << said;
    }
  }
  EXPECT_EQ(out_.slurp("datoteka"), "not a folder");
}

// A document that does not fit on the disk never replaces the good file of
// the same name, is never reported made, and leaves nothing behind.
// How much room the long document takes depends on the fonts this machine
// embeds, so the test measures it first and leaves one byte too few.
TEST_F(Destinations, AFullDiskKeepsTheGoodPdf) {
  ASSERT_TRUE(print_long(open_printer({Orientation::Portrait, 0, 0, "MERA"}, false)).ok());
  const size_t size = std::filesystem::file_size(out_.file("PDF/MERA.pdf"));
  testkit::SmallDisk disk(size * 4 + 1024 * 1024);
  SKIP_WITHOUT_SMALL_DISK(disk);
  out_.set("folder", disk.path());
  const std::string good = disk.file("RAČUN F20-0123.pdf");
  ASSERT_TRUE(print_page(open_printer({Orientation::Portrait, 0, 0, "RAČUN F20-0123"_w}, false)).ok());
  const std::string before = testkit::slurp(good);
  ASSERT_FALSE(before.empty());
  for (size_t free_bytes : {size_t{0}, size / 2, size - 1}) {
    disk.fill(free_bytes);
    out_.script().add("1");
    const size_t seen = transcript().size();
    rt::Status s = print_long(open_printer({Orientation::Portrait, 0, 0, "RAČUN F20-0123"_w}, false));
    EXPECT_FALSE(s.ok()) << free_bytes << " bytes free for " << size;
    EXPECT_NE(s.message().find("No space left on device"), std::string::npos) << s.message();
    EXPECT_NE(transcript().substr(seen).find("PDF datoteka nije napravljena:"), std::string::npos) << transcript();
    EXPECT_EQ(testkit::slurp(good), before) << free_bytes << " bytes free";
    disk.unfill();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(disk.path()), {}), 1) << "no temporary left";
  }
  // A preview that does not fit shows no success box and names no file.
  disk.fill(size - 1);
  out_.script().add("1");
  const size_t seen = transcript().size();
  EXPECT_FALSE(print_long(open_preview({Orientation::Portrait, 0, 0, "F20-0123 15.03.2024"})).ok());
  EXPECT_EQ(transcript().find("Dokument je u datoteci:", seen), std::string::npos) << transcript();
  EXPECT_FALSE(std::filesystem::exists(disk.file("F20-0123 15.03.2024.pdf")));
}

TEST_F(Destinations, ALeftoverTemporaryIsSweptAHeldOneStays) {
  std::filesystem::create_directories(out_.file("PDF"));
  testkit::spit(out_.file("PDF/.kasa-AbCdEf.pdf"), "%PDF- half");
  std::string held_name = out_.file("PDF/.kasa-XXXXXX.pdf");
  const int held = rt::create_held(held_name, 4);
  ASSERT_GE(held, 0);
  testkit::spit(out_.file("PDF/.kasa-other.txt"), "not ours");
  ASSERT_TRUE(print_page(open_printer({Orientation::Portrait, 0, 0, "R"}, false)).ok());
  EXPECT_FALSE(std::filesystem::exists(out_.file("PDF/.kasa-AbCdEf.pdf"))) << "left by a killed run";
  EXPECT_TRUE(std::filesystem::exists(held_name)) << "another register is still writing it";
  EXPECT_TRUE(std::filesystem::exists(out_.file("PDF/.kasa-other.txt")));
  ::close(held);
}

// The PDF folder is shared with the other users of the data folder. A
// link put at a name the document goes to, before the print (its name in
// the folder) or between the temporary's creation and its first write (its
// temporary's name, swapped for the link in one step as another user's
// program watching the folder could), never gets the document written
// through it: the print replaces the link with the PDF, or says that the
// PDF was not made. The operator's file the link leads to stays as it was.
TEST_F(Destinations, ALinkAtAPdfsNameIsNeverWrittenThrough) {
  const std::string victim = out_.file("profile");
  struct Case {
    const char* name;
    bool preview;
    bool swap_temporary;  // else a link at the document's own name before the print
  } cases[] = {
      {"print, a link at the document's name", false, false},
      {"preview, a link at the document's name", true, false},
      {"print, the temporary swapped for a link", false, true},
      {"preview, the temporary swapped for a link", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(out_.file("PDF"));
    std::filesystem::create_directories(out_.file("PDF"));
    testkit::spit(victim, "operator's own\n");
    const std::string named = out_.file("PDF/RAČUN 9.pdf");
    if (!c.swap_temporary) std::filesystem::create_symlink(victim, named);
    if (c.swap_temporary) {
      rt::set_made_file_hook([&](const std::string& made) {
        const std::string link = out_.file("PDF/planted");
        std::filesystem::create_symlink(victim, link);
        ASSERT_EQ(::renameat2(AT_FDCWD, link.c_str(), AT_FDCWD, made.c_str(), RENAME_EXCHANGE), 0);
      });
    }
    out_.script().add("1");
    const size_t seen = transcript().size();
    const std::string job = "RAČUN 9"_w;
    const rt::Status s = print_page(c.preview ? open_preview({Orientation::Portrait, 0, 0, job})
                                              : open_printer({Orientation::Portrait, 0, 0, job}, false));
    rt::set_made_file_hook(nullptr);
    EXPECT_EQ(testkit::slurp(victim), "operator's own\n");
    if (c.swap_temporary) {
      EXPECT_FALSE(s.ok());
      EXPECT_NE(transcript().find("PDF datoteka nije napravljena:", seen), std::string::npos) << transcript();
      EXPECT_NE(transcript().find("pod tim imenom je sada druga datoteka", seen), std::string::npos) << transcript();
      EXPECT_EQ(transcript().find("Dokument je u datoteci:", seen), std::string::npos) << transcript();
    } else {
      ASSERT_TRUE(s.ok()) << s.message();
      const std::string pdf = c.preview ? out_.file("PDF/RAČUN 9 (2).pdf") : named;
      EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(pdf))) << pdf;
      EXPECT_NE(out_.pdf_text(pdf).find("Račun broj 7"), std::string::npos);
    }
  }
}

TEST_F(Destinations, WithoutAViewerTheBoxNamesThePdf) {
  out_.script().add("1");
  ASSERT_TRUE(print_page(open_preview({Orientation::Portrait, 0, 0, "KIVO"})).ok());
  EXPECT_NE(out_.script().transcript().find(out_.file("PDF/KIVO.pdf")), std::string::npos)
      << out_.script().transcript();
  EXPECT_TRUE(std::filesystem::exists(out_.file("PDF/KIVO.pdf")));
}

}  // namespace
}  // namespace printing
