#include "settings/dialogs/setting_dialog.h"

#include <filesystem>

#include "runtime/cp1250.h"
#include "runtime/named_vars.h"
#include "settings/dialogs/dialog_fixture.h"
#include "testing/files.h"
#include "testing/shared_file.h"

namespace settings::dialogs {
namespace {

using testing::DialogTest;

class FrameTest : public DialogTest {};
class FrameTestExports : public DialogTest {};

// The text form's main road: the stored text preselects radio 1, Alt+2 picks
// radio 2 (its focus tone), OK writes it, the reload derives ModFP.
TEST_F(FrameTest, TextFormWritesTheChoiceAndReloads) {
  EXPECT_TRUE(run("MOD_RADA_FISKALNOG_PRINTERA", {"key ALT+2", "press OK"}) == rt::Value(true));
  EXPECT_EQ(opened_on(), 1);
  EXPECT_EQ(key("KASA_CFG", "cModFP"), "prodaja iz printera");
  EXPECT_TRUE(var("cModFP") == rt::Value("prodaja iz printera"));
  EXPECT_TRUE(var("ModFP") == rt::Value(2));
  EXPECT_EQ(tones(), (std::vector<std::string>{"100 Hz", "2000 Hz", "100 Hz"}));
  auto forms = logged(ui::LogEntry::Kind::Form);
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0]->title, "PODEŠAVANJE KASE"_w);
  EXPECT_EQ(
      forms[0]->lines,
      (std::vector<std::string>{
          "text \"MOD RADA FISKALNOG PRINTERA\"",
          "text \"" + "Artikli se moraju ili ne moraju prethodno učitati u fiskalni uređaj"_w + "\"",
          "radio (*) \"" + "&1. Prodaja iz računara - ne zahteva postojanje artikala u fiskalnom printeru"_w + "\"",
          "radio ( ) \"&2. Prodaja iz printera - zahteva postojanje artikala u fiskalnom printeru\"",
          "button \"&Uputstvo\" F1",
          "button \"OK\" ESC",
      }));
}

// Every way of ending the dialog writes what it shows: the exact radio-1 text
// keeps radio 1; anything else (case, missing key, other text) is radio 2.
TEST_F(FrameTest, TextFormPreselectsAndWritesOnEveryClose) {
  struct Case {
    const char* name;
    std::optional<std::string> stored;
    int radio;
    const char* written;
  };
  const Case cases[] = {
      {"exact radio 1", "prodaja iz racunara", 1, "prodaja iz racunara"},
      {"radio 2", "prodaja iz printera", 2, "prodaja iz printera"},
      {"capital letter", "Prodaja iz racunara", 2, "prodaja iz printera"},
      {"other text", "prodaja", 2, "prodaja iz printera"},
      {"missing key", std::nullopt, 2, "prodaja iz printera"},
  };
  for (const char* close : {"press OK", "key ESC", "close"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " / " + close);
      if (c.stored)
        set_key("KASA_CFG", "cModFP", *c.stored);
      else
        remove_key("KASA_CFG", "cModFP");
      EXPECT_TRUE(run("MOD_RADA_FISKALNOG_PRINTERA", {close}) == rt::Value(true));
      EXPECT_EQ(opened_on(), c.radio);
      EXPECT_EQ(key("KASA_CFG", "cModFP"), c.written);
      EXPECT_TRUE(var("ModFP") == rt::Value(c.radio));
    }
  }
}

// No KASA.INI: the open's error box, false, and nothing else, in both forms.
TEST_F(FrameTest, MissingSettingsFileShowsTheBoxOnly) {
  std::filesystem::remove(kasa_ini());
  for (const char* name : {"MOD_RADA_FISKALNOG_PRINTERA", "ZABRANI_BRISANJE", "KASA_APOTEKA"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(run(name, {"1"}) == rt::Value(false));
    EXPECT_EQ(fe().remaining(), 0u);
    auto boxes = logged(ui::LogEntry::Kind::Box);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->title, "KASA.INI");
    EXPECT_TRUE(logged(ui::LogEntry::Kind::Form).empty());
    EXPECT_TRUE(tones().empty());
    EXPECT_FALSE(std::filesystem::exists(kasa_ini()));
  }
  EXPECT_FALSE(std::filesystem::exists(prog() / "kasa_apoteka.cfg"));
}

