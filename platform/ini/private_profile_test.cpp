// The buffer contract of the five private-profile operations.
#include "platform/ini/private_profile.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/folder_fixture.h"

namespace ini {
namespace {

using namespace std::string_literals;
using rt::testing::TestFolder;

// Each test gets a fresh folder holding LIST.INI with CRLF line ends: [Kasa] with "A=1" and "b =
// two " (blanks around the name and the value), then [Druga] with "c=3".
class PrivateProfile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.write("LIST.INI", "[Kasa]\r\nA=1\r\nb = two \r\n[Druga]\r\nc=3\r\n");
    file_ = dir_.file("LIST.INI");
  }
  TestFolder dir_;
  std::string file_;
};

TEST_F(PrivateProfile, ListsAreZeroSeparatedAndEndWithTwoZeros) {
  std::string buffer(40, ' ');
  // The result counts "Kasa\0Druga\0" (11) but not the final extra zero; the buffer keeps its
  // length of 40 and nothing after the two zeros is touched.
  EXPECT_EQ(GetPrivateProfileSectionNamesA(buffer, 40, file_), 11u);
  EXPECT_EQ(buffer.substr(0, 12), "Kasa\0Druga\0\0"s);
  EXPECT_EQ(buffer.size(), 40u);
  EXPECT_EQ(buffer.substr(12), std::string(28, ' '));  // the rest as it was

  buffer.assign(40, ' ');
  // The section name matches whatever its case ("KASA" finds [Kasa]), and entries come back
  // trimmed: "A=1\0" (4) plus "b=two\0" (6) gives 10.
  EXPECT_EQ(GetPrivateProfileSectionA("KASA", buffer, 40, file_), 10u);
  EXPECT_EQ(buffer.substr(0, 11), "A=1\0b=two\0\0"s);

  buffer.assign(40, ' ');
  // With no key, the section's key names are listed instead: "A\0b\0" counts 4.
  EXPECT_EQ(GetPrivateProfileStringA("kasa", std::nullopt, "", buffer, 40, file_), 4u);
  EXPECT_EQ(buffer.substr(0, 5), "A\0b\0\0"s);

  buffer.assign(40, ' ');
  // With neither section nor key, the section names are listed, the same as
  // GetPrivateProfileSectionNamesA.
  EXPECT_EQ(GetPrivateProfileStringA(std::nullopt, std::nullopt, "", buffer, 40, file_), 11u);
  EXPECT_EQ(buffer.substr(0, 12), "Kasa\0Druga\0\0"s);
}

TEST_F(PrivateProfile, MissingListIsEmpty) {
  std::string buffer(10, ' ');
  // A missing section and a missing file both give 0 and a buffer that starts with its ending
  // zero.
  EXPECT_EQ(GetPrivateProfileSectionA("NOSUCH", buffer, 10, file_), 0u);
  EXPECT_EQ(buffer[0], '\0');
  buffer.assign(10, ' ');
  EXPECT_EQ(GetPrivateProfileSectionNamesA(buffer, 10, dir_.file("NOSUCH.INI")), 0u);
  EXPECT_EQ(buffer[0], '\0');
}

TEST_F(PrivateProfile, ListThatDoesNotFitIsCutAndEndedByTwoZeros) {
  std::string buffer(20, ' ');
  // Size 8 leaves room for 6 characters before the two zeros, so "b=two" is cut to "b=" and the
  // ninth byte keeps its blank.
  EXPECT_EQ(GetPrivateProfileSectionA("Kasa", buffer, 8, file_), 6u);
  EXPECT_EQ(buffer.substr(0, 9), "A=1\0b=\0\0 "s);
}

TEST_F(PrivateProfile, StringReadIsCutToSizeMinusOne) {
  std::string buffer(10, ' ');
  // Only the first size bytes are written: "two" and its zero, and the six blanks after them stay.
  EXPECT_EQ(GetPrivateProfileStringA("Kasa", "b", "", buffer, 10, file_), 3u);
  EXPECT_EQ(buffer, "two\0      "s);
  // Size 3 takes at most 2 characters plus the zero; size 0 takes none and returns 0.
  EXPECT_EQ(GetPrivateProfileStringA("Kasa", "b", "", buffer, 3, file_), 2u);
  EXPECT_EQ(buffer.substr(0, 3), "tw\0"s);
  EXPECT_EQ(GetPrivateProfileStringA("Kasa", "b", "", buffer, 0, file_), 0u);

  std::string small;  // shorter than size: lengthened, never overrun
  // The empty string is grown to size 5 with blanks, then the value and its zero go in front.
  EXPECT_EQ(GetPrivateProfileStringA("Kasa", "A", "", small, 5, file_), 1u);
  EXPECT_EQ(small, "1\0   "s);
}

TEST_F(PrivateProfile, DefaultForMissingKey) {
  std::string buffer(10, ' ');
  // The default is copied and counted like a found value; with no default, the result is the empty
  // text and 0.
  EXPECT_EQ(GetPrivateProfileStringA("Kasa", "x", "dflt", buffer, 10, file_), 4u);
  EXPECT_EQ(buffer.substr(0, 5), "dflt\0"s);
  EXPECT_EQ(GetPrivateProfileStringA("Kasa", "x", std::nullopt, buffer, 10, file_), 0u);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(GetPrivateProfileIntA("Kasa", "x", 42, file_), 42);
  EXPECT_EQ(GetPrivateProfileIntA("Kasa", "A", 42, file_), 1);
  // A key that is present but not a number gives 0, not the default.
  EXPECT_EQ(GetPrivateProfileIntA("Kasa", "b", 42, file_), 0);  // present, not a number
}

TEST_F(PrivateProfile, WriteSetsDeletesAndErases) {
  // Written pairs lose the blanks ("b=2"); a missing value deletes the key; a missing key and
  // value erase the whole section, [Druga] here.
  EXPECT_TRUE(WritePrivateProfileStringA("Kasa", "b", "2", file_));
  EXPECT_TRUE(WritePrivateProfileStringA("Kasa", "A", std::nullopt, file_));
  EXPECT_TRUE(WritePrivateProfileStringA("Druga", std::nullopt, std::nullopt, file_));
  EXPECT_EQ(dir_.read("LIST.INI"), "[Kasa]\r\nb=2\r\n");
  // A missing section and a key holding '=' are both refused.
  EXPECT_FALSE(WritePrivateProfileStringA(std::nullopt, "b", "2", file_));
  EXPECT_FALSE(WritePrivateProfileStringA("Kasa", "a=b", "2", file_));
}

}  // namespace
}  // namespace ini
