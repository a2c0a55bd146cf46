#include "driver/receipts/pos_printer.h"

#include "platform/base/boxes.h"
#include "platform/base/program_services.h"
#include "platform/base/text_viewer.h"
#include "platform/printing/lpt_device.h"
#include "runtime/cp1250.h"
#include "runtime/errors.h"
#include "runtime/folders.h"
#include "runtime/xbase_text.h"

namespace driver::receipts {

namespace {

// Removes the wait notice on every path once it is up.
class WaitNotice {
 public:
  WaitNotice() { base::EC_P(); }
  ~WaitNotice() { base::EC_K(); }
  WaitNotice(const WaitNotice&) = delete;
  WaitNotice& operator=(const WaitNotice&) = delete;
};

// Whether every step ran: it stops at a file that cannot be read or written,
// or at a printer that does not take the bytes.
bool print_on_lpt1(const std::string& receipt_file) {
  std::string text;
  if (!rt::read_file(rt::resolve_path(receipt_file), text).ok()) return false;
  std::string folder = base::GDE_SAM();
  if (!rt::write_file_atomic(rt::resolve_in(folder, "x.bon"), pos_tail()).ok()) return false;
  std::string receipt = pos_receipt(text);
  std::string sent_file = rt::resolve_in(folder, "lpt1_kasa.bon");
  if (!rt::write_file_atomic(sent_file, receipt).ok()) return false;
  base::LISTAJ(sent_file);
  WaitNotice notice;
  return printing::write_lpt1(receipt).ok();
}

}  // namespace

std::string pos_tail() {
  std::string tail;
  for (int i = 0; i < 5; ++i) tail += "\r\n.";
  return tail + "\r\n\x1bm";
}

std::string pos_receipt(std::string_view text) { return rt::alltrim(text) + rt::alltrim(pos_tail()); }

// Its own error trap: a run-time error in the steps ends them as a failed step
// does; the handler in force before is back either way.
rt::Value LPT_POS_PRINTER(const rt::Args& args) {
  bool done = false;
  // A run-time error in the steps leaves done false.
  (void)rt::recover([&] { done = print_on_lpt1(args[0].text_or("")); }, [](const rt::Error&) {});
  if (!done) base::C__GRESKA("LPT1 matrični POS printer"_w, "STOP :: NEMA PRINTERA", rt::Value(), "A");
  return rt::Value(done);
}

}  // namespace driver::receipts
