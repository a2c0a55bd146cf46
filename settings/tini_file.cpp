/*
 * Implements TIniFile on the private-profile operations of platform/ini. The typed members and
 * send() both reduce their arguments to optional texts (cut at the first zero byte) or 32-bit
 * integers. They pass these, with the object's file name, to the shared helpers read_string,
 * read_integer, read_list and write_string, so both paths give the same results. An object's only
 * state is the file name set by init. The class object is made on the first TINIFILE() call and
 * held in a mutex-guarded static registry, and New on it makes objects. The exported wrappers call
 * the platform operations directly and write the filled buffer back into the caller's argument.
 */
#include "settings/tini_file.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/ini/private_profile.h"
#include "runtime/ascii_case.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"

namespace settings {

namespace {

using ini::OptText;

// 256 bytes hold a 255-byte value plus its terminating zero byte, so a 300-byte value reads back
// as its first 255 bytes.
constexpr uint32_t kStringBuffer = 256;
// Shared by ReadSections and both section listings; the exported wrappers use the size their
// caller passes instead.
constexpr uint32_t kListBuffer = 16383;

// The platform takes zero-terminated texts: a text ends at its first zero byte.
std::string_view c_text(std::string_view s) { return s.substr(0, s.find('\0')); }

// A text argument as the platform sees it: missing, NIL, 0 or any other
// non-text is the null value.
OptText text_arg(const rt::Args& args, size_t i) {
  const rt::Value& v = args[i];
  // Type alone decides: the number 0 becomes null, while the text "0" or "" passes through as
  // text.
  if (!v.is_text()) return std::nullopt;
  // Cut at the first zero byte, so "ab\0cd" reaches the platform as "ab".
  return c_text(v.as_text());
}

// A number argument as a 32-bit integer: missing or NIL is 0, a logical 1 or 0.
int32_t int_arg(const rt::Args& args, size_t i) {
  const rt::Value& v = args[i];
  // Checked before the number test, so true gives 1 and false gives 0 instead of falling into the
  // non-number case.
  if (v.is_logical()) return v.as_logical() ? 1 : 0;
  // NaN and the infinities give 0, as do texts and arrays.
  if (!v.is_number() || !std::isfinite(v.as_number())) return 0;
  double n = std::trunc(v.as_number());
  // Truncated toward zero, then clamped to the 32-bit range: 3.9 gives 3, -3.9 gives -3, 5e9 gives
  // 2147483647.
  return static_cast<int32_t>(std::clamp(n, -2147483648.0, 2147483647.0));
}

// The list split shared by the three listings: the buffer holds entries each
// ended by a zero byte; a zero byte where an entry would start ends the list,
// and blanks behind the list are no entry.
void split_list(std::string_view buffer, rt::ValueList& list) {
  list.clear();
  // Trace: "A\0B\0\0" followed by blanks gives A and B, then stops at the zero where a third entry
  // would begin.
  while (!buffer.empty() && buffer.front() != '\0') {
    size_t zero = buffer.find('\0');
    // The rest has no ending zero byte (such as the prefilled blanks) and is not listed.
    if (zero == std::string_view::npos) break;
    list.emplace_back(std::string(buffer.substr(0, zero)));
    buffer.remove_prefix(zero + 1);
  }
}

// The slots on platform-level arguments (a null value where the caller left
// one out), shared by the typed members and send().
std::string read_string(OptText section, OptText key, OptText fallback, const std::string& file) {
  // Prefilled with blanks so that the end of what the platform wrote can be found afterwards; a
  // zero byte is never a blank.
  std::string buffer(kStringBuffer, ' ');
  ini::GetPrivateProfileStringA(section, key, fallback, buffer, kStringBuffer, file);
  // The text before the terminating zero byte: the buffer without its trailing
  // blanks, less one byte.
  size_t used = buffer.find_last_not_of(' ');
  // Nothing was written at all, not even the zero byte.
  if (used == std::string::npos) return std::string();
  // Worked: the value "11" leaves "11\0" then blanks. The last non-blank is the zero at index 2,
  // so the result is "11". An empty value leaves the zero at index 0 and gives "". Blanks at the
  // end of a value survive because they sit before the zero.
  return buffer.substr(0, used);
}

int32_t read_integer(OptText section, OptText key, int32_t fallback, const std::string& file) {
  // The integer read needs a section and a key; without them it gives the default.
  if (!section || !key) return fallback;
  // With both names present the platform reads the key; a missing file or key gives fallback.
  return ini::GetPrivateProfileIntA(*section, *key, fallback, file);
}

void read_list(OptText section, bool values, rt::ValueList& list, const std::string& file) {
  // Prefilled with blanks like read_string's buffer, so a listing the platform leaves unfilled
  // splits to an empty list.
  std::string buffer(kListBuffer, ' ');
  // Key names come from the string read with a null key. Key lines need a section; with a null
  // section no call is made and the blank buffer gives an empty list.
  if (!values)
    ini::GetPrivateProfileStringA(section, std::nullopt, "", buffer, kListBuffer, file);
  else if (section)
    ini::GetPrivateProfileSectionA(*section, buffer, kListBuffer, file);
  split_list(buffer, list);
}

bool write_string(OptText section, OptText key, OptText value, const std::string& file) {
  // A null value deletes the key, and a null key with a null value erases the section; DeleteKey
  // and EraseSection rely on this. The result is whether the platform accepted the write.
  return ini::WritePrivateProfileStringA(section, key, value, file);
}

// WriteInteger's text: STR() of the number without its leading blanks.
std::string integer_text(double value) { return rt::ltrim(rt::str(value)); }

}  // namespace

// Replaces the name as given, with no folder added and no check that the file exists; nothing is
// opened here.
void TIniFile::init(std::string path) { file_name_ = std::move(path); }

void TIniFile::ReadSections(rt::ValueList& list) const {
  std::string buffer(kListBuffer, ' ');
  // A missing file gives an empty list.
  ini::GetPrivateProfileSectionNamesA(buffer, kListBuffer, file_name_);
  split_list(buffer, list);
}

void TIniFile::ReadSection(std::string_view section, rt::ValueList& list) const {
  // false selects key names. A typed section is never null, so unlike send() this always reaches
  // the platform.
  read_list(c_text(section), false, list, file_name_);
}

void TIniFile::ReadSectionValues(std::string_view section, rt::ValueList& list) const {
  read_list(c_text(section), true, list, file_name_);
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::optional<std::string_view> fallback) const {
  // A given fallback is cut at its zero byte; with none, null goes to the platform and a missing
  // key reads as "".
  OptText def = fallback ? OptText(c_text(*fallback)) : std::nullopt;
  return read_string(c_text(section), c_text(key), def, file_name_);
}

int32_t TIniFile::ReadInteger(std::string_view section, std::string_view key, std::optional<int32_t> fallback) const {
  // No fallback means 0; the typed names are never null, so the platform is always asked.
  return read_integer(c_text(section), c_text(key), fallback.value_or(0), file_name_);
}

bool TIniFile::ReadBool(std::string_view section, std::string_view key, std::optional<int32_t> fallback) const {
  // Any nonzero integer counts as true: a stored 25 reads true, a stored 0 reads false.
  return ReadInteger(section, key, fallback) != 0;
}

bool TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) const {
  return write_string(c_text(section), c_text(key), c_text(value), file_name_);
}

