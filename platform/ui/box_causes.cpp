#include "platform/ui/box_causes.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/ui/engine_causes.h"
#include "runtime/cause.h"
#include "runtime/cp1250.h"
#include "runtime/status.h"
#include "runtime/xbase_number.h"

namespace ui {

namespace {

struct Cause {
  std::string english;  // lower case; matched as whole words
  std::string serbian;
  // Not a literal type, so no compiler tries the list below at compile
  // time: clang 14, the fuzzing build's compiler, crashes doing so.
  ~Cause() {}
};

std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Longer phrases before the shorter ones they contain.
const std::vector<Cause>& causes() {
  static const std::string kMissingFile = "datoteka ne postoji";
  static const std::string kMissingTable = "tabela ne postoji";
  static const std::string kMissingIndex = "indeks ne postoji";
  static const std::string kDenied = "nema dozvole za pristup";
  static const std::string kDialout = "nema dozvole za pristup (korisnik mora biti u grupi dialout)";
  static const std::string kReadOnly = "nema dozvole za upis";
  static const std::string kFull = "disk je pun";
  static const std::string kDeviceBusy = "uređaj je zauzet (koristi ga drugi program)"_w;
  static const std::string kInUse = "u upotrebi je kod drugog korisnika ili programa";
  static const std::string kNoDevice = "uređaj ne postoji ili nije priključen"_w;
  static const std::string kTooManyOpen = "previše otvorenih datoteka"_w;
  static const std::string kUnsupported = "operacija nije podržana"_w;
  static const std::vector<Cause> list = [] {
    std::vector<Cause> l = {
        // The system's texts (strerror in the C locale); a serial port's
        // refusal carries what to do about it.
        {"permission denied (the user must be in the dialout group)", kDialout},
        {"no such file or directory", kMissingFile},
        // The file services' own: what stands in a file's place.
        {"no such folder", "folder ne postoji"},
        {"a link to a file that does not exist", "veza (link) vodi na datoteku koja ne postoji"},
        {"a link, not a regular file", "to je veza (link), a ne obična datoteka"_w},
        {"a link of another user", "veza (link) drugog korisnika, ne prati se"},
        {"the name no longer holds the file made here", "pod tim imenom je sada druga datoteka"},
        {"a folder of another user", "folder pripada drugom korisniku"},
        {"a folder others may write", "u folder mogu da pišu i drugi korisnici"_w},
        {"a program of another user", "program pripada drugom korisniku"},
        {"a program others may write", "program mogu da menjaju i drugi korisnici"},
        {"a script, and /dev/fd is not there to start it by", "skript se ne može pokrenuti bez /dev/fd (/proc)"_w},
        {"a fifo, not a regular file", "to je FIFO (imenovana cev), a ne obična datoteka"_w},
        {"a device, not a regular file", "to je uređaj, a ne obična datoteka"_w},
        {"a socket, not a regular file", "to je soket, a ne obična datoteka"_w},
        {"a special file, not a regular file", "to nije obična datoteka"_w},
        {"larger than 1 mib", "datoteka je veća od 1 MiB"_w},
    };
    // Every other reason the system gives for a file, a folder or a device,
    // in the words of this system's strerror.
    const std::pair<int, std::string> system[] = {
        {EACCES, kDenied},
        {EPERM, kDenied},
        {EROFS, kReadOnly},
        {ENOSPC, kFull},
        {EDQUOT, kFull},
        {EBUSY, kDeviceBusy},
        {ETXTBSY, kInUse},
        {ENXIO, kNoDevice},
        {ENODEV, kNoDevice},
        {ENOTDIR, "nije folder"},
        {EISDIR, "to je folder, a ne datoteka"},
        {ELOOP, "previše simboličkih veza u nizu (ili veza u krug)"_w},
        {ENAMETOOLONG, "ime datoteke je predugačko"_w},
        {EIO, "greška pri čitanju ili upisu (disk ili uređaj)"_w},
        {EFBIG, "datoteka je prevelika"},
        {EEXIST, "datoteka već postoji"_w},
        {ENOTEMPTY, "folder nije prazan"},
        {EXDEV, "premeštanje na drugi disk nije moguće"_w},
        {EMLINK, "previše veza na datoteku"_w},
        {EMFILE, kTooManyOpen},
        {ENFILE, kTooManyOpen},
        {ENOMEM, "nema dovoljno memorije"},
        {EAGAIN, "privremeno nedostupno, pokušajte ponovo"_w},
        {EINTR, "prekinuto"},
        {ETIMEDOUT, "isteklo je vreme čekanja"_w},
        {ESTALE, "mrežna datoteka više nije dostupna"_w},
        {ENOLCK, "zaključavanje nije moguće"_w},
        {EDEADLK, "zaključavanje bi izazvalo međusobno čekanje"_w},
        {ENOTTY, "uređaj nije serijski port"_w},
        {EPIPE, "veza je prekinuta"},
        {EBADF, "datoteka nije otvorena"},
        {EINVAL, "neispravna vrednost"},
        {EOVERFLOW, "vrednost je prevelika"},
        {ENOEXEC, "datoteka nije izvršni program"_w},
        {ENOSYS, kUnsupported},
        {EOPNOTSUPP, kUnsupported},
    };
    for (const auto& [error, serbian] : system) l.push_back({lowered(std::strerror(error)), serbian});
    const Cause own[] = {
        // The table engine's and the file services' own.
        {"no such file", kMissingFile},
        {"no such table", kMissingTable},
        {"no such index", kMissingIndex},
        {"no write access", kReadOnly},
        {"the file is read-only", kReadOnly},
        {"is read-only", kReadOnly},
        {"locked by another user", kInUse},
        {"being changed by another user", kInUse},
        {"being changed by another program", kInUse},
        {"being replaced by another run", kInUse},
        {"keeps changing the folder's settings", kInUse},
        {"already in use", kInUse},
        {"in use", kInUse},
    };
    l.insert(l.end(), std::begin(own), std::end(own));
    return l;
  }();
  return list;
}

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
bool word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Where `phrase` stands in `text` as whole words, case aside; npos if not.
size_t find_words(std::string_view text, std::string_view phrase) {
  for (size_t at = 0; at + phrase.size() <= text.size(); ++at) {
    bool same = true;
    for (size_t i = 0; i < phrase.size() && same; ++i) same = lower(text[at + i]) == phrase[i];
    if (!same) continue;
    const size_t end = at + phrase.size();
    if ((at == 0 || !word_char(text[at - 1])) && (end == text.size() || !word_char(text[end]))) return at;
  }
  return std::string_view::npos;
}

// A segment that names something: a file, a path, a device, a label, or a
// range of names ("KUP.BAK ... KUP.999", the names a copy may take).
bool is_name(std::string_view segment) {
  if (segment.empty()) return false;
  if (const size_t range = segment.find(" ... "); range != std::string_view::npos)
    return is_name(segment.substr(0, range)) && is_name(segment.substr(range + 5));
  return segment.find(' ') == std::string_view::npos || segment.find('/') != std::string_view::npos;
}

// ---- The engine's causes, told from their rows ----

// A row's text, cut into its literal texts and its placeholders.
struct Piece {
  std::string text;  // the literal, or the placeholder's name
  bool hole = false;
};

std::vector<Piece> pieces_of(std::string_view text) {
  std::vector<Piece> out;
  for (size_t at = 0; at < text.size();) {
    const size_t open = text.find('{', at);
    const size_t close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) {
      out.push_back({std::string(text.substr(at)), false});
      break;
    }
    if (open > at) out.push_back({std::string(text.substr(at, open - at)), false});
    out.push_back({std::string(text.substr(open + 1, close - open - 1)), true});
    at = close + 1;
  }
  return out;
}

// A placeholder whose text is a cause or a term in turn, told in Serbian.
bool told_in_turn(std::string_view name) { return name == "cause" || name == "term"; }

// A number as the engine wrote it ("1.5e+10", "-1234.5") as amounts print:
// two decimals, thousands with commas ("15,000,000,000.00"); any other text
// as it is.
std::string as_amount(std::string_view text) {
  double n = 0;
  const char* end = text.data() + text.size();
  auto [stop, error] = std::from_chars(text.data(), end, n);
  if (error != std::errc() || stop != end || !std::isfinite(n)) return std::string(text);
  std::string plain = rt::num_text(n, 2);
  const size_t first = plain.front() == '-' ? 1 : 0;
  for (size_t at = plain.find('.'); at > first + 3; at -= 3) plain.insert(at - 3, ",");
  return plain;
}

// A cause the engine gave as an id with its arguments, told from its row.
std::string told(const rt::Said& said) {
  const std::string* serbian = serbian_form(said.id);
  if (!serbian) return serbian_cause(rt::english_of(said));
  // The file named and a table or cause given as text are as the file
  // system spells them; the other arguments (keys, values, terms) are the
  // table's own text.
  std::string out = said.on.empty() ? std::string() : rt::shown_path(said.on) + ": ";
  for (const Piece& p : pieces_of(*serbian)) {
    if (!p.hole) {
      out += p.text;
      continue;
    }
    for (const rt::CauseArg& arg : said.args) {
      if (arg.name != p.text) continue;
      if (arg.said)
        out += told(*arg.said);
      else if (arg.name == "cause")
        out += serbian_cause(rt::shown_path(arg.text));
      else if (told_in_turn(arg.name))
        out += serbian_cause(arg.text);
      else
        out += arg.name == "amount" ? as_amount(arg.text) : arg.name == "table" ? rt::shown_path(arg.text) : arg.text;
      break;
    }
  }
  return out;
}

}  // namespace