// The text form's help: the help function's box (text and title only), the
// type-ahead dropped, and the dialog still open behind it.
TEST_F(FrameTest, HelpFunctionBoxThenFlushAndTheDialogGoesOn) {
  run("MOD_RADA_FISKALNOG_PRINTERA", {"key F1", "1", "press &Uputstvo", "1", "key ALT+2", "key ESC"});
  auto help = help_boxes();
  ASSERT_EQ(help.size(), 2u);
  EXPECT_EQ(help[0]->title, "MOD RADA FISKALNOG PRINTERA");
  EXPECT_EQ(help[0]->detail, "read");
  EXPECT_EQ(help[0]->lines.front(), "MOD RADA FISKALNOG PRINTERA");
  EXPECT_EQ(help[0]->lines.size(), 21u);
  EXPECT_EQ(logged(ui::LogEntry::Kind::Flush).size(), 2u);
  EXPECT_EQ(key("KASA_CFG", "cModFP"), "prodaja iz printera");
}

// The typed form: INI_READ/INI_WRITE with the type letter, one tone, the
// inline help (style H, colour B, no flush), and the settings variable of
// the key's name left as written, since the reload does not touch it.
TEST_F(FrameTest, TypedFormWritesTheLogicalAndKeepsItsVariable) {
  rt::vars::set_public("ZABRANI_BRISANJE", rt::Value("host"));
  EXPECT_TRUE(run("ZABRANI_BRISANJE", {"key F1", "1", "key ALT+2", "press OK"}) == rt::Value(true));
  EXPECT_EQ(opened_on(), 1);
  EXPECT_EQ(key("PRINTER_CFG", "ZABRANI_BRISANJE"), "1");
  EXPECT_TRUE(var("ZABRANI_BRISANJE") == rt::Value(true));
  EXPECT_EQ(tones(), (std::vector<std::string>{"100 Hz", "2000 Hz"}));
  auto help = help_boxes();
  ASSERT_EQ(help.size(), 1u);
  EXPECT_EQ(help[0]->detail, "read style=H colour=B");
  EXPECT_EQ(help[0]->title, "ZABRANA BRISANJA RAČUNA ZA KUPCA"_w);
  EXPECT_TRUE(logged(ui::LogEntry::Kind::Flush).empty());
  EXPECT_EQ(logged(ui::LogEntry::Kind::Form)[0]->title, "ZABRANA BRISANJA");

  // Stored true opens on radio 2; closing unchanged writes true again.
  run("ZABRANI_BRISANJE", {"close"});
  EXPECT_EQ(opened_on(), 2);
  EXPECT_EQ(key("PRINTER_CFG", "ZABRANI_BRISANJE"), "1");
}

// A settings variable no one declared lives only while the dialog runs.
TEST_F(FrameTest, UndeclaredSettingsVariableEndsWithTheDialog) {
  run("ZABRANI_BRISANJE", {"key ESC"});
  EXPECT_EQ(key("PRINTER_CFG", "ZABRANI_BRISANJE"), "0");
  EXPECT_FALSE(rt::vars::exists("ZABRANI_BRISANJE"));
  EXPECT_FALSE(rt::vars::exists("IniFile"));
}

