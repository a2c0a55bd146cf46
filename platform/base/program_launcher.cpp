#include "platform/base/program_launcher.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/boxes.h"
#include "runtime/ascii_case.h"
#include "runtime/cp1250.h"
#include "runtime/folders.h"

extern char** environ;

namespace base {

bool run_and_wait(const std::vector<std::string>& argv, std::string& error) {
  if (argv.empty()) return false;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  int rc = ::posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (rc != 0) {
    error = std::strerror(rc);
    return false;
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) break;
  }
  return true;
}

std::string program_in_program_folder(std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) return "";
  std::string path = rt::in_program_dir(name);
  if (rt::file_exists(path)) return path;
  if (name.size() > 4 && rt::upper_ascii(name.substr(name.size() - 4)) == ".EXE") {
    path = rt::in_program_dir(name.substr(0, name.size() - 4));
    if (rt::file_exists(path)) return path;
  }
  return "";
}

bool START_EXE_PROGRAMA(const rt::Args& args) {
  std::string name = args[0].text_or("");
  std::string path = program_in_program_folder(name);
  if (path.empty()) {
    C_GRESKA(rt::in_program_dir(name), "Nema programa:"_w);
    return false;
  }
  std::vector<std::string> argv = {path};
  for (size_t i = 1; i < args.count(); ++i)
    if (args[i].is_text()) argv.push_back(args[i].as_text());
  std::string error;
  if (::access(path.c_str(), X_OK) != 0) {
    error = std::strerror(errno);
  } else if (run_and_wait(argv, error)) {
    return true;
  }
  C_GRESKA(path + "\r\n" + error, "Program nije pokrenut:"_w);
  return false;
}

}  // namespace base