bool TIniFile::WriteInteger(std::string_view section, std::string_view key, double value) const {
  // The number becomes text first, so 25 is stored as "25" and -5 as "-5".
  return WriteString(section, key, integer_text(value));
}

bool TIniFile::WriteBool(std::string_view section, std::string_view key, bool value) const {
  // Stored as "1" or "0", which ReadInteger, ReadBool and the typed INI_READ with "L" all read
  // back.
  return WriteString(section, key, value ? "1" : "0");
}

void TIniFile::DeleteKey(std::string_view section, std::string_view key) const {
  // The write's result is dropped; deleting a missing key, or deleting from a missing file, leaves
  // things as they were.
  write_string(c_text(section), c_text(key), std::nullopt, file_name_);
}

void TIniFile::EraseSection(std::string_view section) const {
  write_string(c_text(section), std::nullopt, std::nullopt, file_name_);
}

namespace {

// Message and member names match in any case, so "new" and "NEW" both reach New.
bool is(std::string_view message, std::string_view name) { return rt::equal_ignoring_case(message, name); }

}  // namespace

rt::Value TIniFile::send(std::string_view message, const rt::Args& args) {
  // shared_from_this needs the object to be owned by a shared_ptr, which New arranges with
  // make_shared; on an object not so owned it throws std::bad_weak_ptr.
  rt::Value self(std::static_pointer_cast<rt::Object>(shared_from_this()));
  const std::string& file = file_name_;
  if (is(message, "init")) {
    // A non-text path gives an empty file name rather than failing.
    init(args[0].text_or(""));
    return self;
  }
  if (is(message, "ReadSections")) {
    // Only an array is filled, in place, so the caller's own array sees the list; anything else is
    // left as it was and the object is still returned.
    if (args[0].is_array()) ReadSections(args[0].as_array());
    return self;
  }
  if (is(message, "ReadSection") || is(message, "ReadSectionValues")) {
    // The section is argument 0 and the list is argument 1; the message name alone picks key names
    // or key lines.
    if (args[1].is_array()) read_list(text_arg(args, 0), is(message, "ReadSectionValues"), args[1].as_array(), file);
    return self;
  }
  if (is(message, "ReadString"))
    return rt::Value(read_string(text_arg(args, 0), text_arg(args, 1), text_arg(args, 2), file));
  // The default goes through int_arg: missing or NIL gives 0, and a logical gives 1 or 0.
  if (is(message, "ReadInteger"))
    return rt::Value(read_integer(text_arg(args, 0), text_arg(args, 1), int_arg(args, 2), file));
  if (is(message, "ReadBool"))
    return rt::Value(read_integer(text_arg(args, 0), text_arg(args, 1), int_arg(args, 2), file) != 0);
  if (is(message, "WriteString"))
    return rt::Value(write_string(text_arg(args, 0), text_arg(args, 1), text_arg(args, 2), file));
  if (is(message, "WriteInteger")) {
    // STR() of a value that is no number fails before anything is written.
    if (!args[2].is_number()) return rt::Value(false);
    return rt::Value(write_string(text_arg(args, 0), text_arg(args, 1), integer_text(args[2].as_number()), file));
  }
  if (is(message, "WriteBool")) {
    // Only a logical true writes "1"; a number 1, a text or NIL writes "0".
    bool on = args[2].is_logical() && args[2].as_logical();
    return rt::Value(write_string(text_arg(args, 0), text_arg(args, 1), on ? "1" : "0", file));
  }
  if (is(message, "DeleteKey")) {
    // Returns the object whether or not the platform accepted the deletion.
    write_string(text_arg(args, 0), text_arg(args, 1), std::nullopt, file);
    return self;
  }
  if (is(message, "EraseSection")) {
    write_string(text_arg(args, 0), std::nullopt, std::nullopt, file);
    return self;
  }
  // Unknown messages give NIL and touch no file.
  return rt::Value();
}

