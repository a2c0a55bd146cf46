/*
 * Tests the pure option helpers against tables of cases, then the one-key writers and the INI file
 * they touch. Writer tests use the data-folder fixture: they run a writer by name, then read the
 * key back from the file and from read_option, and inspect the logged boxes. Each table loop tags
 * its failures with SCOPED_TRACE, so a broken case is named.
 */
#include "invoices/options/invoice_options.h"

#include <filesystem>
#include <fstream>

#include "invoices/data_folder_fixture.h"
#include "testing/test_helpers.h"
#include "runtime/cp1250.h"

namespace invoices::options {
namespace {

using OptionsTest = invoices::testing::DataFolderTest;

// The item identifier for every polje_sifra value, with untrimmed code and
// padded barcode, catalogue number and link as the article rows hold them.
TEST(DisplayIdentifier, FollowsTheValueExactly) {
  // The padding on the barcode, catalogue number and link exercises the trimming; the code has
  // none, so its own blanks are checked below.
  const ArticleIds ids{.code = "00123", .barcode = "  8600001 ", .catalogue = "KAT-7   ", .link = " V1 "};
  struct Case {
    std::string value;
    long ordinal;
    std::string expected;
  };
  // The last four rows show that matching is exact: a different case, an empty text or an unknown
  // word all fall back to the code.
  const Case cases[] = {
      {"sifra", 1, "(1) 00123"},
      {"barkod", 2, "(2) 8600001"},
      {"katalog", 3, "(3) KAT-7"},
      {"veza", 4, "(4) V1"},
      {"brojac", 5, "(5)"},
      {"sifra-katalog", 6, "(6) 00123-KAT-7"},
      {"sifra-barkod", 7, "(7) 00123-8600001"},
      {"sifra-barkod-katalog", 8, "(8) 00123-8600001-KAT-7"},
      {"barkod-katalog", 9, "(9) 8600001-KAT-7"},
      {"Sifra", 10, "(10) 00123"},
      {"BARKOD", 11, "(11) 00123"},
      {"", 12, "(12) 00123"},
      {"nešto"_w, 13, "(13) 00123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(display_identifier(c.value, c.ordinal, ids), c.expected);
  }
  // The article code keeps its blanks.
  EXPECT_EQ(display_identifier("sifra-barkod", 1, {.code = "12   ", .barcode = "9"}), "(1) 12   -9");
  // The catalogue number is trimmed, but the code before the hyphen keeps its padding.
  EXPECT_EQ(display_identifier("sifra-katalog", 7, {.code = "A1   ", .catalogue = "KAT-1"}), "(7) A1   -KAT-1");
}

TEST(DisplayIdentifier, IsCutAt35Bytes) {
  const ArticleIds ids{
      .code = "00123", .barcode = "1234567890123456789012345", .catalogue = "ŠIFRA-KATALOGA-DUGAČKA"_w};
  const std::string id = display_identifier("sifra-barkod-katalog", 7, ids);
  // "(7) 00123-" is 10 bytes and the barcode is 25, so the cut falls right after the barcode and
  // the catalogue number disappears.
  EXPECT_EQ(id, "(7) 00123-1234567890123456789012345");
  EXPECT_EQ(id.size(), 35u);
  // "(1) " plus 25 bytes plus "-" makes 30, which leaves five bytes of the catalogue number.
  EXPECT_EQ(display_identifier("barkod-katalog", 1, ids), "(1) 1234567890123456789012345-" + "ŠIFRA"_w);
  // "(123) " takes 6 bytes, so 6 + 25 + 1 = 32 leaves only three K's.
  EXPECT_EQ(
      display_identifier("barkod-katalog", 123, {.barcode = std::string(25, 'B'), .catalogue = std::string(25, 'K')}),
      "(123) " + std::string(25, 'B') + "-KKK");
}

// Which articles are taken, and the ordinal they show, under the two
// selection keys and the numbering key.
TEST(ArticleSelection, FlagsAndNumbering) {
  struct Case {
    const char* flag;
    const char* neisporuceno;
    const char* fakturisano;
    bool taken;
  };
  // A blank flag is always taken. Blanks-only counts as refusal; lower-case "ne" or any other text
  // counts as consent.
  const Case cases[] = {
      {" ", "", "", true},     {"X", "", "", false},     {"F", "", "", false},    {"X", "NE", "DA", false},
      {"X", "DA", "NE", true}, {"F", "DA", "NE", false}, {"F", "NE", "DA", true}, {"X", "   ", "", false},
      {"X", "ne", "", true},   {"F", "", "x", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.flag) + "/" + c.neisporuceno + "/" + c.fakturisano);
    EXPECT_EQ(article_taken(c.flag, c.neisporuceno, c.fakturisano), c.taken);
  }
  // Row 5 of the list, the third article taken.
  EXPECT_EQ(item_ordinal("NE", 5, 3), 3);
  EXPECT_EQ(item_ordinal("", 5, 3), 3);
  EXPECT_EQ(item_ordinal("  ", 5, 3), 3);
  // Any text other than "NE" or blank switches the ordinal to the row's position.
  EXPECT_EQ(item_ordinal("DA", 5, 3), 5);
  EXPECT_EQ(item_ordinal("X", 5, 3), 5);
}

TEST(InvoiceTemplate, LogoOnlyForExactlyDa) {
  struct Case {
    int layout;
    const char* logoslika;
    const char* expected;
  };
  // Only the exact "DA" adds the logo suffix; layout 3 has no template at all.
  const Case cases[] = {
      {1, "DA", "FAKTURA_KNJIGE1L.FR3"},
      {2, "DA", "FAKTURA_KNJIGE2L.FR3"},
      {1, "da", "FAKTURA_KNJIGE1.FR3"},
      {2, "NE", "FAKTURA_KNJIGE2.FR3"},
      {1, "", "FAKTURA_KNJIGE1.FR3"},
      {1, "DA ", "FAKTURA_KNJIGE1.FR3"},
      {3, "DA", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.layout) + "/" + c.logoslika);
    EXPECT_EQ(invoice_template(c.layout, c.logoslika), c.expected);
  }
}

TEST(GoodsListMode, BlankStandsForUndelivered) {
  EXPECT_EQ(goods_list_mode(""), "NEISPORUCENO");
  EXPECT_EQ(goods_list_mode("   "), "NEISPORUCENO");
  EXPECT_EQ(goods_list_mode("ISPORUCENO"), "ISPORUCENO");
  // Unknown modes pass through unchanged.
  EXPECT_EQ(goods_list_mode("ostalo"), "ostalo");
}

class WritersTest : public OptionsTest {};

// Each writer stores its argument unchanged under its own key (the INI engine
// reads a value without its surrounding blanks), and leaves the package's
// other keys alone.
TEST_F(WritersTest, EachWriterStoresItsKey) {
  // A key in another section and another key of the file must survive every write.
  set_key("ostalo", "1", "DRUGO");
  set_key("broj_fakture_ON", "2");
  const char* writers[] = {"SIFRA_FAKTURE1",   "ARTIKLI_FAKTURE1", "ARTIKLI_FAKTURE2",
                           "ARTIKLI_FAKTURE3", "ARTIKLI_FAKTURE4", "ARTIKLI_FAKTURE5"};
  const char* keys[] = {"polje_sifra", "neisporuceno", "fakturisano", "brojacstavki", "logoslika", "listarobe"};
  // The i-th writer belongs to the i-th key, in the order of option_keys.
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(writers[i]);
    // The comma, the blank and the converted non-ASCII letters check that the value is stored byte
    // for byte.
    const std::string value = "Vrednost, " + "ŠIFRA"_w + " " + std::to_string(i);
    EXPECT_TRUE(run(writers[i], {rt::Value(value)}).is_nil());
    EXPECT_EQ(key(keys[i]), value);
    EXPECT_EQ(read_option(keys[i]), value);
  }
  EXPECT_EQ(key("ostalo", "DRUGO"), "1");
  EXPECT_EQ(key("broj_fakture_ON"), "2");
  // Successful writes show no box.
  EXPECT_TRUE(logged(ui::LogEntry::Kind::Box).empty());
}

