// TIniFile through its class object, its messages, its typed members and its
// exported wrappers.
#include "settings/tini_file.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/folder_fixture.h"
#include "platform/ini/typed_ini.h"
#include "settings/settings_exports.h"

namespace settings {
namespace {

using rt::Args;
using rt::Value;
using rt::testing::TestFolder;

// Each test gets its own TestFolder. object() builds a TIniFile on a file there. send() expects a
// value holding a TIniFile, since as_tinifile gives nullptr otherwise.
class TIniFileTest : public ::testing::Test {
 protected:
  Value object(const std::string& name) { return new_tinifile(dir_.file(name)); }
  static Value send(const Value& object, std::string_view message, Args args) {
    return as_tinifile(object)->send(message, args);
  }
  TestFolder dir_;
};

TEST_F(TIniFileTest, ClassObjectIsDefinedOnceAndMakesObjects) {
  Value first = TINIFILE(Args());
  Value second = TINIFILE(Args());
  ASSERT_TRUE(first.is_object());
  EXPECT_EQ(first, second);  // the same object
  EXPECT_EQ(first.as_object()->class_name(), "TIniFile");

  auto& cls = dynamic_cast<TIniFileClass&>(*first.as_object());
  // Lower-case "new" reaches New because message names match in any case; the path needs no
  // existing file.
  Value o = cls.send("new", Args{Value("C:\\KASA\\KASA.INI")});
  ASSERT_NE(as_tinifile(o), nullptr);
  EXPECT_EQ(as_tinifile(o)->FileName(), "C:\\KASA\\KASA.INI");  // kept as given
  EXPECT_EQ(as_tinifile(o)->class_name(), "TIniFile");
  // The class object is not a TIniFile, and neither is a text, so both give nullptr.
  EXPECT_EQ(as_tinifile(first), nullptr);
  EXPECT_EQ(as_tinifile(Value("x")), nullptr);
}

// The edge cases of the class, one message after another on one file; the
// file's bytes are checked where a write happened.
TEST_F(TIniFileTest, MessagesInTurn) {
  // All steps share one object and one file, so each step sees what earlier steps wrote;
  // reordering them changes the expected results.
  Value o = object("KASA.INI");
  // Longer than the 256-byte read buffer, to show the cut to 255 bytes.
  const std::string v300(300, 'x');
  struct Step {
    const char* what;
    const char* message;
    Args args;
    Value result;      // NIL: the object itself
    const char* file;  // the file's bytes afterwards; nullptr: not checked
  } steps[] = {
      {"missing file, no default", "ReadString", {"A", "k"}, "", "<missing>"},
      {"missing file, default text", "ReadString", {"A", "k", "dflt"}, "dflt", nullptr},
      {"missing file, integer", "ReadInteger", {"A", "k"}, 0, nullptr},
      {"missing file, integer default", "ReadInteger", {"A", "k", 7}, 7, nullptr},
      {"missing file, logical", "ReadBool", {"A", "k"}, false, nullptr},
      {"delete on a missing file", "DeleteKey", {"A", "k"}, Value(), "<missing>"},
      {"erase on a missing file", "EraseSection", {"A"}, Value(), "<missing>"},
      {"write creates file and section",
       "WriteString",
       {"KASA_CFG", "cObjekat_Kase", "11"},
       true,
       "[KASA_CFG]\r\ncObjekat_Kase=11\r\n"},
      {"read back, names ignore case", "ReadString", {"kasa_cfg", "COBJEKAT_KASE"}, "11", nullptr},
      {"WriteBool true", "WriteBool", {"PRINTER_CFG", "b", true}, true, nullptr},
      {"WriteBool false", "WriteBool", {"PRINTER_CFG", "c", false}, true, nullptr},
      {"WriteInteger 25",
       "WriteInteger",
       {"PRINTER_CFG", "n", 25},
       true,
       "[KASA_CFG]\r\ncObjekat_Kase=11\r\n[PRINTER_CFG]\r\nb=1\r\nc=0\r\nn=25\r\n"},
      {"stored 1 reads true", "ReadBool", {"PRINTER_CFG", "b"}, true, nullptr},
      {"stored 0 reads false", "ReadBool", {"PRINTER_CFG", "c"}, false, nullptr},
      {"stored 25 reads true", "ReadBool", {"PRINTER_CFG", "n"}, true, nullptr},
      {"integer read", "ReadInteger", {"PRINTER_CFG", "n"}, 25, nullptr},
      {"WriteInteger negative", "WriteInteger", {"PRINTER_CFG", "n", -5}, true, nullptr},
      {"negative read", "ReadInteger", {"PRINTER_CFG", "n"}, -5, nullptr},
      {"value of 300 bytes", "WriteString", {"KASA_CFG", "long", v300}, true, nullptr},
      {"comes back as its first 255", "ReadString", {"KASA_CFG", "long"}, std::string(255, 'x'), nullptr},
      {"empty value", "WriteString", {"KASA_CFG", "empty", ""}, true, nullptr},
      {"empty value is present", "ReadString", {"KASA_CFG", "empty", "dflt"}, "", nullptr},
      {"DeleteKey", "DeleteKey", {"KASA_CFG", "empty"}, Value(), nullptr},
      {"deleted key gives the default", "ReadString", {"KASA_CFG", "empty", "dflt"}, "dflt", nullptr},
      {"DeleteKey of a missing key", "DeleteKey", {"KASA_CFG", "empty"}, Value(), nullptr},
      {"DeleteKey long",
       "DeleteKey",
       {"KASA_CFG", "long"},
       Value(),
       "[KASA_CFG]\r\ncObjekat_Kase=11\r\n[PRINTER_CFG]\r\nb=1\r\nc=0\r\nn=-5\r\n"},
      {"EraseSection", "EraseSection", {"printer_cfg"}, Value(), "[KASA_CFG]\r\ncObjekat_Kase=11\r\n"},
      {"EraseSection of a missing section",
       "EraseSection",
       {"PRINTER_CFG"},
       Value(),
       "[KASA_CFG]\r\ncObjekat_Kase=11\r\n"},
      {"unknown message", "Flush", {}, Value(), nullptr},
  };
  // Each step runs under its description in SCOPED_TRACE, so a failure names the step.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    Value got = send(o, s.message, s.args);
    // A NIL result means the object itself, except for Flush, an unknown message, whose NIL is
    // compared as it is.
    if (s.result.is_nil() && std::string_view(s.message) != "Flush") {
      EXPECT_EQ(got, o);
    } else {
      EXPECT_EQ(got, s.result);
    }
    if (s.file) {
      // As the first step shows, reading the absent file gives "<missing>".
      EXPECT_EQ(dir_.read("KASA.INI"), s.file);
    }
  }
}

TEST_F(TIniFileTest, ListsFillTheCallersArrayInPlace) {
  // Has a comment line before any section and blanks around name and value; the listings trim "
  // Size = 10 " to "Size=10".
  dir_.write("LIST.INI", "; viewer\r\n[Settings]\r\nFont=Courier New\r\n  Size = 10 \r\n[Window]\r\nx=1\r\n");
  Value o = object("list.ini");
  // Starts with a stale entry to show that each listing empties the list before filling it.
  Value list = Value::array({"stale"});
  EXPECT_EQ(send(o, "ReadSections", {list}), o);
  EXPECT_EQ(list.as_array(), (rt::ValueList{"Settings", "Window"}));
  // Section names match in any case: "settings" finds [Settings].
  EXPECT_EQ(send(o, "ReadSectionValues", {"settings", list}), o);
  EXPECT_EQ(list.as_array(), (rt::ValueList{"Font=Courier New", "Size=10"}));
  EXPECT_EQ(send(o, "ReadSection", {"SETTINGS", list}), o);
  EXPECT_EQ(list.as_array(), (rt::ValueList{"Font", "Size"}));
  // A missing section empties the list.
  EXPECT_EQ(send(o, "ReadSection", {"NOSUCH", list}), o);
  EXPECT_TRUE(list.as_array().empty());
  EXPECT_EQ(send(o, "ReadSection", {"Settings", "not an array"}), o);  // left alone

  // A missing file lists no sections, and the object is still returned.
  Value missing = object("NOSUCH.INI");
  list = Value::array({"stale"});
  EXPECT_EQ(send(missing, "ReadSections", {list}), missing);
  EXPECT_TRUE(list.as_array().empty());
}

TEST_F(TIniFileTest, TypedMembers) {
  Value v = object("KASA.INI");
  const TIniFile& ini = *as_tinifile(v);
  // Typed members skip send(): the strings go straight in and results come back as plain C++
  // values.
  EXPECT_TRUE(ini.WriteString("KASA_CFG", "cModRada", "trgovacki mod rada"));
  EXPECT_TRUE(ini.WriteInteger("KASA_CFG", "datum_rada_kase", 2));
  EXPECT_TRUE(ini.WriteBool("KASA_CFG", "flag", true));
  EXPECT_EQ(ini.ReadString("KASA_CFG", "cModRada"), "trgovacki mod rada");
  EXPECT_EQ(ini.ReadString("KASA_CFG", "missing"), "");
  EXPECT_EQ(ini.ReadString("KASA_CFG", "missing", "d"), "d");
  EXPECT_EQ(ini.ReadInteger("KASA_CFG", "datum_rada_kase"), 2);
  EXPECT_EQ(ini.ReadInteger("KASA_CFG", "missing", 9), 9);
  EXPECT_TRUE(ini.ReadBool("KASA_CFG", "flag"));
  EXPECT_FALSE(ini.ReadBool("KASA_CFG", "missing"));
  rt::ValueList keys;
  ini.ReadSection("KASA_CFG", keys);
  // Keys come back in the order they were written.
  EXPECT_EQ(keys, (rt::ValueList{"cModRada", "datum_rada_kase", "flag"}));
  ini.EraseSection("KASA_CFG");
  // Erasing the only section leaves an empty file, not a missing one.
  EXPECT_EQ(dir_.read("KASA.INI"), "");
  // Written in quotes by a hand or another program: read without them.
  dir_.write("KASA.INI", "[KASA_CFG]\r\ncModRada=\"trgovacki mod rada\"\r\nn='7'\r\n");
  // Quotes around a value, double or single, are dropped on reading, for text and integer reads
  // alike.
  EXPECT_EQ(ini.ReadString("KASA_CFG", "cModRada"), "trgovacki mod rada");
  EXPECT_EQ(ini.ReadInteger("KASA_CFG", "n"), 7);
}

TEST_F(TIniFileTest, TwoObjectsOnOneFileSeeEachOthersWrites) {
  // Two names differing only in case reach one file, which keeps the spelling it was created with.
  Value a = object("ComPort.ini");
  Value b = object("COMPORT.INI");
  EXPECT_TRUE(as_tinifile(a)->WriteString("FP", "cfp", "POST"));
  EXPECT_EQ(as_tinifile(b)->ReadString("fp", "cfp"), "POST");
  EXPECT_TRUE(as_tinifile(b)->WriteString("FP", "cfp", "DP35"));
  EXPECT_EQ(as_tinifile(a)->ReadString("FP", "cfp"), "DP35");
  EXPECT_EQ(dir_.listing(), "ComPort.ini");
}

TEST_F(TIniFileTest, RefusedWriteReturnsFalseAndTheObjectStaysUsable) {
  // The folder nosuch does not exist, so every write is refused.
  Value o = new_tinifile(dir_.file("nosuch/KASA.INI"));
  EXPECT_EQ(send(o, "WriteString", {"A", "k", "v"}), Value(false));
  EXPECT_EQ(send(o, "WriteInteger", {"A", "k", 1}), Value(false));
  EXPECT_EQ(send(o, "WriteBool", {"A", "k", true}), Value(false));
  // DeleteKey has no result to report, so a refused deletion still returns the object.
  EXPECT_EQ(send(o, "DeleteKey", {"A", "k"}), o);
  // Reads on the unreachable file give the default.
  EXPECT_EQ(send(o, "ReadString", {"A", "k", "d"}), Value("d"));
  // Names that would break the file's lines are not written.
  Value good = object("KASA.INI");
  // A section name holding a line break would start a new section in the file, so the write is
  // refused.
  EXPECT_EQ(send(good, "WriteString", {"A]\r\n[B", "k", "v"}), Value(false));
  // A key holding "=" would split the line differently on reading, so the write is refused.
  EXPECT_EQ(send(good, "WriteString", {"A", "k=x", "v"}), Value(false));
  // A text where WriteInteger needs a number fails before the platform is called.
  EXPECT_EQ(send(good, "WriteInteger", {"A", "k", "not a number"}), Value(false));
  // None of the three refused writes created the file.
  EXPECT_EQ(dir_.read("KASA.INI"), "<missing>");
  // A value is cut at its first line break.
  EXPECT_EQ(send(good, "WriteString", {"A", "k", "v\r\n[B]\r\nx=1"}), Value(true));
  // Only "v" reached the file; everything after the line break was dropped.
  EXPECT_EQ(dir_.read("KASA.INI"), "[A]\r\nk=v\r\n");
}

TEST_F(TIniFileTest, TypedIniWriteOfTrueReadsAsNonZeroInteger) {
  std::string file = dir_.file("KASA.INI");
  Value o = object("KASA.INI");
  // The typed writer's logical true must read as a nonzero integer and as ReadBool true, whatever
  // text it stores.
  ASSERT_TRUE(ini::INI_WRITE("L", "PRINTER_CFG", "FISKALNI_PRINTER_DIALOG", Value(true), file));
  EXPECT_NE(send(o, "ReadInteger", {"PRINTER_CFG", "FISKALNI_PRINTER_DIALOG"}), Value(0));
  EXPECT_EQ(send(o, "ReadBool", {"PRINTER_CFG", "FISKALNI_PRINTER_DIALOG"}), Value(true));
  ASSERT_TRUE(ini::INI_WRITE("L", "PRINTER_CFG", "FISKALNI_PRINTER_DIALOG", Value(false), file));
  // Its false reads as 0.
  EXPECT_EQ(send(o, "ReadInteger", {"PRINTER_CFG", "FISKALNI_PRINTER_DIALOG"}), Value(0));
  // And the other way: what the class writes, the typed read takes.
  EXPECT_TRUE(as_tinifile(o)->WriteBool("PRINTER_CFG", "ZABRANI_BRISANJE", true));
  EXPECT_TRUE(as_tinifile(o)->WriteInteger("DOKUMENTA", "dok_podesi", 1));
  // INI_READ with "L" and "N" takes the "1" that WriteBool and WriteInteger store.
  EXPECT_EQ(ini::INI_READ("L", "PRINTER_CFG", "ZABRANI_BRISANJE", file), Value(true));
  EXPECT_EQ(ini::INI_READ("N", "DOKUMENTA", "dok_podesi", file), Value(1));
}

TEST_F(TIniFileTest, ExportedWrappers) {
  std::string file = dir_.file("KASA.INI");
  // Looks the wrapper up by name in settings_exports(), so a missing export fails the test instead
  // of crashing.
  auto call = [](const char* name, Args args) {
    for (const rt::ExportEntry& e : settings_exports())
      if (std::string_view(e.name) == name) return e.fn(args);
    ADD_FAILURE() << name << " is not exported";
    return Value();
  };
  EXPECT_EQ(call("WRITEPRIVATEPROFILESTRINGA", {"A", "k", "value", file}), Value(1));
  EXPECT_EQ(call("WRITEPRIVATEPROFILESTRINGA", {"A", "n", "42", file}), Value(1));
  // A key holding "=" is refused, giving 0.
  EXPECT_EQ(call("WRITEPRIVATEPROFILESTRINGA", {"A", "k=", "v", file}), Value(0));
  // The count excludes the terminating zero: "value" gives 5.
  EXPECT_EQ(call("GETPRIVATEPROFILESTRINGA", {"A", "k", "", std::string(256, ' '), 256, file}), Value(5));
  // Size 3 leaves room for two bytes and the zero, so the count is 2.
  EXPECT_EQ(call("GETPRIVATEPROFILESTRINGA", {"A", "k", "", std::string(256, ' '), 3, file}), Value(2));
  // A missing key copies the default: "dflt" gives 4.
  EXPECT_EQ(call("GETPRIVATEPROFILESTRINGA", {"A", "x", "dflt", std::string(10, ' '), 10, file}), Value(4));
  // The size never reaches beyond the buffer passed.
  EXPECT_EQ(call("GETPRIVATEPROFILESTRINGA", {"A", "k", "", "  ", 1000000000, file}), Value(1));
  // The stored "42" reads as 42; a missing key gives the default 7.
  EXPECT_EQ(call("GETPRIVATEPROFILEINTA", {"A", "n", 0, file}), Value(42));
  EXPECT_EQ(call("GETPRIVATEPROFILEINTA", {"A", "x", 7, file}), Value(7));
  // One section, "A": its name and zero byte make 2, and the final zero is not counted.
  EXPECT_EQ(call("GETPRIVATEPROFILESECTIONNAMESA", {std::string(100, ' '), 100, file}), Value(2));
  // The key lines "k=value" (7 bytes) and "n=42" (4 bytes), each with its zero byte, give 8 + 5 =
  // 13.
  EXPECT_EQ(call("GETPRIVATEPROFILESECTIONA", {"A", std::string(100, ' '), 100, file}), Value(13));
  // A null value (NIL, or the number 0) deletes; a null key erases the section.
  EXPECT_EQ(call("WRITEPRIVATEPROFILESTRINGA", {"A", "k", 0, file}), Value(1));
  EXPECT_EQ(dir_.read("KASA.INI"), "[A]\r\nn=42\r\n");
  // A NIL key with a NIL value erases the whole section, leaving an empty file.
  EXPECT_EQ(call("WRITEPRIVATEPROFILESTRINGA", {"A", Value(), Value(), file}), Value(1));
  EXPECT_EQ(dir_.read("KASA.INI"), "");
  // TINIFILE is itself exported and gives the same class object as a direct call.
  EXPECT_EQ(call("TINIFILE", {}), TINIFILE(Args()));
}

}  // namespace
}  // namespace settings
