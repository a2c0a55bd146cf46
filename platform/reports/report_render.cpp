#include "platform/reports/report_render.h"

#include <algorithm>

#include "platform/tables/work_areas.h"
#include "runtime/ascii_case.h"
#include "runtime/folders.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_date.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"

namespace reports {
namespace {

// The record a work area is on, put back when the walk ends.
class KeepRecord {
 public:
  explicit KeepRecord(int area) : area_(area) {
    tables::select_area(area_);
    at_end_ = tables::eof();
    recno_ = tables::recno();
  }
  // Back to the record the walk started from; a record that cannot be read
  // again leaves the area where it is (the walk has already reported it).
  ~KeepRecord() {
    tables::select_area(area_);
    if (at_end_) {
      if (tables::go_bottom().ok()) (void)tables::skip(1);
    } else {
      (void)tables::go_to(recno_);
    }
  }
  KeepRecord(const KeepRecord&) = delete;
  KeepRecord& operator=(const KeepRecord&) = delete;

 private:
  int area_;
  bool at_end_ = false;
  uint32_t recno_ = 0;
};

class Layout {
 public:
  Layout(const ReportTemplate& report, const std::vector<DataSet>& data_sets, printing::PagePrinter* printer, int rows,
         int pages)
      : report_(report), data_sets_(data_sets), printer_(printer), rows_(rows), pages_(pages) {
    for (const ReportBand& b : report_.bands) {
      if (b.kind == BandKind::PageFooter) footer_height_ += b.height;
    }
  }

  // The text with its placeholders filled in (data sets on their records).
  std::string expand(std::string_view text) const {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '{') {
        out += text[i];
        continue;
      }
      if (i + 1 < text.size() && text[i + 1] == '{') {
        out += '{';
        ++i;
        continue;
      }
      size_t end = text.find('}', i);
      if (end == std::string_view::npos) {
        out += text.substr(i);
        break;
      }
      std::string_view inside = text.substr(i + 1, end - i - 1);
      size_t colon = inside.find(':');
      std::string_view key = inside.substr(0, colon);
      std::string_view picture = colon == std::string_view::npos ? std::string_view() : inside.substr(colon + 1);
      out += shown(value_of(key), picture);
      i = end;
    }
    return out;
  }

  int run() {
    tables::KeepSelection keep;
    start_page();
    const std::vector<ReportBand>& bands = report_.bands;
    for (size_t i = 0; i < bands.size(); ++i) {
      const ReportBand& band = bands[i];
      if (band.kind == BandKind::Title) flow(band, nullptr);
      if (band.kind == BandKind::Summary) {
        const ReportBand* rows = rows_headed_by(i);
        flow(band, nullptr, rows != nullptr && has_records(*rows) ? lead(*rows) : 0);
      }
      if (band.kind == BandKind::Rows) walk(band);
    }
    finish_page();
    return page_;
  }

 private:
  int area_of(const std::string& name) const {
    for (const DataSet& d : data_sets_) {
      if (rt::equal_ignoring_case(d.name, name)) return d.area;
    }
    return tables::area_of(name);
  }

  void start_page() {
    row_ = 1;
    for (const ReportBand& b : report_.bands) {
      if (b.kind == BandKind::PageHeader) place(b);
    }
  }

  void finish_page() {
    row_ = rows_ - footer_height_ + 1;
    for (const ReportBand& b : report_.bands) {
      if (b.kind == BandKind::PageFooter) place(b);
    }
  }

  // The rows a band's items take from its top: a text its line (one row),
  // a box, line or picture down to its lower edge. Blank rows a band keeps
  // below its last item part it from the next band; at a page's end they
  // may fall on the footer's rows, where nothing of the band prints.
  static double reach(const ReportBand& band) {
    double rows = 0;
    for (const ReportItem& item : band.items)
      rows = std::max(rows, item.kind == ItemKind::Text ? item.top + 1 : std::max(item.top, item.bottom));
    return rows;
  }

  // The rows band a summary band heads: the next band of the flow in file
  // order (column and group headers between them print with the rows),
  // when it is a rows band; else none.
  const ReportBand* rows_headed_by(size_t summary) const {
    for (size_t i = summary + 1; i < report_.bands.size(); ++i) {
      const BandKind k = report_.bands[i].kind;
      if (k == BandKind::Rows) return &report_.bands[i];
      if (k == BandKind::Title || k == BandKind::Summary) return nullptr;
    }
    return nullptr;
  }

