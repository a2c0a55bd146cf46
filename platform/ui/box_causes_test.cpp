/*
 * Checks the three serbian_cause overloads and the front end's use of them. Plain lines are
 * checked as a box would carry them: a known English cause gives way to its Serbian text behind
 * the kept leading names, and anything else stays byte for byte. Statuses are checked as engine
 * ids with arguments, including a cause nested in a cause and amounts that a field cannot hold.
 * File names arrive from the file system in UTF-8. A last test shows that error and question boxes
 * are translated while a box of text to read is not.
 */
#include "platform/ui/box_causes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/front_end.h"
#include "platform/ui/scripted_front_end.h"
#include "runtime/cause.h"
#include "runtime/cp1250.h"
#include "runtime/status.h"
#include "testing/process_state.h"

namespace ui {
namespace {

// The lines use the running C library's own strerror text, not a hand-typed copy, so they match
// what the engine and the services really append. If the library words a reason in a way the
// phrases don't know, a case here fails.
std::string sys(int error) { return std::strerror(error); }

// Each case pairs a line as a lower layer hands it to a box with the line the box must show. The
// name is only there to tell a failing case apart.
TEST(BoxCauses, CommonCausesAreToldInSerbian) {
  struct Case {
    const char* name;
    std::string line;
    std::string shown;
  };
  // The leading names survive in every translated case, whatever they are: a device path, the
  // one-word label "Greška", or a bare file name. In "serial port denied" the remark in
  // parentheses after the reason is told in Serbian too. "TRAIN USE: 3" holds the letters of "in
  // use" across the end of one word and the start of the next, so a phrase must not be found
  // there. The Serbian line with a colon keeps its first segment, which has blanks and no "/", and
  // has nothing after it to translate.
  const Case cases[] = {
      // The system's texts, as the engine and the services append them.
      {"missing, system", "/dev/ttyS7: " + sys(ENOENT), "/dev/ttyS7: datoteka ne postoji"},
      {"denied", "Greška: /dev/ttyS0: "_w + sys(EACCES), "Greška: /dev/ttyS0: nema dozvole za pristup"_w},
      {"serial port denied", "/dev/ttyUSB0: Permission denied (the user must be in the dialout group)",
       "/dev/ttyUSB0: nema dozvole za pristup (korisnik mora biti u grupi dialout)"},
      {"not permitted", "USER.TMP: " + sys(EPERM), "USER.TMP: nema dozvole za pristup"},
      {"device busy", "/dev/ttyUSB0: " + sys(EBUSY), "/dev/ttyUSB0: uređaj je zauzet (koristi ga drugi program)"_w},
      // The table engine's own, read as phrases from a line.
      {"missing index", "SP_OB_S.NTX: no such file", "SP_OB_S.NTX: datoteka ne postoji"},
      {"missing table", "ROBA.DBF: no such table", "ROBA.DBF: tabela ne postoji"},
      {"missing named index", "A.NTX: no such index", "A.NTX: indeks ne postoji"},
      {"locked", "USER.CFG: locked by another user", "USER.CFG: u upotrebi je kod drugog korisnika ili programa"},
      // What stands in a file's place, and a missing folder.
      {"folder", "/p/KASA.INI: " + sys(EISDIR), "/p/KASA.INI: to je folder, a ne datoteka"},
      {"not a folder", "/p/KASA.INI: " + sys(ENOTDIR), "/p/KASA.INI: nije folder"},
      {"no folder", "/p: no such folder", "/p: folder ne postoji"},
      {"fifo", "/p/KASA.INI: a FIFO, not a regular file",
       "/p/KASA.INI: to je FIFO (imenovana cev), a ne obična datoteka"_w},
      {"device", "/p/KASA.INI: a device, not a regular file", "/p/KASA.INI: to je uređaj, a ne obična datoteka"_w},
      {"too large", "/p/KASA.INI: larger than 1 MiB", "/p/KASA.INI: datoteka je veća od 1 MiB"_w},
      {"link nowhere", "/p/KASA.INI: a link to a file that does not exist",
       "/p/KASA.INI: veza (link) vodi na datoteku koja ne postoji"},
      {"links in a ring", "/p/KASA.INI: " + sys(ELOOP),
       "/p/KASA.INI: previše simboličkih veza u nizu (ili veza u krug)"_w},
      // Kept as they are.
      {"an unknown cause", "COM3: frame 7 came twice", "COM3: frame 7 came twice"},
      {"a Serbian line", "Upis u KASA.INI nije uspeo:", "Upis u KASA.INI nije uspeo:"},
      {"a Serbian line with a colon", "Nije nađen spisak artikala: /tmp/ROBA.DBF"_w,
       "Nije nađen spisak artikala: /tmp/ROBA.DBF"_w},
      {"a word that only holds a phrase", "TRAIN USE: 3", "TRAIN USE: 3"},
      {"empty", "", ""},
  };
  // Streaming the case's name into the expectation makes a failure say which case broke. The loop
  // goes on after a failure, so one bad phrase doesn't hide the others.
  for (const Case& c : cases) EXPECT_EQ(serbian_cause(c.line), c.shown) << c.name;
}

// The engine's causes, given as ids with their arguments, told from their
// Serbian rows: a system's reason or a cause inside in turn, the names and
// numbers as the engine gave them, a number a field cannot hold as amounts
// print (never an exponent).
TEST(BoxCauses, EngineCausesAreToldInSerbian) {
  using rt::CauseId;
  using rt::Status;
  // Gives the five arguments the FieldCannotHoldAmount row puts into "polje {field} ({type}
  // {width}.{decimals}) ne može da primi broj {amount}". The amount goes in as text, the way a
  // number prints in C, exponent and all.
  const auto number_field = [](const char* field, int width, int decimals, const char* amount) {
    return std::vector<rt::CauseArg>{{"field", field}, {"type", "N"}, {"width", width}, {"decimals", decimals},
                                     {"amount", amount}};
  };
  // Holds a whole status rather than a line, so the id, its arguments and any status nested in
  // them go through the status overload.
  struct Case {
    const char* name;
    Status st;
    std::string shown;
  };
  // Worked amounts: "1.5e+10" shows as 15,000,000,000.00, "-1234567.891" as -1,234,567.89, and
  // "1e-300" as 0.00. The last shows two decimals even though the field has one, since the shown
  // text always has two. The status's name goes in front as it stands, whether it holds a blank or
  // an extra ": TOTAL". The inner status in "a cause inside a cause" has an empty name, so its
  // text fills {cause} with no prefix of its own. EDQUOT and ENOSPC are both told as a full disk.
  const Case cases[] = {
      {"read-only file system", Status::io_error("KASA.INI", CauseId::CannotCreateFileInFolder, {{"cause", sys(EROFS)}}),
       "KASA.INI: u folderu se ne može napraviti datoteka: nema dozvole za upis"_w},
      {"full disk", Status::io_error("KASA.DBF", CauseId::CannotWriteRecord, {{"recno", 3}, {"cause", sys(ENOSPC)}}),
       "KASA.DBF: zapis 3 se ne može upisati: disk je pun"_w},
      {"quota", Status::io_error("FS_01.DBF", CauseId::WriteFailed, {{"cause", sys(EDQUOT)}}),
       "FS_01.DBF: upis nije uspeo: disk je pun"},
      {"path with a blank",
       Status::io_error("/home/kasa/moji podaci/KASA.DBF", CauseId::CannotOpen, {{"cause", sys(EACCES)}}),
       "/home/kasa/moji podaci/KASA.DBF: ne može se otvoriti: nema dozvole za pristup"_w},
      {"index not writable", Status::io_error("A.NTX", CauseId::IndexNotWritable, {{"cause", sys(EACCES)}}),
       "A.NTX: u indeks se ne može upisivati (nema dozvole za pristup); tabela otvorena za upis traži indekse u koje "
       "se može upisivati"_w},
      {"no write access", Status::io_error("KASA.DBF", CauseId::NoWriteAccessCannotOpen),
       "KASA.DBF: nema dozvole za upis, pa se ne može otvoriti isključivo"_w},
      {"record locked", Status::locked("FT_01.DBF", CauseId::RecordLockedByAnotherUser, {{"recno", 12}}),
       "FT_01.DBF: zapis 12 upravo menja drugi korisnik"},
      {"a cause inside a cause",
       Status::corruption("KUP_S.NTX", CauseId::TakesNoChanges,
                          {{"cause", Status::corruption("", CauseId::PageChildMissing, {{"offset", 2048}, {"number", 3}})}}),
       "KUP_S.NTX: stranici na poziciji 2048 nedostaje podstranica 3; indeks ne prima izmene dok se ne napravi ponovo"},
      {"names before the cause", Status::invalid("ROBA.DBF: TOTAL", CauseId::NoField, {{"field", "ROBS_"}}),
       "ROBA.DBF: TOTAL: nema polja ROBS_"},
      {"a number too large",
       Status::invalid("ITEMS.DBF", CauseId::FieldCannotHoldAmount, number_field("DKUR_", 13, 2, "1.5e+10")),
       "ITEMS.DBF: polje DKUR_ (N 13.2) ne može da primi broj 15,000,000,000.00"_w},
      {"a negative number",
       Status::invalid("T.DBF", CauseId::FieldCannotHoldAmount, number_field("CENA_", 6, 2, "-1234567.891")),
       "T.DBF: polje CENA_ (N 6.2) ne može da primi broj -1,234,567.89"_w},
      {"a number below a thousand",
       Status::invalid("T.DBF", CauseId::FieldCannotHoldAmount, number_field("PPUP_", 5, 1, "1e-300")),
       "T.DBF: polje PPUP_ (N 5.1) ne može da primi broj 0.00"_w},
      {"a number past any amount",
       Status::invalid("T.DBF", CauseId::FieldCannotHoldAmount, number_field("CENA_", 6, 2, "1e+21")),
       "T.DBF: polje CENA_ (N 6.2) ne može da primi broj 1,000,000,000,000,000,000,000.00"_w},
      {"no template", Status::corruption("FAKTURA_KNJIGE1.FR3", CauseId::NotReportTemplate),
       "FAKTURA_KNJIGE1.FR3: nije šablon izveštaja (nema reda \"kasa-report 1\")"_w},
      {"an empty template", Status::corruption("T.FR3", CauseId::ReportTemplateEmpty),
       "T.FR3: nije šablon izveštaja (prazan je)"_w},
  };
  // Same loop as for lines: every case runs, and a failure names its case.
  for (const Case& c : cases) EXPECT_EQ(serbian_cause(c.st), c.shown) << c.name;
}

// A status names files as the file system spells them (UTF-8): a box
// shows Serbian letters as themselves and a letter Windows-1250 lacks in
// a visible form, whether the status is the engine's or a plain message;
// a key or value in the table's own text is left as it is.
TEST(BoxCauses, FilesAreNamedAsTheFileSystemSpellsThem) {
  using rt::CauseId;
  using rt::Status;
  // The Latin letters with marks can be written in Windows-1250, but the last folder's letters
  // cannot.
  const std::string folder = "/srv/Kasa Čačak Šabac/прод";  // UTF-8, as the file system spells it
  // Each letter that Windows-1250 lacks shows as "<U+" and its four hex digits, one marker per
  // letter. The Serbian Latin letters go through `_w` and show as themselves.
  const std::string shown = "/srv/Kasa Čačak Šabac/"_w + "<U+043F><U+0440><U+043E><U+0434>";
  struct Case {
    const char* name;
    Status st;
    std::string shown;
  };
  // A path gets the UTF-8 treatment wherever it stands: in a plain message, as the engine status's
  // name, or inside the {cause} argument. A byte that does not start valid UTF-8 shows as "<x" and
  // its hex digits. A field name is the table's own text and is not a path, so the same byte is
  // passed through untouched.
  const Case cases[] = {
      {"a message", Status::io_error(folder + "/KASA.INI: " + sys(EACCES)), shown + "/KASA.INI: nema dozvole za pristup"},
      {"the engine's", Status::io_error(folder + "/KUP.DBF", CauseId::CannotOpen, {{"cause", sys(EACCES)}}),
       shown + "/KUP.DBF: ne može se otvoriti: nema dozvole za pristup"_w},
      {"a cause with the path", Status::io_error("KUP.DBF", CauseId::WriteFailed, {{"cause", folder + ": " + sys(ENOSPC)}}),
       "KUP.DBF: upis nije uspeo: "_w + shown + ": disk je pun"},
      {"bytes that are not UTF-8", Status::not_found(std::string("/srv/\xC8") + "/KASA.INI: no such file"),
       "/srv/<xC8>/KASA.INI: datoteka ne postoji"},
      {"a key of the table's own text", Status::invalid("T.DBF", CauseId::NoField, {{"field", "\xC8"}}),
       "T.DBF: nema polja \xC8"},
  };
  // Every case is compared as the box would show it, so a path's spelling is checked together with
  // the translated cause.
  for (const Case& c : cases) EXPECT_EQ(serbian_cause(c.st), c.shown) << c.name;
}

// Every reason the system gives for a file, a folder or a device is told in
// Serbian.
TEST(BoxCauses, EverySystemReasonOfAFileIsSerbian) {
  // These are the reasons the system gives for files, folders and devices. Adding a value here
  // demands a Serbian phrase for its strerror text.
  for (int error : {EPERM, ENOENT, EIO, ENXIO, EAGAIN, ENOMEM, EACCES, EBUSY, EEXIST, EXDEV, ENODEV, ENOTDIR, EISDIR,
                    EINVAL, ENFILE, EMFILE, ENOTTY, ETXTBSY, EFBIG, ENOSPC, EROFS, EMLINK, EPIPE, ENAMETOOLONG,
                    ENOLCK, ENOTEMPTY, ELOOP, EDQUOT, ESTALE, ETIMEDOUT, EINTR, EBADF, EOVERFLOW, EDEADLK}) {
    const std::string line = "/p/KASA.INI: " + sys(error);
    const std::string shown = serbian_cause(line);
    // A line equal to its input means the reason was not recognized and was kept in English.
    EXPECT_NE(shown, line) << line;
    // rfind with a starting position of 0 only looks for a match at the very start. It checks that
    // the path was kept ahead of the Serbian text and not swallowed into the cause.
    EXPECT_EQ(shown.rfind("/p/KASA.INI: ", 0), 0u) << shown;
  }
}

// Every box the libraries show passes through the translation; a text to
// read is shown as written.
TEST(BoxCauses, BoxesShowTheSerbianCause) {
  testkit::ProcessStateGuard state;
  // Three scripted answers for the three boxes shown below.
  ScriptedFrontEnd& fe = install_script({"1", "1", "1"});
  Box error;
  error.kind = BoxKind::Error;
  error.lines = {"Tabela se ne može pročitati:"_w, "SP_OB_S.NTX: no such file"};
  // An error box's lines are translated before the scripted front end logs them.
  message(error);
  Box q = error;
  q.kind = BoxKind::Question;
  // Question boxes go through the same translation as error boxes.
  question(q);
  Box read = error;
  read.kind = BoxKind::Read;
  // A Read box shows a text to read, and its lines are kept exactly as written.
  message(read);
  // ASSERT rather than EXPECT, so that a short log stops the test before the indexing below reads
  // past its end.
  ASSERT_EQ(fe.log().size(), 3u);
  EXPECT_EQ(fe.log()[0].lines[1], "SP_OB_S.NTX: datoteka ne postoji");
  EXPECT_EQ(fe.log()[1].lines[1], "SP_OB_S.NTX: datoteka ne postoji");
  EXPECT_EQ(fe.log()[2].lines[1], "SP_OB_S.NTX: no such file");
}

}  // namespace
}  // namespace ui
