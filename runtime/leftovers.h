// Files a run makes for itself beside the files it serves (a temporary that
// is renamed into place, a work folder) and that a killed run leaves behind.
//
// The maker holds its file: an open-file-description write lock on it (for
// a folder, on the mark file kHeldMark inside it) for as long as it works on
// it. The lock belongs to the open, so it goes with the process however the
// process ends, and two opens conflict whether in one process or in two. A
// sweep removes a leftover only when it can take that lock itself: nobody
// works on it any more. A file that is not held yet (between its creation
// and the lock) is therefore taken for a leftover; makers create and lock in
// one step (create_held) and check afterwards that their file is still there.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace rt {

// The mark file of a held folder.
inline constexpr std::string_view kHeldMark = ".in-use";

// The byte a maker holds its file by. It lies past any real file size, so it
// never stops a read or a write. The table engine's writers hold their
// temporary files by the same byte, so a sweep knows their files for held.
inline constexpr int64_t kHoldOffset = 0x7FFFFFFE;

// Takes the holder's lock on an open file; false when another open holds it.
[[nodiscard]] bool hold(int fd);

// Creates a new file from the mkstemp pattern (ending in "XXXXXX", any
// suffix after it given by `suffix_length`), with mode 0666 less the umask,
// and holds it. The descriptor, or -1 with errno set; `pattern` becomes the
// file's name.
int create_held(std::string& pattern, int suffix_length = 0);

// Test seam: `hook` is told the name of every file create_held() or
// create_temporary() (folders.h) has just made and holds, before its maker
// writes a byte to it; a test puts another file or a link under that name
// there, as another user who can write the folder could. Null: none.
void set_made_file_hook(std::function<void(const std::string& name)> hook);
// Tells the hook; the makers call it.
void tell_made(const std::string& name);

// Removes the file (or folder with its mark) at path when nobody holds it;
// true when it went. A file is removed while this call holds it, so a maker
// that created it and had not held it yet gets the lock only once the file
// is gone, and sees that. A folder without the mark is never removed. Files
// of other users are left alone.
bool remove_leftover(const std::string& path);

// remove_leftover for every name in `folder` that `is_leftover` accepts.
// Cost: one listing of the folder.
void sweep_leftovers(const std::string& folder, const std::function<bool(std::string_view name)>& is_leftover);

// sweep_leftovers() the first time this process asks for `folder` with
// `kind` (the maker whose leftovers `is_leftover` knows: two makers may
// share a folder); later calls cost nothing, however much the folder holds.
void sweep_leftovers_once(std::string_view kind, const std::string& folder,
                          const std::function<bool(std::string_view name)>& is_leftover);

}  // namespace rt
