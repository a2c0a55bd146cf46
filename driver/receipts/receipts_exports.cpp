/*
 * Builds the one table of host-callable exports for fiscal and non-fiscal receipts, paper
 * handling, the customer display, the text viewer's LIST.INI, the POS printer, on-screen amount
 * boxes, the demo receipts and device articles. Each entry is made with KASA_EXPORT from the
 * function, a signature string with one letter per argument, the argument names in the same order
 * and count, and a one-line description. Exports taking no arguments have an empty signature and
 * an empty name list. The table is built on the first call and then shared unchanged by every
 * later caller.
 */
#include "driver/receipts/receipts_exports.h"

#include "driver/receipts/amount_display.h"
#include "driver/receipts/article_commands.h"
#include "driver/receipts/customer_display.h"
#include "driver/receipts/demo_receipts.h"
#include "driver/receipts/entry_dialog.h"
#include "driver/receipts/fiscal_receipt.h"
#include "driver/receipts/non_fiscal_demos.h"
#include "driver/receipts/non_fiscal_receipt.h"
#include "driver/receipts/paper.h"
#include "driver/receipts/pos_printer.h"
#include "driver/receipts/status_demos.h"
#include "driver/receipts/stuck_receipt.h"
#include "driver/receipts/viewer_settings.h"

