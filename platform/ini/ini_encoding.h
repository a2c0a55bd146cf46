// How the bytes of an INI file become the text the parser reads. Pure.
//
// The program keeps its INI files in Windows-1250, without a mark. An
// editor that saves a file as "UTF-8" puts the byte-order mark EF BB BF at
// its head; such a file is read as UTF-8: the mark is skipped and each
// character becomes its Windows-1250 byte. A place that is not UTF-8, or a
// character Windows-1250 lacks, becomes the byte 0x1A (SUB), a control byte
// no settings text holds, so that its line reads as damaged, and the first
// such place is told. A file without the mark is read byte for byte.
//
// Either way a 0x1A (Ctrl-Z) that ends the file is the file's end, as DOS
// editors wrote it, and no byte of its last line: the text holds no such
// byte there, and a write of the file leaves it out.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ini {

inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
inline constexpr char kStandIn = '\x1A';
inline constexpr char kFileEnd = '\x1A';

// Where a marked file could not be read as UTF-8 text for Windows-1250.
struct MarkFault {
  size_t line = 0;        // 1 for the first line
  char32_t letter = 0;    // the character Windows-1250 lacks; 0: bytes that are not UTF-8
};

struct StoredText {
  std::string text;                // Windows-1250, what the parser reads
  bool marked = false;             // the bytes began with the UTF-8 mark
  std::optional<MarkFault> fault;  // marked, and not every character could be read
};

StoredText stored_text(std::string_view bytes);

}  // namespace ini
