/*
 * Carries out the private-profile buffer contract over the reads and writes of ini_file.h. Texts
 * go through put_text and lists through put_list; both lengthen a short buffer with blanks and
 * then write only at its start. An absent section or key selects the listing or removal variant of
 * each call.
 */
#include "platform/ini/private_profile.h"

#include <algorithm>
#include <vector>

#include "platform/ini/ini_file.h"

namespace ini {

namespace {

void make_room(std::string& buffer, uint32_t size) {
  if (buffer.size() < size) buffer.resize(size, ' ');
}

uint32_t put_text(std::string_view text, std::string& buffer, uint32_t size) {
  if (size == 0) return 0;
  make_room(buffer, size);
  // Room is kept for the zero byte, so with size 5 the text "hello" becomes "hell" followed by a
  // zero, and 4 is returned.
  size_t n = std::min<size_t>(text.size(), size - 1);
  buffer.replace(0, n, text.substr(0, n));
  buffer[n] = '\0';
  return static_cast<uint32_t>(n);
}

uint32_t put_list(const std::vector<std::string>& entries, std::string& buffer, uint32_t size) {
  if (size == 0) return 0;
  make_room(buffer, size);
  std::string list;
  for (const std::string& e : entries) {
    list += e;
    list += '\0';
  }
  // The list fits when the entries, their zero bytes and the closing zero take at most size bytes.
  // For example, {"A","B"} becomes "A\0B\0\0", five bytes, and 4 is returned.
  if (list.size() + 1 <= size) {
    list += '\0';
    buffer.replace(0, list.size(), list);
    // The count leaves out the final zero byte, and for an empty list the one
    // that stands for it.
    return static_cast<uint32_t>(list.empty() ? 0 : list.size() - 1);
  }
  // A size of 1 leaves room for only one zero byte, which stands for an empty list.
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  // Cutting to size - 2 and adding two zeros fills exactly size bytes. The cut can fall inside an
  // entry, so the last entry may be partial.
  list.resize(size - 2);
  list += std::string(2, '\0');
  buffer.replace(0, list.size(), list);
  return size - 2;
}

}  // namespace

uint32_t GetPrivateProfileSectionNamesA(std::string& buffer, uint32_t size, std::string_view file) {
  return put_list(read_section_names(file), buffer, size);
}

uint32_t GetPrivateProfileSectionA(std::string_view section, std::string& buffer, uint32_t size,
                                   std::string_view file) {
  return put_list(read_key_lines(file, section), buffer, size);
}

uint32_t GetPrivateProfileStringA(OptText section, OptText key, OptText fallback, std::string& buffer, uint32_t size,
                                  std::string_view file) {
  if (!section) return put_list(read_section_names(file), buffer, size);
  if (!key) return put_list(read_key_names(file, *section), buffer, size);
  std::optional<std::string> value = read_value(file, *section, *key);
  // A value found in the file is used even when it is empty; the fallback applies only when
  // read_value gives none.
  return put_text(value ? std::string_view(*value) : fallback.value_or(""), buffer, size);
}

int32_t GetPrivateProfileIntA(std::string_view section, std::string_view key, int32_t fallback, std::string_view file) {
  return read_int(file, section, key, fallback);
}

bool WritePrivateProfileStringA(OptText section, OptText key, OptText value, std::string_view file) {
  // With no section there is nothing to act on, so false is returned and the file is left alone.
  if (!section) return false;
  if (!key) return erase_section(file, *section).ok();
  if (!value) return delete_key(file, *section, *key).ok();
  return write_value(file, *section, *key, *value).ok();
}

}  // namespace ini
