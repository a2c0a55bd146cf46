#include "tools/kasa/host.h"

#include <cerrno>
#include <cstring>

#include "platform/tables/work_areas.h"
#include "platform/ui/front_end_select.h"
#include "runtime/exports.h"
#include "runtime/literal.h"
#include "runtime/named_vars.h"
#include "tools/kasa/script.h"

namespace kasa {

void Host::apply_sets() {
  for (const auto& [name, value] : options_.sets) rt::vars::set_public(name, value);
}

void Host::print_shows() {
  for (const std::string& name : options_.shows) {
    std::string shown = rt::vars::exists(name) ? rt::to_literal(rt::vars::get(name), options_.bytes) : "(none)";
    std::printf("%s = %s\n", name.c_str(), shown.c_str());
  }
}

void Host::print(const rt::Value& v) { std::printf("%s\n", rt::to_literal(v, options_.bytes).c_str()); }

int Host::call(const std::string& name, const rt::Args& args) {
  // LIB.NAME reaches that library's export; a bare NAME the first library's.
  const size_t dot = name.find('.');
  rt::ExportFn fn = dot == std::string::npos ? rt::find_export(name)
                                             : rt::find_export(name.substr(0, dot), name.substr(dot + 1));
  if (!fn) {
    if (dot == std::string::npos) {
      std::fprintf(stderr, "kasa: no library exports %s\n", name.c_str());
    } else {
      std::fprintf(stderr, "kasa: %s exports no %s\n", name.substr(0, dot).c_str(), name.substr(dot + 1).c_str());
    }
    return kUsage;
  }
  rt::Value result = rt::invoke(fn, args);
  // A scripted dialog that found no answer stops the run.
  if (ui::front_end_ran_out()) return kFailure;
  print(result);
  std::fflush(stdout);
  return kOk;
}

int Host::run_script(std::FILE* in, const std::string& source_name) {
  char* line = nullptr;
  size_t cap = 0;
  int line_no = 0;
  int status = kOk;
  ssize_t got;
  while (status == kOk && (got = ::getline(&line, &cap, in)) >= 0) {
    ++line_no;
    std::string text(line, static_cast<size_t>(got));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    Statement st;
    std::string error;
    if (text.find('\0') != std::string::npos) {
      std::fprintf(stderr, "kasa: %s:%d: a NUL byte in the line\n", source_name.c_str(), line_no);
      status = kUsage;
    } else if (!parse_statement(text, st, error)) {
      std::fprintf(stderr, "kasa: %s:%d: %s\n", source_name.c_str(), line_no, error.c_str());
      status = kUsage;
    } else if (st.kind == Statement::Kind::Public) {
      rt::vars::set_public(st.name, st.value);
    } else if (st.kind == Statement::Kind::Call) {
      status = call(st.name, rt::Args(st.args));
    } else if (st.kind == Statement::Kind::Use) {
      tables::Status opened = tables::use(st.value.as_text(), {.exclusive = false});
      if (!opened.ok()) {
        std::fprintf(stderr, "kasa: %s:%d: %s\n", source_name.c_str(), line_no, opened.message().c_str());
        status = kFailure;
      }
    } else if (st.kind == Statement::Kind::Goto) {
      tables::go_to(static_cast<uint32_t>(st.value.as_number()));
    }
  }
  if (status == kOk && std::ferror(in)) {
    // A folder, or a file that stopped reading: never a silent success.
    std::fprintf(stderr, "kasa: cannot read %s: %s\n", source_name.c_str(), std::strerror(errno));
    status = kUsage;
  }
  std::free(line);
  return status;
}

}  // namespace kasa
