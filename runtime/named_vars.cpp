// The store keeps publics in one map and privates as a stack per name. Each
// frame lists the names it declared, so closing it pops exactly those. Stacks
// are deques: a Value* handed out stays valid while other names come and go.
#include "runtime/named_vars.h"

#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/ascii_case.h"

namespace rt::vars {

namespace {

std::string key_of(std::string_view name) { return upper_ascii(name); }

struct Store {
  std::unordered_map<std::string, Value> publics;
  std::unordered_map<std::string, std::deque<Value>> privates;
  // frames[i] lists the names declared in frame i; frame 0 is the host's level.
  std::vector<std::vector<std::string>> frames{1};
};

Store& store() {
  static Store s;
  return s;
}

Value* find_private(Store& s, const std::string& key) {
  auto it = s.privates.find(key);
  if (it == s.privates.end() || it->second.empty()) return nullptr;
  return &it->second.back();
}

bool declared_in_current_frame(const Store& s, const std::string& key) {
  for (const std::string& k : s.frames.back())
    if (k == key) return true;
  return false;
}

void drop_private(Store& s, const std::string& key) {
  auto it = s.privates.find(key);
  if (it == s.privates.end() || it->second.empty()) return;
  it->second.pop_back();
  if (it->second.empty()) s.privates.erase(it);
}

}  // namespace

void set_public(std::string_view name, Value value) { store().publics[key_of(name)] = std::move(value); }

void declare_public(std::string_view name) { store().publics.try_emplace(key_of(name), Value(false)); }

void declare_private(std::string_view name, Value value) {
  Store& s = store();
  std::string key = key_of(name);
  if (declared_in_current_frame(s, key)) {
    *find_private(s, key) = std::move(value);
    return;
  }
  s.privates[key].push_back(std::move(value));
  s.frames.back().push_back(std::move(key));
}

void assign(std::string_view name, Value value) {
  if (Value* v = find(name)) {
    *v = std::move(value);
    return;
  }
  declare_private(name, std::move(value));
}

Value* find(std::string_view name) {
  Store& s = store();
  std::string key = key_of(name);
  if (Value* v = find_private(s, key)) return v;
  auto it = s.publics.find(key);
  return it == s.publics.end() ? nullptr : &it->second;
}

bool exists(std::string_view name) { return find(name) != nullptr; }

Value get(std::string_view name) {
  Value* v = find(name);
  return v ? *v : Value();
}

bool holds(std::string_view name, Type type) {
  Value* v = find(name);
  return v && v->type() == type;
}

void release(std::string_view name) {
  Store& s = store();
  std::string key = key_of(name);
  if (find_private(s, key)) {
    // The innermost private was declared in the innermost frame that lists it.
    for (auto frame = s.frames.rbegin(); frame != s.frames.rend(); ++frame) {
      for (auto k = frame->rbegin(); k != frame->rend(); ++k) {
        if (*k == key) {
          frame->erase(std::next(k).base());
          drop_private(s, key);
          return;
        }
      }
    }
    return;
  }
  s.publics.erase(key);
}

void reset_all() {
  Store& s = store();
  s.publics.clear();
  s.privates.clear();
  s.frames.assign(1, {});
}

PrivateFrame::PrivateFrame() { store().frames.emplace_back(); }

PrivateFrame::~PrivateFrame() {
  Store& s = store();
  for (const std::string& key : s.frames.back()) drop_private(s, key);
  s.frames.pop_back();
  if (s.frames.empty()) s.frames.emplace_back();
}

}  // namespace rt::vars
