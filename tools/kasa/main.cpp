// kasa: loads DRAVEK, MOSTRAN and PELTIRA and calls their exports by name.
#include <getopt.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/access_code.h"
#include "platform/loader/libraries.h"
#include "platform/ui/front_end_select.h"
#include "runtime/folders.h"
#include "runtime/literal.h"
#include "runtime/program_end.h"
#include "tools/kasa/export_help.h"
#include "tools/kasa/host.h"
#include "tools/kasa/script.h"

namespace {

const char kUsageText[] =
    "usage:\n"
    "  kasa [options] call NAME [ARG...]   call one export; ARGs are literals or @name\n"
    "  kasa [options] run FILE|-           one statement per line:\n"
    "                                        NAME(arg, ...)       call an export\n"
    "                                        PUBLIC name := literal | NAME(...) | o:Method(...)\n"
    "                                        o:Method(arg, ...)   send a message to the object in o\n"
    "                                        o:Var                read an instance variable of o\n"
    "                                        @name as an argument passes the public name by reference\n"
    "                                        USE \"file\" | USE {\"file\", \"index\", ...}   open a table\n"
    "                                        GOTO n               go to record n of it\n"
    "  kasa [options] list [LIB]           the exports of every library (or of LIB) with\n"
    "                                        their parameter kinds\n"
    "  kasa [options] help NAME            one export's parameters\n"
    "  kasa access-code N                  set the access code of level N (3, 7, 9),\n"
    "                                        read twice from the terminal\n"
    "options (--opt VALUE or --opt=VALUE; -- ends them):\n"
    "  --set NAME=LITERAL   create a public before the calls\n"
    "  --show NAME          print NAME = literal after the calls (also after a failed run)\n"
    "  --bytes              show text bytes outside ASCII as \\xNN\n"
    "  --ui terminal        dialogs and boxes on this terminal (the default on a terminal)\n"
    "  --ui script:FILE     answers from FILE, one per line; what is shown goes to stderr;\n"
    "                         answers no question took fail the run\n"
    "  --ui none            no answers: a box or dialog stops the run (the default\n"
    "                         without a terminal)\n"
    "  -h, --help           this text\n"
    "  -V, --version        the version\n"
    "NAME reaches the first library that exports it, in the order DRAVEK, MOSTRAN,\n"
    "  PELTIRA; LIB.NAME reaches that library's own (MOSTRAN.LIST_BON)\n"
    "literals: NIL .T. .F. 12.5 \"text\" (\\xNN escapes) {1, \"a\"} 0dYYYYMMDD; text is\n"
    "  UTF-8 that Windows-1250 can hold (Serbian Latin, not Cyrillic)\n"
    "parameter kinds: c text, n number, l logical, d date, a array, o object, x any;\n"
    "  upper case must be given, lower case may be left out or NIL\n"
    "exit status: 0 done, 1 libraries not loaded, or a scripted answer missing,\n"
    "             fitting nothing on its box or form, or left unused, 2 usage error,\n"
    "             unknown export, or an installed kasa without KASA_PROGRAM_DIR,\n"
    "             3 the program was ended by a library, 4 a\n"
    "             run-time error (an argument of the wrong kind, a failure inside a\n"
    "             call): the call returned NIL having done nothing, and no further\n"
    "             line ran\n"
    "environment:\n"
    "  KASA_PROGRAM_DIR   program folder, where the register keeps its settings\n"
    "                     (KASA.INI, ComPort.INI, SIFRE.INI, LIST.INI); default: the\n"
    "                     current folder; an installed kasa needs it set (it never\n"
    "                     writes into its install) and takes the report engine and\n"
    "                     REPORT/ from its install (REPORT/ of the program folder first);\n"
    "                     a build tree's kasa without it takes the report engine from\n"
    "                     its build's program/, never from the current folder\n"
    "  KASA_LIB           folder of the libraries (default: the install's, or ../lib\n"
    "                     beside kasa)\n"
    "  KASA_COMn          the device behind serial port n (default /dev/ttyS{n-1})\n"
    "  KASA_LPT1          the printer device of LPT1 (default /dev/lp0)\n"
    "  KASA_VIEWER        the text viewer for shown texts (full path or a program\n"
    "                     of the program folder)\n"
    "  KASA_NORVAK        the accounting program FAKTURE starts (full path or a\n"
    "                     program of the program folder; default NORVAK there)\n"
    "  KASA_REPORT_LOG    a file where the report engine logs what it was asked\n"
    "  KASA_REPORT_VARS   names,... the engine logs with each preview\n"
    "  TMPDIR             where the invoices' work tables go (default /tmp)\n"
    "The data folder (tables) is the current folder.\n";

// The exit status when the run ends at a step; nothing when it goes on.
using Ending = std::optional<int>;

const char kHint[] = "Try 'kasa --help' for more information.\n";

int usage_error(const std::string& why) {
  std::fprintf(stderr, "kasa: %s\n%s", why.c_str(), kHint);
  return kasa::kUsage;
}

// The folder's full path; empty when it is not a folder.
std::string real_folder(const std::string& dir) {
  char real[PATH_MAX];
  struct stat st;
  if (::realpath(dir.c_str(), real) && ::stat(real, &st) == 0 && S_ISDIR(st.st_mode)) return real;
  return "";
}

// The install this kasa belongs to, found from its own location: the private
// library folder (the three libraries, the report engine) and the program
// files (REPORT/). A build tree has neither.
rt::InstalledFiles find_install() {
  const std::string bin = loader::executable_dir();
  std::string libraries = real_folder(bin + "/" KASA_PRIVATE_LIB_FROM_BIN);
  if (libraries.empty()) return {};
  return {real_folder(bin + "/" KASA_PROGRAM_FILES_FROM_BIN), libraries};
}

const rt::InstalledFiles& own_install() {
  static const rt::InstalledFiles found = find_install();
  return found;
}

std::string library_dir() {
  if (const char* env = std::getenv("KASA_LIB"); env && *env) return env;
  const std::string& installed = own_install().libraries;
  return installed.empty() ? loader::executable_dir() + "/" KASA_LIB_FROM_BIN : installed;
}

bool program_folder_named() {
  const char* env = std::getenv("KASA_PROGRAM_DIR");
  return env != nullptr && *env != '\0';
}

// Where the program files come from. A build tree's kasa without
// KASA_PROGRAM_DIR has the current folder for its program folder, and that
// is the data folder, which every user of the shop's group may write: the
// report engine, code that runs in this process, comes from the build's own
// program folder (laid out by the build) by full path instead. Its settings
// and REPORT/ stay in the program folder.
rt::InstalledFiles program_files() {
  if (!own_install().libraries.empty() || program_folder_named()) return own_install();
  const std::string build_program = loader::executable_dir() + "/" KASA_BUILD_PROGRAM_FROM_BIN;
  const std::string real = real_folder(build_program);
  return {.program_files = "", .libraries = real.empty() ? build_program : real};
}

// An installed kasa keeps nothing in its install: the register's settings
// go to the folder KASA_PROGRAM_DIR names, and without it kasa does not
// start (a build tree's kasa takes the current folder).
Ending check_program_folder() {
  rt::set_installed_files(program_files());
  const rt::InstalledFiles& install = own_install();
  if (install.libraries.empty() || program_folder_named()) return std::nullopt;
  std::fprintf(stderr,
               "kasa: no program folder: set KASA_PROGRAM_DIR to the register's own folder for its settings\n"
               "  (KASA.INI, ComPort.INI, SIFRE.INI), one the operator can write; an installed kasa never\n"
               "  writes into its install (%s)\n",
               install.libraries.c_str());
  return kasa::kUsage;
}

// Answers no question took: the script was written for another run. Said
// on stderr; true when there were any.
bool report_unused_answers() {
  const std::vector<std::string> unused = ui::unused_scripted_answers();
  if (unused.empty()) return false;
  std::string list;
  for (const std::string& answer : unused) list += (list.empty() ? "\"" : ", \"") + answer + "\"";
  std::fprintf(stderr, "kasa: %zu scripted answer%s %s not used: %s\n", unused.size(),
               unused.size() == 1 ? "" : "s", unused.size() == 1 ? "was" : "were", list.c_str());
  return true;
}

enum OptionCode { kSet = 256, kShow, kBytes, kUi };

// What the command line asks for.
struct Request {
  kasa::Options options;
  std::string ui_spec;               // --ui; empty: the default front end
  std::string command;               // call, run, list, help or access-code
  std::string target;                // call's or help's NAME, run's FILE, list's LIB
  std::vector<kasa::Argument> args;  // call's arguments
  int level = 0;                     // access-code's level
};

// --set NAME=LITERAL into the publics to create.
Ending add_set(const char* assignment, kasa::Options& options) {
  std::string name;
  rt::Value literal;
  rt::Status parsed = kasa::parse_assignment(assignment, name, literal);
  if (!parsed.ok()) return usage_error(std::string("--set ") + assignment + ": " + parsed.message());
  options.sets.emplace_back(name, literal);
  return std::nullopt;
}

// The options before the command; help and version end the run here.
Ending read_options(int argc, char** argv, Request& r) {
  static const option kOptions[] = {
      {"set", required_argument, nullptr, kSet},   {"show", required_argument, nullptr, kShow},
      {"bytes", no_argument, nullptr, kBytes},     {"ui", required_argument, nullptr, kUi},
      {"help", no_argument, nullptr, 'h'},         {"version", no_argument, nullptr, 'V'},
      {nullptr, 0, nullptr, 0},
  };
  ::opterr = 0;
  // "+": options end at the command, so an argument may start with "-".
  for (int c; (c = ::getopt_long(argc, argv, "+:hV", kOptions, nullptr)) != -1;) {
    switch (c) {
      case 'h':
        std::fputs(kUsageText, stdout);
        return kasa::kOk;
      case 'V':
        std::puts("kasa " KASA_VERSION);
        return kasa::kOk;
      case kBytes:
        r.options.bytes = true;
        break;
      case kUi:
        r.ui_spec = ::optarg;
        break;
      case kShow:
        r.options.shows.push_back(::optarg);
        break;
      case kSet:
        if (Ending bad = add_set(::optarg, r.options)) return bad;
        break;
      case ':':
        return usage_error(std::string(argv[::optind - 1]) + " needs a value");
      default:
        return usage_error(std::string("unknown option ") + argv[::optind - 1]);
    }
  }
  return std::nullopt;
}

// access-code's one word, a whole number.
Ending read_level(int words, char** word, Request& r) {
  if (words != 1) return usage_error("access-code needs one level");
  char* end = nullptr;
  r.level = static_cast<int>(std::strtol(word[0], &end, 10));
  if (*end != '\0') return usage_error(std::string("not a level: ") + word[0]);
  return std::nullopt;
}

// How many words follow each command.
Ending check_word_count(const std::string& command, int words) {
  if (command != "call" && command != "run" && command != "list" && command != "help")
    return usage_error("unknown command " + command);
  if (command == "call" && words < 1) return usage_error("call needs a NAME");
  if ((command == "run" || command == "help") && words != 1) {
    if (words == 0) return usage_error(command + (command == "run" ? " needs a FILE or -" : " needs a NAME"));
    return usage_error(command + " takes one " + (command == "run" ? "FILE" : "NAME"));
  }
  if (command == "list" && words > 1) return usage_error("list takes one LIB");
  return std::nullopt;
}

// The command and its words, all checked before anything runs.
Ending read_command(int argc, char** argv, Request& r) {
  int i = ::optind;
  if (i >= argc) return usage_error("nothing to do");
  r.command = argv[i++];
  if (r.command == "access-code") return read_level(argc - i, argv + i, r);
  if (Ending bad = check_word_count(r.command, argc - i)) return bad;
  r.target = i < argc ? argv[i++] : "";
  for (; r.command == "call" && i < argc; ++i) {
    kasa::Argument arg;
    rt::Status parsed = kasa::parse_argument(argv[i], arg);
    if (!parsed.ok()) return usage_error(std::string("argument ") + argv[i] + ": " + parsed.message());
    r.args.push_back(std::move(arg));
  }
  return std::nullopt;
}

// The front end, the program folder and the three libraries.
Ending set_up(const std::string& ui_spec) {
  if (ui_spec.empty()) {
    ui::install_default_front_end();
  } else if (rt::Status installed = ui::install_front_end(ui_spec); !installed.ok()) {
    return usage_error(installed.message());
  }
  if (rt::Status loaded = loader::load_deliverables(library_dir()); !loaded.ok()) {
    std::fprintf(stderr, "kasa: %s\n", loaded.message().c_str());
    return kasa::kFailure;
  }
  return std::nullopt;
}

// run's FILE, or standard input for "-".
int run_script(kasa::Host& host, const std::string& file) {
  if (file == "-") return host.run_script(stdin, "stdin");
  std::FILE* in = std::fopen(file.c_str(), "r");
  if (in == nullptr) {
    std::fprintf(stderr, "kasa: cannot read %s: %s\n", file.c_str(), std::strerror(errno));
    return kasa::kUsage;
  }
  const int status = host.run_script(in, file);
  std::fclose(in);
  return status;
}

// call or run, then the variables of --show and the answers no question took.
int run_on_host(const Request& r) {
  // A library that ends the program ends it here too: the answers it left
  // are said all the same.
  rt::add_program_end_cleanup([] { report_unused_answers(); });
  kasa::Host host(r.options);
  host.apply_sets();
  int status = r.command == "call" ? host.call(r.target, r.args) : run_script(host, r.target);
  host.print_shows();
  if (report_unused_answers() && status == kasa::kOk) status = kasa::kFailure;
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  Request r;
  if (Ending end = read_options(argc, argv, r)) return *end;
  if (Ending end = read_command(argc, argv, r)) return *end;
  if (r.command == "list" || r.command == "help") {
    rt::set_installed_files(program_files());
  } else if (Ending end = check_program_folder()) {
    return *end;
  }
  if (r.command == "access-code") return base::set_access_code(r.level);
  if (Ending end = set_up(r.ui_spec)) return *end;
  if (r.command == "list") return kasa::list_exports(r.target);
  if (r.command == "help") return kasa::describe_export(r.target);
  return run_on_host(r);
}
