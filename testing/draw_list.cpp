/*
 * Writes a draw list to a file in raw binary form and reads it back. Each call is stored as its
 * kind's letter followed by its fields in a fixed order, with doubles and string lengths copied
 * byte for byte as they lie in memory. Writer appends one call to a string, and Reader takes one
 * call off the front of the bytes; each Writer operator must write its fields in the order the
 * matching Reader case reads them. A list holding a picture is never written. A file with an
 * unknown letter, or too few bytes for its last call, reads as nullopt.
 */
#include "testing/draw_list.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string_view>

namespace testkit::pages {
namespace {

// A call: its kind's letter, then its numbers (8 bytes each, as this
// machine keeps a double, so a number read is the number written), then
// for a text the lengths and bytes of its font's family and its text.
constexpr char kPage = 'P', kPageEnd = 'E', kText = 'T', kBox = 'B', kLine = 'L';

struct Writer {
  std::string& out;

  // Appends the 8 raw bytes of the double, in this machine's byte order.
  void number(double v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }
  void rect(const printing::PageRect& r) {
    for (double v : {r.left, r.top, r.right, r.bottom}) number(v);
  }
  // A 4-byte length in this machine's byte order, then the bytes themselves: "Hi" takes 6 bytes.
  void bytes(const std::string& s) {
    const uint32_t n = static_cast<uint32_t>(s.size());
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
    out += s;
  }

  // Letter, width, height, then the printable rect as left, top, right, bottom: 1 + 6 × 8 = 49
  // bytes.
  void operator()(const PageCall& p) {
    out += kPage;
    number(p.width);
    number(p.height);
    rect(p.printable);
  }
  void operator()(const PageEndCall&) { out += kPageEnd; }
  void operator()(const TextCall& t) {
    out += kText;
    // With face "Sans" and text "Hi", a text record takes 1 + 6 × 8 + 1 + (4 + 4) + (4 + 2) = 64
    // bytes.
    for (double v : {t.font.points, t.at.x, t.at.y, t.at.scale_x, t.at.clip_left, t.at.clip_right}) number(v);
    // Bit 1 is bold and bit 2 is italic, so a bold italic font writes 3.
    out += static_cast<char>((t.font.bold ? 1 : 0) | (t.font.italic ? 2 : 0));
    bytes(t.font.face);
    bytes(t.utf8);
  }
  void operator()(const printing::BoxDrawing& b) {
    out += kBox;
    rect(b.rect);
    for (double v : {b.radius_x, b.radius_y, b.frame_width}) number(v);
    out += static_cast<char>(b.filled ? 1 : 0);
  }
  void operator()(const LineCall& l) {
    out += kLine;
    for (double v : {l.x1, l.y1, l.x2, l.y2, l.width}) number(v);
  }
  // Writes nothing: write_draw_list() refuses a list with a picture before it gets here.
  void operator()(const PictureCall&) {}
};

// Takes the calls off the file's bytes; every take fails once the bytes
// run short.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : rest_(bytes) {}

  bool at_end() const { return rest_.empty(); }

  // The next call; false on anything else than a call.
  bool call(DrawCall& out) {
    char kind = 0;
    if (!byte(kind)) return false;
    switch (kind) {
      case kPage: {
        PageCall p;
        if (!(number(p.width) && number(p.height) && rect(p.printable))) return false;
        out = p;
        return true;
      }
      case kPageEnd:
        out = PageEndCall{};
        return true;
      case kText: {
        TextCall t;
        char style = 0;
        // Fields are read in the order Writer wrote them; the && chain stops at the first short
        // read.
        if (!(number(t.font.points) && number(t.at.x) && number(t.at.y) && number(t.at.scale_x) &&
              number(t.at.clip_left) && number(t.at.clip_right) && byte(style) && bytes(t.font.face) && bytes(t.utf8)))
          return false;
        t.font.bold = (style & 1) != 0;
        t.font.italic = (style & 2) != 0;
        out = std::move(t);
        return true;
      }
      case kBox: {
        printing::BoxDrawing b;
        char filled = 0;
        if (!(rect(b.rect) && number(b.radius_x) && number(b.radius_y) && number(b.frame_width) && byte(filled)))
          return false;
        b.filled = filled != 0;
        out = b;
        return true;
      }
      case kLine: {
        LineCall l;
        if (!(number(l.x1) && number(l.y1) && number(l.x2) && number(l.y2) && number(l.width))) return false;
        out = l;
        return true;
      }
      default:
        // An unknown letter, such as the first byte of a file that is not a draw list, ends the
        // read.
        return false;
    }
  }

 private:
  bool take(void* to, size_t n) {
    // A short read consumes nothing and leaves `to` untouched.
    if (rest_.size() < n) return false;
    std::memcpy(to, rest_.data(), n);
    rest_.remove_prefix(n);
    return true;
  }
  bool byte(char& c) { return take(&c, 1); }
  bool number(double& v) { return take(&v, sizeof v); }
  bool rect(printing::PageRect& r) { return number(r.left) && number(r.top) && number(r.right) && number(r.bottom); }
  bool bytes(std::string& s) {
    uint32_t n = 0;
    // Both the length and all its bytes must be present; a length beyond the remaining bytes fails
    // instead of reading past them.
    if (!take(&n, sizeof n) || rest_.size() < n) return false;
    s.assign(rest_.substr(0, n));
    rest_.remove_prefix(n);
    return true;
  }

  std::string_view rest_;
};

}  // namespace

bool write_draw_list(const DrawList& list, const std::string& file) {
  std::string out;
  for (const DrawCall& call : list) {
    // Checked call by call before the file is opened, so a refused list leaves the file as it was.
    if (std::holds_alternative<PictureCall>(call)) return false;
    std::visit(Writer{out}, call);
  }
  // Any earlier content of the file is truncated.
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  f << out;
  f.close();
  // The stream's state after close() tells whether the writing and the final flush succeeded.
  return static_cast<bool>(f);
}

std::optional<DrawList> read_draw_list(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // The buffer is sized by seeking to the end of the file; the read then starts again from offset
  // 0.
  std::string bytes(static_cast<size_t>(in.seekg(0, std::ios::end).tellg()), '\0');
  if (!in.seekg(0).read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
  Reader reader(bytes);
  DrawList list;
  // Each call is appended only after a successful read. An empty file gives an empty list, and one
  // bad call discards the whole list.
  for (DrawCall call; !reader.at_end(); list.push_back(std::move(call)))
    if (!reader.call(call)) return std::nullopt;
  return list;
}

}  // namespace testkit::pages
