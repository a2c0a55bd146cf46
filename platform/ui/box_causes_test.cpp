#include "platform/ui/box_causes.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/ui/front_end.h"
#include "platform/ui/scripted_front_end.h"
#include "runtime/cp1250.h"
#include "testing/process_state.h"

namespace ui {
namespace {

std::string sys(int error) { return std::strerror(error); }

TEST(BoxCauses, CommonCausesAreToldInSerbian) {
  struct Case {
    const char* name;
    std::string line;
    std::string shown;
  };
  const Case cases[] = {
      // The system's texts, as the engine and the services append them.
      {"missing, system", "/dev/ttyS7: " + sys(ENOENT), "/dev/ttyS7: datoteka ne postoji"},
      {"denied", "Greška: /dev/ttyS0: "_w + sys(EACCES), "Greška: /dev/ttyS0: nema dozvole za pristup"_w},
      {"serial port denied", "/dev/ttyUSB0: Permission denied (the user must be in the dialout group)",
       "/dev/ttyUSB0: nema dozvole za pristup (korisnik mora biti u grupi dialout)"},
      {"not permitted", "USER.TMP: " + sys(EPERM), "USER.TMP: nema dozvole za pristup"},
      {"read-only file system", "KASA.INI: cannot create a file in the folder: " + sys(EROFS),
       "KASA.INI: u folderu se ne može napraviti datoteka: nema dozvole za upis"_w},
      {"full disk", "KASA.DBF: cannot write record 3: " + sys(ENOSPC),
       "KASA.DBF: zapis 3 se ne može upisati: disk je pun"_w},
      {"quota", "FS_01.DBF: write failed: " + sys(EDQUOT), "FS_01.DBF: upis nije uspeo: disk je pun"},
      {"device busy", "/dev/ttyUSB0: " + sys(EBUSY), "/dev/ttyUSB0: uređaj je zauzet (koristi ga drugi program)"_w},
      {"path with a blank", "/home/kasa/moji podaci/KASA.DBF: cannot open: " + sys(EACCES),
       "/home/kasa/moji podaci/KASA.DBF: ne može se otvoriti: nema dozvole za pristup"_w},
      // The table engine's own.
      {"missing index", "SP_OB_S.NTX: no such file", "SP_OB_S.NTX: datoteka ne postoji"},
      {"missing table", "ROBA.DBF: no such table", "ROBA.DBF: tabela ne postoji"},
      {"missing named index", "A.NTX: no such index", "A.NTX: indeks ne postoji"},
      {"index not writable",
       "A.NTX: cannot be written (" + sys(EACCES) + "); a table opened for writing needs its indexes writable",
       "A.NTX: u indeks se ne može upisivati (nema dozvole za pristup); tabela otvorena za upis traži indekse u koje "
       "se može upisivati"_w},
      {"no write access", "KASA.DBF: no write access, cannot open exclusively",
       "KASA.DBF: nema dozvole za upis, pa se ne može otvoriti isključivo"_w},
      {"locked", "USER.CFG: locked by another user", "USER.CFG: u upotrebi je kod drugog korisnika ili programa"},
      {"record locked", "FT_01.DBF: record 12 is being changed by another user",
       "FT_01.DBF: zapis 12 upravo menja drugi korisnik"},
      {"a cause inside a cause",
       "KUP_S.NTX: page at 2048 has child 3 missing; the index takes no changes until it is built again",
       "KUP_S.NTX: stranici na poziciji 2048 nedostaje podstranica 3; indeks ne prima izmene dok se ne napravi ponovo"},
      {"what was being done", "Upis u KASA.DBF nije uspeo: ROBA.DBF: TOTAL: no field ROBS_",
       "Upis u KASA.DBF nije uspeo: ROBA.DBF: TOTAL: nema polja ROBS_"},
      // A number a field cannot hold, as amounts print: never an exponent.
      {"a number too large", "ITEMS.DBF: field DKUR_ (N 13.2) cannot hold 1.5e+10",
       "ITEMS.DBF: polje DKUR_ (N 13.2) ne može da primi broj 15,000,000,000.00"_w},
      {"a negative number", "T.DBF: field CENA_ (N 6.2) cannot hold -1234567.891",
       "T.DBF: polje CENA_ (N 6.2) ne može da primi broj -1,234,567.89"_w},
      {"a number below a thousand", "T.DBF: field PPUP_ (N 5.1) cannot hold 1e-300",
       "T.DBF: polje PPUP_ (N 5.1) ne može da primi broj 0.00"_w},
      {"a number past any amount", "T.DBF: field CENA_ (N 6.2) cannot hold 1e+21",
       "T.DBF: polje CENA_ (N 6.2) ne može da primi broj 1,000,000,000,000,000,000,000.00"_w},
      // The report engine's reading of a template.
      {"no template", "FAKTURA_KNJIGE1.FR3: not a report template (no \"kasa-report 1\" line)",
       "FAKTURA_KNJIGE1.FR3: nije šablon izveštaja (nema reda \"kasa-report 1\")"_w},
      {"an empty template", "T.FR3: not a report template (empty)", "T.FR3: nije šablon izveštaja (prazan je)"_w},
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
  for (const Case& c : cases) EXPECT_EQ(serbian_cause(c.line), c.shown) << c.name;
}

// Every reason the system gives for a file, a folder or a device is told in
// Serbian.
TEST(BoxCauses, EverySystemReasonOfAFileIsSerbian) {
  for (int error : {EPERM, ENOENT, EIO, ENXIO, EAGAIN, ENOMEM, EACCES, EBUSY, EEXIST, EXDEV, ENODEV, ENOTDIR, EISDIR,
                    EINVAL, ENFILE, EMFILE, ENOTTY, ETXTBSY, EFBIG, ENOSPC, EROFS, EMLINK, EPIPE, ENAMETOOLONG,
                    ENOLCK, ENOTEMPTY, ELOOP, EDQUOT, ESTALE, ETIMEDOUT, EINTR, EBADF, EOVERFLOW, EDEADLK}) {
    const std::string line = "/p/KASA.INI: " + sys(error);
    const std::string shown = serbian_cause(line);
    EXPECT_NE(shown, line) << line;
    EXPECT_EQ(shown.rfind("/p/KASA.INI: ", 0), 0u) << shown;
  }
}

// Every box the libraries show passes through the translation; a text to
// read is shown as written.
TEST(BoxCauses, BoxesShowTheSerbianCause) {
  testkit::ProcessStateGuard state;
  ScriptedFrontEnd& fe = install_script({"1", "1", "1"});
  Box error;
  error.kind = BoxKind::Error;
  error.lines = {"Tabela se ne može pročitati:"_w, "SP_OB_S.NTX: no such file"};
  message(error);
  Box q = error;
  q.kind = BoxKind::Question;
  question(q);
  Box read = error;
  read.kind = BoxKind::Read;
  message(read);
  ASSERT_EQ(fe.log().size(), 3u);
  EXPECT_EQ(fe.log()[0].lines[1], "SP_OB_S.NTX: datoteka ne postoji");
  EXPECT_EQ(fe.log()[1].lines[1], "SP_OB_S.NTX: datoteka ne postoji");
  EXPECT_EQ(fe.log()[2].lines[1], "SP_OB_S.NTX: no such file");
}

}  // namespace
}  // namespace ui
