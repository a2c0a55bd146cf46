#include "platform/ini/ini_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>

#include "platform/ini/ini_edit.h"
#include "platform/ini/ini_parse.h"
#include "runtime/folders.h"

namespace ini {

namespace {

// The file's text; empty when it is missing or cannot be read.
std::string load(const std::string& path) {
  std::string text;
  if (!rt::read_file(path, text)) text.clear();
  return text;
}

std::string describe(const std::string& path, const std::string& cause) { return path + ": " + cause; }

// Reads the file for a change. ok with `exists` false for a missing file; an
// error for a file that is there but cannot be read or written.
Status load_for_write(const std::string& path, std::string& text, bool& exists) {
  struct stat st;
  exists = ::stat(path.c_str(), &st) == 0;
  text.clear();
  if (!exists) {
    if (errno == ENOENT) return Status::ok_status();
    return Status::io_error(describe(path, std::strerror(errno)));
  }
  if (!S_ISREG(st.st_mode)) return Status::io_error(describe(path, "not a regular file"));
  // A file without write permission is read-only, for root too.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0)
    return Status::io_error(describe(path, "the file is read-only"));
  if (!rt::read_file(path, text)) return Status::io_error(describe(path, std::strerror(errno)));
  return Status::ok_status();
}

using Edit = std::function<std::optional<std::string>(std::string_view)>;

// Applies the edit to the file's text and writes the result in one piece.
// A missing file is edited only when create is true.
Status change(std::string_view file, bool create, const Edit& edit) {
  std::string path = rt::resolve_path(file);
  std::string text;
  bool exists = false;
  Status s = load_for_write(path, text, exists);
  if (!s.ok()) return s;
  if (!exists && !create) return Status::ok_status();
  std::optional<std::string> changed = edit(text);
  if (!changed) return Status::ok_status();
  if (!rt::write_file_atomic(path, *changed))
    return Status::io_error(describe(path, std::strerror(errno)));
  return Status::ok_status();
}

}  // namespace

std::optional<std::string> read_value(std::string_view file, std::string_view section,
                                      std::string_view key) {
  std::string text = load(rt::resolve_path(file));
  std::optional<std::string_view> value = find_value(parse(text), section, key);
  if (!value) return std::nullopt;
  return std::string(*value);
}

int32_t read_int(std::string_view file, std::string_view section, std::string_view key,
                 int32_t fallback) {
  std::optional<std::string> value = read_value(file, section, key);
  if (!value || value->empty()) return fallback;
  return leading_int(*value);
}

std::vector<std::string> read_section_names(std::string_view file) {
  std::string text = load(rt::resolve_path(file));
  return section_names(parse(text));
}

std::vector<std::string> read_key_names(std::string_view file, std::string_view section) {
  std::string text = load(rt::resolve_path(file));
  return key_names(parse(text), section);
}

std::vector<std::string> read_key_lines(std::string_view file, std::string_view section) {
  std::string text = load(rt::resolve_path(file));
  return key_lines(parse(text), section);
}

Status write_value(std::string_view file, std::string_view section, std::string_view key,
                   std::string_view value) {
  if (!writable_section_name(section))
    return Status::invalid(std::string(file) + ": section name not allowed: " + std::string(section));
  if (!writable_key_name(key))
    return Status::invalid(std::string(file) + ": key name not allowed: " + std::string(key));
  value = writable_value(value);
  return change(file, true, [&](std::string_view text) { return set_value(text, section, key, value); });
}

Status delete_key(std::string_view file, std::string_view section, std::string_view key) {
  return change(file, false, [&](std::string_view text) { return remove_key(text, section, key); });
}

Status erase_section(std::string_view file, std::string_view section) {
  return change(file, false, [&](std::string_view text) { return remove_section(text, section); });
}

}  // namespace ini
