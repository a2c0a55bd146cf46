#include "driver/link/port.h"

#include "driver/link/busy_device.h"
#include "driver/link/comport_settings.h"
#include "driver/link/frame.h"
#include "driver/link/link_log.h"
#include "platform/base/boxes.h"
#include "platform/base/program_services.h"
#include "platform/serial/serial_port.h"
#include "runtime/cp1250.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_number.h"

namespace driver::link {
namespace {

int port_number(const rt::Value& v) { return static_cast<int>(v.number_or(0)); }

std::string number_text(double n) { return rt::num_text(n); }

// The host's wait dialog goes before a box that ends the program.
void drop_wait_dialog() {
  if (rt::vars::holds("wait_dialog_box", rt::Type::Object)) rt::vars::release("wait_dialog_box");
}

bool init_port(int port, const serial::LineSettings& line, int timeout_ms) {
  serial::Status s = serial::init(port, line);
  if (!s.ok()) {
    std::string p = number_text(port);
    base::C_GRESKA("COM_PORT_UKLJUCI\r\n"_w + "Greška: "_w + rt::shown_path(s.message()) +
                       "\r\nError Initialize COM port with transmission options " + p +
                       "\r\nInicijalizacija COM porta za transmisiju   " + p,
                   "STOP");
    return false;
  }
  serial::set_read_timeout(port, timeout_ms);
  serial::flush_receive(port);
  serial::flush_send(port);
  return true;
}

serial::LineSettings line_from(const rt::Value& baud, const rt::Value& parity, const rt::Value& data_bits,
                               const rt::Value& stop_bits) {
  serial::LineSettings line;
  line.baud = static_cast<long>(baud.number_or(0));
  std::string p = parity.text_or("");
  line.parity = p.empty() ? '\0' : p[0];
  line.data_bits = static_cast<int>(data_bits.number_or(0));
  line.stop_bits = static_cast<int>(stop_bits.number_or(0));
  return line;
}

}  // namespace

int current_port() { return port_number(rt::vars::get("nComPort")); }

bool open_port(int port) {
  const serial::Status opened = serial::open(port);
  if (opened.ok()) return true;
  drop_wait_dialog();
  std::string p = number_text(port);
  // The last line names the device and the reason (a missing adapter, no
  // permission), which the port number alone does not tell; "not found"
  // only where the device is missing.
  const std::string headline = opened.kind() == serial::Status::Kind::NotFound ? "Nije pronađen COM port "_w + p
                                                                               : "Nije otvoren COM port " + p;
  base::C__GRESKA("STOP :: PREKID PROGRAMA;________________________;Error opening COM port " + p + ";" + headline +
                      ";" + rt::shown_path(opened.message()),
                  "Procedura: COM_PORT_OTVORI", rt::Value(), "CB", "R");
  base::QUIT_QUIT();
}

bool send_text(int port, std::string_view text) {
  size_t unsent = serial::send(port, text);
  if (unsent == 0) return true;
  std::string p = number_text(port);
  base::C_GRESKA("COM_PORT_SLANJE\rGreška: "_w + number_text(static_cast<double>(unsent)) +
                     "\rSending string failed - COM port " + p + "\rSlanje podataka na COM port " + p,
                 "STOP");
  return false;
}

namespace {

// The test of the answer to a command frame: the frame that fits it; every
// other one is logged as passed over.
serial::FrameTest answer_to(const std::string& sent) {
  return [sent](std::string_view frame) {
    AnswerFit fit = answer_fit(sent, frame);
    if (fit != AnswerFit::Fits) log_dropped_answer(fit, sent, frame);
    return fit == AnswerFit::Fits;
  };
}

}  // namespace

std::string receive(int port) {
  const std::string sent = serial::last_sent(port);
  if (!is_command_frame(sent)) return serial::read(port);  // raw bytes: no answer frame to recognise
  return serial::read(port, answer_to(sent));
}

serial::ReadResult receive_answer(int port) {
  const std::string sent = serial::last_sent(port);
  if (!is_command_frame(sent)) return {.bytes = serial::read(port), .end = serial::ReadEnd::Quiet};
  BusyNotice notice;  // taken down when the wait ends, however it ends
  return serial::read_answer(port, answer_to(sent), [&notice] { notice.show(); });
}

void flush_port(int port) {
  serial::flush_receive(port);
  serial::flush_send(port);
}

bool open_model_port(bool non_fiscal) {
  UCITAJPORT({});
  rt::Value timeout = rt::vars::get(non_fiscal ? "tajmine" : "tajming");
  int port = current_port();
  if (!open_port(port)) return false;
  serial::LineSettings line = line_from(rt::vars::get("nBaudRate"), rt::vars::get("cParity"),
                                        rt::vars::get("nDataBits"), rt::vars::get("nStopBits"));
  if (!init_port(port, line, static_cast<int>(timeout.number_or(0)))) {
    // A port left open here would make the next opening fail as busy.
    (void)serial::close(port);  // the failed set-up is what is reported
    return false;
  }
  return true;
}

bool close_model_port() { return serial::close(current_port()); }

void release_model_port() { (void)close_model_port(); }  // port.h says why nothing is lost

rt::Value COM_PORT_OTVORI(const rt::Args& args) { return rt::Value(open_port(port_number(args[0]))); }

rt::Value COM_PORT_UKLJUCI(const rt::Args& args) {
  serial::LineSettings line = line_from(args[1], args[2], args[3], args[4]);
  return rt::Value(init_port(port_number(args[0]), line, static_cast<int>(args[5].number_or(0))));
}

rt::Value COM_PORT_SLANJE(const rt::Args& args) {
  return rt::Value(send_text(port_number(args[0]), args[1].text_or("")));
}

rt::Value COM_PORT_PRIJEM(const rt::Args& args) { return rt::Value(receive(port_number(args[0]))); }

rt::Value COM_PORT_ZATVORI(const rt::Args& args) { return rt::Value(serial::close(port_number(args[0]))); }

rt::Value OTVORIPORT(const rt::Args& args) { return rt::Value(open_model_port(args.count() == 1)); }

rt::Value ZATVORIPORT(const rt::Args&) { return rt::Value(close_model_port()); }

}  // namespace driver::link
