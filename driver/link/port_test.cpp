// The model's port over a real pseudo-terminal: which read time-out an
// opening takes, the fatal open, the send box.
#include "driver/link/port.h"

#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "driver/link/comport_settings.h"
#include "driver/link/frame.h"
#include "driver/link/protocol.h"
#include "testing/link_fixture.h"
#include "runtime/cp1250.h"
#include "runtime/exports.h"

namespace {

using driver::link::testing::LinkFixture;
using namespace driver::link;

const std::string kComPort =
    "[FP]\r\ncfp=FP600\r\n[FP600]\r\nnComPort=1\r\nnBaudRate=28800\r\ncParity=N\r\nnDataBits=8\r\n"
    "nStopBits=1\r\nlUseCrc=0\r\ntajming=40\r\ntajmine=7\r\n";

class HostDialog : public rt::Object {
 public:
  explicit HostDialog(bool* gone) : gone_(gone) {}
  ~HostDialog() override { *gone_ = true; }
  std::string class_name() const override { return "WAITDIALOG"; }

 private:
  bool* gone_;
};

using Port = LinkFixture;

TEST_F(Port, TheArgumentCountPicksTheReadTimeOut) {
  write("ComPort.INI", kComPort);
  struct Case {
    const char* name;
    rt::Args args;
    int timeout;
  } cases[] = {
      {"OTVORIPORT()", {}, 40},
      {"OTVORIPORT(NIL)", {rt::Value()}, 7},
      {"OTVORIPORT(\"x\")", {rt::Value("x")}, 7},
      {"OTVORIPORT(1, 2)", {rt::Value(1), rt::Value(2)}, 40},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(rt::invoke(&OTVORIPORT, c.args).as_logical()) << c.name;
    EXPECT_EQ(serial::read_timeout(1), c.timeout) << c.name;
    EXPECT_TRUE(rt::invoke(&ZATVORIPORT, {}).as_logical()) << c.name;
  }
  EXPECT_FALSE(rt::invoke(&ZATVORIPORT, {}).as_logical());
  EXPECT_TRUE(boxes().empty());
}

TEST_F(Port, AnEditedSettingsFileTakesEffectAtTheNextOpening) {
  write("ComPort.INI", kComPort);
  EXPECT_TRUE(rt::invoke(&OTVORIPORT, {}).as_logical());
  rt::invoke(&ZATVORIPORT, {});
  std::string edited = kComPort;
  edited.replace(edited.find("tajming=40"), 10, "tajming=90");
  write("ComPort.INI", edited);
  EXPECT_TRUE(rt::invoke(&OTVORIPORT, {}).as_logical());
  EXPECT_EQ(serial::read_timeout(1), 90);
  EXPECT_EQ(rt::vars::get("nBaudRate").number_or(0), 28800);
}

// A time-out of 0 (or empty, or no number) in the file would end every read
// before the device's answer came: the opening waits the initial 25 / 5 ms,
// and a long one stays long.
TEST_F(Port, AnOpeningNeverTakesAReadTimeOutOfZero) {
  struct Case {
    const char* fiscal;
    const char* non_fiscal;
    int timeout, non_fiscal_timeout;
  } cases[] = {{"0", "", 25, 5}, {"", "x", 25, 5}, {"-1", "0", 25, 5}, {"650", "300", 650, 300}};
  for (const Case& c : cases) {
    std::string text = kComPort;
    text.replace(text.find("tajming=40"), 10, std::string("tajming=") + c.fiscal);
    text.replace(text.find("tajmine=7"), 9, std::string("tajmine=") + c.non_fiscal);
    write("ComPort.INI", text);
    EXPECT_TRUE(rt::invoke(&OTVORIPORT, {}).as_logical());
    EXPECT_EQ(serial::read_timeout(1), c.timeout) << c.fiscal;
    rt::invoke(&ZATVORIPORT, {});
    EXPECT_TRUE(rt::invoke(&OTVORIPORT, {rt::Value()}).as_logical());
    EXPECT_EQ(serial::read_timeout(1), c.non_fiscal_timeout) << c.non_fiscal;
    rt::invoke(&ZATVORIPORT, {});
    EXPECT_EQ(read("ComPort.INI"), text);
  }
}

TEST_F(Port, APortThatCannotBeOpenedEndsTheProgramAfterItsBox) {
  setenv("KASA_COM1", (dir_ + "/no-such-tty").c_str(), 1);
  bool dialog_gone = false;
  rt::vars::set_public("wait_dialog_box", rt::Value(rt::ObjectRef(std::make_shared<HostDialog>(&dialog_gone))));
  script({"1"});
  EXPECT_THROW(rt::invoke(&OTVORIPORT, {}), rt::ProgramEnd);
  EXPECT_TRUE(dialog_gone);
  EXPECT_FALSE(rt::vars::exists("wait_dialog_box"));
  ASSERT_EQ(boxes().size(), 1u);
  const ui::LogEntry box = boxes()[0];
  EXPECT_EQ(box.title, "Procedura: COM_PORT_OTVORI");
  const std::string not_found = "Nije pronađen COM port 1"_w;
  std::vector<std::string> lines = {"STOP :: PREKID PROGRAMA", std::string(24, '_'), "Error opening COM port 1",
                                    not_found, dir_ + "/no-such-tty: datoteka ne postoji"};
  EXPECT_EQ(box.lines, lines);
  // The same through the frame exchange: the host never sees a false.
  script({"1"});
  EXPECT_THROW(rt::invoke(&FP550_PROTOCOL, {rt::Value("J"), rt::Value(""), rt::Value("T"), rt::Value(true)}),
               rt::ProgramEnd);
}

// A device that is there but cannot be opened is not reported missing; the
// reason line says why.
TEST_F(Port, APortThatIsThereButDoesNotOpenIsNotCalledMissing) {
  setenv("KASA_COM1", dir_.c_str(), 1);  // a folder: there, and no terminal
  script({"1"});
  EXPECT_THROW(rt::invoke(&OTVORIPORT, {}), rt::ProgramEnd);
  ASSERT_EQ(boxes().size(), 1u);
  const std::vector<std::string> lines = boxes()[0].lines;
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[3], "Nije otvoren COM port 1");
  EXPECT_EQ(lines[4], dir_ + ": to je folder, a ne datoteka");
}