namespace driver::receipts {

// Returns a reference to a function-local static. C++ initialises it once, on the first call, even
// when several threads call together. The reference stays valid until the program ends, so a
// caller may keep it or iterate it without copying. Adding an export means adding an entry to the
// list below; nothing else registers it.
const std::vector<rt::ExportEntry>& receipts_exports() {
  // Entries keep the order written here, grouped by the comments. Nothing in this list checks
  // names for duplicates. Each signature's length must match the number of comma-separated names
  // beside it. For example, "xcaxc" goes with five names and "ccccn" with five.
  static const std::vector<rt::ExportEntry> entries = {
      // Fiscal receipt
      KASA_EXPORT(FP550_OTVORI_FISKALNI, "ccc", "operator, password, till", "Opens a fiscal receipt"),
      KASA_EXPORT(FP550_STAMPAJ_FISKALNI, "cccc", "sign, article code, quantity, price",
                  "Sells one article on the open fiscal receipt"),
      KASA_EXPORT(FP550_NAPLATI_FISKALNI, "ccc", "payment mode, sign, amount",
                  "Takes a payment on the open fiscal receipt"),
      KASA_EXPORT(FP550_DOPLATI_FISKALNI, "", "", "Pays the rest still owed on the open fiscal receipt"),
      KASA_EXPORT(FP550_ZATVORI_FISKALNI, "", "", "Closes the fiscal receipt"),
      KASA_EXPORT(FP550_SABERI_FISKALNI, "", "", "The subtotal of the open fiscal receipt"),
      KASA_EXPORT(FP550_POSLEDNJI_BROJ_ISECKA, "", "", "The number of the last fiscal receipt"),
      KASA_EXPORT(FP550_POSLEDNJI_BROJ_ISECKA_TEST, "", "", "Shows the number of the last fiscal receipt"),
      // Paper and stuck receipts
      KASA_EXPORT(FP550_CUTTER, "", "", "Cuts the paper"),
      KASA_EXPORT(FP550_LINE, "cc", "first, second", "Feeds the paper"),
      KASA_EXPORT(FP550_IZBACI_FISKALNI, "", "", "Ends a stuck fiscal receipt"),
      KASA_EXPORT(FP550_OTKLONI_ZAGLAVU, "", "", "Clears a stuck receipt: pays and closes it"),
      // Customer display
      KASA_EXPORT(FP550_DISPLAY_BRISI, "", "", "Clears the customer display"),
      KASA_EXPORT(FP550_DISPLAY_GORE, "c", "text", "Writes the text on the display's upper line"),
      KASA_EXPORT(FP550_DISPLAY_DOLE, "c", "text", "Writes the text on the display's lower line"),
      KASA_EXPORT(FP550_DISPLAY_FULL, "c", "text", "Writes the text on both display lines"),
      KASA_EXPORT(FP550_DISPLAY_DATUM, "", "", "Shows the device's date and time on the display"),
      KASA_EXPORT(FP550_DISPLAY_GORE_TEST, "c", "text", "Demo: clears the display and writes the upper line"),
      KASA_EXPORT(FP550_DISPLAY_DOLE_TEST, "c", "text", "Demo: clears the display and writes the lower line"),
      KASA_EXPORT(FP550_DISPLAY_FULL_TEST, "c", "text", "Demo: clears the display and writes both lines"),
      KASA_EXPORT(FP550_DISPLAY_DATUM_TEST, "", "", "Demo: clears the display and shows the date and time"),
      KASA_EXPORT(FP550_ARTIKAL_DISPLAY, "c", "text", "Shows a prepared 40-character text on both display lines"),
      KASA_EXPORT(RACUN_DISPLAY_PRINTERA, "a", "item", "Shows one sold item on the customer display"),
      // Non-fiscal receipts
      KASA_EXPORT(FP550_OTVORI_NEFISKALNI, "", "", "Opens a non-fiscal receipt"),
      KASA_EXPORT(FP550_STAMPAJ_NEFISKALNI, "c", "text", "Prints one line of the open non-fiscal receipt"),
      KASA_EXPORT(FP550_ZATVORI_NEFISKALNI, "", "", "Closes the non-fiscal receipt"),
      KASA_EXPORT(FP550_NEFISKALNI_BON, "t", "lines", "Prints a whole non-fiscal receipt from an array of lines"),
      KASA_EXPORT(FP550_NEFISKALNI_TEST, "n", "kind", "Demo: a fixed non-fiscal receipt and the time it took"),
      KASA_EXPORT(FP550_NEFISKALNI_BON_TEST, "", "", "Demo: the maker's non-fiscal receipt"),
      // Text views
      KASA_EXPORT(NOTEPAD2, "ccn", "file, mode, width",
                  "Shows a text file in the viewer with the settings of a kind of view"),
      KASA_EXPORT(LIST_HELP, "N", "width", "Writes LIST.INI for the help view"),
      KASA_EXPORT(LIST_BON, "x", "width", "Writes LIST.INI for the receipt view"),
      KASA_EXPORT(LIST_FUL, "", "", "Writes LIST.INI for the full-screen view"),
      // POS printer
      KASA_EXPORT(LPT_POS_PRINTER, "c", "file", "Copies a receipt text file to the POS printer on LPT1"),
      // On-screen amounts
      KASA_EXPORT(XALERT, "n", "amount", "The change box, then the extra-payment box"),
      KASA_EXPORT(XALERTBOX, "xcaxc", "ignored, text, buttons, ignored, title", "A box with a row of buttons"),
      KASA_EXPORT(HEL, "n", "amount", "The amount in large type in the application window"),
      KASA_EXPORT(DRAWCOLOREDSTRING, "oac", "surface, position, text", "Draws a text as a filled and outlined path"),
      KASA_EXPORT(INITIALIZECOLORS, "o", "surface", "Loads the colour ramp of the amount display"),
      // Demo receipts
      KASA_EXPORT(FP550_FISKALNI_BON_TEST1, "", "", "Demo fiscal receipt 1"),
      KASA_EXPORT(FP550_FISKALNI_BON_TEST2, "", "", "Demo fiscal receipt 2"),
      KASA_EXPORT(FP550_FISKALNI_BON_TEST3, "", "", "Demo fiscal receipt 3, from the entry dialog"),
      KASA_EXPORT(FP550_FISKALNI_BON_ZAGLAVI, "", "", "Demo: leaves a fiscal receipt stuck open"),
      KASA_EXPORT(UNESI_PODATKE, "", "", "The entry dialog of the demo receipt"),
      KASA_EXPORT(FP550_STATUS_FISKALNE_TRANSAKCIJE_TEST1, "", "",
                  "Demo: the fiscal transaction status outside a receipt"),
      KASA_EXPORT(FP550_STATUS_FISKALNE_TRANSAKCIJE_TEST2, "", "",
                  "Demo: the fiscal transaction status inside a receipt"),
      // Device articles used by the demo receipts
      KASA_EXPORT(FP550_ART_UPISI, "ccccn", "tax letter, PLU code, price, article name, VAT rate",
                  "Programs one article into the device"),
      KASA_EXPORT(FP550_ART_CENA, "CC", "PLU code, new price", "Changes the price of one device article"),
  };
  // Every call returns this same vector; no copy is made by the return.
  return entries;
}

}  // namespace driver::receipts
