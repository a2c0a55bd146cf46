// Where files live. The program folder holds what the register writes
// (KASA.INI, ComPort.INI, LIST.INI, SIFRE.INI); it is, in this order,
// KASA_PROGRAM_DIR when set, else the current folder. The data folder
// (tables, VALMERIX.INI, PROGRAM.LOG) is the current folder.
//
// The program files that never change come from the host's install when it
// has one (install.h of the host says where): the report engine only from
// there, so that no folder a user can write supplies a shared object;
// REPORT/ from the program folder when it holds one, else from the install.
// A host that is not installed (a build tree, a test) takes both from the
// program folder, unless it names a folder of its own for the engine (a
// build tree's kasa whose program folder is the current one).
//
// File names resolve case-insensitively: an existing "COMPORT.INI" answers to
// "ComPort.ini"; a file that does not exist keeps the caller's spelling. A "\"
// in a name built by the system is a folder separator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/status.h"

struct stat;

namespace rt {

// Folder paths without a trailing "/".
std::string program_dir();
std::string data_dir();
// For tests and KASA_CREATE: change the program folder (empty: back to default).
void set_program_dir(std::string dir);
// The host's install: its read-only program files (REPORT/) and its private
// library folder (the report engine). Empty: the host is not installed; a
// host that is not may still name the folder its report engine comes from
// (`libraries` alone).
struct InstalledFiles {
  std::string program_files;
  std::string libraries;
};
void set_installed_files(InstalledFiles files);
const InstalledFiles& installed_files();
// Makes dir the current (data) folder; false when it cannot be entered.
[[nodiscard]] bool set_data_dir(const std::string& dir);

// The path of an existing file or folder whose name matches case-insensitively,
// component by component; where a component does not exist, the rest is kept
// as spelled. Relative names are taken from the current folder.
std::string resolve_path(std::string_view name);
// resolve_path(dir + "/" + name)
std::string resolve_in(std::string_view dir, std::string_view name);
std::string in_program_dir(std::string_view name);
// A program file that a program folder may hold in a folder of its own
// ("REPORT/NAME"): in the program folder when it holds that folder, else in
// the install (else the program folder again, for the box that names it).
std::string program_file(std::string_view name);
// The full path of a shared object of the program files (the report
// engine): in the install's library folder when the host is installed,
// else in the program folder.
std::string program_library(std::string_view file);
std::string in_data_dir(std::string_view name);
// The package's settings file, VALMERIX.INI of the data folder.
std::string package_settings_path();

bool file_exists(std::string_view name);  // after case-insensitive resolution
// The path with every link followed, from the root; empty when it leads to
// nothing.
std::string real_path(const std::string& path);
// Whether the name itself is a symbolic link (not followed).
bool is_link(const std::string& path);

// The user the program runs as (its effective user id). With root, the
// owner whose links a change of a shared file may pass through and whose
// programs the register starts: any other user who can write a folder the
// program uses may put a link or a program there. Test seam:
// set_running_user() takes another id for the running user (nullopt: the
// real one again).
unsigned running_user();
void set_running_user(std::optional<unsigned> uid);
// Owned by the running user or by root.
bool trusted_owner(unsigned uid);
// The path with every link followed, from the root, as real_path() gives
// it, but only through links that belong to the running user or to root:
// each link is judged on itself (opened without following it, its owner
// taken from that open, its target read from it), never on a second look
// at its name. IOError "LINK: a link of another user" naming the first link
// of another owner; NotFound when the path leads to nothing (the missing
// name after the links); ELOOP past 40 links.
Status real_path_through_trusted_links(const std::string& path, std::string& target);
[[nodiscard]] bool erase_file(std::string_view name);   // FERASE: true when removed

// Opens the file at a fixed name the program writes to in place (a lock, a
// log) with `flags` (with O_CREAT: made with mode 0666 less the umask),
// never through a link and only when it is a regular file: anyone who can
// write the folder could put a link there to a file of this user's. A
// link, FIFO, device or socket at the name is refused (IOError "PATH: a
// link, not a regular file", "PATH: a FIFO, not a regular file", errno
// ELOOP or EINVAL); the open never waits. Any other failure names the path
// and the system's cause. The descriptor in fd (-1 on failure).
Status open_fixed_name(const std::string& path, int flags, int& fd);
// Appends bytes in one write to a diagnostic log a person names
// (KASA_LINK_LOG, KASA_REPORT_LOG), made when missing; never through a
// link at its name, which may lie in a folder others write. False when
// nothing was written.
bool append_to_log(const std::string& path, std::string_view bytes);
// Whether a status of open_fixed_name() is its refusal of what stands at
// the name (a link or special file), not a failure to open a file.
bool refused_at_fixed_name(const Status& st);

// The folder of a path: "." for a bare name, "/" for a file at the root.
std::string folder_of(const std::string& path);
// A file written whole goes first to a temporary file beside it, renamed
// into place at the end. The temporaries of a path have fixed names, one
// per writer working on it at once: "dir/.NAME.tmp0" to ".NAME.tmp15". So
// the leftovers of a path are found by trying those names, never by
// reading a folder that may hold any number of files.
inline constexpr int kTemporarySlots = 16;
std::string temporary_name(const std::string& path, int slot);
// Creates a temporary file for path under the first of its names that is
// free, never through a link (O_EXCL|O_NOFOLLOW), with mode 0600, and
// holds it (leftovers.h); a name that a dead writer left is taken over.
// The caller gives it its mode (and group) before it writes a byte, and
// writes it only through the descriptor: its name is in a folder others
// may write, so the name may lead elsewhere by the time it is opened again.
// made, when given, runs between the creation and the lock. The descriptor
// and the name, or -1 with errno set (EBUSY: every name is in use by a live
// writer).
int create_temporary(const std::string& path, std::string& name, const std::function<void()>& made = nullptr);
// The mode a new file takes: 0666 less the process's umask.
unsigned new_file_mode();
// Whether the name (not followed) still holds the file open at fd. A
// writer checks it before it renames its temporary into place: another
// user who can write the folder may have put another file or a link there.
bool names_file(const std::string& name, int fd);
// The cause told when it does not.
inline constexpr const char* kNotTheFileMade = "the name no longer holds the file made here";
// Removes what writers of path that died before they were done (a crash
// during a rewrite, PACK, table creation or an index build) left beside
// it: its temporaries that nobody holds now (a live writer holds its file).
// Once per path and process, at the cost of trying the names: a writer that
// dies later leaves its file to the next program that writes the path.
// Nothing below the scratch folder, where no other process writes.
// Called by write_file_atomic and by every writable open of a table or index.
void remove_abandoned_temporaries_of(const std::string& path);

// The bytes an unprivileged writer can still put in the folder's file
// system; 0 when that cannot be had.
uint64_t free_space(const std::string& folder);

// The process's scratch folder: its own work folder, removed when the
// process ends and swept after a killed run, so nothing in it has to
// outlive a crash. Files written below it are not synced to the disk (a
// sync waits for the disk and protects nothing there); every other file
// is. Empty: none.
void set_scratch_folder(std::string folder);
// Whether path lies below the scratch folder, as the path is spelled.
bool in_scratch_folder(std::string_view path);
// Whether a file written at path is synced to the disk: false only below
// the scratch folder.
bool syncs_to_disk(std::string_view path);

// Writes the whole file through a temporary file in the same folder, renamed
// into place, synced first unless it is below the scratch folder. On any
// failure the old file is intact and the status says why ("path: No space
// left on device").
Status write_file_atomic(const std::string& path, std::string_view bytes);
// The same, the file's bytes written by `write` through the temporary's
// descriptor (from offset 0, positioned writes or not); it returns false
// with errno set when it cannot, and the old file stays.
Status write_file_atomic_with(const std::string& path, const std::function<bool(int fd)>& write);
// The same without the sync: for a file nothing relies on after the
// machine stops (what the device simulator reports to whoever reads it).
Status write_file_unsynced(const std::string& path, std::string_view bytes);
// As write_file_atomic, and the new file keeps the group of the file it
// replaces (a file others share through it); fails, the old file intact,
// when the group cannot be given to it.
Status write_file_keeping_group(const std::string& path, std::string_view bytes);
// Writes the whole file as write_file_atomic does, but only while no file is
// at path: of several processes that create it at once one succeeds, and the
// others fail with EEXIST (errno) and leave the file that won as it is.
Status create_file_whole(const std::string& path, std::string_view bytes);
// create_file_whole for a copy of the file `original` describes (its stat):
// the copy's mode is at most the original's (the bits the umask leaves and
// the original grants) and it takes the original's group; where that group
// cannot be given, the copy keeps no group bits. The copy never has more
// access than its original at any moment, its bytes included.
Status create_copy_whole(const std::string& path, std::string_view bytes, const struct stat& original);
// Puts the whole file `from` in the place of `to` (same folder): `from` is
// synced, renamed over `to`, and the folder synced, so after a crash `to` is
// the old file or the new one, whole. On failure `to` is as it was, `from`
// stays, and the status names `to` and the cause.
[[nodiscard]] Status replace_file(const std::string& from, const std::string& to);
// Reads a whole file into bytes: a regular file, after following links.
// NotFound when it does not exist (or its folder does not: the status then
// names the folder); IOError when it cannot be read, when it is a folder, a
// FIFO, a device or a socket (never opened: a FIFO would wait for a writer
// and a device never ends), or when it holds more than `limit` bytes (never
// read cut short).
inline constexpr size_t kNoReadLimit = static_cast<size_t>(-1);
Status read_file(const std::string& path, std::string& bytes, size_t limit = kNoReadLimit);
// The settings files (INI files, USER.TMP) are small; a larger one is damaged.
inline constexpr size_t kSettingsFileLimit = 1024 * 1024;

// How many times this process has written, replaced or removed the file at
// path (spelled as the writer spelled it), so that a reader keeping what it
// read knows its own changes even within the file system's clock tick.
uint64_t changes_made_here(const std::string& path);

}  // namespace rt