// Permission denied says what to do about it (tests run as root, where a
// device's mode never refuses).
TEST(PortOpenFailure, PermissionDeniedNamesTheDialoutGroup) {
  EXPECT_EQ(serial::open_failure_text("/dev/ttyUSB0", EACCES),
            "/dev/ttyUSB0: Permission denied (the user must be in the dialout group)");
  EXPECT_EQ(serial::open_failure_text("/dev/ttyS3", ENOENT), "/dev/ttyS3: No such file or directory");
}

TEST_F(Port, UnsentBytesShowTheirCountAndPort) {
  script({"1"});
  EXPECT_FALSE(rt::invoke(&COM_PORT_SLANJE, {rt::Value(4), rt::Value("abc")}).as_logical());
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].title, "STOP");
  const std::string count = "Greška: 3"_w;
  std::vector<std::string> lines = {"COM_PORT_SLANJE", count, "Sending string failed - COM port 4",
                                    "Slanje podataka na COM port 4"};
  EXPECT_EQ(boxes()[0].lines, lines);
}

// A line that stops taking bytes part-way (a device that reads nothing more):
// the box counts the bytes that stayed unsent, not the whole text. What did
// go is read back from the device's end once the port has let go of it.
TEST_F(Port, ALineThatStopsTakingBytesCountsWhatStayedUnsent) {
  int device = -1, line = -1;
  char name[256];
  termios raw{};
  ::cfmakeraw(&raw);
  ASSERT_EQ(::openpty(&device, &line, name, &raw, nullptr), 0);
  ASSERT_EQ(::setenv("KASA_COM7", name, 1), 0);
  ASSERT_TRUE(rt::invoke(&COM_PORT_OTVORI, {rt::Value(7)}).as_logical());
  // A fast line: the send gives up about a second after the last byte taken.
  ASSERT_TRUE(rt::invoke(&COM_PORT_UKLJUCI,
                         {rt::Value(7), rt::Value(4000000), rt::Value("N"), rt::Value(8), rt::Value(1), rt::Value(100)})
                  .as_logical());
  // More than any pseudo-terminal holds unread.
  const std::string text(128 * 1024, 'x');
  script({"1"});
  EXPECT_FALSE(rt::invoke(&COM_PORT_SLANJE, {rt::Value(7), rt::Value(text)}).as_logical());
  EXPECT_TRUE(rt::invoke(&COM_PORT_ZATVORI, {rt::Value(7)}).as_logical());
  ::close(line);
  size_t delivered = 0;
  char buf[65536];
  for (ssize_t n; (n = ::read(device, buf, sizeof buf)) > 0;) delivered += static_cast<size_t>(n);
  ::close(device);
  ::unsetenv("KASA_COM7");
  ASSERT_GT(delivered, 0u);
  ASSERT_LT(delivered, text.size());
  ASSERT_EQ(boxes().size(), 1u);
  ASSERT_EQ(boxes()[0].lines.size(), 4u);
  EXPECT_EQ(boxes()[0].lines[1], "Greška: "_w + std::to_string(text.size() - delivered));
  EXPECT_EQ(boxes()[0].lines[3], "Slanje podataka na COM port 7");
}

