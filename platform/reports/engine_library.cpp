#include "platform/reports/engine_library.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <utility>

#include "platform/reports/report_abi.h"

namespace reports {
namespace {

std::exception_ptr& held() {
  static std::exception_ptr e;
  return e;
}

// Why a file could not be loaded, as an errno number.
int load_error(const std::string& path) {
  if (::access(path.c_str(), F_OK) != 0) return ENOENT;
  if (::access(path.c_str(), R_OK) != 0) return EACCES;
  return ENOEXEC;
}

std::map<double, void*>& loaded() {
  static std::map<double, void*> libraries;
  return libraries;
}

double next_handle() {
  static double last = 0;
  return ++last;
}

kasa_report_arg to_arg(const rt::Value& v) {
  kasa_report_arg a{KASA_REPORT_NIL, 0, nullptr, 0};
  if (v.is_number()) {
    a.kind = KASA_REPORT_NUMBER;
    a.number = v.as_number();
  } else if (v.is_logical()) {
    a.kind = KASA_REPORT_NUMBER;
    a.number = v.as_logical() ? 1 : 0;
  } else if (v.is_text()) {
    a.kind = KASA_REPORT_TEXT;
    a.text = v.as_text().data();
    a.length = v.as_text().size();
  }
  return a;
}

}  // namespace

LoadResult load_engine(const std::string& path) {
  LoadResult result;
  if (path.empty() || path[0] != '/') {
    result.error = ENOENT;
    result.reason = "not a full path";
    return result;
  }
  // Kept mapped after its last close: an invoice loads the engine and
  // closes it again, and mapping and relocating it anew each time was a
  // noticeable part of printing one. Its state starts afresh at InitSyst.
  void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (lib == nullptr) {
    result.error = load_error(path);
    const char* why = dlerror();
    result.reason = why != nullptr ? why : "cannot load";
    return result;
  }
  result.handle = next_handle();
  loaded()[result.handle] = lib;
  return result;
}

double call_entry(double handle, std::string_view entry, const rt::ValueList& args) {
  auto it = loaded().find(handle);
  if (it == loaded().end()) return 0;
  std::string name(entry);
  void* sym = dlsym(it->second, name.c_str());
  if (sym == nullptr) return 0;
  auto fn = reinterpret_cast<kasa_report_entry>(sym);
  std::vector<kasa_report_arg> c_args;
  c_args.reserve(args.size());
  for (const rt::Value& v : args) c_args.push_back(to_arg(v));
  double answer = fn(static_cast<int>(c_args.size()), c_args.data());
  if (held()) std::rethrow_exception(std::exchange(held(), nullptr));
  return answer;
}

void hold_exception(std::exception_ptr e) { held() = std::move(e); }

bool is_loaded(double handle) { return loaded().count(handle) != 0; }

void unload_engine(double handle) {
  auto it = loaded().find(handle);
  if (it == loaded().end()) return;
  dlclose(it->second);
  loaded().erase(it);
}

}  // namespace reports
