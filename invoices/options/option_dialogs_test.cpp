#include "invoices/options/option_dialogs.h"

#include "invoices/options/invoice_options.h"
#include "invoices/data_folder_fixture.h"
#include "runtime/cp1250.h"
#include "testing/files.h"
#include "testing/shared_file.h"

namespace invoices::options {
namespace {

using namespace std::string_literals;
using OptionsTest = invoices::testing::DataFolderTest;

class OptionDialogTest : public OptionsTest {
 protected:
  // For each radio of the last form opened, in order: shown selected.
  std::vector<bool> opened_selected() {
    std::vector<bool> selected;
    auto forms = logged(ui::LogEntry::Kind::Form);
    if (forms.empty()) return selected;
    for (const std::string& line : forms.back()->lines)
      if (line.rfind("radio ", 0) == 0) selected.push_back(line.rfind("radio (*)", 0) == 0);
    return selected;
  }
  // The one selected radio (1-based) among `from`..`from+count-1`; 0: none.
  int selected_in(const std::vector<bool>& s, size_t from, size_t count) {
    for (size_t i = from; i < from + count && i < s.size(); ++i)
      if (s[i]) return static_cast<int>(i - from + 1);
    return 0;
  }
};

// What each dialog shows, in order: title, heading, boxes, radios, buttons.
TEST_F(OptionDialogTest, FormsShowTheirCaptions) {
  struct Case {
    const char* dialog;
    std::string title;
    std::vector<std::string> lines;
  };
  auto radio = [](const char* caption) { return "radio ( ) \"" + std::string(caption) + "\""; };
  const Case cases[] = {
      {"SIFRA_FAKTURE",
       "Faktura kao oznaku (šifru) artikla prikazuje",
       {"text \"Faktura kao oznaku (šifru) artikla prikazuje:\"", radio("Šifru artikla"), radio("Barcod artikla"),
        radio("Kataloški broj artikla"), radio("Vezu sa artiklom"), radio("Redni broj stavke"),
        radio("Šifru i kataloški broj"), radio("Šifru i barcod"), radio("Šifru, barcod i kataloški broj"),
        radio("Barcod i kataloški broj"), "button \"OK\"", "button \"Exit\""}},
      {"ARTIKLI_FAKTURE",
       "Podešavanje sadržaja fakture",
       {"text \"Podešavanje sadržaja fakture:\"", "group \"\"", radio("Ne uzimaj u fakturu neisporučene artikle"),
        radio("Uzmi u fakturu i neisporučene artikle"), "group \"\"",
        radio("Ne uzimaj u fakturu već fakturisane artikle"), radio("Uzmi u fakturu i već fakturisane artikle"),
        "group \"\"", radio("Prikaži redni broj stavke u Fakturi"), radio("Prikaži redni broj stavke u Listi artikala"),
        "group \"\"", radio("Prikaži tekst umesto logo slike na fakturi"),
        radio("Prikaži logo sliku umesto teksta na fakturi"), "button \"OK\"", "button \"Exit\""}},
      {"ARTIKLI_LISTE",
       "Podešavanje Primljeno i Predato",
       {"text \"Podešavanje Liste Primljeno i Liste Predato:\"", "group \"\"", radio("Lista neisporučenih artikala"),
        radio("Lista isporučenih artikala"), radio("Lista isporučenih i neisporučenih artikala"), "button \"OK\"",
        "button \"Exit\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    EXPECT_TRUE(run(c.dialog, {}, {"press OK"}).is_nil());
    const ui::LogEntry* form = logged(ui::LogEntry::Kind::Form).back();
    EXPECT_EQ(rt::cp1250_to_utf8(form->title), c.title);
    std::vector<std::string> lines;
    for (const std::string& l : form->lines) lines.push_back(rt::cp1250_to_utf8(l));
    EXPECT_EQ(lines, c.lines);
  }
}

// The radio of the stored value opens selected; a missing key, an empty one
// or any other text (case and blanks count) selects none of its group.
TEST_F(OptionDialogTest, StoredValuesPreselect) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> stored;
    const char* dialog;
    std::vector<int> selected;  // per group: the radio, 0 none
  };
  const Case cases[] = {
      {"identifier", {{"polje_sifra", "sifra-barkod"}}, "SIFRA_FAKTURE", {7}},
      {"identifier brojac", {{"polje_sifra", "brojac"}}, "SIFRA_FAKTURE", {5}},
      {"identifier case", {{"polje_sifra", "Sifra"}}, "SIFRA_FAKTURE", {0}},
      {"identifier empty", {{"polje_sifra", ""}}, "SIFRA_FAKTURE", {0}},
      {"identifier missing", {}, "SIFRA_FAKTURE", {0}},
      {"content mixed",
       {{"neisporuceno", "NE"}, {"fakturisano", "DA"}, {"logoslika", "DA"}},
       "ARTIKLI_FAKTURE",
       {1, 2, 0, 2}},
      {"content other texts",
       {{"neisporuceno", "X"}, {"fakturisano", "da"}, {"brojacstavki", "Ne"}, {"logoslika", "NE"}},
       "ARTIKLI_FAKTURE",
       {0, 0, 0, 1}},
      {"goods list both", {{"listarobe", "ISPORUCENO-NEISPORUCENO"}}, "ARTIKLI_LISTE", {3}},
      {"goods list delivered", {{"listarobe", "ISPORUCENO"}}, "ARTIKLI_LISTE", {2}},
      {"goods list missing", {}, "ARTIKLI_LISTE", {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(ini_path());
    for (const auto& [k, v] : c.stored) set_key(k, v);
    run(c.dialog, {}, {"press Exit"});
    const std::vector<bool> shown = opened_selected();
    const size_t per_group = shown.size() / c.selected.size();
    for (size_t g = 0; g < c.selected.size(); ++g)
      EXPECT_EQ(selected_in(shown, g * per_group, per_group), c.selected[g]) << "group " << g + 1;
  }
}

// A click stores its value at once; a later click overwrites it; the way the
// dialog is closed changes nothing; untouched keys stay as they were.
TEST_F(OptionDialogTest, ClicksWriteAtOnceAndClosingWritesNothing) {
  set_key("fakturisano", "X");
  for (const char* close : {"press OK", "press Exit", "close", "key ESC"}) {
    SCOPED_TRACE(close);
    run("ARTIKLI_FAKTURE", {},
        {"press "s + "Uzmi u fakturu i neisporučene artikle"_w,
         "press "s + "Prikaži logo sliku umesto teksta na fakturi"_w,
         "press "s + "Prikaži tekst umesto logo slike na fakturi"_w, close});
    EXPECT_EQ(key("neisporuceno"), "DA");
    EXPECT_EQ(key("logoslika"), "NE");
    EXPECT_EQ(key("fakturisano"), "X");
    EXPECT_EQ(key("brojacstavki"), std::nullopt);
    EXPECT_EQ(fe().remaining(), 0u);
  }
  run("SIFRA_FAKTURE", {}, {"set CROK barkod", "set CROK brojac", "press Exit"});
  EXPECT_EQ(key("polje_sifra"), "brojac");
  run("ARTIKLI_LISTE", {}, {"set listarobe ISPORUCENO-NEISPORUCENO", "set listarobe NEISPORUCENO", "close"});
  EXPECT_EQ(key("listarobe"), "NEISPORUCENO");
}

// With no VALMERIX.INI, opening and closing creates nothing; the first click
// creates the file with the section and that one key.
TEST_F(OptionDialogTest, NoFileUntilTheFirstClick) {
  for (const char* dialog : {"SIFRA_FAKTURE", "ARTIKLI_FAKTURE", "ARTIKLI_LISTE"}) {
    run(dialog, {}, {"press OK"});
    EXPECT_FALSE(ini_exists()) << dialog;
  }
  run("ARTIKLI_LISTE", {}, {"press "s + "Lista isporučenih artikala"_w, "close"});
  EXPECT_EQ(ini::read_section_names(ini_path()), std::vector<std::string>{"FAKTURA"});
  EXPECT_EQ(ini::read_key_names(ini_path(), "FAKTURA"), std::vector<std::string>{"listarobe"});
  EXPECT_EQ(key("listarobe"), "ISPORUCENO");
}

// VALMERIX.INI shared through a link: a click changes the file the link
// leads to, in its own folder; the link stays, the shared file's bytes of
// before are kept beside it once. Where that folder cannot be written, the
// box names it and nothing changes.
TEST_F(OptionDialogTest, ASharedPackageIniIsChangedWhereItsLinkLeads) {
  set_key("fakturisano", "X");
  const std::filesystem::path folder = std::filesystem::path(data_file("firma")) / "zajednicko";
  const testkit::SharedFile shared = testkit::share_through_link(ini_path(), folder);
  const std::string before = testkit::slurp(shared.target);
  run("ARTIKLI_LISTE", {}, {"press "s + "Lista isporučenih artikala"_w, "press OK"});
  run("ARTIKLI_FAKTURE", {}, {"press "s + "Uzmi u fakturu i neisporučene artikle"_w, "press OK"});
  EXPECT_TRUE(logged(ui::LogEntry::Kind::Box).empty());
  EXPECT_TRUE(std::filesystem::is_symlink(shared.link));
  EXPECT_EQ(ini::read_value(shared.target.string(), "FAKTURA", "listarobe"), "ISPORUCENO");
  EXPECT_EQ(ini::read_value(shared.target.string(), "FAKTURA", "neisporuceno"), "DA");
  EXPECT_EQ(ini::read_value(shared.target.string(), "FAKTURA", "fakturisano"), "X");
  EXPECT_EQ(testkit::slurp(shared.target.string() + ".bak"), before);
  EXPECT_FALSE(std::filesystem::exists(shared.target.string() + ".ba1")) << "one copy for the process";

  const std::string changed = testkit::slurp(shared.target);
  const std::string shown_target = std::filesystem::canonical(shared.target).string();  // every link followed
  const std::string shown_folder = std::filesystem::canonical(folder).string();
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  run("ARTIKLI_LISTE", {}, {"press "s + "Lista neisporučenih artikala"_w, "1", "press OK"});
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  auto boxes = logged(ui::LogEntry::Kind::Box);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->lines, (std::vector<std::string>{
                                 "Upis u VALMERIX.INI nije uspeo:", "[FAKTURA] listarobe", "To je veza (link) na fajl",
                                 shown_target, shown_folder + ": nema dozvole za upis", "Ništa nije promenjeno."_w}));
  EXPECT_TRUE(std::filesystem::is_symlink(shared.link));
  EXPECT_EQ(testkit::slurp(shared.target), changed);
}

// The keyboard type-ahead is dropped once, after the form has closed.
TEST_F(OptionDialogTest, TypeAheadIsDroppedAfterTheForm) {
  run("ARTIKLI_LISTE", {}, {"press OK"});
  const std::vector<ui::LogEntry>& log = fe().log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().kind, ui::LogEntry::Kind::Flush);
  EXPECT_EQ(logged(ui::LogEntry::Kind::Flush).size(), 1u);
}

}  // namespace
}  // namespace invoices::options
