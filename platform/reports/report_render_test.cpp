// The layout of a report on the recording device: bands in order, page
// breaks above the footer with the column headers again, group headers,
// {page}/{pages}, and the caller's work areas as they were.
#include "platform/reports/report_render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/printing/recording_device.h"
#include "platform/tables/tables_fixture.h"
#include "platform/tables/work_areas.h"
#include "runtime/named_vars.h"
#include "testing/status_checks.h"
#include "testing/process_state.h"

namespace reports {
namespace {

// The texts the device recorded, each as "page:row text" (row from y).
std::vector<std::string> texts(const std::vector<std::string>& log, const printing::PagePrinter& p) {
  std::vector<std::string> out;
  int page = 0;
  for (const std::string& line : log) {
    if (line.rfind("page ", 0) == 0) ++page;
    if (line.rfind("text ", 0) != 0) continue;
    double x = 0, y = 0;
    std::sscanf(line.c_str() + line.find('@') + 1, "%lf,%lf", &x, &y);
    double row = 1 + (y - p.y_of(1)) / (p.y_of(2) - p.y_of(1));
    char at[32];
    std::snprintf(at, sizeof at, "%d:%g ", page, std::round(row * 10) / 10);
    size_t q = line.rfind(" \"", line.size() - 2);
    out.push_back(at + line.substr(q + 2, line.size() - q - 3));
  }
  return out;
}

class ReportRender : public ::testing::Test {
 protected:
  void SetUp() override {
    // Natural order A..F; the index puts them in reverse.
    ASSERT_TRUE(tables::dbcreate("STAVKE", {{"ROBS_", 'C', 3, 0}, {"GRUP_", 'C', 2, 0}, {"KOLI_", 'N', 8, 2}}).ok());
    ASSERT_TRUE(tables::use("STAVKE", {.alias = "TABELA", .new_area = true}).ok());
    const char* rows[][2] = {{"A", "02"}, {"B", "02"}, {"C", "02"}, {"D", "01"}, {"E", "01"}, {"F", "01"}};
    double qty = 1;
    for (auto& r : rows) {
      ASSERT_TRUE(tables::append_blank().ok());
      EXPECT_OK(tables::replace("ROBS_", rt::Value(r[0])));
      EXPECT_OK(tables::replace("GRUP_", rt::Value(r[1])));
      EXPECT_OK(tables::replace("KOLI_", rt::Value(qty++ * 1.5)));
    }
    ASSERT_TRUE(tables::index_on("ROBS_", "STAVKE_D", true).ok());
    area_ = tables::current_area();
    EXPECT_OK(tables::go_top());
    EXPECT_OK(tables::skip(2));  // on D
    ASSERT_EQ(tables::field_get("ROBS_"), rt::Value("D  "));
    tables::select_area(tables::lowest_free_area());
    other_ = tables::current_area();
  }
  tables::testing::TestFolder folder_;
  testkit::ProcessStateGuard state_;
  int area_ = 0;
  int other_ = 0;
};

TEST_F(ReportRender, BandsPagesGroupsAndTheCallersPlace) {
  rt::vars::set_public("naslov", rt::Value("Spisak"));
  ReportTemplate t;
  ASSERT_TRUE(parse_template("kasa-report 1\n"
                             "page portrait 12 80\n"
                             "font f \"8.Arial\"\n"
                             "band pageheader\n  text 0 68 \"Zaglavlje\"\n"
                             "band title\n  text 0 4 \"{naslov}\"\n"
                             "band pagefooter\n  text 0 68 \"Strana {page}/{pages}\"\n"
                             "band columnheader TABELA\n  text 0 4 \"Kolona\"\n"
                             "band group TABELA GRUP_\n  text 0 4 \"Grupa {TABELA.GRUP_}\"\n"
                             "band rows TABELA\n  text 0 6 \"{TABELA.ROBS_} {TABELA.KOLI_:99.99}\"\n"
                             "band summary\n  text 0 4 \"Kraj\"\n",
                             "T", ".", t)
                  .ok());
  auto log = std::make_shared<std::vector<std::string>>();
  printing::PagePrinter p(page_setup(t, "T"), std::make_unique<printing::RecordingDevice>(log));
  EXPECT_EQ(count_pages(t, {{"TABELA", area_}}), 2);
  EXPECT_EQ(render_report(t, {{"TABELA", area_}}, p), 2);
  // 12 rows: header at 1, footer at 12, the body from 2 to 11.
  EXPECT_EQ(texts(*log, p), (std::vector<std::string>{"1:1 Zaglavlje", "1:2 Spisak", "1:3 Kolona", "1:4 Grupa 01",
                                                      "1:5 F  9.00", "1:6 E  7.50", "1:7 D  6.00", "1:8 Grupa 02",
                                                      "1:9 C  4.50", "1:10 B  3.00", "1:11 A  1.50", "1:12 Strana 1/2",
                                                      "2:1 Zaglavlje", "2:2 Kraj", "2:12 Strana 2/2"}));
  // The caller's area selected again; TABELA in its order on its record.
  EXPECT_EQ(tables::current_area(), other_);
  tables::select_area(area_);
  EXPECT_EQ(tables::field_get("ROBS_"), rt::Value("D  "));
  EXPECT_EQ(tables::index_ord(), 1);
}

// A difference of two numbers (a VAT base), a date with its four-digit year,
// and a long text held to its column.
TEST_F(ReportRender, DifferencesDatesAndFittedTexts) {
  rt::vars::set_public("ukupno", rt::Value(120.0));
  rt::vars::set_public("pdv", rt::Value(20.0));
  rt::vars::set_public("datum", rt::Value(rt::Date::from_ymd(2024, 3, 15)));
  rt::vars::set_public("dugo", rt::Value(std::string(60, 'W')));
  ReportTemplate t;
  ASSERT_TRUE(parse_template("kasa-report 1\npage portrait 12 80\n"
                             "band title\n  text 0 4 \"{ukupno-pdv:999.99} {ukupno-nema}|{datum}\"\n"
                             "  text 1 4 fit 20 \"{dugo}\"\n",
                             "T", ".", t)
                  .ok());
  auto log = std::make_shared<std::vector<std::string>>();
  printing::PagePrinter p(page_setup(t, "T"), std::make_unique<printing::RecordingDevice>(log));
  render_report(t, {}, p);
  EXPECT_EQ(texts(*log, p)[0], "1:1 100.00 |15.03.2024");
  ASSERT_EQ(p.overflows().size(), 1u);
  EXPECT_TRUE(p.overflows()[0].clipped) << "60 W at 8 points are wider than 16 columns at 70 %";
}

TEST_F(ReportRender, ColumnHeadersRepeatOnEveryPageOfTheRows) {
  ReportTemplate t;
  ASSERT_TRUE(parse_template("kasa-report 1\npage portrait 6 80\n"
                             "band columnheader TABELA\n  text 0 4 \"Kolona\"\n"
                             "band rows TABELA\n  text 0 6 \"{TABELA.ROBS_}\"\n"
                             "band pagefooter\n  text 0 60 \"{page}/{pages}\"\n",
                             "T", ".", t)
                  .ok());
  auto log = std::make_shared<std::vector<std::string>>();
  printing::PagePrinter p(page_setup(t, "T"), std::make_unique<printing::RecordingDevice>(log));
  EXPECT_EQ(render_report(t, {{"TABELA", area_}}, p), 2);
  EXPECT_EQ(texts(*log, p), (std::vector<std::string>{"1:1 Kolona", "1:2 F", "1:3 E", "1:4 D", "1:5 C", "1:6 1/2",
                                                      "2:1 Kolona", "2:2 B", "2:3 A", "2:6 2/2"}));
}

// Bands of decimal heights (1.2 rows, as the invoices' VAT rows) that end
// exactly where the footer starts stay on the page, though their sum in
// binary comes to a hair more: a title of 0.5, six bands of 1.2 and one of
// 1.3, its text on its last row, fill the 9 rows above the footer.
TEST_F(ReportRender, BandsThatEndOnTheFooterStayOnThePage) {
  std::string text = "kasa-report 1\npage portrait 10 80\nband pagefooter height 1\n  text 0 60 \"{page}/{pages}\"\n"
                     "band title height 0.5\n  text 0 4 \"Naslov\"\n";
  for (int i = 1; i <= 6; ++i) text += "band summary height 1.2\n  text 0 4 \"Red " + std::to_string(i) + "\"\n";
  text += "band summary height 1.3\n  text 0.3 4 \"Ukupno\"\n";
  ReportTemplate t;
  ASSERT_TRUE(parse_template(text, "T", ".", t).ok());
  auto log = std::make_shared<std::vector<std::string>>();
  printing::PagePrinter p(page_setup(t, "T"), std::make_unique<printing::RecordingDevice>(log));
  EXPECT_EQ(count_pages(t, {}), 1);
  EXPECT_EQ(render_report(t, {}, p), 1);
  const std::vector<std::string> drawn = texts(*log, p);
  ASSERT_EQ(drawn.size(), 9u);
  EXPECT_EQ(drawn[7], "1:9 Ukupno");
  EXPECT_EQ(drawn[8], "1:10 1/1");
}

// At a page's end a band needs the rows its items take, not the blank rows
// it keeps below them: a totals band of 9 rows whose last line is its 8th
// row stays on a page with 8.5 rows left above the footer; one whose rule
// reaches its 9th row, or one that needs 9 rows, goes to the next page.
TEST_F(ReportRender, ABandsBlankRowsMayFallOnTheFooter) {
  struct Case {
    const char* last_item;
    int pages;
  } cases[] = {{"  text 7.5 4 \"Potpis\"\n", 1}, {"  line 8.6 4 8.6 40\n", 2}, {"  text 8.1 4 \"Potpis\"\n", 2}};
  for (const Case& c : cases) {
    std::string text =
        "kasa-report 1\npage portrait 10 80\nband pagefooter height 1\n  text 0 60 \"{page}/{pages}\"\n"
        "band title height 0.5\n  text 0 4 \"Naslov\"\nband summary height 9\n  text 0 4 \"Ukupno\"\n";
    text.append(c.last_item);
    ReportTemplate t;
    ASSERT_TRUE(parse_template(text, "T", ".", t).ok()) << c.last_item;
    auto log = std::make_shared<std::vector<std::string>>();
    printing::PagePrinter p(page_setup(t, "T"), std::make_unique<printing::RecordingDevice>(log));
    EXPECT_EQ(count_pages(t, {}), c.pages) << c.last_item;
    EXPECT_EQ(render_report(t, {}, p), c.pages) << c.last_item;
    const std::vector<std::string> drawn = texts(*log, p);
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), c.pages == 1 ? "1:1.5 Ukupno" : "2:1 Ukupno"), drawn.end())
        << c.last_item;
  }
}

