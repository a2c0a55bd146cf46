// The invoice in the report engine's preview.
#pragma once

#include <string>

#include "runtime/value.h"

namespace invoices::documents {

// FAKTURA_FR_STAMPA(kind): loads the engine (VALMERIX9.DLL of the program
// folder) into the public report manager FrPrn, hands it the open work
// areas "TABELA" and "PDV", loads the template from REPORT of the program
// folder and shows the preview; the engine is released afterwards. False
// after a box when the engine file or the template is missing (the engine
// first), or for a kind other than 1 and 2; NIL after the preview. The
// caller's work area is selected again; TABELA and PDV stay open.
rt::Value FAKTURA_FR_STAMPA(const rt::Args& args);

}  // namespace invoices::documents
