#include "register/setup/start_log.h"

#include <errno.h>

#include <fstream>
#include <string>

#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_date.h"
#include "runtime/xbase_text.h"

namespace mostran::setup {
namespace {

constexpr const char* kDefaultLog = "PROGRAM.LOG";
constexpr const char* kUnknownOperator = "Nepoznati korisnik";
constexpr const char* kCrLf = "\r\n";

std::string header() {
  const std::string rule = "  " + std::string(49, '-');
  return std::string(kCrLf) + rule + kCrLf + rt::padr("  IZVESTAJ O STARTU PROGRAMA", 51) + kCrLf + rule + kCrLf;
}

std::string operator_name() {
  if (rt::vars::holds("KORISNIKIME", rt::Type::Text)) return rt::vars::get("KORISNIKIME").as_text();
  rt::vars::assign("KORISNIKIME", kUnknownOperator);
  return kUnknownOperator;
}

}  // namespace

std::string running_program_name() {
  const std::string path = program_invocation_name ? program_invocation_name : "";
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

rt::Value PRGSTART(const rt::Args& args) {
  const std::string file = args[0].is_text() ? args[0].as_text() : kDefaultLog;
  const std::string program = args[1].is_text() ? args[1].as_text() : running_program_name();
  const std::string path = rt::resolve_path(file);

  if (!rt::file_exists(path) && !rt::write_file_atomic(path, header()).ok()) return {};

  const rt::ClockReading now = rt::clock_now();
  const std::string record = "  " + rt::dtoc(now.date) + " - " + rt::time_text(now) + " - " + operator_name() + " ( " +
                             program + " ) " + kCrLf;
  std::ofstream log(path, std::ios::binary | std::ios::app);
  if (log) log << record;
  return {};
}

}  // namespace mostran::setup
