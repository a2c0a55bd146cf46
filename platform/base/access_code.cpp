#include "platform/base/access_code.h"

#include <crypt.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/base/boxes.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/box_causes.h"
#include "platform/ui/front_end.h"
#include "runtime/cp1250.h"
#include "runtime/folders.h"

namespace base {

namespace {

constexpr const char* kSection = "SIFRE";

std::string key_of(int level) { return "nivo" + std::to_string(level); }

// Compares without stopping at the first difference.
bool same_bytes(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// Wipes a secret before its memory is released.
void wipe(std::string& s) {
  volatile char* p = s.data();
  for (size_t i = 0; i < s.size(); ++i) p[i] = 0;
  s.clear();
}

// The controlling terminal with echo off while it lives.
class SilentTerminal {
 public:
  SilentTerminal() {
    fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return;
    if (::tcgetattr(fd_, &saved_) != 0) {
      ::close(fd_);
      fd_ = -1;
      return;
    }
    termios quiet = saved_;
    quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHOE | ECHOK | ECHONL));
    quiet.c_lflag |= ICANON;
    ::tcsetattr(fd_, TCSAFLUSH, &quiet);
  }
  ~SilentTerminal() {
    if (fd_ < 0) return;
    ::tcsetattr(fd_, TCSAFLUSH, &saved_);
    ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }

  void say(std::string_view text) {
    size_t done = 0;
    while (done < text.size()) {
      ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
  }

  // One line without its end; false at end of input.
  bool read_line(std::string& line) {
    line.clear();
    char c;
    while (true) {
      ssize_t n = ::read(fd_, &c, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      if (c == '\n' || c == '\r') return true;
      line += c;
    }
  }

 private:
  int fd_ = -1;
  termios saved_{};
};

// The character set of the terminal the code is typed at, as the locale
// names it ("UTF-8", "ISO-8859-2", ...).
std::string terminal_charset() {
  locale_t user = ::newlocale(LC_CTYPE_MASK, "", nullptr);
  if (user == nullptr) return "UTF-8";
  std::string charset = ::nl_langinfo_l(CODESET, user);
  ::freelocale(user);
  // The C locale names plain ASCII; its terminals send UTF-8 for anything
  // beyond it, as the program's other input takes it.
  return charset == "ANSI_X3.4-1968" ? "UTF-8" : charset;
}

// A program text (Windows-1250) in the terminal's character set, as the
// code is read in it; a letter the set lacks as the converter's nearest
// (or "?"). A set the converter does not know gets UTF-8, as a C locale's
// terminal does.
std::string in_terminal_charset(std::string_view text) {
  iconv_t cd = ::iconv_open((terminal_charset() + "//TRANSLIT").c_str(), "WINDOWS-1250");
  if (cd == reinterpret_cast<iconv_t>(-1)) return rt::cp1250_to_utf8(text);
  std::string in(text);
  std::string out(4 * in.size() + 4, '\0');
  char* src = in.data();
  size_t left = in.size();
  char* dst = out.data();
  size_t room = out.size();
  while (left > 0 && ::iconv(cd, &src, &left, &dst, &room) == static_cast<size_t>(-1)) {
    if (errno != EILSEQ || room == 0) break;
    *dst++ = '?';  // no nearer letter either
    --room;
    ++src;
    --left;
  }
  ::iconv_close(cd);
  out.resize(out.size() - room);
  return out;
}

// A line of the command's outcome on standard error: the command is a
// dialog at the terminal, so `text` (Windows-1250) is Serbian, in the
// terminal's character set; `path`, before it, as the file system names it.
void tell(std::string_view text, std::string_view path = {}) {
  const std::string line = "kasa: access-code: " + std::string(path) + in_terminal_charset(text) + "\n";
  std::fputs(line.c_str(), stderr);
}

// A line typed at the terminal, in its character set, as UTF-8; false when a
// byte sequence is not a character of that set (UTF-8 is checked so too).
bool terminal_to_utf8(std::string_view line, const std::string& charset, std::string& utf8) {
  iconv_t cd = ::iconv_open("UTF-8", charset.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string in(line);
  utf8.assign(4 * in.size() + 4, '\0');
  char* src = in.data();
  size_t left = in.size();
  char* dst = utf8.data();
  size_t room = utf8.size();
  const bool whole = ::iconv(cd, &src, &left, &dst, &room) != static_cast<size_t>(-1) && left == 0;
  ::iconv_close(cd);
  utf8.resize(utf8.size() - room);
  wipe(in);
  if (!whole) wipe(utf8);
  return whole;
}

// Opens SIFRE.INI for a change of its codes, never through a link and only
// when it is a regular file; it is made, empty and the owner's alone, when
// it is not there and `create` is set. A folder shared by a group must not
// let one member point another's change at some other file. False: nothing
// may be changed, and `why` says so after the file's path.
bool open_code_file(const std::string& path, bool create, std::string& why) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT && !create) return true;
  if (fd < 0 && errno == ENOENT) fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    why = errno == ELOOP ? " je simbolička veza, a ne datoteka"_w : ": " + ui::serbian_cause(std::strerror(errno));
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (ok && !S_ISREG(st.st_mode)) {
    why = " nije obična datoteka"_w;
    ok = false;
  } else if (ok && create && (st.st_mode & 0777) != 0600 && ::fchmod(fd, 0600) != 0) {
    why = ": " + ui::serbian_cause(std::strerror(errno));
    ok = false;
  } else if (!ok) {
    why = ": " + ui::serbian_cause(std::strerror(errno));
  }
  ::close(fd);
  return ok;
}

// The two calls of the system's password hashing (libcrypt) that codes
// need, from the library loaded the first time a code is made or checked:
// a call that asks no code does not map it. Null where it cannot be loaded:
// no code is then made, and none matches.
struct Hashing {
  decltype(&::crypt_gensalt_rn) gensalt_rn = nullptr;
  decltype(&::crypt_r) crypt_r = nullptr;
};

const Hashing& hashing() {
  static const Hashing calls = [] {
    Hashing h;
    // By the name the system's packages give it, found as a linked
    // library would be: never in the current folder.
    void* library = ::dlopen("libcrypt.so.1", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (library == nullptr) return h;
    h.gensalt_rn = reinterpret_cast<decltype(h.gensalt_rn)>(::dlsym(library, "crypt_gensalt_rn"));
    h.crypt_r = reinterpret_cast<decltype(h.crypt_r)>(::dlsym(library, "crypt_r"));
    if (h.gensalt_rn == nullptr || h.crypt_r == nullptr) h = {};
    return h;
  }();
  return calls;
}

}  // namespace

std::string access_code_file() { return rt::in_program_dir("SIFRE.INI"); }

std::string hash_access_code(std::string_view code) {
  const Hashing& h = hashing();
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  if (h.gensalt_rn == nullptr || h.gensalt_rn("$6$", 0, nullptr, 0, salt, sizeof salt) == nullptr) return "";
  auto data = std::make_unique<crypt_data>();
  std::memset(data.get(), 0, sizeof(crypt_data));
  std::string text(code);
  const char* hash = h.crypt_r(text.c_str(), salt, data.get());
  wipe(text);
  if (hash == nullptr || hash[0] == '*') return "";
  return hash;
}

bool access_code_matches(std::string_view code, std::string_view hash) {
  const Hashing& h = hashing();
  if (hash.substr(0, 3) != "$6$" || h.crypt_r == nullptr) return false;
  auto data = std::make_unique<crypt_data>();
  std::memset(data.get(), 0, sizeof(crypt_data));
  std::string text(code), stored(hash);
  const char* made = h.crypt_r(text.c_str(), stored.c_str(), data.get());
  wipe(text);
  return made != nullptr && made[0] != '*' && same_bytes(made, stored);
}

bool C__SIFRA(int level) {
  // A file that is there but cannot be read (another system user's: it is
  // its owner's alone) is told so, never as a code not set.
  const std::string file = access_code_file();
  std::string bytes;
  if (rt::file_exists(file)) {
    if (rt::Status read = rt::read_file(file, bytes); !read.ok()) {
      C__GRESKA("Šifre se ne mogu pročitati:;"_w + rt::shown_path(read.message()), "ŠIFRA"_w);
      return false;
    }
  }
  std::optional<std::string> hash = ini::read_value(file, kSection, key_of(level));
  if (!hash || hash->substr(0, 3) != "$6$") {
    C__GRESKA("Šifra za nivo "_w + std::to_string(level) + " nije zadata.;Zadaje se komandom: kasa access-code "_w +
                  std::to_string(level),
              "ŠIFRA"_w);
    return false;
  }
  if (hashing().crypt_r == nullptr) {
    C__GRESKA("Šifra se ne može proveriti: nema biblioteke libcrypt.so.1."_w, "ŠIFRA"_w);
    return false;
  }
  ui::Prompt p;
  p.title = "ŠIFRA"_w;
  p.label = "Šifra za nivo "_w + std::to_string(level) + ":";
  std::optional<std::string> code = ui::ask_secret(p);
  if (!code) return false;
  bool ok = access_code_matches(*code, *hash);
  wipe(*code);
  if (!ok) C__GRESKA("Pogrešna šifra."_w, "ŠIFRA"_w);
  return ok;
}

int set_access_code(int level) {
  if (level != 3 && level != 7 && level != 9) {
    tell("nivo mora biti 3, 7 ili 9");
    return 2;
  }
  const std::string path = access_code_file();
  const std::string unchanged = "; ništa nije promenjeno"_w;
  std::string why;
  if (!open_code_file(path, false, why)) {
    tell(why + unchanged, path);
    return 1;
  }
  SilentTerminal tty;
  if (!tty.ok()) {
    tell("nema terminala sa kog bi se šifra pročitala"_w);
    return 2;
  }
  std::string first, second;
  tty.say(in_terminal_charset("Nova šifra za nivo "_w + std::to_string(level) + ": "));
  bool got = tty.read_line(first);
  tty.say(in_terminal_charset("\r\nPonovite šifru: "_w));
  got = got && tty.read_line(second);
  tty.say("\r\n");
  if (!got) {
    wipe(first);
    wipe(second);
    tell("šifra nije uneta"_w + unchanged);
    return 1;
  }
  bool same = same_bytes(first, second);
  wipe(second);
  if (!same || first.empty()) {
    wipe(first);
    tell((same ? "prazna šifra nije dozvoljena"_w : "dva unosa se razlikuju"_w) + unchanged);
    return 1;
  }
  // The terminal gives its locale's characters; the program compares
  // Windows-1250 bytes, as the front ends deliver them. A code that cannot
  // be stored as typed is not stored at all.
  std::string utf8, code;
  const bool decoded = terminal_to_utf8(first, terminal_charset(), utf8);
  wipe(first);
  const bool held = decoded && rt::utf8_to_cp1250_exact(utf8, code, "the code").ok();
  wipe(utf8);
  // Which character failed is not said: it is part of the code.
  if (!held) {
    tell(decoded ? "šifra sadrži znak kog nema u kodnoj strani Windows-1250"_w + unchanged
                 : "šifra nije tekst u skupu znakova ovog terminala ("_w + terminal_charset() + ")" + unchanged);
    return 1;
  }
  if (!open_code_file(path, true, why)) {
    wipe(code);
    tell(why + unchanged, path);
    return 1;
  }
  std::string hash = hash_access_code(code);
  wipe(code);
  if (hash.empty()) {
    tell("heš šifre se ne može napraviti"_w + unchanged);
    return 2;
  }
  // The new file goes through a temporary renamed into place, with the mode
  // of the one it replaces.
  ini::Status st = ini::write_value(path, kSection, key_of(level), hash);
  if (!st.ok()) {
    tell("šifra nije upisana: "_w + ui::serbian_cause(st));
    return 2;
  }
  tell(": upisana je šifra za nivo "_w + std::to_string(level), path);
  return 0;
}

}  // namespace base
