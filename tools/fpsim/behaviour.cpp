/*
 * Reads rule lines into Behaviour records kept at three levels: one for "*", one per command code,
 * and one per command code plus a start of data. On lookup it merges these records. add_text
 * splits text at newlines and hands each line to add_line. add_line cuts off '#' comments, splits
 * the rest on whitespace, picks the target record from the first word, and sets one optional field
 * from the action. for_frame lays the longest matching data-start rule over the command rule over
 * the "*" rule, field by field through over, so a field left unset falls through to the broader
 * level.
 */
#include "tools/fpsim/behaviour.h"

#include <cstdlib>
#include <sstream>
#include <vector>

namespace fpsim {
namespace {

// Fills a field only while it is unset, so the more particular record keeps whatever it names.
template <typename T>
void take(std::optional<T>& mine, const std::optional<T>& base) {
  if (!mine) mine = base;
}

bool parse_int(const std::string& s, int& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  // The check on end refuses trailing text such as "12x"; the bounds refuse negatives and keep the
  // cast to int in range.
  if (*end != '\0' || v < 0 || v > 1000000) return false;
  out = static_cast<int>(v);
  return true;
}

// A position in an answer: 1.. from its start, -1.. from its end.
bool parse_position(const std::string& s, int& out) {
  if (s.empty() || s == "-") return false;
  bool from_end = s[0] == '-';
  int n = 0;
  // Zero is refused, so "0" and "-0" fail, since 0 names no byte.
  if (!parse_int(from_end ? s.substr(1) : s, n) || n == 0) return false;
  out = from_end ? -n : n;
  return true;
}

// A change of a byte's value: "+1", "-1", "3"; never 0.
bool parse_delta(const std::string& s, int& out) {
  if (s.empty()) return false;
  bool down = s[0] == '-';
  int n = 0;
  // "+3" gives 3, "-1" gives -1; "0" and "256" are refused.
  if (!parse_int(s[0] == '-' || s[0] == '+' ? s.substr(1) : s, n) || n == 0 || n > 255) return false;
  out = down ? -n : n;
  return true;
}

bool parse_hex_byte(std::string s, uint8_t& out) {
  // After any "0x" prefix is cut, at most two hex digits may remain, so "123" is refused.
  if (s.size() > 2 && (s.rfind("0x", 0) == 0 || s.rfind("0X", 0) == 0)) s = s.substr(2);
  if (s.empty() || s.size() > 2) return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 16);
  if (*end != '\0') return false;
  out = static_cast<uint8_t>(v);
  return true;
}

// Starts after the command and action words; the first word that is not a byte fails the whole
// list, and no words give an empty string.
bool parse_hex_bytes(const std::vector<std::string>& words, size_t from, std::string& out) {
  out.clear();
  for (size_t i = from; i < words.size(); ++i) {
    uint8_t b = 0;
    if (!parse_hex_byte(words[i], b)) return false;
    out += static_cast<char>(b);
  }
  return true;
}

}  // namespace

Behaviour Behaviour::over(const Behaviour& base) const {
  Behaviour b = *this;
  take(b.silent, base.silent);
  take(b.late_ms, base.late_ms);
  take(b.syn_count, base.syn_count);
  take(b.syn_gap_ms, base.syn_gap_ms);
  take(b.split_bytes, base.split_bytes);
  take(b.split_gap_ms, base.split_gap_ms);
  take(b.nak, base.nak);
  take(b.broken, base.broken);
  take(b.bad_sequence, base.bad_sequence);
  take(b.other_command, base.other_command);
  take(b.length_off, base.length_off);
  take(b.flip, base.flip);
  take(b.omit, base.omit);
  take(b.insert, base.insert);
  take(b.truncate, base.truncate);
  take(b.raw, base.raw);
  take(b.data, base.data);
  take(b.status, base.status);
  return b;
}

