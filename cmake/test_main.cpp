// The main of every test executable: points the tests at the build's
// programs and libraries and at the source tree (fixtures), unless the
// environment already does, then runs them.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  ::setenv("KASA_BIN", KASA_TEST_BIN_DIR, 0);
  ::setenv("KASA_LIB", KASA_TEST_LIB_DIR, 0);
  ::setenv("KASA_SOURCE", KASA_TEST_SOURCE_DIR, 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
