#include "platform/base/package_config.h"

#include <gtest/gtest.h>

#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/folder_fixture.h"
#include "testing/process_state.h"

namespace base {
namespace {

class PackageConfig : public ::testing::Test {
 protected:
  void SetUp() override { rt::set_program_dir(folder_.path()); }
  rt::testing::TestFolder folder_{"kasa-cfg"};
  testkit::ProcessStateGuard state_;
};

TEST_F(PackageConfig, EachKeyOfTheFileBecomesACfgPublic) {
  // The file keeps its own spelling of the name; keys that cannot name a
  // variable are skipped.
  folder_.write("valmerix.cfg",
                "[OSTALO]\r\nLPTPRINT=LPTNE\r\n[CFG]\r\nLPTPRINT = LPTDA \r\nFIRMA=Market\r\nA-B=1\r\n");
  rt::vars::set_public("CFG_FIRMA", "stara");
  CFG_PROCITAJ_PARAMETRE();
  EXPECT_EQ(rt::vars::get("CFG_LPTPRINT"), rt::Value("LPTDA"));
  EXPECT_EQ(rt::vars::get("CFG_FIRMA"), rt::Value("Market"));
  EXPECT_FALSE(rt::vars::exists("CFG_A-B"));

  // A later read follows the file.
  folder_.write("valmerix.cfg", "[CFG]\r\nFIRMA=Nova\r\n");
  CFG_PROCITAJ_PARAMETRE();
  EXPECT_EQ(rt::vars::get("CFG_LPTPRINT"), rt::Value(""));
  EXPECT_EQ(rt::vars::get("CFG_FIRMA"), rt::Value("Nova"));
}

TEST_F(PackageConfig, NoFileLeavesDirectPrintingOff) {
  rt::vars::set_public("CFG_LPTPRINT", "LPTDA");
  CFG_PROCITAJ_PARAMETRE();
  EXPECT_EQ(rt::vars::get("CFG_LPTPRINT"), rt::Value(""));
}

}  // namespace
}  // namespace base