// A heading never ends a page without the first row under it: a summary
// band right before a data set's rows, the column headers and a group
// header each go to the next page with their row when the row does not fit
// below them. Pages of 7 rows: the footer on row 7, the body rows 1 to 6.
TEST_F(ReportRender, AHeadingGoesWithItsFirstRow) {
  const std::string footer = "band pagefooter\n  text 0 60 \"{page}/{pages}\"\n";
  const std::string rows = "band rows TABELA\n  text 0 6 \"{TABELA.ROBS_}\"\n";
  struct Case {
    const char* name;
    std::string bands;
    std::vector<std::string> drawn;
  };
  const Case cases[] = {
      {"a summary heading on the last row",
       "band title height 5\n  text 0 4 \"Naslov\"\nband summary\n  text 0 4 \"Rekapitulacija\"\n" + rows,
       {"1:1 Naslov", "1:7 1/3", "2:1 Rekapitulacija", "2:2 F", "2:3 E", "2:4 D", "2:5 C", "2:6 B", "2:7 2/3",
        "3:1 A", "3:7 3/3"}},
      {"column headers on the last row",
       "band title height 5\n  text 0 4 \"Naslov\"\nband columnheader TABELA\n  text 0 4 \"Kolona\"\n" + rows,
       {"1:1 Naslov", "1:7 1/3", "2:1 Kolona", "2:2 F", "2:3 E", "2:4 D", "2:5 C", "2:6 B", "2:7 2/3", "3:1 Kolona",
        "3:2 A", "3:7 3/3"}},
      {"a group header on the last row",
       "band columnheader TABELA\n  text 0 4 \"Kolona\"\nband group TABELA GRUP_\n"
       "  text 0 4 \"Grupa {TABELA.GRUP_}\"\n" + rows,
       {"1:1 Kolona", "1:2 Grupa 01", "1:3 F", "1:4 E", "1:5 D", "1:7 1/2", "2:1 Kolona", "2:2 Grupa 02", "2:3 C",
        "2:4 B", "2:5 A", "2:7 2/2"}},
      {"a summary heading with room for its first row",
       "band title height 4\n  text 0 4 \"Naslov\"\nband summary\n  text 0 4 \"Rekapitulacija\"\n" + rows,
       {"1:1 Naslov", "1:5 Rekapitulacija", "1:6 F", "1:7 1/2", "2:1 E", "2:2 D", "2:3 C", "2:4 B", "2:5 A",
        "2:7 2/2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportTemplate t;
    ASSERT_TRUE(parse_template("kasa-report 1\npage portrait 7 80\n" + footer + c.bands, "T", ".", t).ok());
    auto log = std::make_shared<std::vector<std::string>>();
    printing::PagePrinter p(page_setup(t, "T"), std::make_unique<printing::RecordingDevice>(log));
    const int pages = render_report(t, {{"TABELA", area_}}, p);
    EXPECT_EQ(texts(*log, p), c.drawn);
    EXPECT_EQ(count_pages(t, {{"TABELA", area_}}), pages);
  }
}

TEST_F(ReportRender, AnEmptyOrMissingDataSetPrintsNoRows) {
  ReportTemplate t;
  ASSERT_TRUE(parse_template("kasa-report 1\nband columnheader TABELA\n  text 0 4 \"Kolona\"\n"
                             "band rows TABELA\n  text 0 6 \"{TABELA.ROBS_}\"\nband summary\n  text 0 4 \"Kraj\"\n",
                             "T", ".", t)
                  .ok());
  auto log = std::make_shared<std::vector<std::string>>();
  printing::PagePrinter p(page_setup(t, "T"), std::make_unique<printing::RecordingDevice>(log));
  EXPECT_EQ(render_report(t, {{"TABELA", other_}}, p), 1);
  EXPECT_EQ(texts(*log, p), std::vector<std::string>{"1:1 Kraj"});
}

}  // namespace
}  // namespace reports