bool TIniFile::answers(std::string_view message) const {
  // Must name exactly the messages send() handles, compared in any case.
  static const char* const kSlots[] = {"init",         "ReadSections", "ReadSection", "ReadSectionValues",
                                       "ReadString",   "ReadInteger",  "ReadBool",    "WriteString",
                                       "WriteInteger", "WriteBool",    "DeleteKey",   "EraseSection"};
  for (const char* slot : kSlots)
    if (is(message, slot)) return true;
  return false;
}

rt::Value TIniFile::member(std::string_view name) const {
  // FileName in any case gives the stored name; any other name gives NIL.
  return has_member(name) ? rt::Value(file_name_) : rt::Value();
}

bool TIniFile::has_member(std::string_view name) const { return is(name, "FileName"); }

bool TIniFileClass::answers(std::string_view message) const { return is(message, "New"); }

// Only returns the class object itself; TINIFILE ignores the result.
rt::Value TIniFileClass::INITCLASS() { return rt::Value(std::static_pointer_cast<rt::Object>(shared_from_this())); }

rt::Value TIniFileClass::New(std::string path) const {
  // make_shared makes the object shared-owned, which send() needs for shared_from_this.
  auto object = std::make_shared<TIniFile>();
  object->init(std::move(path));
  return rt::Value(std::static_pointer_cast<rt::Object>(object));
}

rt::Value TIniFileClass::send(std::string_view message, const rt::Args& args) {
  // A missing or non-text path gives an object with an empty file name.
  if (is(message, "New")) return New(args[0].text_or(""));
  return rt::Value();
}

namespace {

// The process's class registry, for the one class this unit defines.
struct ClassRegistry {
  std::mutex mutex;
  // Null until the first TINIFILE() call, then kept for the life of the process.
  std::shared_ptr<TIniFileClass> tinifile;
};

ClassRegistry& registry() {
  static ClassRegistry r;
  return r;
}

}  // namespace

