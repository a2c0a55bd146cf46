// POS receipts to LPT1: the files left in the data folder and the bytes that
// reach a FIFO standing in for the printer.
#include "driver/receipts/pos_printer.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <future>

#include "testing/link_fixture.h"
#include "runtime/cp1250.h"
#include "runtime/errors.h"
#include "runtime/exports.h"
#include "runtime/folders.h"
#include "runtime/literal.h"

namespace {

using namespace driver::receipts;

const std::string kTail = "\r\n.\r\n.\r\n.\r\n.\r\n.\r\n\x1bm";

class PosPrinter : public driver::link::testing::ProgramFolderFixture {
 protected:
  void SetUp() override {
    ProgramFolderFixture::SetUp();
    ASSERT_TRUE(rt::set_data_dir(dir_));
  }

  // A FIFO read by a printer stand-in; the future holds what it printed.
  std::future<std::string> printer() {
    std::string fifo = file("lp0");
    ::mkfifo(fifo.c_str(), 0600);
    setenv("KASA_LPT1", fifo.c_str(), 1);
    return std::async(std::launch::async, [fifo] { return testkit::slurp(fifo); });
  }
};

TEST_F(PosPrinter, TheReceiptLosesOuterBlanksGetsTheTailAndReachesThePrinter) {
  struct Case {
    const char* name;
    std::string text;
    std::string sent;
  } cases[] = {
      {"blanks at both ends go, the line break before them stays", "   RACUN 1\r\nHLEB   12.50\r\n   ",
       "RACUN 1\r\nHLEB   12.50\r\n" + kTail},
      {"an empty receipt is the tail alone", "", kTail},
      {"Windows-1250 bytes pass unchanged", "ČAŠA\r\n"_w, "ČAŠA\r\n"_w + kTail},
  };
  for (const auto& c : cases) {
    write("racun.txt", c.text);
    auto printed = printer();
    script({"1"});  // the text view (no viewer configured: its path is shown)
    EXPECT_EQ(rt::to_literal(rt::invoke(&LPT_POS_PRINTER, {file("racun.txt")})), ".T.") << c.name;
    EXPECT_EQ(printed.get(), c.sent) << c.name;
    EXPECT_EQ(read("lpt1_kasa.bon"), c.sent) << c.name;
    EXPECT_EQ(read("x.bon"), kTail) << c.name;
    std::vector<ui::LogEntry::Kind> kinds;
    for (const ui::LogEntry& e : ui_->log()) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<ui::LogEntry::Kind>{ui::LogEntry::Kind::Box, ui::LogEntry::Kind::Wait,
                                                      ui::LogEntry::Kind::WaitEnd}))
        << c.name;
    EXPECT_NE(boxes()[0].lines.back().find("lpt1_kasa.bon"), std::string::npos);
    ::unlink(file("lp0").c_str());
  }
}

TEST_F(PosPrinter, APrinterThatCannotBeReachedGivesTheBoxAndFalse) {
  write("racun.txt", "RACUN\r\n");
  setenv("KASA_LPT1", file("no-such-printer").c_str(), 1);
  script({"1", "1"});
  EXPECT_EQ(rt::to_literal(rt::invoke(&LPT_POS_PRINTER, {file("racun.txt")})), ".F.");
  std::vector<ui::LogEntry> shown = boxes();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1].title, "STOP :: NEMA PRINTERA");
  EXPECT_EQ(shown[1].lines, std::vector<std::string>{"LPT1 matrični POS printer"_w});
  EXPECT_EQ(ui_->log().back().kind, ui::LogEntry::Kind::Box);
  // The wait notice came down before the box.
  EXPECT_EQ(ui_->log()[ui_->log().size() - 2].kind, ui::LogEntry::Kind::WaitEnd);
  // What was written stays.
  EXPECT_EQ(read("lpt1_kasa.bon"), "RACUN\r\n" + kTail);
}

// The trap is the call's own: the handler in force before the call is in force
// after it, and takes the next run-time error.
TEST_F(PosPrinter, AfterAFailedCallTheHandlerFromBeforeIsInForce) {
  int seen = 0;
  rt::ErrorHandler before = rt::install_error_handler([&seen](const rt::Error&) {
    ++seen;
    return rt::Value("host");
  });
  setenv("KASA_LPT1", file("no-such-printer").c_str(), 1);
  script({"1"});
  EXPECT_EQ(rt::invoke(&LPT_POS_PRINTER, {file("missing.txt")}), rt::Value(false));
  EXPECT_EQ(seen, 0);
  rt::ErrorHandler after = rt::install_error_handler(before);
  EXPECT_EQ(after(rt::Error{}), rt::Value("host"));
  EXPECT_EQ(seen, 1);
}

TEST_F(PosPrinter, AMissingReceiptSendsNothingLeftByAnEarlierCall) {
  write("lpt1_kasa.bon", "OLD RECEIPT");
  write("printer.out", "");
  setenv("KASA_LPT1", file("printer.out").c_str(), 1);
  script({"1"});
  EXPECT_EQ(rt::to_literal(rt::invoke(&LPT_POS_PRINTER, {file("missing.txt")})), ".F.");
  EXPECT_EQ(read("printer.out"), "");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "STOP :: NEMA PRINTERA");
}

}  // namespace