std::string serbian_cause(const rt::Status& st) {
  if (const std::shared_ptr<const rt::Said>& said = st.said()) return told(*said);
  // A status's message names files as the file system spells them.
  return serbian_cause(rt::shown_path(st.message()));
}

std::string serbian_cause(const rt::Said& said) { return told(said); }

std::string serbian_cause(std::string_view line) {
  // The cause is after the first ": " (a cause alone on a line has no name).
  std::vector<std::string_view> segments;
  for (size_t from = 0;;) {
    size_t colon = line.find(": ", from);
    segments.push_back(line.substr(from, colon == std::string_view::npos ? std::string_view::npos : colon - from));
    if (colon == std::string_view::npos) break;
    from = colon + 2;
  }
  size_t names = 0;
  while (names + 1 < segments.size() && is_name(segments[names])) ++names;
  // The rest of the line after the names is where the cause is told.
  const size_t rest_at = names == 0 ? 0 : static_cast<size_t>(segments[names].data() - line.data());
  const std::string_view rest = line.substr(rest_at);
  for (const Cause& c : causes()) {
    if (find_words(rest, c.english) == std::string_view::npos) continue;
    return std::string(line.substr(0, rest_at)) + std::string(c.serbian);
  }
  return std::string(line);
}

}  // namespace ui