  bool has_records(const ReportBand& rows) const {
    const int area = area_of(rows.data_set);
    if (area <= 0 || tables::alias(area).empty()) return false;
    tables::KeepSelection selection;
    KeepRecord keep(area);
    return tables::go_top().ok() && !tables::eof();
  }

  // The rows a data set's first record takes below its heading: its column
  // headers, its group headers (every group starts at the first record) and
  // its row's items.
  double lead(const ReportBand& rows) const {
    double need = reach(rows);
    for (const ReportBand& b : report_.bands) {
      const bool head = b.kind == BandKind::ColumnHeader || b.kind == BandKind::Group;
      if (head && rt::equal_ignoring_case(b.data_set, rows.data_set)) need += b.height;
    }
    return need;
  }

  // Whether `rows` more fit above the footer; at the top of a page's body
  // anything does (it could fit nowhere else).
  bool fits(double rows) const {
    // Heights are decimal fractions of a row, and their binary sum drifts: a
    // band whose items end on the footer's first row to within a millionth
    // of a row fits.
    constexpr double kDrift = 1e-6;
    return row_ + rows <= rows_ - footer_height_ + 1 + kDrift || row_ <= first_body_row() + kDrift;
  }

  void new_page(const ReportBand* walking) {
    finish_page();
    if (printer_ != nullptr) printer_->eject();
    ++page_;
    start_page();
    if (walking != nullptr) column_headers(*walking);
  }

  // Places the band at the current row, on a new page when its items (and
  // the `keep_with` rows that must follow it on the same page, when it is a
  // heading) do not fit above the footer; `walking` is the rows band whose
  // column headers a new page repeats.
  void flow(const ReportBand& band, const ReportBand* walking, double keep_with = 0) {
    if (!fits(keep_with > 0 ? band.height + keep_with : reach(band))) new_page(walking);
    place(band);
  }

  double first_body_row() const {
    double r = 1;
    for (const ReportBand& b : report_.bands) {
      if (b.kind == BandKind::PageHeader) r += b.height;
    }
    return r;
  }

  void column_headers(const ReportBand& rows) {
    for (const ReportBand& b : report_.bands) {
      if (b.kind == BandKind::ColumnHeader && rt::equal_ignoring_case(b.data_set, rows.data_set)) place(b);
    }
  }

  void walk(const ReportBand& rows) {
    int area = area_of(rows.data_set);
    if (area <= 0 || tables::alias(area).empty()) return;
    KeepRecord keep(area);
    tables::raise_if_failed(tables::go_top(), rows.data_set);
    if (tables::eof()) return;
    std::vector<std::string> groups(report_.bands.size());
    bool first = true;
    for (;;) {
      tables::select_area(area);
      if (tables::eof()) break;
      // The record's headings (the column headers before the first record,
      // the group headers whose field changes) go with its row: a page that
      // has no room for the row starts before them.
      std::vector<const ReportBand*> heads;
      for (size_t i = 0; i < report_.bands.size(); ++i) {
        const ReportBand& b = report_.bands[i];
        if (!rt::equal_ignoring_case(b.data_set, rows.data_set)) continue;
        if (b.kind == BandKind::ColumnHeader && first) heads.push_back(&b);
        if (b.kind != BandKind::Group) continue;
        std::string key = rt::to_text(tables::field_get(b.field));
        if (first || key != groups[i]) heads.push_back(&b);
        groups[i] = key;
      }
      double need = reach(rows);
      for (const ReportBand* h : heads) need += h->height;
      if (!heads.empty() && !fits(need)) new_page(first ? nullptr : &rows);
      for (const ReportBand* h : heads) place(*h);
      flow(rows, &rows);
      first = false;
      tables::select_area(area);
      tables::raise_if_failed(tables::skip(1), rows.data_set);
    }
  }

  void place(const ReportBand& band) {
    if (printer_ != nullptr) {
      for (const ReportItem& item : band.items) draw(item);
    }
    row_ += band.height;
  }

