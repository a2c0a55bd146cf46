// The LPT1 byte copy against real files and FIFOs standing in for printers.
#include "platform/printing/lpt_device.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "runtime/folder_fixture.h"
#include "testing/process_state.h"

namespace {

// Gives each test its own folder. state_ is declared first, so it is built before the folder and
// torn down after it.
class LptDevice : public ::testing::Test {
 protected:
  std::string path(const char* name) const { return folder_.file(name); }
  testkit::ProcessStateGuard state_;
  rt::testing::TestFolder folder_{"kasa-lpt"};
  // Declared after folder_, so folder_ already exists when its path is read.
  std::string dir_ = folder_.path();
};

// Reads a FIFO until its writer closes it.
std::future<std::string> read_fifo(const std::string& path) {
  // Runs on a thread of its own because opening a FIFO for reading blocks until a writer opens it.
  // Meanwhile write_device retries its non-blocking open until this reader is there.
  return std::async(std::launch::async, [path] {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  });
}

TEST_F(LptDevice, TheBytesReachAFifoReadByAPrinterStandIn) {
  std::string fifo = path("lp0");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto printed = read_fifo(fifo);
  // The length 13 keeps the NUL and the 0xff after it, so the test checks that the copy is
  // byte-exact.
  std::string job("receipt\r\n\x1bm\x00\xff", 13);
  setenv("KASA_LPT1", fifo.c_str(), 1);
  printing::Status s = printing::write_lpt1(job);
  EXPECT_TRUE(s.ok()) << s.message();
  EXPECT_EQ(printed.get(), job);
}

TEST_F(LptDevice, AnExistingFileIsAppendedToAndNeverCreated) {
  std::string file = path("printer.out");
  std::ofstream(file, std::ios::binary) << "first ";
  EXPECT_TRUE(printing::write_device(file, "second").ok());
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "first second");
  // A missing file fails with ENOENT, which is reported as NotFound, and the open never creates
  // it.
  EXPECT_EQ(printing::write_device(path("missing"), "x").kind(), printing::Status::Kind::NotFound);
  EXPECT_FALSE(std::filesystem::exists(path("missing")));
}

TEST_F(LptDevice, APrinterThatCannotTakeTheJobIsAnError) {
  struct Case {
    const char* name;
    std::string device;
    printing::Status::Kind kind;
  } cases[] = {
      {"no device", path("nothing/lp0"), printing::Status::Kind::NotFound},
      {"a folder", dir_, printing::Status::Kind::IOError},
      {"a FIFO no one reads", path("idle"), printing::Status::Kind::IOError},
  };
  // A folder cannot be opened for writing, and the idle FIFO keeps refusing the open until the 100
  // ms time-out ends. Both cases are IOError.
  ASSERT_EQ(::mkfifo(path("idle").c_str(), 0600), 0);
  for (const Case& c : cases) {
    printing::Status s = printing::write_device(c.device, "job", 100, 100);
    EXPECT_EQ(s.kind(), c.kind) << c.name << ": " << s.message();
    // Every message begins with the device path, either through cause() or through the no-reader
    // message.
    EXPECT_NE(s.message().find(c.device), std::string::npos) << c.name << ": " << s.message();
  }
}

TEST_F(LptDevice, AReaderThatGoesAwayFailsTheJobWithoutEndingTheProgram) {
  std::string fifo = path("lp0");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  auto reader = std::async(std::launch::async, [fifo] {
    int fd = ::open(fifo.c_str(), O_RDONLY);
    char buf[16];
    ssize_t n = ::read(fd, buf, sizeof buf);
    ::close(fd);
    return n;
  });
  // Far more than a pipe holds, so the writer is still writing when the
  // reader has gone.
  std::string job(4 << 20, 'x');
  // 4 << 20 is 4194304 bytes. The reader takes at most 16 and closes, so a later write fails with
  // EPIPE while SIGPIPE is held back. The job ends as IOError and the test process keeps running.
  printing::Status s = printing::write_device(fifo, job, 2000, 2000);
  EXPECT_GT(reader.get(), 0);
  EXPECT_EQ(s.kind(), printing::Status::Kind::IOError);
}

}  // namespace
