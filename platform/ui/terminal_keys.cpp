/*
 * Turns raw bytes from the terminal into Key codes and sets the terminal to raw mode and back.
 * read_key waits for one byte, hands an Esc to escape_sequence, and gathers UTF-8 sequences into
 * one Windows-1250 byte. escape_sequence waits at most 50 ms per byte after an Esc, which tells a
 * lone Esc from an arrow or function-key sequence. RawMode saves the terminal's settings and puts
 * them back in its destructor.
 */
#include "platform/ui/terminal_keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "runtime/cp1250.h"

namespace ui {

namespace {

// One byte, waiting at most timeout_ms (-1: for ever); -1 when none came,
// -2 when the input ended.
int read_byte(int fd, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  while (true) {
    int r = ::poll(&p, 1, timeout_ms);
    // A signal interrupting the wait retries it; it is not an end of input.
    if (r < 0 && errno == EINTR) continue;
    if (r == 0) return -1;
    if (r < 0) return -2;
    break;
  }
  unsigned char c;
  while (true) {
    ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    // A read of zero bytes means the other side closed (a hang-up), reported as -2.
    if (n <= 0) return -2;
    return c;
  }
}

Key csi_key(const std::string& params, char final) {
  switch (final) {
    case 'A': return kKeyUp;
    case 'B': return kKeyDown;
    case 'C': return kKeyRight;
    case 'D': return kKeyLeft;
    case 'H': return kKeyHome;
    case 'F': return kKeyEnd;
    case 'Z': return kKeyBackTab;
    case 'P': return key_f(1);
    case 'Q': return key_f(2);
    case 'R': return key_f(3);
    case 'S': return key_f(4);
    default: break;
  }
  if (final != '~') return kKeyNone;
  std::string number = params.substr(0, params.find(';'));
  // "24;5" gives number "24" and modifier "5", which is Ctrl+F12.
  std::string modifier = params.find(';') == std::string::npos ? "" : params.substr(params.find(';') + 1);
  // Only digits make a key number; anything else ("?1") is a sequence no key sends.
  if (number.find_first_not_of("0123456789") != std::string::npos) return kKeyNone;
  // The parameters are cut off past 8 characters, so stoi cannot overflow here.
  int n = number.empty() ? 0 : std::stoi(number);  // at most 8 digits
  if (n == 24 && modifier == "5") return kKeyCtrlF12;
  switch (n) {
    case 1: case 7: return kKeyHome;
    case 4: case 8: return kKeyEnd;
    case 3: return kKeyDelete;
    case 5: return kKeyPageUp;
    case 6: return kKeyPageDown;
    case 11: return key_f(1);
    case 12: return key_f(2);
    case 13: return key_f(3);
    case 14: return key_f(4);
    case 15: return key_f(5);
    case 17: return key_f(6);
    case 18: return key_f(7);
    case 19: return key_f(8);
    case 20: return key_f(9);
    case 21: return key_f(10);
    case 23: return key_f(11);
    case 24: return key_f(12);
    default: return kKeyNone;
  }
}

Key escape_sequence(int fd) {
  int c = read_byte(fd, 50);
  if (c == -2) return kKeyEof;
  if (c < 0) return kKeyEsc;  // nothing followed: the Esc key itself
  if (c == '[') {
    std::string params;
    while (true) {
      int d = read_byte(fd, 50);
      // A sequence cut short is dropped. If the input ended, read_key's next read finds that end
      // and returns kKeyEof.
      if (d < 0) return kKeyNone;
      if (d == '[' && params.empty()) {  // Linux console F1..F5: ESC [ [ A..E
        int e = read_byte(fd, 50);
        return (e >= 'A' && e <= 'E') ? key_f(e - 'A' + 1) : kKeyNone;
      }
      // A byte from 0x40 to 0x7E ends the CSI sequence. ESC [ 1 5 ~ gives params "15" and final
      // '~', which is F5.
      if (d >= 0x40 && d <= 0x7E) return csi_key(params, static_cast<char>(d));
      params += static_cast<char>(d);
      if (params.size() > 8) return kKeyNone;
    }
  }
  if (c == 'O') {
    int d = read_byte(fd, 50);
    // ESC O P (an SS3 sequence) is F1, through the same final-letter table.
    return d < 0 ? kKeyNone : csi_key("", static_cast<char>(d));
  }
  if (c == 0x1b) return kKeyEsc;
  // Esc followed at once by a letter or digit is how terminals send Alt with that key.
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return key_alt(static_cast<char>(c));
  return kKeyNone;
}

}  // namespace

RawMode::RawMode(int fd) : fd_(fd) {
  if (::tcgetattr(fd_, &saved_) != 0) return;
  termios raw = saved_;
  // IXON is cleared so that Ctrl+Q reaches the program as 0x11. ICRNL is cleared so that Enter
  // arrives as '\r'.
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | ISTRIP | BRKINT));
  // With ISIG off, Ctrl+C and Ctrl+Z come in as bytes, which read_key drops.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
  // Each read returns as soon as one byte is there, with no timer.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Only settings actually applied are put back by the destructor.
  active_ = ::tcsetattr(fd_, TCSANOW, &raw) == 0;
}

RawMode::~RawMode() {
  if (active_) ::tcsetattr(fd_, TCSANOW, &saved_);
}

Key read_key(int fd) {
  while (true) {
    int c = read_byte(fd, -1);
    if (c < 0) return kKeyEof;
    if (c == 0x1b) {
      Key k = escape_sequence(fd);
      if (k != kKeyNone) return k;
      continue;
    }
    if (c == '\r' || c == '\n') return kKeyEnter;
    if (c == '\t') return kKeyTab;
    if (c == 0x7f || c == 0x08) return kKeyBackspace;
    if (c == 0x11) return kKeyClose;  // Ctrl+Q
    // All other control bytes are ignored and the loop reads on.
    if (c < 0x20) continue;
    if (c < 0x80) return c;
    // UTF-8: gather the continuation bytes, then map to Windows-1250.
    int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 0;
    std::string bytes(1, static_cast<char>(c));
    for (int i = 0; i < extra; ++i) {
      int d = read_byte(fd, 50);
      if (d < 0) break;
      bytes += static_cast<char>(d);
    }
    std::string cp = rt::utf8_to_cp1250(bytes);
    // A character with no single-byte mapping (shown as '?') is dropped. A typed '?' is ASCII and
    // returned earlier.
    if (cp.size() == 1 && cp[0] != '?') return static_cast<unsigned char>(cp[0]);
  }
}

// Discards bytes already received but not yet read.
void drop_typeahead(int fd) { ::tcflush(fd, TCIFLUSH); }

}  // namespace ui
