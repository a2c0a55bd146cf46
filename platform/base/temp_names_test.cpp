#include "platform/base/temp_names.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "runtime/folders.h"
#include "runtime/test_folder.h"

namespace base {
namespace {

TEST(TempNames, EveryCallGivesANewWritableNameInAPrivateFolder) {
  std::set<std::string> names;
  for (const char* prefix : {"f1", "f2", "fb", "1", "2", "RD", "f1", "f1"}) {
    std::string name = GDE_TMP(prefix);
    ASSERT_FALSE(name.empty());
    EXPECT_TRUE(names.insert(name).second) << name;
    EXPECT_EQ(name.rfind(temp_folder() + "/" + prefix, 0), 0u) << name;
    std::ofstream(name + ".DBF") << "x";
    EXPECT_TRUE(rt::file_exists(name + ".DBF")) << name;
  }
  struct stat st {};
  ASSERT_EQ(::stat(temp_folder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(TempNames, TmpIsOneFixedNameInTheProgramFolder) {
  rt::testing::TestFolder program("tmp-names");
  rt::set_program_dir(program.path());
  EXPECT_EQ(TMP("ARTIKLI", "DBF"), program.file("ARTIKLI.DBF"));
  EXPECT_EQ(TMP("ARTIKLI", "DBF"), TMP("ARTIKLI", "DBF"));
  rt::set_program_dir("");
}

}  // namespace
}  // namespace base