rt::Value TINIFILE(const rt::Args&) {
  ClassRegistry& r = registry();
  // The lock makes check-and-create one step, so concurrent first calls still make a single class
  // object.
  std::lock_guard<std::mutex> lock(r.mutex);
  if (!r.tinifile) {
    r.tinifile = std::make_shared<TIniFileClass>();
    r.tinifile->INITCLASS();
  }
  return rt::Value(std::static_pointer_cast<rt::Object>(r.tinifile));
}

rt::Value new_tinifile(std::string path) {
  rt::Value cls = TINIFILE(rt::Args());
  // TINIFILE() only ever holds a TIniFileClass, so the static_cast matches the object's type.
  return static_cast<TIniFileClass&>(*cls.as_object()).New(std::move(path));
}

TIniFile* as_tinifile(const rt::Value& v) {
  if (!v.is_object()) return nullptr;
  // dynamic_cast gives nullptr for the class object and for any other kind of object.
  return dynamic_cast<TIniFile*>(v.as_object().get());
}

// The exported wrappers.

namespace {

// The buffer argument and the size the platform may fill: never beyond the
// text the caller passed.
std::string buffer_arg(const rt::Args& args, size_t i) { return args[i].text_or(""); }

uint32_t size_arg(const rt::Args& args, size_t i, const std::string& buffer) {
  int32_t n = int_arg(args, i);
  // Zero or negative sizes, NIL and non-numbers give 0.
  if (n <= 0) return 0;
  // Clamped to the buffer's length: a 2-byte buffer with size 1000000000 gives 2, so the platform
  // never writes past the text.
  return static_cast<uint32_t>(std::min<size_t>(static_cast<size_t>(n), buffer.size()));
}

std::string file_arg(const rt::Args& args, size_t i) {
  OptText f = text_arg(args, i);
  // A missing or non-text file argument becomes an empty path.
  return f ? std::string(*f) : std::string();
}

}  // namespace

rt::Value GETPRIVATEPROFILESECTIONNAMESA(const rt::Args& args) {
  std::string buffer = buffer_arg(args, 0);
  uint32_t size = size_arg(args, 1, buffer);
  uint32_t n = ini::GetPrivateProfileSectionNamesA(buffer, size, file_arg(args, 2));
  // The filled buffer is written back into argument 0; only a caller passing it by reference sees
  // the change.
  args.set(0, rt::Value(std::move(buffer)));
  return rt::Value(static_cast<double>(n));
}

rt::Value GETPRIVATEPROFILESECTIONA(const rt::Args& args) {
  OptText section = text_arg(args, 0);
  std::string buffer = buffer_arg(args, 1);
  uint32_t size = size_arg(args, 2, buffer);
  // A null section returns 0 before any platform call, and the caller's buffer is not written
  // back.
  if (!section) return rt::Value(0);
  uint32_t n = ini::GetPrivateProfileSectionA(*section, buffer, size, file_arg(args, 3));
  args.set(1, rt::Value(std::move(buffer)));
  return rt::Value(static_cast<double>(n));
}

rt::Value GETPRIVATEPROFILESTRINGA(const rt::Args& args) {
  std::string buffer = buffer_arg(args, 3);
  uint32_t size = size_arg(args, 4, buffer);
  // Null section, key or default go to the platform unchanged.
  uint32_t n = ini::GetPrivateProfileStringA(text_arg(args, 0), text_arg(args, 1), text_arg(args, 2), buffer, size,
                                             file_arg(args, 5));
  args.set(3, rt::Value(std::move(buffer)));
  return rt::Value(static_cast<double>(n));
}

rt::Value GETPRIVATEPROFILEINTA(const rt::Args& args) {
  // Shares read_integer with ReadInteger, so a null section or key gives the default without
  // reading the file.
  return rt::Value(read_integer(text_arg(args, 0), text_arg(args, 1), int_arg(args, 2), file_arg(args, 3)));
}

rt::Value WRITEPRIVATEPROFILESTRINGA(const rt::Args& args) {
  bool ok = write_string(text_arg(args, 0), text_arg(args, 1), text_arg(args, 2), file_arg(args, 3));
  // The platform's bool becomes the number 1 or 0.
  return rt::Value(ok ? 1 : 0);
}

}  // namespace settings
