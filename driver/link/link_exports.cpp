/*
 * Lists in one table the routines of the fiscal-printer link that the runtime can call by name.
 * They are grouped as frames and answers, the two test-mode boxes, the serial port, device models
 * and ComPort.INI, the serial settings dialog, and code page and tax letters. Each entry gives the
 * export's name, a string of argument-kind letters, the argument names and a one-line description.
 * The table is built once and handed out by reference.
 */
#include "driver/link/link_exports.h"

#include "driver/link/code_page.h"
#include "driver/link/comport_dialog.h"
#include "driver/link/comport_settings.h"
#include "driver/link/port.h"
#include "driver/link/protocol.h"
#include "driver/link/tax_letters.h"
#include "driver/link/test_mode_boxes.h"

namespace driver::link {

// Returns the same vector on every call, in the order written below. Callers may keep the
// reference, since a function-local static lives until the program ends.
const std::vector<rt::ExportEntry>& link_exports() {
  // Built on the first call only, and C++ runs that first construction once even when several
  // threads arrive together. In every entry the letter string has one letter per argument name:
  // "nncnnn" matches port, baud rate, parity, data bits, stop bits and time-out, and "l" matches
  // FP550_PROTOCOL's open-and-close flag. Entries without arguments give two empty strings.
  static const std::vector<rt::ExportEntry> entries = {
      // Frames and answers.
      KASA_EXPORT(FP550_PROTOCOL, "cccl", "command, data, title, open-and-close",
                  "One exchange with the fiscal device: a command frame out, its answer split"),
      KASA_EXPORT(N_BROJAC, "", "", "The next frame sequence number (32..126), kept in nBrojac"),
      KASA_EXPORT(BROJBAJTOVA, "c", "data", "The frame's length byte for the data"),
      KASA_EXPORT(CEKSUM, "c", "text", "The four check bytes of a frame"),
      // the value of one hex digit; callers know it by this name
      KASA_EXPORT(XXX, "c", "digit", "The value of one hexadecimal digit"),
      KASA_EXPORT(FP550_ERRCOD, "ccx", "answer, command, title", "Sets cFP_greska and splits the device's answer"),
      KASA_EXPORT(DATA_STATUS_ODGOVORPRINTERA, "cx", "answer, command",
                  "Splits the device's answer into its data and status variables"),
      KASA_EXPORT(DATA_ODGOVORA_PRINTERA, "cx", "answer, command",
                  "Splits the device's answer and gives its data part"),
      KASA_EXPORT(STATUS_ODGOVORA_PRINTERA, "c", "answer", "Splits the device's answer and gives its status part"),
      KASA_EXPORT(FP550_ERROR, "", "", "Does nothing"),
      // The device commands' own boxes, in test mode only.
      KASA_EXPORT(CC__GRESKA, "cc", "text, code", "The error box, shown only in test mode"),
      KASA_EXPORT(CC__PORUKA, "cc", "text, code", "The information box, shown only in test mode"),
      // The port.
      KASA_EXPORT(COM_PORT_OTVORI, "n", "port", "Opens serial port number port"),
      KASA_EXPORT(COM_PORT_UKLJUCI, "nncnnn", "port, baud rate, parity, data bits, stop bits, time-out",
                  "Sets a serial port's line parameters and read mode and empties its buffers"),
      KASA_EXPORT(COM_PORT_SLANJE, "nc", "port, text", "Sends a text on a serial port"),
      KASA_EXPORT(COM_PORT_PRIJEM, "n", "port", "Reads once what has arrived on a serial port"),
      KASA_EXPORT(COM_PORT_ZATVORI, "n", "port", "Closes a serial port"),
      KASA_EXPORT(OTVORIPORT, "x", "any", "Opens and sets up the serial port of the current device model"),
      KASA_EXPORT(ZATVORIPORT, "", "", "Closes the serial port of the current device model"),
      // Device models and ComPort.INI.
      KASA_EXPORT(UCITAJPORT, "", "", "Loads the device model and its serial settings from ComPort.INI"),
      KASA_EXPORT(UPISIPORT, "c", "model", "Writes the model and its serial settings into ComPort.INI"),
      KASA_EXPORT(UPISIFP, "c", "model", "Records the device model in ComPort.INI and KASA.INI"),
      KASA_EXPORT(GDE__EXE, "", "", "The program folder"),
      // The serial settings dialog.
      KASA_EXPORT(COMPORT_INI, "l", "lIzmena_fp", "The serial settings dialog (device model, port, speed, time-outs)"),
      KASA_EXPORT(COMB, "nax", "n, codes, controls",
                  "Picks model n of the list in the serial settings dialog and loads its settings"),
      KASA_EXPORT(HHH, "c", "code", "The help box of the serial settings dialog"),
      // Code page and tax letters.
      KASA_EXPORT(CO1251, "c", "text", "A Latin text converted to the device's Cyrillic code page"),
      KASA_EXPORT(OC1251, "c", "text", "A Cyrillic text of the device converted back to Latin"),
      KASA_EXPORT(ASC_TO_1251, "c", "character", "One Latin character in the device's Cyrillic code page"),
      KASA_EXPORT(S1251_TO_ASC, "c", "character", "One Cyrillic character of the device back in Latin"),
      KASA_EXPORT(SLOVO_ZA_PORESKU_GRUPU, "c", "group", "The device's tax letter of a VAT group"),
      KASA_EXPORT(SLOVO_IZ_PORESKE_GRUPE, "c", "letter", "The VAT group of a device tax letter"),
  };
  // A reference to the static; nothing here changes the table after it is first built.
  return entries;
}

}  // namespace driver::link
