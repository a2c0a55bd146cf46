/*
 * Turns template text into a ReportTemplate. The first line must be the format line; each later
 * line is split into tokens and passed to one statement handler, which sets the page, fonts and
 * file name or adds a band, and items always join the last band. An include is parsed by the same
 * Parser into the same template, one level deeper, and a failing include's status is kept so the
 * outer error can wrap it with the outer line. Band heights are filled in only after the whole
 * text has parsed. load_template splits the resolved path into folder and name and calls
 * parse_template.
 */
#include "platform/reports/report_template.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "runtime/ascii_case.h"
#include "runtime/folders.h"

namespace reports {
namespace {

// Compared with the first line after trailing blanks and CRs are cut, so leading blanks or other
// words make the text "not a report template".
constexpr std::string_view kMagic = "kasa-report 1";
// The top-level text parses at depth 0. An include met at depth 8 is refused, so at most eight
// levels of includes nest.
constexpr int kMaxIncludeDepth = 8;

struct Token {
  std::string text;
  bool quoted = false;
};

// The line's words and quoted texts, up to a "#" outside quotes; false when a
// quote is not closed.
bool tokenize(std::string_view line, std::vector<Token>& out) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      // Inside quotes a doubled quote gives one quote and the scan goes on. For example, "Naslov
      // ""x""" yields Naslov "x".
      Token t{"", true};
      for (++i;; ++i) {
        // Reaching the end of the line inside quotes makes the whole line fail as an unclosed
        // quote.
        if (i >= line.size()) return false;
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            t.text += '"';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        t.text += line[i];
      }
      out.push_back(std::move(t));
    } else {
      // A bare word ends at a blank, a '#' or a quote, so `a"b"` gives the word a followed by the
      // quoted text b.
      size_t end = line.find_first_of(" \t\r#\"", i);
      if (end == std::string_view::npos) end = line.size();
      out.push_back({std::string(line.substr(i, end - i)), false});
      i = end;
    }
  }
  return true;
}

// Every number of a template is a grid position, a size or a count that a
// page can hold; larger ones are refused, so none overflows where it is
// taken as a whole number.
constexpr double kLargestNumber = 10000;

