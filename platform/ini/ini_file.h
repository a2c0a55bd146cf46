// INI files on disk: the one engine behind TIniFile, the private-profile
// operations and the typed INI_READ/INI_WRITE.
//
//  - A read sees every write made before it, by this object, another object
//    or another process: a file is read and parsed again whenever it is not
//    the same file on disk (identity, size, modification and change times)
//    as when last read, or this process has written it since. So a file
//    that does not change is read from disk and parsed once per process.
//  - A change (read, edit, rename) holds a lock on the file's folder, so that
//    changes by several processes follow one another and none is lost.
//  - The file name resolves without regard to case (rt::resolve_path), so
//    "ComPort.ini" and "ComPort.INI" are one file; "\" separates folders; a new
//    file gets the caller's spelling.
//  - Only a regular file is read (a link is followed to one); a folder, a
//    FIFO or a device in its place is never opened, and a file of more than
//    rt::kSettingsFileLimit bytes is not read at all, never cut short. Such a
//    file, a missing one and an unreadable one read as empty: every read
//    gives its default (read_text says why), and a write to it fails.
//  - Every write builds the whole new text (ini_edit.h) and hands it to
//    rt::write_file_atomic: a temporary file in the same folder renamed into
//    place, so a crash leaves either the old file or the new one, never half.
//  - A write that changes nothing does not touch the file.
//  - A file that is a link (one settings file several registers share) is
//    changed where the link leads: the same replace in that file's own
//    folder, under that folder's lock, keeping the file's mode and group;
//    the link stays. Before the process first changes it, its bytes are
//    kept in a copy there (kept_copy.h: FILE.bak, or the first free name
//    after it). Where that folder cannot be written, the link leads
//    nowhere, or a link on the way belongs to neither the running user nor
//    root (another member of the group could point it at any file of this
//    user's), the write fails and nothing changes.
//  - Bytes pass through unchanged (Windows-1250, no conversion), but for a
//    file that begins with the UTF-8 mark: it is read as UTF-8 (ini_encoding.h)
//    and written back in Windows-1250 without the mark. Before the first
//    such write its bytes are kept in a copy (kept_copy.h: FILE.bak, or the
//    first free name after it) and the notice set below is told. A marked
//    file with a line that cannot be read is not changed key by key (that
//    line would be lost); only a whole new text replaces it.
// Parsing rules: ini_parse.h; where a write puts its line: ini_edit.h.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini/status.h"

namespace ini {

// The whole text of the file as the reads above see it. NotFound when it is
// missing (or its folder is); IOError, with the cause, when it is there but
// is not read (see above).
Status read_text(std::string_view file, std::string& text);
// The same file's bytes as they are on disk (a marked file's mark and UTF-8
// included).
Status read_bytes(std::string_view file, std::string& bytes);
// How many times the file has been read from disk by this process (reads
// served from what was read before do not count).
uint64_t times_read(std::string_view file);

// The value of section/key, trimmed, with one pair of surrounding quotes
// (double or single, as a hand or another program may write it) taken off;
// std::nullopt when the file, the section or the key is missing.
std::optional<std::string> read_value(std::string_view file, std::string_view section, std::string_view key);
// value without one pair of surrounding quotes, "..." or '...'.
std::string_view unquoted(std::string_view value);
// The integer read: the leading whole number of the value (ini_parse.h
// leading_int); `fallback` when the key is missing or its value is empty.
int32_t read_int(std::string_view file, std::string_view section, std::string_view key, int32_t fallback);

// Listings in file order; empty for a missing file or section.
std::vector<std::string> read_section_names(std::string_view file);
std::vector<std::string> read_key_names(std::string_view file, std::string_view section);
std::vector<std::string> read_key_lines(std::string_view file, std::string_view section);

// Sets section/key to value, creating the file, the section and the key as
// needed. The value is cut at its first CR or LF. Fails (InvalidArgument,
// nothing written) for a section or key name holding CR, LF, "[", "]" or "=",
// or a key starting with ";"; fails (IOError) when the file exists but cannot
// be read, is read-only, or the new text cannot be written.
Status write_value(std::string_view file, std::string_view section, std::string_view key, std::string_view value);
// Replaces the whole text of the file (creating it), under the same rules as
// write_value: never a file that cannot be read or is read-only.
Status write_text(std::string_view file, std::string_view text);
// Removes the key from its section; a missing file, section or key is no error
// and nothing is written.
Status delete_key(std::string_view file, std::string_view section, std::string_view key);
// Removes the whole section; a missing file or section is no error.
Status erase_section(std::string_view file, std::string_view section);

// Why the last change this process tried on the file failed (its status,
// naming the file or folder and the cause); ok when it succeeded or none
// was tried. For the box of a caller that was told only that a write failed.
Status last_failure(std::string_view file);

// A whole new text decided under the folder's lock, so that of several
// processes that find a file to be changed in the same way one changes it
// and the others see it changed: `decide` is given the file's bytes as they
// are under the lock and returns the new text, or nothing to leave the
// file as it is (a missing file is left so without asking). Before the new
// text is written the bytes are kept in a copy (rt::keep_copy under
// `copy_name`, or the first free name after it): no copy, no change; a
// copy for a write that then fails is removed again. `copy` gets the
// copy's path, empty when nothing was written. Fails as write_text does,
// and when another process keeps changing the folder's settings past the
// lock limit.
Status replace_kept(std::string_view file, const std::string& copy_name,
                    const std::function<std::optional<std::string>(std::string_view bytes)>& decide, std::string& copy);

// Told, once the change is on disk, that a file read as UTF-8 is now stored
// in Windows-1250 without the mark, and where its earlier bytes were kept.
// None set: nothing is said (the copy is made all the same).
using UnmarkedNotice = void (*)(const std::string& file, const std::string& copy);
void set_unmarked_notice(UnmarkedNotice notice);

}  // namespace ini
