/*
 * Checks that each refused template text gives a message naming the template, the line and the
 * reason. Also checks that a good template, partly read from an include, fills in orientation,
 * fonts, bands, items and heights, and that the invoice templates shipped with the sources load.
 */
#include "platform/reports/report_template.h"

#include <gtest/gtest.h>

#include "runtime/folder_fixture.h"
#include "testing/files.h"

namespace reports {
namespace {

TEST(ReportTemplate, WhatIsNotATemplateSaysWhereAndWhy) {
  struct Case {
    const char* text;
    // An empty expected message means the text must parse. The second EXPECT checks that ok()
    // agrees with that.
    const char* error;  // empty: parses
  };
  const Case cases[] = {
      {"kasa-report 1\nfont t \"9.Arial\"\nband title\n  text 0 4 font t \"x\"\n", ""},
      {"", "T.FR3: not a report template (empty)"},
      {"object TfrxReport\n", "T.FR3: not a report template (no \"kasa-report 1\" line)"},
      {"kasa-report 1\nband title\n  text 0 4 \"open\n", "T.FR3: line 3: a quote is not closed"},
      {"kasa-report 1\n  text 0 4 \"x\"\n", "T.FR3: line 2: \"text\" outside a band"},
      {"kasa-report 1\nband title\n  txt 0 4 \"x\"\n", "T.FR3: line 3: unknown statement \"txt\""},
      {"kasa-report 1\nband rows\n", "T.FR3: line 2: band: a data set"},
      {"kasa-report 1\nband footer\n", "T.FR3: line 2: band: unknown kind \"footer\""},
      {"kasa-report 1\nband title\n  text 0 4 font nema \"x\"\n", "T.FR3: line 3: text: no font \"nema\""},
      {"kasa-report 1\nfont t \"Arial\"\n", "T.FR3: line 2: font: \"Arial\" is not a font"},
      {"kasa-report 1\nband title\n  box 1 2 3\n",
       "T.FR3: line 3: box: TOP LEFT BOTTOM RIGHT [filled] [radius DOTS] [frame N]"},
      {"kasa-report 1\ninclude \"../x.inc\"\n", "T.FR3: line 2: include: a file of the same folder"},
      {"kasa-report 1\ninclude \"NEMA.INC\"\n", "T.FR3: line 2: include: cannot read \"NEMA.INC\""},
      {"kasa-report 1\npage sideways\n", "T.FR3: line 2: page: portrait or landscape"},
      // Sizes no page holds, which would overflow where taken as whole numbers.
      {"kasa-report 1\npage portrait 1e11 80\n", "T.FR3: line 2: page: rows and columns are whole numbers from 1 to 10000"},
      {"kasa-report 1\npage landscape 40 2.5\n", "T.FR3: line 2: page: rows and columns are whole numbers from 1 to 10000"},
      {"kasa-report 1\nband title\n  box 1 2 3 4 frame 3e9\n",
       "T.FR3: line 3: box: unknown \"frame\""},
      {"kasa-report 1\nband title height 1e300\n", "T.FR3: line 2: band: only \"height ROWS\" may follow"},
      {"kasa-report 1\nband title\n  text 1e12 4 \"x\"\n", "T.FR3: line 3: text: ROW COL [align] [fit COL] [font NAME] \"TEXT\""},
      {"kasa-report 1\nfile \"{broj_fakture}\"\nband title\n", ""},
  };
  // Includes are looked up in this folder. Nothing is written to it here, so NEMA.INC cannot be
  // read.
  rt::testing::TestFolder folder("template");
  for (const Case& c : cases) {
    ReportTemplate t;
    rt::Status s = parse_template(c.text, "T.FR3", folder.path(), t);
    EXPECT_EQ(s.message(), c.error) << c.text;
    EXPECT_EQ(s.ok(), *c.error == '\0') << c.text;
  }
}

TEST(ReportTemplate, BandsItemsIncludesAndHeights) {
  rt::testing::TestFolder folder("template");
  // The include starts with its own format line, as every include must. Its page line is what
  // makes the template landscape with 40 rows.
  folder.write("FONTOVI.INC",
               "kasa-report 1\npage landscape 40 80\nfont t \"9.Arial Bold\"\nfont c \"10.Arial\" cyrillic\n");
  // fontovi.inc is written in a different case from FONTOVI.INC, yet the include is expected to be
  // found. The title's height comes from its box reaching 3.5, the group's is given as 1.5, and
  // the rows band's is 2 from its image, since its texts reach only 1.2.
  const char* text =
      "kasa-report 1\n"
      "include \"fontovi.inc\"   # found ignoring case\n"
      "band title\n"
      "  text 0 40 centre font c \"Naslov \"\"x\"\" {{y}\"\n"
      "  box 1 4 3.5 34 filled radius 90 frame 8\n"
      "band group TABELA PPUP_ height 1.5\n"
      "band rows TABELA\n"
      "  text 0.2 78 right \"{TABELA.DKUR_:999.99}\"\n"
      "  text 0.2 3 fit 16.5 font t \"{TABELA.DISPLAY_}\"\n"
      "  image 0 2 2 10 \"LOGO1.BMP\"\n";
  ReportTemplate t;
  ASSERT_TRUE(parse_template(text, "T.FR3", folder.path(), t).ok());
  EXPECT_EQ(t.orientation, printing::Orientation::Landscape);
  EXPECT_EQ(t.rows, 40);
  ASSERT_EQ(t.fonts.size(), 2u);
  EXPECT_EQ(t.fonts[1].code_page, printing::kCyrillic);
  ASSERT_EQ(t.bands.size(), 3u);
  const ReportBand& title = t.bands[0];
  ASSERT_EQ(title.items.size(), 2u);
  // The doubled quotes collapse into one quote each, while "{{" is kept as written: placeholders
  // are left to the renderer.
  EXPECT_EQ(title.items[0].text, "Naslov \"x\" {{y}");
  EXPECT_EQ(title.items[0].align, printing::Align::Centre);
  EXPECT_EQ(title.items[0].font, "c");
  EXPECT_TRUE(title.items[1].box.filled);
  EXPECT_EQ(title.items[1].box.frame, 8);
  EXPECT_EQ(title.items[1].box.radius_x, 90);
  EXPECT_EQ(title.height, 3.5) << "as far as the box reaches";
  EXPECT_EQ(t.bands[1].kind, BandKind::Group);
  EXPECT_EQ(t.bands[1].field, "PPUP_");
  EXPECT_EQ(t.bands[1].height, 1.5) << "as given";
  EXPECT_EQ(t.bands[2].height, 2) << "the image reaches row 2";
  EXPECT_FALSE(t.bands[2].items[0].fit_to);
  EXPECT_EQ(t.bands[2].items[1].fit_to, 16.5);
  EXPECT_EQ(t.bands[2].items[1].font, "t");
}

TEST(ReportTemplate, TheDeliveredTemplatesParse) {
  for (const char* name : {"FAKTURA_KNJIGE1.FR3", "FAKTURA_KNJIGE1L.FR3", "FAKTURA_KNJIGE2.FR3", "FAKTURA_KNJIGE2L.FR3",
                           "FAKTURA_KNJIGE_ISPORUCENO1.FR3", "FAKTURA_KNJIGE_ISPORUCENO2.FR3"}) {
    ReportTemplate t;
    // Each file is loaded by path through load_template, so the folder and name split and any
    // includes next to the file are exercised.
    rt::Status s = load_template(testkit::source_file("platform/reports/REPORT/" + std::string(name)), t);
    EXPECT_TRUE(s.ok()) << name << ": " << s.message();
    EXPECT_FALSE(t.bands.empty()) << name;
  }
}

}  // namespace
}  // namespace reports
