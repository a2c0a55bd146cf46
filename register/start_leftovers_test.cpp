// A start removes what killed writers left beside the files it writes, by
// their fixed names, and leaves what a live writer holds.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "register/register_fixture.h"
#include "runtime/leftovers.h"

namespace mostran {
namespace {

using testkit::RunResult;

class StartLeftovers : public test::RegisterFolder {
 protected:
  RunResult start(const std::string& answers) {
    tables::ntx::testing::write_bytes(root_ + "/start.prg", "KASA_INIT_INI()\nKASA()\nKASA_INIT()\n");
    return testkit::run(kasa_command(answers, {"run", root_ + "/start.prg"}));
  }
};

TEST_F(StartLeftovers, KilledWritersLeftoversGoHeldOnesStay) {
  ASSERT_EQ(start("1\n").status, 3);  // the default database

  // A first start killed while it copied the new article table, or wrote
  // an index or the settings, leaves these; nothing writes those files
  // again at a later start.
  const std::vector<std::string> left = {
      data_ + "/.KROBA_11.TMP.tmp0", data_ + "/.KROBA_11.TMP.tmp2", data_ + "/.KASA_11.TMP.tmp0",
      data_ + "/.KROBA_11_N.NTX.tmp0", data_ + "/.KUPCI_OS.NTX.tmp0", program_ + "/.KASA.INI.tmp0",
      program_ + "/.ComPort.INI.tmp0", program_ + "/.USER.TMP.tmp0"};
  for (const std::string& file : left) tables::ntx::testing::write_bytes(file, "half of a file");
  // A writer at work on the article table's copy holds its temporary.
  const std::string held = data_ + "/.KROBA_11.TMP.tmp1";
  const int fd = ::open(held.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(rt::hold(fd));

  RunResult next = start("");
  EXPECT_EQ(next.status, 0) << next.err;
  for (const std::string& file : left) EXPECT_FALSE(std::filesystem::exists(file)) << file;
  EXPECT_TRUE(std::filesystem::exists(held));
  EXPECT_TRUE(has_file("KROBA_11.TMP"));
  ::close(fd);
}

}  // namespace
}  // namespace mostran
