// Typed INI_READ / INI_WRITE: stored forms and round trips.
#include "platform/ini/typed_ini.h"

#include <gtest/gtest.h>

#include "platform/ini/ini_file.h"
#include "runtime/folder_fixture.h"

namespace ini {
namespace {

using rt::testing::TestFolder;

// The type's empty value is checked first with no file at all, then with a file that lacks the key
// (A/x) or the section (B).
TEST(TypedIni, MissingFileSectionOrKeyGivesTheTypesEmptyValue) {
  TestFolder dir;
  std::string file = dir.file("KASA.INI");
  EXPECT_EQ(INI_READ("C", "A", "x", file), rt::Value(""));
  EXPECT_EQ(INI_READ("N", "A", "x", file), rt::Value(0));
  EXPECT_EQ(INI_READ("L", "A", "x", file), rt::Value(false));
  dir.write("KASA.INI", "[A]\r\ny=1\r\n");
  EXPECT_EQ(INI_READ("C", "A", "x", file), rt::Value(""));
  EXPECT_EQ(INI_READ("N", "B", "y", file), rt::Value(0));
  EXPECT_EQ(INI_READ("L", "A", "x", file), rt::Value(false));
  EXPECT_EQ(dir.read("KASA.INI"), "[A]\r\ny=1\r\n");  // a read never writes
}

// All cases write the same key, each overwriting the last; for each, the raw stored text is
// checked, then a read with the same letter must give back an equal value. So 12.5, stored as
// "12.50", returns as the number 12.5, and the lower-case "l" works like "L".
TEST(TypedIni, RoundTripsAndStoredForms) {
  TestFolder dir;
  std::string file = dir.file("ComPort.INI");
  struct Case {
    const char* type;
    rt::Value value;
    const char* stored;
  } cases[] = {
      {"C", rt::Value("POST"), "POST"},
      {"C", rt::Value("C:\\VALMERIX\\FIRME\\FIRMA-01\\2001"), "C:\\VALMERIX\\FIRME\\FIRMA-01\\2001"},
      {"C", rt::Value(""), ""},
      {"C",
       rt::Value("\x8A"
                 "ECER"),
       "\x8A"
       "ECER"},
      {"N", rt::Value(19200), "19200"},
      {"N", rt::Value(-3), "-3"},
      {"N", rt::Value(0), "0"},
      {"N", rt::Value(12.5), "12.50"},
      {"L", rt::Value(true), "1"},
      {"L", rt::Value(false), "0"},
      {"l", rt::Value(true), "1"},
  };
  // The trace labels any failure with the case's letter and its stored text.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.stored);
    ASSERT_TRUE(INI_WRITE(c.type, "POST", "key", c.value, file));
    EXPECT_EQ(read_value(file, "POST", "key"), c.stored);
    EXPECT_EQ(INI_READ(c.type, "POST", "key", file), c.value);
  }
}

// A read_int with default 7 giving 0 shows that "0" is present in the file rather than missing.
TEST(TypedIni, LogicalTrueReadsAsNonZeroInteger) {
  TestFolder dir;
  std::string file = dir.file("KASA.INI");
  ASSERT_TRUE(INI_WRITE("L", "PRINTER_CFG", "FISKALNI_PRINTER_DIALOG", rt::Value(true), file));
  EXPECT_NE(read_int(file, "PRINTER_CFG", "FISKALNI_PRINTER_DIALOG", 0), 0);
  ASSERT_TRUE(INI_WRITE("L", "PRINTER_CFG", "FISKALNI_PRINTER_DIALOG", rt::Value(false), file));
  EXPECT_EQ(read_int(file, "PRINTER_CFG", "FISKALNI_PRINTER_DIALOG", 7), 0);
}

// "g= 3 " reads as true, 3 and "3", so the value is trimmed before it is converted. "d=-1" counts
// as true; "e=" and "f=T" count as false, since their leading whole number is 0.
TEST(TypedIni, LogicalReadTakesAnyNonZeroWholeNumberAsTrue) {
  TestFolder dir;
  std::string file = dir.file("ComPort.INI");
  dir.write("ComPort.INI", "[POST]\r\na=1\r\nb=2\r\nc=0\r\nd=-1\r\ne=\r\nf=T\r\ng= 3 \r\n");
  struct Case {
    const char* key;
    bool expected;
  } cases[] = {{"a", true},  {"b", true},  {"c", false}, {"d", true},
               {"e", false}, {"f", false}, {"g", true},  {"missing", false}};
  for (const Case& c : cases) EXPECT_EQ(INI_READ("L", "POST", c.key, file), rt::Value(c.expected)) << c.key;
  EXPECT_EQ(INI_READ("N", "POST", "g", file), rt::Value(3));
  EXPECT_EQ(INI_READ("C", "POST", "g", file), rt::Value("3"));
}

// A key with '=' and an array are both refused, and the empty listing shows that no file was made.
// A value holding CR LF is then stored cut at its first line break, so "[X]" cannot start a
// section and the read gives "a".
TEST(TypedIni, WriteRefusals) {
  TestFolder dir;
  std::string file = dir.file("KASA.INI");
  EXPECT_FALSE(INI_WRITE("C", "FAKTURA", "a=b", rt::Value("x"), file));
  EXPECT_FALSE(INI_WRITE("C", "FAKTURA", "key", rt::Value::array({1}), file));
  EXPECT_EQ(dir.listing(), "");
  ASSERT_TRUE(INI_WRITE("C", "FAKTURA", "key", rt::Value("a\r\n[X]\r\nb=c"), file));
  EXPECT_EQ(INI_READ("C", "FAKTURA", "key", file), rt::Value("a"));
}

}  // namespace
}  // namespace ini