bool Rules::add_line(std::string_view line_in, std::string& error) {
  // Everything after the first '#' is dropped, so a data text cannot hold '#'.
  std::string line(line_in.substr(0, line_in.find('#')));
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string word; in >> word;) w.push_back(word);
  // Blank and comment-only lines are accepted and change nothing.
  if (w.empty()) return true;
  if (w.size() < 2) {
    error = "rule without action: " + line;
    return false;
  }
  if (w[0] == "mode") {
    if (w.size() != 2 || (w[1] != "service" && w[1] != "sales")) {
      error = "mode takes service or sales: " + line;
      return false;
    }
    // A later mode line overwrites an earlier one; a malformed one returns before this and leaves
    // the mode as it was.
    service_mode_ = w[1] == "service";
    return true;
  }
  Behaviour* b = &any_;
  if (w[0] != "*") {
    size_t slash = w[0].find('/');
    uint8_t code = 0;
    if (!parse_hex_byte(w[0].substr(0, slash), code)) {
      error = "bad command code: " + w[0];
      return false;
    }
    // "6B/I" keys per_data_ by {0x6B, "I"}; operator[] creates an empty record the first time a
    // key is named.
    b = slash == std::string::npos ? &per_command_[code] : &per_data_[{code, w[0].substr(slash + 1)}];
  }
  const std::string& act = w[1];
  int n = 0, gap = 0;
  bool ok = true;
  // An emptied record sets no fields, so for_command falls back to the "*" fields again.
  if (act == "normal") {
    *b = Behaviour();
  } else if (act == "silent") {
    b->silent = true;
  } else if (act == "nak") {
    b->nak = true;
  } else if (act == "broken") {
    b->broken = true;
  } else if (act == "badseq") {
    b->bad_sequence = true;
  } else if (act == "othercmd") {
    uint8_t code = 0;
    ok = w.size() == 3 && parse_hex_byte(w[2], code);
    if (ok) b->other_command = code;
  } else if (act == "flip") {
    Behaviour::Flip f;
    ok = w.size() == 4 && parse_position(w[2], f.position) && parse_hex_byte(w[3], f.mask) && f.mask != 0;
    if (ok) b->flip = f;
  } else if (act == "insert") {
    Behaviour::Insert i;
    ok = w.size() == 4 && parse_position(w[2], i.position) && parse_hex_byte(w[3], i.byte);
    if (ok) b->insert = i;
  } else if (act == "length") {
    ok = w.size() == 3 && parse_delta(w[2], n);
    if (ok) b->length_off = n;
  } else if (act == "omit") {
    int position = 0;
    ok = w.size() == 3 && parse_position(w[2], position);
    if (ok) b->omit = position;
  } else if (act == "late") {
    ok = w.size() == 3 && parse_int(w[2], n);
    if (ok) b->late_ms = n;
  } else if (act == "syn" || act == "split") {
    ok = (w.size() == 3 || w.size() == 4) && parse_int(w[2], n) && (w.size() == 3 || parse_int(w[3], gap));
    if (ok && act == "syn") {
      b->syn_count = n;
      // Without a gap word the gap is 5 ms; for split, a piece size of 0 becomes 1.
      b->syn_gap_ms = w.size() == 4 ? gap : 5;
    } else if (ok) {
      b->split_bytes = n > 0 ? n : 1;
      b->split_gap_ms = w.size() == 4 ? gap : 5;
    }
  } else if (act == "truncate") {
    ok = w.size() == 3 && parse_int(w[2], n);
    if (ok) b->truncate = n;
  } else if (act == "raw" || act == "datahex") {
    std::string bytes;
    ok = parse_hex_bytes(w, 2, bytes);
    if (ok && act == "raw") b->raw = bytes;
    if (ok && act == "datahex") b->data = bytes;
  } else if (act == "data") {
    // Takes the raw rest of the line after the action word, inner spaces kept: "0x4a data A B"
    // gives "A B".
    size_t at = line.find("data") + 4;
    while (at < line.size() && line[at] == ' ') ++at;
    size_t end = line.find_last_not_of(" \r");
    b->data = at <= end && end != std::string::npos ? line.substr(at, end - at + 1) : "";
  } else if (act == "status") {
    std::string bytes;
    // Exactly six status bytes: the command, the action and six hex words make eight.
    ok = w.size() == 8 && parse_hex_bytes(w, 2, bytes);
    if (ok) b->status = bytes;
  } else {
    ok = false;
  }
  if (!ok) error = "bad rule: " + line;
  return ok;
}

bool Rules::add_text(std::string_view text, std::string& error) {
  bool all = true;
  size_t pos = 0;
  // The <= also handles a last line without a newline. Later lines are still added after a bad
  // one, and only the first error is kept.
  while (pos <= text.size()) {
    size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string e;
    if (!add_line(text.substr(pos, nl - pos), e) && all) {
      all = false;
      error = e;
    }
    pos = nl + 1;
  }
  return all;
}

std::optional<size_t> answer_index(int position, size_t size) {
  // For 17 bytes: 1 gives 0, -1 gives 16, -17 gives 0, and 18 or -18 give nothing.
  if (position > 0 && static_cast<size_t>(position) <= size) return static_cast<size_t>(position) - 1;
  if (position < 0 && static_cast<size_t>(-position) <= size) return size - static_cast<size_t>(-position);
  return std::nullopt;
}

Behaviour Rules::for_command(uint8_t command) const {
  auto it = per_command_.find(command);
  if (it == per_command_.end()) return any_;
  return it->second.over(any_);
}

Behaviour Rules::for_frame(uint8_t command, std::string_view data) const {
  Behaviour b = for_command(command);
  const Behaviour* best = nullptr;
  size_t best_length = 0;
  // A prefix match on the frame's data. For data "IX" with rules "I" and "IX", the longer "IX" is
  // chosen.
  for (const auto& [key, rule] : per_data_)
    if (key.first == command && data.substr(0, key.second.size()) == key.second &&
        (best == nullptr || key.second.size() > best_length)) {
      best = &rule;
      best_length = key.second.size();
    }
  // The data rule's own fields win, then the command's, then the "*" fields.
  return best == nullptr ? b : best->over(b);
}

}  // namespace fpsim