  void draw(const ReportItem& item) {
    switch (item.kind) {
      case ItemKind::Text: {
        printing::SayOptions options;
        options.align = item.align;
        options.fit_to = item.fit_to;
        if (const ReportFont* f = font(item.font)) {
          options.font = f->font;
          options.code_page = f->code_page;
        }
        printer_->say(row_ + item.top, item.left, expand(item.text), options);
        break;
      }
      case ItemKind::Box:
        printer_->box(row_ + item.top, item.left, row_ + item.bottom, item.right, item.box);
        break;
      case ItemKind::Line:
        printer_->line(row_ + item.top, item.left, row_ + item.bottom, item.right);
        break;
      case ItemKind::Image: {
        std::string file = expand(item.text);
        if (!file.empty()) {
          // A picture that cannot be read leaves its place empty.
          (void)printer_->bitmap(row_ + item.top, item.left, row_ + item.bottom, item.right,
                           file[0] == '/' ? rt::resolve_path(file) : rt::in_data_dir(file));
        }
        break;
      }
    }
  }

  // The item's font; the report's first font when it names none.
  const ReportFont* font(const std::string& name) const {
    if (report_.fonts.empty()) return nullptr;
    if (name.empty()) return &report_.fonts.front();
    for (const ReportFont& f : report_.fonts) {
      if (rt::equal_ignoring_case(f.name, name)) return &f;
    }
    return &report_.fonts.front();
  }

  rt::Value value_of(std::string_view key) const {
    if (size_t minus = key.find('-'); minus != std::string_view::npos) {
      const rt::Value a = value_of(key.substr(0, minus)), b = value_of(key.substr(minus + 1));
      return a.is_number() && b.is_number() ? rt::Value(a.as_number() - b.as_number()) : rt::Value();
    }
    if (rt::equal_ignoring_case(key, "page")) return rt::Value(page_);
    if (rt::equal_ignoring_case(key, "pages")) return rt::Value(pages_);
    size_t dot = key.find('.');
    if (dot == std::string_view::npos) return rt::vars::get(key);
    int area = area_of(std::string(key.substr(0, dot)));
    if (area <= 0) return rt::Value();
    tables::KeepSelection keep;
    tables::select_area(area);
    return tables::field_get(key.substr(dot + 1));
  }

  std::string shown(const rt::Value& v, std::string_view picture) const {
    if (v.is_nil()) return "";
    if (v.is_number() && !picture.empty()) return rt::transform(v.as_number(), picture);
    if (v.is_text()) return rt::rtrim(v.as_text());
    if (v.is_date()) return four_digit_year(v.as_date());
    return rt::to_text(v);
  }

  // A document's dates carry four-digit years, in the process's date order.
  static std::string four_digit_year(const rt::Date& d) {
    const rt::DateSettings before = rt::date_settings();
    rt::set_century(true);
    std::string text = rt::dtoc(d);
    rt::set_date_settings(before);
    return text;
  }


  const ReportTemplate& report_;
  const std::vector<DataSet>& data_sets_;
  printing::PagePrinter* printer_;
  int rows_;
  int pages_;
  double footer_height_ = 0;
  double row_ = 1;
  int page_ = 1;
};

int grid_rows(const ReportTemplate& report) { return printing::PagePrinter::inactive(page_setup(report, ""))->nRows(); }

}  // namespace

printing::PageSetup page_setup(const ReportTemplate& report, const std::string& job_name) {
  return {report.orientation, report.rows, report.columns, job_name};
}

int count_pages(const ReportTemplate& report, const std::vector<DataSet>& data_sets) {
  return Layout(report, data_sets, nullptr, grid_rows(report), 0).run();
}

std::string preview_name(const ReportTemplate& report, const std::vector<DataSet>& data_sets,
                         const std::string& title) {
  if (report.file_name.empty()) return title;
  return Layout(report, data_sets, nullptr, grid_rows(report), 0).expand(report.file_name);
}

int render_report(const ReportTemplate& report, const std::vector<DataSet>& data_sets, printing::PagePrinter& printer) {
  int pages = count_pages(report, data_sets);
  return Layout(report, data_sets, &printer, printer.nRows(), pages).run();
}

}  // namespace reports