TEST_F(Port, TheFiveOperationsByNumber) {
  EXPECT_TRUE(rt::invoke(&COM_PORT_OTVORI, {rt::Value(1)}).as_logical());
  EXPECT_TRUE(rt::invoke(&COM_PORT_UKLJUCI,
                         {rt::Value(1), rt::Value(19200), rt::Value("N"), rt::Value(8), rt::Value(1), rt::Value(500)})
                  .as_logical());
  EXPECT_EQ(serial::read_timeout(1), 500);
  sim_->set_rules("4A data OK");
  std::string frame = build_frame('\x4A', "", 0x20);
  EXPECT_TRUE(rt::invoke(&COM_PORT_SLANJE, {rt::Value(1), rt::Value(frame)}).as_logical());
  std::string got = rt::invoke(&COM_PORT_PRIJEM, {rt::Value(1)}).as_text();
  EXPECT_EQ(got.substr(4, 2), "OK");
  EXPECT_EQ(sim_->received(), std::vector<std::string>{frame});

  script({"1"});
  EXPECT_FALSE(rt::invoke(&COM_PORT_UKLJUCI,
                          {rt::Value(1), rt::Value(19200), rt::Value(""), rt::Value(8), rt::Value(1), rt::Value(30)})
                   .as_logical());
  ASSERT_EQ(boxes().size(), 1u);
  std::vector<std::string> lines = boxes()[0].lines;
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "COM_PORT_UKLJUCI");
  EXPECT_EQ(lines[1].rfind("Greška: "_w, 0), 0u);
  EXPECT_EQ(lines[2], "Error Initialize COM port with transmission options 1");
  EXPECT_EQ(lines[3], "Inicijalizacija COM porta za transmisiju   1");
  EXPECT_TRUE(rt::invoke(&COM_PORT_ZATVORI, {rt::Value(1)}).as_logical());
  EXPECT_FALSE(rt::invoke(&COM_PORT_ZATVORI, {rt::Value(1)}).as_logical());
}

// The raw receive keeps its read time-out: outside the frame exchange an
// answer 40 ms late is not waited for with 25 ms, and is with 100 ms; the
// frame exchange waits for it with 25 ms all the same.
TEST_F(Port, TheRawReceiveKeepsItsTimeOut) {
  sim_->set_rules("4A late 40\n4A data OK");
  for (int timeout : {25, 100}) {
    EXPECT_TRUE(rt::invoke(&COM_PORT_OTVORI, {rt::Value(1)}).as_logical());
    EXPECT_TRUE(rt::invoke(&COM_PORT_UKLJUCI, {rt::Value(1), rt::Value(19200), rt::Value("N"), rt::Value(8),
                                               rt::Value(1), rt::Value(timeout)})
                    .as_logical());
    std::string frame = build_frame('\x4A', "", 0x21);
    EXPECT_TRUE(rt::invoke(&COM_PORT_SLANJE, {rt::Value(1), rt::Value(frame)}).as_logical());
    std::string got = rt::invoke(&COM_PORT_PRIJEM, {rt::Value(1)}).as_text();
    EXPECT_EQ(got.empty() ? "" : got.substr(4, 2), timeout == 25 ? "" : "OK") << timeout;
    EXPECT_TRUE(rt::invoke(&COM_PORT_ZATVORI, {rt::Value(1)}).as_logical());
  }
  set_read_time_out(25);
  rt::vars::set_public("nBrojac", rt::Value(32));
  EXPECT_TRUE(rt::invoke(&FP550_PROTOCOL, {"\x4A", "", "STATUS", true}).as_logical());
  EXPECT_EQ(text_var("cDataString"), "OK");
}

}  // namespace