// Quoted tokens and empty tokens are never numbers, so a number written in quotes is refused.
bool number(const Token& t, double& out) {
  if (t.quoted || t.text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(t.text.c_str(), &end);
  // The whole token must be consumed, so "4x" fails. Infinities and NaN fail, and so do magnitudes
  // above 10000, such as 1e11 or 1e300.
  return *end == '\0' && std::isfinite(out) && std::fabs(out) <= kLargestNumber;
}

bool word_is(const Token& t, std::string_view w) { return !t.quoted && rt::equal_ignoring_case(t.text, w); }

struct BandName {
  const char* word;
  BandKind kind;
  int data_args;  // data set, field
};

// data_args is the number of words that must follow the kind: 1 is the data set, 2 is the data set
// and then the field.
constexpr BandName kBands[] = {
    {"title", BandKind::Title, 0},
    {"pageheader", BandKind::PageHeader, 0},
    {"columnheader", BandKind::ColumnHeader, 1},
    {"rows", BandKind::Rows, 1},
    {"group", BandKind::Group, 2},
    {"summary", BandKind::Summary, 0},
    {"pagefooter", BandKind::PageFooter, 0},
};

class Parser {
 public:
  Parser(ReportTemplate& out, std::string folder) : out_(out), folder_(std::move(folder)) {}

  rt::Status parse(std::string_view text, const std::string& name, int depth) {
    // Counts every line, including the format line and blank or comment-only lines, so error
    // messages give the file's own line numbers.
    size_t line_no = 0;
    bool first = true;
    while (!text.empty()) {
      size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      // A last line without '\n' is still read, but a trailing '\n' adds no empty extra line.
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
      ++line_no;
      std::vector<Token> tokens;
      if (first) {
        // On a blank line find_last_not_of returns npos, and npos + 1 wraps to 0, so the compared
        // text is empty and is not the format line.
        if (line.substr(0, line.find_last_not_of(" \t\r") + 1) != kMagic) {
          return rt::Status::corruption(name, rt::CauseId::NotReportTemplate);
        }
        first = false;
        continue;
      }
      std::string why;
      if (!tokenize(line, tokens)) {
        why = "a quote is not closed";
      } else if (!tokens.empty()) {
        why = statement(tokens, depth);
      }
      // included_ is shared by all nesting levels. Each level takes it out with exchange before
      // wrapping it under its own file and line, so the level above can store the wrapped status
      // in turn.
      if (!why.empty() && !included_.ok())
        return rt::Status::named(rt::Status::Kind::Corruption, name + ": line " + std::to_string(line_no),
                                 std::exchange(included_, rt::Status()));
      if (!why.empty()) return rt::Status::corruption(name + ": line " + std::to_string(line_no) + ": " + why);
    }
    // Still true only when the text had no line at all.
    if (first) return rt::Status::corruption(name, rt::CauseId::ReportTemplateEmpty);
    return rt::Status();
  }

 private:
  // page, font, include, band and file are accepted before any band. The item statements need a
  // band to join. All words are matched ignoring case.
  std::string statement(const std::vector<Token>& t, int depth) {
    const std::string& word = t[0].text;
    if (t[0].quoted) return "a statement starts with a word";
    if (rt::equal_ignoring_case(word, "page")) return page(t);
    if (rt::equal_ignoring_case(word, "font")) return font(t);
    if (rt::equal_ignoring_case(word, "include")) return include(t, depth);
    if (rt::equal_ignoring_case(word, "band")) return band(t);
    if (rt::equal_ignoring_case(word, "file")) return file(t);
    if (out_.bands.empty()) return "\"" + word + "\" outside a band";
    if (rt::equal_ignoring_case(word, "text")) return text(t);
    if (rt::equal_ignoring_case(word, "box")) return box(t);
    if (rt::equal_ignoring_case(word, "line")) return line(t);
    if (rt::equal_ignoring_case(word, "image")) return image(t);
    return "unknown statement \"" + word + "\"";
  }

  // Only the forms with two or four tokens are accepted. With two tokens, rows and columns are set
  // to 0 and replace any earlier page line's grid.
  std::string page(const std::vector<Token>& t) {
    if (t.size() != 2 && t.size() != 4) return "page: orientation [rows columns]";
    if (word_is(t[1], "portrait")) {
      out_.orientation = printing::Orientation::Portrait;
    } else if (word_is(t[1], "landscape")) {
      out_.orientation = printing::Orientation::Landscape;
    } else {
      return "page: portrait or landscape";
    }
    double rows = 0;
    double columns = 0;
    if (t.size() == 4 && (!number(t[2], rows) || !number(t[3], columns) || rows < 1 || columns < 1 ||
                          rows != std::floor(rows) || columns != std::floor(columns))) {
      return "page: rows and columns are whole numbers from 1 to " + std::to_string(int(kLargestNumber));
    }
    out_.rows = static_cast<int>(rows);
    out_.columns = static_cast<int>(columns);
    return "";
  }

  std::string font(const std::vector<Token>& t) {
    // The name must be bare and the face quoted. Only the word cyrillic may follow, and it
    // switches the code page from Central Europe.
    if (t.size() < 3 || t.size() > 4 || t[1].quoted || !t[2].quoted) return "font: NAME \"size.Face\" [cyrillic]";
    std::optional<printing::PageFont> f = printing::parse_font(t[2].text);
    if (!f) return "font: \"" + t[2].text + "\" is not a font";
    int code_page = printing::kCentralEurope;
    if (t.size() == 4) {
      if (!word_is(t[3], "cyrillic")) return "font: only \"cyrillic\" may follow";
      code_page = printing::kCyrillic;
    }
    out_.fonts.push_back({t[1].text, *f, code_page});
    return "";
  }

  std::string include(const std::vector<Token>& t, int depth) {
    if (t.size() != 2 || !t[1].quoted) return "include: \"FILE\"";
    // Names containing '/' or '\' are refused, so an include can only name a file of folder_.
    if (t[1].text.find('/') != std::string::npos || t[1].text.find('\\') != std::string::npos) {
      return "include: a file of the same folder";
    }
    if (depth >= kMaxIncludeDepth) return "include: nested too deep";
    std::string path = rt::resolve_in(folder_, t[1].text);
    std::string bytes;
    // The included file must start with its own format line, because it goes through parse() like
    // the top-level text.
    if (!rt::read_file(path, bytes).ok()) return "include: cannot read \"" + t[1].text + "\"";
    rt::Status s = parse(bytes, t[1].text, depth + 1);
    if (s.ok()) return "";
    included_ = s;
    return s.message();
  }

  std::string file(const std::vector<Token>& t) {
    if (t.size() != 2 || !t[1].quoted) return "file: \"NAME\"";
    out_.file_name = t[1].text;
    return "";
  }

  // Matching ignores case. A "height" below or equal to 0 is refused; leaving height out keeps 0,
  // which band_height later replaces with the computed reach.
  std::string band(const std::vector<Token>& t) {
    if (t.size() < 2) return "band: a kind";
    const BandName* kind = nullptr;
    for (const BandName& b : kBands) {
      if (word_is(t[1], b.word)) kind = &b;
    }
    if (kind == nullptr) return "band: unknown kind \"" + t[1].text + "\"";
    ReportBand band;
    band.kind = kind->kind;
    size_t i = 2;
    if (kind->data_args >= 1) {
      if (i >= t.size() || t[i].quoted) return "band: a data set";
      band.data_set = t[i++].text;
    }
    if (kind->data_args >= 2) {
      if (i >= t.size() || t[i].quoted) return "band: a field";
      band.field = t[i++].text;
    }
    if (i < t.size()) {
      // The only tail allowed is exactly the two tokens height H. Anything else, or a third token,
      // is refused.
      if (i + 2 != t.size() || !word_is(t[i], "height") || !number(t[i + 1], band.height) || band.height <= 0) {
        return "band: only \"height ROWS\" may follow";
      }
    }
    out_.bands.push_back(std::move(band));
    return "";
  }

  // Reads `count` numbers from t[from]; false when they are not there.
  static bool numbers(const std::vector<Token>& t, size_t from, size_t count, double* out) {
    // Checks the length first, so a short line is refused before any token is read.
    if (t.size() < from + count) return false;
    for (size_t k = 0; k < count; ++k) {
      if (!number(t[from + k], out[k])) return false;
    }
    return true;
  }

  void add(ReportItem item) {
    // statement() allows items only once a band exists, so back() always refers to a band here.
    ReportBand& band = out_.bands.back();
    band.items.push_back(std::move(item));
  }

  std::string text(const std::vector<Token>& t) {
    double at[2];
    // The first two tokens after "text" are the row and the column, and the last token must be the
    // quoted text. Options are read from the tokens in between.
    if (!numbers(t, 1, 2, at) || !t.back().quoted) return "text: ROW COL [align] [fit COL] [font NAME] \"TEXT\"";
    ReportItem item;
    item.top = at[0];
    item.left = at[1];
    item.text = t.back().text;
    for (size_t i = 3; i + 1 < t.size(); ++i) {
      if (word_is(t[i], "left")) {
        item.align = printing::Align::Left;
      } else if (word_is(t[i], "centre") || word_is(t[i], "center")) {
        item.align = printing::Align::Centre;
      } else if (word_is(t[i], "right")) {
        item.align = printing::Align::Right;
      } else if (double n = 0; word_is(t[i], "fit") && i + 2 < t.size() && number(t[i + 1], n)) {
        item.fit_to = n;
        ++i;
      } else if (word_is(t[i], "font") && i + 2 < t.size() && !t[i + 1].quoted) {
        item.font = t[++i].text;
        // The font must already have been declared on an earlier line, possibly in an include.
        if (find_font(item.font) == nullptr) return "text: no font \"" + item.font + "\"";
      } else {
        return "text: unknown \"" + t[i].text + "\"";
      }
    }
    add(std::move(item));
    return "";
  }

  std::string box(const std::vector<Token>& t) {
    double at[4];
    if (!numbers(t, 1, 4, at)) return "box: TOP LEFT BOTTOM RIGHT [filled] [radius DOTS] [frame N]";
    // The corners come first; options then follow in any order.
    ReportItem item{ItemKind::Box, at[0], at[1], at[2], at[3]};
    for (size_t i = 5; i < t.size(); ++i) {
      double n = 0;
      if (word_is(t[i], "filled")) {
        item.box.filled = true;
      } else if (word_is(t[i], "radius") && i + 1 < t.size() && number(t[i + 1], n)) {
        item.box.radius_x = item.box.radius_y = n;
        ++i;
      } else if (word_is(t[i], "frame") && i + 1 < t.size() && number(t[i + 1], n)) {
        // number() caps n at 10000, so the cast to int cannot overflow. A value like 3e9 fails
        // number(), and frame then falls through to the "unknown" error.
        item.box.frame = static_cast<int>(n);
        ++i;
      } else {
        return "box: unknown \"" + t[i].text + "\"";
      }
    }
    add(std::move(item));
    return "";
  }

  std::string line(const std::vector<Token>& t) {
    double at[4];
    // Takes exactly four numbers with no options.
    if (t.size() != 5 || !numbers(t, 1, 4, at)) return "line: ROW1 COL1 ROW2 COL2";
    add({ItemKind::Line, at[0], at[1], at[2], at[3]});
    return "";
  }

  std::string image(const std::vector<Token>& t) {
    double at[4];
    if (t.size() != 6 || !numbers(t, 1, 4, at) || !t[5].quoted) return "image: TOP LEFT BOTTOM RIGHT \"FILE\"";
    ReportItem item{ItemKind::Image, at[0], at[1], at[2], at[3]};
    item.text = t[5].text;
    add(std::move(item));
    return "";
  }

  // Names are compared ignoring case. When names repeat, the first declared font is found.
  const ReportFont* find_font(const std::string& name) const {
    for (const ReportFont& f : out_.fonts) {
      if (rt::equal_ignoring_case(f.name, name)) return &f;
    }
    return nullptr;
  }

  ReportTemplate& out_;
  std::string folder_;
  rt::Status included_;  // why an included template failed, its cause kept
};

// Rows a band takes: as given, else as far as its items reach (a text takes
// its row).
double band_height(const ReportBand& band) {
  // A height given on the band line is kept as it is. Otherwise the band takes at least one row
  // and grows as far as its items reach.
  if (band.height > 0) return band.height;
  double reach = 1;
  for (const ReportItem& item : band.items) {
    // A text takes one row from its top; the other items reach the lower of their two corners. For
    // example, box 1 4 3.5 34 gives 3.5, and a text at 0.2 gives 1.2.
    reach = std::max(reach, item.kind == ItemKind::Text ? item.top + 1 : std::max(item.top, item.bottom));
  }
  return reach;
}

}  // namespace

rt::Status parse_template(std::string_view text, const std::string& name, const std::string& folder,
                          ReportTemplate& out) {
  // The template is reset so nothing from an earlier use survives. After a failure it may hold a
  // partial template whose heights were never computed.
  out = ReportTemplate();
  Parser parser(out, folder);
  rt::Status s = parser.parse(text, name, 0);
  if (!s.ok()) return s;
  // Heights are computed only after every line is read, since items follow their band line.
  for (ReportBand& band : out.bands) band.height = band_height(band);
  return s;
}

rt::Status load_template(const std::string& file, ReportTemplate& out) {
  std::string bytes;
  std::string path = rt::resolve_path(file);
  if (!rt::read_file(path, bytes).ok()) return rt::Status::not_found(file, rt::CauseId::CannotBeRead);
  size_t slash = path.find_last_of('/');
  // The folder used for includes is the path up to the last '/', or "." when there is none. The
  // name shown in errors is the last path component.
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return parse_template(bytes, name, folder, out);
}

}  // namespace reports