// A write that fails is reported with the file and the key; the reload still
// runs (the variable follows the file) and the dialog gives true.
TEST_F(FrameTest, FailedWriteIsReported) {
  std::filesystem::permissions(kasa_ini(), std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  EXPECT_TRUE(run("MOD_RADA_FISKALNOG_PRINTERA", {"key ALT+2", "press OK", "1"}) == rt::Value(true));
  auto boxes = logged(ui::LogEntry::Kind::Box);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->title, "KASA.INI");
  EXPECT_EQ(boxes[0]->lines, (std::vector<std::string>{"Upis u KASA.INI nije uspeo:", "[KASA_CFG] cModFP"}));
  EXPECT_EQ(key("KASA_CFG", "cModFP"), "prodaja iz racunara");
  EXPECT_TRUE(var("cModFP") == rt::Value("prodaja iz racunara"));
  EXPECT_TRUE(var("ModFP") == rt::Value(1));
}

// KASA.INI shared by several registers through a link: OK changes the file
// the link leads to, its mode and group kept, and the link stays; its bytes
// of before are kept beside it. Where that file's folder cannot be written,
// the box names the folder and nothing changes.
TEST_F(FrameTest, ASharedKasaIniIsChangedWhereItsLinkLeads) {
  const testkit::SharedFile shared = testkit::share_through_link(kasa_ini(), prog().parent_path() / "shared");
  ASSERT_EQ(::chmod(shared.target.c_str(), 0664), 0);
  if (const std::optional<gid_t> group = testkit::other_group()) {
    ASSERT_EQ(::chown(shared.target.c_str(), static_cast<uid_t>(-1), *group), 0);
  }
  const testkit::Owner owner = testkit::owner_of(shared.target);
  const std::string before = testkit::slurp(shared.target);

  EXPECT_TRUE(run("MOD_RADA_FISKALNOG_PRINTERA", {"key ALT+2", "press OK"}) == rt::Value(true));
  EXPECT_TRUE(logged(ui::LogEntry::Kind::Box).empty());
  EXPECT_TRUE(std::filesystem::is_symlink(kasa_ini()));
  EXPECT_EQ(ini::read_value(shared.target.string(), "KASA_CFG", "cModFP"), "prodaja iz printera");
  EXPECT_EQ(testkit::owner_of(shared.target), owner);
  EXPECT_EQ(testkit::slurp(shared.target.string() + ".bak"), before);
  EXPECT_TRUE(var("ModFP") == rt::Value(2));

  // As the box names them: every link followed.
  const std::string target = std::filesystem::canonical(shared.target).string();
  const std::string folder = std::filesystem::canonical(shared.target.parent_path()).string();
  const std::string changed = testkit::slurp(shared.target);
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
  EXPECT_TRUE(run("MOD_RADA_FISKALNOG_PRINTERA", {"key ALT+1", "press OK", "1"}) == rt::Value(true));
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  auto boxes = logged(ui::LogEntry::Kind::Box);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0]->lines,
            (std::vector<std::string>{"Upis u KASA.INI nije uspeo:", "[KASA_CFG] cModFP", "To je veza (link) na fajl",
                                      target, folder + ": nema dozvole za upis", "Ništa nije promenjeno."_w}));
  EXPECT_TRUE(std::filesystem::is_symlink(kasa_ini()));
  EXPECT_EQ(testkit::slurp(shared.target), changed);
}

// DRAVEK lists every settings dialog by name (MOSTRAN lists the same table).
TEST_F(FrameTestExports, EveryDialogIsCalledByName) {
  ASSERT_EQ(dialogs_exports().size(), 26u);
  for (const rt::ExportEntry& e : dialogs_exports()) EXPECT_EQ(rt::find_export("DRAVEK", e.name), e.fn) << e.name;
}

TEST(HelpLines, JoinWithSemicolonsBetweenLines) {
  EXPECT_EQ(help_lines({"A", " ", "B"}), "A; ;B");
  EXPECT_EQ(help_lines({"A"}), "A");
  EXPECT_EQ(help_lines({}), "");
}

}  // namespace
}  // namespace settings::dialogs
