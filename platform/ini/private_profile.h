// The five private-profile operations with their buffer contract, for callers
// that work the way the Windows kernel functions of the same names do (the
// TIniFile class and its exported wrappers). They sit on ini_file.h.
//
// Buffers: the caller passes a buffer and a size; an operation writes at most
// `size` bytes from the buffer's start and leaves the rest of it as it was (a
// buffer shorter than `size` is first lengthened with blanks). A text is
// written followed by a zero byte; a list as its entries, each followed by a
// zero byte, and one more zero byte at the end.
// An absent text (std::nullopt) stands for the null pointer of the kernel call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ini {

using OptText = std::optional<std::string_view>;

// The file's section names as a list. Returns the bytes written without the
// final zero byte; when the list does not fit, the list is cut to size - 2
// bytes, ended by two zero bytes, and size - 2 is returned.
uint32_t GetPrivateProfileSectionNamesA(std::string& buffer, uint32_t size, std::string_view file);

// The section's entries as a list of "key=value"; cut as above.
uint32_t GetPrivateProfileSectionA(std::string_view section, std::string& buffer, uint32_t size, std::string_view file);

// With a key: the key's value, or the default (empty when absent) when the
// file, section or key is missing, at most size - 1 bytes and a zero byte;
// returns the bytes copied. Without a key: the section's key names as a list;
// without a section: the section names as a list (cut as above).
uint32_t GetPrivateProfileStringA(OptText section, OptText key, OptText fallback, std::string& buffer, uint32_t size,
                                  std::string_view file);

// The key's value read as a whole number (ini_file.h read_int); the default
// when the key is missing.
int32_t GetPrivateProfileIntA(std::string_view section, std::string_view key, int32_t fallback, std::string_view file);

// Sets the key; an absent value removes the key, an absent key the whole
// section. False when the write fails or the section is absent.
[[nodiscard]] bool WritePrivateProfileStringA(OptText section, OptText key, OptText value, std::string_view file);

}  // namespace ini
