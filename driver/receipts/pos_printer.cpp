#include "driver/receipts/pos_printer.h"

#include <cerrno>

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

// A step that cannot be done is a run-time error: it ends the steps at once.
[[noreturn]] void step_failed(std::string what, int os_code) {
  rt::Error e;
  e.operation = "LPT_POS_PRINTER";
  e.description = std::move(what);
  e.os_code = os_code;
  rt::raise_error(std::move(e));
}

void print_on_lpt1(const std::string& receipt_file) {
  std::string text;
  if (rt::Status read = rt::read_file(rt::resolve_path(receipt_file), text); !read.ok())
    step_failed("Nije pročitan: "_w + read.message(), errno);
  std::string folder = base::GDE_SAM();
  std::string tail = pos_tail();
  std::string tail_file = rt::resolve_in(folder, "x.bon");
  if (rt::Status written = rt::write_file_atomic(tail_file, tail); !written.ok())
    step_failed("Nije upisan: " + written.message(), errno);
  std::string receipt = pos_receipt(text);
  std::string sent_file = rt::resolve_in(folder, "lpt1_kasa.bon");
  if (rt::Status written = rt::write_file_atomic(sent_file, receipt); !written.ok())
    step_failed("Nije upisan: " + written.message(), errno);
  base::LISTAJ(sent_file);
  WaitNotice notice;
  rt::Status sent = printing::write_lpt1(receipt);
  if (!sent.ok()) step_failed(sent.message(), 0);
}

}  // namespace

std::string pos_tail() {
  std::string tail;
  for (int i = 0; i < 5; ++i) tail += "\r\n.";
  return tail + "\r\n\x1bm";
}

std::string pos_receipt(std::string_view text) { return rt::alltrim(text) + rt::alltrim(pos_tail()); }

// Its own error trap: any run-time error in the steps ends them and takes the
// error path; the handler in force before is back either way.
rt::Value LPT_POS_PRINTER(const rt::Args& args) {
  bool done = rt::recover([&] { print_on_lpt1(args[0].text_or("")); },
                          [](const rt::Error&) {
                            base::C__GRESKA("LPT1 matrični POS printer"_w, "STOP :: NEMA PRINTERA", rt::Value(), "A");
                          });
  return rt::Value(done);
}

}  // namespace driver::receipts
