#include "driver/receipts/pos_printer.h"

#include "platform/base/boxes.h"
#include "platform/base/program_services.h"
#include "platform/base/text_viewer.h"
#include "platform/printing/lpt_device.h"
#include "runtime/cp1250.h"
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

bool print_on_lpt1(const std::string& receipt_file) {
  std::string text;
  if (!rt::read_file(rt::resolve_path(receipt_file), text)) return false;
  std::string folder = base::GDE_SAM();
  std::string tail = pos_tail();
  if (!rt::write_file_atomic(rt::resolve_in(folder, "x.bon"), tail)) return false;
  std::string receipt = pos_receipt(text);
  std::string sent_file = rt::resolve_in(folder, "lpt1_kasa.bon");
  if (!rt::write_file_atomic(sent_file, receipt)) return false;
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

rt::Value LPT_POS_PRINTER(const rt::Args& args) {
  if (args[0].is_text() && print_on_lpt1(args[0].as_text())) return rt::Value(true);
  base::C__GRESKA("LPT1 matrični POS printer"_w, "STOP :: NEMA PRINTERA", rt::Value(), "A");
  return rt::Value(false);
}

}  // namespace driver::receipts
