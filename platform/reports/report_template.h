// The report templates of the register's own report engine: a declarative
// text, one statement per line, in Windows-1250.
//
//   kasa-report 1                           first line: the format and version
//   # a comment                             (also after a statement's end)
//   page portrait|landscape [ROWS COLUMNS]  the page printer's grid
//   font NAME "9.Arial Bold" [cyrillic]     a font the items name
//   include "FILE"                          another template's statements
//                                           (the same folder; no page line)
//   file "NAME"                             the name of a preview's PDF file
//                                           (placeholders allowed; default:
//                                           the report's title)
//   band KIND [DATASET [FIELD]] [height H]  starts a band; KIND is one of
//        title        once, at the top of the first page's body
//        pageheader   at row 1 of every page
//        columnheader DATASET: before the data set's rows, again on every
//                     page they continue on
//        rows         DATASET: once per record, in the data set's order
//        group        DATASET FIELD: before a record whose FIELD differs
//                     from the record before it (and before the first)
//        summary      once, after everything above it in the file
//        pagefooter   at the bottom of every page
//   text ROW COL [left|centre|right] [fit COL] [font NAME] "TEXT"
//                                           fit: the text is condensed (then
//                                           clipped) so as not to cross COL
//   box TOP LEFT BOTTOM RIGHT [filled] [radius DOTS] [frame N]
//   line ROW1 COL1 ROW2 COL2
//   image TOP LEFT BOTTOM RIGHT "FILE"
//
// Items belong to the band above them; rows are counted from the band's
// first row (0), columns are the page grid's. A band is as high as its
// items reach unless `height` says otherwise. Texts and image files may hold
// placeholders: {name} a named variable, {DATASET.FIELD} a field of the data
// set's current record, {page} and {pages} the page number and count;
// {A-B} the difference of two numbers (each a name or DATASET.FIELD);
// {name:PICTURE} formats a number with an xBase picture ("999,999.99");
// dates show four-digit years;
// "{{" is a brace. Quoted texts take "" for a quote. Numbers lie between
// -10000 and 10000; larger ones are refused with the line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printing/page_printer.h"
#include "runtime/status.h"

namespace reports {

enum class ItemKind { Text, Box, Line, Image };

struct ReportItem {
  ItemKind kind = ItemKind::Text;
  double top = 0;  // text: its row; box, line, image: the first corner
  double left = 0;
  double bottom = 0;  // box, line, image: the second corner
  double right = 0;
  printing::Align align = printing::Align::Left;
  std::string font = {};  // a font's name in the template; empty: the report's first
  std::string text = {};  // text, or the image file; with placeholders
  std::optional<double> fit_to = {};  // text: the column it must not cross
  printing::BoxStyle box = {};
};

enum class BandKind { Title, PageHeader, ColumnHeader, Rows, Group, Summary, PageFooter };

struct ReportBand {
  BandKind kind = BandKind::Title;
  std::string data_set;  // columnheader, rows, group
  std::string field;     // group
  double height = 0;     // rows; computed from the items when not given
  std::vector<ReportItem> items = {};
};

struct ReportFont {
  std::string name;
  printing::PageFont font;
  int code_page = printing::kCentralEurope;
};

struct ReportTemplate {
  printing::Orientation orientation = printing::Orientation::Portrait;
  int rows = 0;
  int columns = 0;
  std::vector<ReportFont> fonts;
  std::vector<ReportBand> bands;  // in file order
  std::string file_name = {};     // with placeholders; empty: none given
};

// Reads the template file (its includes from the same folder). Corruption
// naming the file and line when it is not in this format; NotFound when it
// cannot be read.
rt::Status load_template(const std::string& file, ReportTemplate& out);

// The same from a text; `folder` is where includes are read from.
rt::Status parse_template(std::string_view text, const std::string& name, const std::string& folder,
                          ReportTemplate& out);

}  // namespace reports
