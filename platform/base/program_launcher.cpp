/*
 * Starts a program from the program folder by full path. The name is looked up in the folder: any
 * name with a separator is refused, and a name ending in ".EXE" is tried again without that
 * ending. The text arguments are collected into an argument vector, and run_and_wait starts the
 * program through start_checked and blocks until it ends. Any failure is shown in an error box and
 * returned as false.
 */
#include "platform/base/program_launcher.h"

#include "platform/base/boxes.h"
#include "platform/base/checked_program.h"
#include "runtime/ascii_case.h"
#include "runtime/cp1250.h"
#include "runtime/folders.h"

namespace base {

bool run_and_wait(const std::vector<std::string>& argv, std::string& error) {
  // An empty vector has no program to run, so this returns false and leaves error as it was.
  if (argv.empty()) return false;
  const StartedProgram program = start_checked(argv);
  if (!program.started()) {
    error = program.error;
    return false;
  }
  (void)wait_for(program.pid);
  return true;
}

std::string program_in_program_folder(std::string_view name) {
  if (name.empty() || name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos) return "";
  std::string path = rt::in_program_dir(name);
  if (rt::file_exists(path)) return path;
  // A name longer than four bytes ending in ".EXE" in any case, such as "NORVAK.EXE", is looked
  // for again as "NORVAK".
  if (name.size() > 4 && rt::upper_ascii(name.substr(name.size() - 4)) == ".EXE") {
    path = rt::in_program_dir(name.substr(0, name.size() - 4));
    if (rt::file_exists(path)) return path;
  }
  return "";
}

bool start_program_at(const std::string& path, const rt::Args& args, size_t first_argument) {
  std::vector<std::string> argv = {path};
  for (size_t i = first_argument; i < args.count(); ++i)
    if (args[i].is_text()) argv.push_back(args[i].as_text());
  std::string error;
  if (run_and_wait(argv, error)) return true;
  C_GRESKA(rt::shown_path(path) + "\r\n" + rt::shown_path(error), "Program nije pokrenut:"_w);
  return false;
}

bool START_EXE_PROGRAMA(const rt::Args& args) {
  std::string name = args[0].text_or("");
  std::string path = program_in_program_folder(name);
  if (path.empty()) {
    C_GRESKA(rt::shown_path(rt::in_program_dir(name)), "Nema programa:"_w);
    return false;
  }
  return start_program_at(path, args, 1);
}

}  // namespace base