TEST_F(WritersTest, FirstWriteCreatesFileAndSection) {
  // Before any write the file is absent, and every key reads as "".
  EXPECT_FALSE(ini_exists());
  for (const OptionKey& k : option_keys()) EXPECT_EQ(read_option(k.key), "") << k.key;
  run("ARTIKLI_FAKTURE3", {rt::Value("X")});
  // Exact bytes: the section and a single key, with CRLF line ends.
  EXPECT_EQ(testkit::slurp(ini_path()), "[FAKTURA]\r\nbrojacstavki=X\r\n");
}

// A write that does not reach the file says so; nothing else changes.
TEST_F(WritersTest, FailedWriteShowsABox) {
  // A directory standing at the INI path makes the write fail.
  std::filesystem::create_directory(ini_path());
  fe().add("1");
  EXPECT_TRUE(run("ARTIKLI_FAKTURE4", {rt::Value("DA")}).is_nil());
  auto boxes = logged(ui::LogEntry::Kind::Box);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->title, "VALMERIX.INI");
  // The box names the file and then the section and key of the failed write.
  EXPECT_EQ(boxes[0]->lines, (std::vector<std::string>{"Upis u VALMERIX.INI nije uspeo:", "[FAKTURA] logoslika"}));
}

}  // namespace
}  // namespace invoices::options
