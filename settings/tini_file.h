// TIniFile: one INI file read and written key by key as text, whole number or
// logical; sections, keys and key lines listed; keys and sections deleted.
//
// An object holds nothing but its file name (`FileName`, set once by `init`,
// never checked or completed with a folder). Every operation goes straight to
// the private-profile operations (platform/ini/private_profile.h), so each
// read sees the file as it is on disk and each write is on disk when it
// returns; two objects on one file see each other's writes at once.
//
// Fixed buffers, as the class has always used them: `ReadString` reads into
// 256 bytes (a value comes back as at most its first 255 bytes); the three
// listings read into 16383 bytes.
// Stored forms: a logical as "1" or "0", read back as true for any whole
// number other than 0; a number written by `WriteInteger` as its STR() text
// without leading blanks.
// Nothing is reported: a missing file, section or key reads as the default; a
// refused write makes the Write* operations return false.
//
// Objects are rt::Object handles inside rt::Value. `TINIFILE()` returns the
// class object, defined once per process; `New` on it makes an object.
// Callers that hold a Value send messages by name through send(); C++ callers
// may call the typed members directly.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/value.h"

namespace settings {

class TIniFile : public rt::Object, public std::enable_shared_from_this<TIniFile> {
 public:
  std::string class_name() const override { return "TIniFile"; }

  // The slots, in their order.
  void init(std::string path);
  const std::string& FileName() const { return file_name_; }
  // The three listings empty the list and fill it in file order.
  void ReadSections(rt::ValueList& list) const;
  void ReadSection(std::string_view section, rt::ValueList& list) const;
  void ReadSectionValues(std::string_view section, rt::ValueList& list) const;
  // Without a default a missing key gives "", 0 and false.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::optional<std::string_view> fallback = std::nullopt) const;
  int32_t ReadInteger(std::string_view section, std::string_view key,
                      std::optional<int32_t> fallback = std::nullopt) const;
  bool ReadBool(std::string_view section, std::string_view key, std::optional<int32_t> fallback = std::nullopt) const;
  [[nodiscard]] bool WriteString(std::string_view section, std::string_view key, std::string_view value) const;
  [[nodiscard]] bool WriteInteger(std::string_view section, std::string_view key, double value) const;
  [[nodiscard]] bool WriteBool(std::string_view section, std::string_view key, bool value) const;
  void DeleteKey(std::string_view section, std::string_view key) const;
  void EraseSection(std::string_view section) const;

  // A message by its slot name (any case) with the arguments as a caller
  // passed them, unchecked: a missing or non-text section or key goes to the
  // platform as a null value, a list argument that is no array is left alone.
  // Results as the slots give them; init, the listings, DeleteKey and
  // EraseSection give the object itself; an unknown message gives NIL.
  rt::Value send(std::string_view message, const rt::Args& args) override;
  bool answers(std::string_view message) const override;
  // `FileName`, the one instance variable.
  rt::Value member(std::string_view name) const override;
  bool has_member(std::string_view name) const override;

 private:
  std::string file_name_;
};

// The class object.
class TIniFileClass : public rt::Object, public std::enable_shared_from_this<TIniFileClass> {
 public:
  std::string class_name() const override { return "TIniFile"; }
  // Runs once when the class is defined; does no work.
  rt::Value INITCLASS();
  // A new object whose `init` received path.
  rt::Value New(std::string path) const;
  // "New" (any case) with the path as its argument; NIL for other messages.
  rt::Value send(std::string_view message, const rt::Args& args) override;
  bool answers(std::string_view message) const override;
};

// TINIFILE(): the class registered under "TIniFile", defined and registered on
// the first call; every call returns the same class object.
rt::Value TINIFILE(const rt::Args& args);

// TINIFILE():New(path), for C++ callers.
rt::Value new_tinifile(std::string path);
// The object in v; nullptr when v holds no TIniFile object.
TIniFile* as_tinifile(const rt::Value& v);

// The exported wrappers over the five private-profile operations: the
// arguments of the operation of the same name in the same order, the result as
// a number. A text argument that is missing, NIL or the number 0 is a null
// value; a text is taken up to its first zero byte. The buffer argument is a
// text of at least `size` bytes, passed by reference (@buffer): the platform
// overwrites it in place (never beyond its length). Passed by value, the
// caller sees only the returned count.
rt::Value GETPRIVATEPROFILESECTIONNAMESA(const rt::Args& args);  // buffer, size, file
rt::Value GETPRIVATEPROFILESECTIONA(const rt::Args& args);       // section, buffer, size, file
rt::Value GETPRIVATEPROFILESTRINGA(const rt::Args& args);        // section, key, default, buffer, size, file
rt::Value GETPRIVATEPROFILEINTA(const rt::Args& args);           // section, key, default, file
rt::Value WRITEPRIVATEPROFILESTRINGA(const rt::Args& args);      // section, key, value, file

}  // namespace settings
