// Tests only: a data folder copied as a backup or a move to another computer
// copies it (cp -a, a tar round trip), and the identity of its index files,
// by which a test tells that none was built again (a file built again is
// renamed into place: another inode, another time).
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "runtime/ascii_case.h"
#include "testing/run_program.h"

namespace testkit {

using Commands = std::vector<std::vector<std::string>>;

struct FolderCopier {
  const char* name;
  Commands (*commands)(const std::string& from, const std::string& to);
};

inline const FolderCopier kFolderCopiers[] = {
    {"cp_a", [](const std::string& from, const std::string& to) { return Commands{{"cp", "-a", from, to}}; }},
    {"tar",
     [](const std::string& from, const std::string& to) {
       return Commands{{"tar", "-cf", to + ".tar", "-C", from, "."}, {"mkdir", to}, {"tar", "-xf", to + ".tar", "-C", to}};
     }},
};

// Copies the folder `from` to the new folder `to`; "" when done, else what failed.
inline std::string copy_folder(const FolderCopier& copier, const std::string& from, const std::string& to) {
  for (const std::vector<std::string>& command : copier.commands(from, to)) {
    RunResult r = run(command);
    if (r.status != 0) return command[0] + ": " + r.err;
  }
  return "";
}

// Each index file (*.NTX) of the folder with its inode and modification time.
inline std::map<std::string, std::string> index_files(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (!rt::upper_ascii(name).ends_with(".NTX")) continue;
    struct stat st {};
    ::stat(e.path().c_str(), &st);
    files[name] = std::to_string(st.st_ino) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
                  std::to_string(st.st_mtim.tv_nsec);
  }
  return files;
}

}  // namespace testkit
