#include "register/setup/start_log.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/base/table_failure.h"
#include "register/setup/line_end.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_date.h"
#include "runtime/xbase_text.h"

namespace mostran::setup {
namespace {

constexpr const char* kDefaultLog = "PROGRAM.LOG";
constexpr const char* kUnknownOperator = "Nepoznati korisnik";

std::string header() {
  const std::string rule = "  " + std::string(49, '-');
  return std::string(kCrLf) + rule + kCrLf + rt::padr("  IZVESTAJ O STARTU PROGRAMA", 51) + kCrLf + rule + kCrLf;
}

std::string operator_name() {
  if (rt::vars::holds("KORISNIKIME", rt::Type::Text)) return rt::vars::get("KORISNIKIME").as_text();
  rt::vars::assign("KORISNIKIME", kUnknownOperator);
  return kUnknownOperator;
}

// Appends the record in one write to a file opened for appending, so that
// the records of registers that start together never mix or overwrite
// each other. Only a regular file at the name itself is written: the open
// never follows a link and never waits for a FIFO's reader or a device;
// such a name is told in a box and left alone.
void append_record(const std::string& path, const std::string& name, std::string_view record) {
  int fd = -1;
  if (const rt::Status opened = rt::open_fixed_name(path, O_WRONLY | O_APPEND, fd); !opened.ok()) {
    if (rt::refused_at_fixed_name(opened)) (void)base::table_written(opened, name);
    return;
  }
  while (!record.empty()) {
    const ssize_t n = ::write(fd, record.data(), record.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    record.remove_prefix(static_cast<size_t>(n));
  }
  ::close(fd);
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
  // In full, so that a box names it so.
  const std::string path = std::filesystem::absolute(rt::resolve_path(file)).string();

  // Only the first of several registers starting on a new log writes its
  // header; the others find the file there and append to it.
  if (!rt::file_exists(path) && !rt::create_file_whole(path, header()).ok() && !rt::file_exists(path)) return {};

  const rt::ClockReading now = rt::clock_now();
  const std::string record = "  " + rt::dtoc(now.date) + " - " + rt::time_text(now) + " - " + operator_name() + " ( " +
                             program + " ) " + kCrLf;
  append_record(path, file, record);
  return {};
}

}  // namespace mostran::setup
