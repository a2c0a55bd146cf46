// Destinations of the page printer: PDF files under the job's name, CUPS
// queues through lp, the printer choice and the preview's viewer. Fake lp,
// lpstat and viewer programs on PATH record their argument vectors.
#include "platform/printing/destination.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/printing/print_test_support.h"
#include "runtime/cp1250.h"

namespace printing {
namespace {

class Destinations : public ::testing::Test {
 protected:
  static rt::Status print_page(std::unique_ptr<PagePrinter> p) {
    EXPECT_TRUE(p->lActive());
    p->say(1, 1, "Račun broj 7"_w);
    return p->close();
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

TEST_F(Destinations, ThePrinterDoesNotOpen) {
  out_.set("odrediste", "CUPS");
  out_.set("red", "Nema");
  EXPECT_FALSE(open_printer({}, false)->lActive()) << "a missing queue";
  out_.set("red", "");
  out_.fake("lpstat", "case \"$1\" in -e) printf 'Kancelarija\\n';; -d) echo 'no system default destination';; esac");
  EXPECT_FALSE(open_printer({}, false)->lActive()) << "no default queue";
  out_.script().add("key ESC");
  EXPECT_FALSE(open_printer({}, true)->lActive()) << "the choice cancelled";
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

TEST_F(Destinations, WithoutAViewerTheBoxNamesThePdf) {
  out_.script().add("1");
  ASSERT_TRUE(print_page(open_preview({Orientation::Portrait, 0, 0, "KIVO"})).ok());
  EXPECT_NE(out_.script().transcript().find(out_.file("PDF/KIVO.pdf")), std::string::npos)
      << out_.script().transcript();
  EXPECT_TRUE(std::filesystem::exists(out_.file("PDF/KIVO.pdf")));
}

}  // namespace
}  // namespace printing
