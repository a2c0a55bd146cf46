/*
 * Thin accessors over the runtime's folder and program-end services, plus the user-name lookup and
 * window centring. The Value overload of CENTERPOS checks its arguments and then hands them to the
 * array overload.
 */
#include "platform/base/program_services.h"

#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "runtime/folders.h"
#include "runtime/program_end.h"

namespace base {

std::string GDE_EXE() { return rt::program_dir(); }

std::string GDE_SAM() { return rt::data_dir(); }

std::string USER_NAME() {
  for (const char* name : {"USER", "LOGNAME"}) {
    // An empty variable counts as missing, so the next source is tried.
    if (const char* value = std::getenv(name); value && *value) return value;
  }
  passwd entry{};
  passwd* found = nullptr;
  // The account entry is read into a fixed 16 KiB buffer. If getpwuid_r fails or finds no entry,
  // the result is empty.
  std::vector<char> buf(16384);
  if (::getpwuid_r(::getuid(), &entry, buf.data(), buf.size(), &found) == 0 && found && found->pw_name)
    return found->pw_name;
  return {};
}

std::string CTXT() { return rt::in_program_dir("IZVESTAJ.TXT"); }

std::array<long long, 2> CENTERPOS(const std::array<double, 2>& size, const std::array<double, 2>& parent) {
  // For example, size {401, 651} in parent {1920, 1080} gives 759.5 and 214.5, which are cut to
  // 759 and 214.
  return {static_cast<long long>(std::trunc((parent[0] - size[0]) / 2)),
          static_cast<long long>(std::trunc((parent[1] - size[1]) / 2))};
}

rt::Value CENTERPOS(const rt::Value& size, const rt::Value& parent) {
  auto pair = [](const rt::Value& v, std::array<double, 2>& out) {
    if (!v.is_array() || v.as_array().size() < 2) return false;
    const rt::ValueList& a = v.as_array();
    if (!a[0].is_number() || !a[1].is_number()) return false;
    out = {a[0].as_number(), a[1].as_number()};
    return true;
  };
  std::array<double, 2> s{}, p{};
  if (!pair(size, s) || !pair(parent, p)) return rt::Value();
  std::array<long long, 2> pos = CENTERPOS(s, p);
  return rt::Value::array({rt::Value(pos[0]), rt::Value(pos[1])});
}

void QUIT_QUIT() { rt::end_program(); }

}  // namespace base
