// Deleting one article from the device (command 0x6B "D" + PLU), the two
// outcome boxes a caller shows after a deletion or a programming, and the
// service menu's demos of deletion, price change and programming on three
// wine articles (101, 102, 103). Programming and price change themselves are
// FP550_ART_UPISI and FP550_ART_CENA (driver/receipts/article_commands.h).
#pragma once

#include "runtime/value.h"

namespace driver::articles {

// FP550_ART_OBRISI(PLU): true when the device confirmed the deletion. The
// PLU goes out trimmed and only as an article code (link/number_fields.h);
// "A" in its place makes "DA", every article. Another text is refused before
// any exchange with its box, lRet .F., and false. False too when the frame
// was not sent (test-mode box "107-D"), and when the answer's data part,
// trimmed, is "F" or empty: a deletion the device did not confirm is not
// done (test-mode refusal box). REQUIRES: the port is open (OTVORIPORT).
rt::Value FP550_ART_OBRISI(const rt::Args& args);

// GRESKA_BRISANJA(outcome, PLU) / GRESKA_UPISA(outcome, PLU): the error box
// with the refusal text for false, the information box for true; titled
// "FISKALNI PRINTER " + the model code. NIL.
rt::Value GRESKA_BRISANJA(const rt::Args& args);
rt::Value GRESKA_UPISA(const rt::Args& args);

// The demos; each opens and closes the port around every command and shows
// the article read back. Results: the outcome of the last command; false
// when a port opening did not initialise (the demo stops after its box).
rt::Value FP550_ART_OBRISI_TEST(const rt::Args& args);
rt::Value FP550_ART_CENA_TEST(const rt::Args& args);
rt::Value FP550_ART_UPISI_TEST(const rt::Args& args);

}  // namespace driver::articles
