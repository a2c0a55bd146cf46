// kasa: loads DRAVEK, MOSTRAN and PELTIRA and calls their exports by name.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/access_code.h"
#include "platform/loader/libraries.h"
#include "platform/ui/front_end_select.h"
#include "runtime/literal.h"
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
    "  kasa access-code N                  set the access code of level N (3, 7, 9),\n"
    "                                        read twice from the terminal\n"
    "options:\n"
    "  --set NAME=LITERAL   create a public before the calls\n"
    "  --show NAME          print NAME = literal after the calls\n"
    "  --bytes              show text bytes outside ASCII as \\xNN\n"
    "  --ui terminal        dialogs and boxes on this terminal (the default on a terminal)\n"
    "  --ui script:FILE     answers from FILE, one per line; what is shown goes to stderr\n"
    "  --help               this text\n"
    "NAME reaches the first library that exports it, in the order DRAVEK, MOSTRAN,\n"
    "  PELTIRA; LIB.NAME reaches that library's own (MOSTRAN.LIST_BON)\n"
    "literals: NIL .T. .F. 12.5 \"text\" (\\xNN escapes) {1, \"a\"} 0dYYYYMMDD\n"
    "exit status: 0 done, 1 libraries not loaded, or a scripted answer missing or\n"
    "             fitting nothing on its box or form, 2 usage error or unknown export,\n"
    "             3 the program was ended by a library, 4 a run-time error (an\n"
    "             argument of the wrong kind, a failure inside a call): the call\n"
    "             returned NIL having done nothing, and no further line ran\n"
    "environment: KASA_PROGRAM_DIR (program folder; default the current folder),\n"
    "             KASA_LIB (folder of the libraries), KASA_COMn (serial port n)\n";

int usage_error(const std::string& why) {
  std::fprintf(stderr, "kasa: %s\n%s", why.c_str(), kUsageText);
  return kasa::kUsage;
}

std::string library_dir() {
  if (const char* env = std::getenv("KASA_LIB"); env && *env) return env;
  return loader::executable_dir() + "/../lib";
}

}  // namespace

int main(int argc, char** argv) {
  kasa::Options options;
  std::string ui_spec;
  int i = 1;
  for (; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsageText, stdout);
      return kasa::kOk;
    } else if (arg == "--bytes") {
      options.bytes = true;
    } else if (arg == "--ui") {
      if (i + 1 >= argc) return usage_error("--ui needs terminal or script:FILE");
      ui_spec = argv[++i];
    } else if (arg == "--set" || arg == "--show") {
      if (i + 1 >= argc) return usage_error(arg + " needs a value");
      std::string value = argv[++i];
      if (arg == "--show") {
        options.shows.push_back(value);
        continue;
      }
      std::string name;
      rt::Value literal;
      rt::Status parsed = kasa::parse_assignment(value, name, literal);
      if (!parsed.ok()) return usage_error("--set " + value + ": " + parsed.message());
      options.sets.emplace_back(name, literal);
    } else if (arg.rfind("--", 0) == 0) {
      return usage_error("unknown option " + arg);
    } else {
      break;
    }
  }
  if (i >= argc) return usage_error("nothing to do");
  std::string command = argv[i++];
  if (command == "access-code") {
    if (i + 1 != argc) return usage_error("access-code needs one level");
    char* end = nullptr;
    long level = std::strtol(argv[i], &end, 10);
    if (*end != '\0') return usage_error(std::string("not a level: ") + argv[i]);
    return base::set_access_code(static_cast<int>(level));
  }
  if (command != "call" && command != "run") return usage_error("unknown command " + command);
  if (i >= argc) return usage_error(command + " needs " + (command == "call" ? "a NAME" : "a FILE or -"));

  // Arguments are checked before anything runs.
  std::string target = argv[i++];
  std::vector<kasa::Argument> args;
  if (command == "call") {
    for (; i < argc; ++i) {
      kasa::Argument arg;
      rt::Status parsed = kasa::parse_argument(argv[i], arg);
      if (!parsed.ok()) return usage_error(std::string("argument ") + argv[i] + ": " + parsed.message());
      args.push_back(std::move(arg));
    }
  } else if (i < argc) {
    return usage_error("run takes one FILE");
  }

  if (ui_spec.empty()) {
    ui::install_default_front_end();
  } else if (rt::Status installed = ui::install_front_end(ui_spec); !installed.ok()) {
    return usage_error("--ui " + ui_spec + ": " + installed.message());
  }
  if (rt::Status loaded = loader::load_deliverables(library_dir()); !loaded.ok()) {
    std::fprintf(stderr, "kasa: %s\n", loaded.message().c_str());
    return kasa::kFailure;
  }

  kasa::Host host(options);
  host.apply_sets();
  int status;
  if (command == "call") {
    status = host.call(target, args);
  } else if (target == "-") {
    status = host.run_script(stdin, "stdin");
  } else {
    std::FILE* in = std::fopen(target.c_str(), "r");
    if (!in) {
      std::fprintf(stderr, "kasa: cannot read %s: %s\n", target.c_str(), std::strerror(errno));
      return kasa::kUsage;
    }
    status = host.run_script(in, target);
    std::fclose(in);
  }
  if (status == kasa::kOk) host.print_shows();
  return status;
}
