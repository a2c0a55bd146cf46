// The serial port as the device commands use it: five operations on a port
// given by number, each adding the system's error box to the serial layer
// (platform/serial), and the opening and closing of the current model's port
// with the settings ComPort.INI holds at that moment.
//
//   COM_PORT_OTVORI(port)        open; a port that cannot be opened ends the
//                                program after its box (never returns false)
//   COM_PORT_UKLJUCI(port, baud, parity, data bits, stop bits, time-out ms)
//                                line settings, read time-out, both buffers
//                                emptied; false after a box when refused
//   COM_PORT_SLANJE(port, text)  false after a box when bytes stayed unsent
//   COM_PORT_PRIJEM(port)        one raw read by the port's read time-out
//                                (serial_port.h says how it ends); after a
//                                command frame it takes only the frame that
//                                answers it (frame.h answer_fit), and logs
//                                each frame passed over (link_log.h)
//   COM_PORT_ZATVORI(port)       close; false when it was not open
//   OTVORIPORT([x])              UCITAJPORT, then open and initialise port
//                                nComPort; read time-out tajming, or tajmine
//                                when called with exactly one argument (NIL
//                                counts); a port that does not initialise is
//                                closed again and the result is false
//   ZATVORIPORT()                closes port nComPort
#pragma once

#include <string>
#include <string_view>

#include "platform/serial/serial_port.h"
#include "runtime/value.h"

namespace driver::link {

// Typed forms for the frame exchange.
[[nodiscard]] bool open_port(int port);
// False after the serial layer's box when bytes stayed unsent.
[[nodiscard]] bool send_text(int port, std::string_view text);
// One read, as COM_PORT_PRIJEM: after a command frame, its answer frame
// alone or "" (no answer); after other bytes, everything that arrived.
std::string receive(int port);
// The frame exchange's read: the answer to the command frame just sent,
// waited for as serial_port.h's read_answer says; while the wait lasts past
// 2 s the busy notice stands (busy_device.h). After other bytes, as receive().
serial::ReadResult receive_answer(int port);
void flush_port(int port);
// OTVORIPORT / ZATVORIPORT. A series of commands on one opening passes no
// argument (the fiscal read time-out); false: the port did not initialise and
// is closed again, after the serial layer's box.
[[nodiscard]] bool open_model_port(bool non_fiscal = false);
// ZATVORIPORT's close: false when port nComPort was not open or the system
// reported an error on closing it.
[[nodiscard]] bool close_model_port();
// The close after the exchanges on the model's port (one exchange, or the
// series a caller holds the port for): the same close with no result, since
// the result carries nothing a caller could act on. What the device did is
// known from the exchanges: each frame's result says whether it went out (an
// unsent one has shown the serial layer's box), and each answer was read
// before the close. The system releases the descriptor and its lock even when
// it reports an error on closing, so the next opening is not hindered; a port
// that was no longer open has made every frame after its closing fail with
// its box. Bytes sent with no answer to follow (a bare acknowledgement) are
// drained by the system, and the close cannot say whether they arrived: the
// caller judges them by what the device reports afterwards.
void release_model_port();
// The port number the named variable nComPort holds (0 when it holds none).
int current_port();

rt::Value COM_PORT_OTVORI(const rt::Args& args);
rt::Value COM_PORT_UKLJUCI(const rt::Args& args);
rt::Value COM_PORT_SLANJE(const rt::Args& args);
rt::Value COM_PORT_PRIJEM(const rt::Args& args);
rt::Value COM_PORT_ZATVORI(const rt::Args& args);
rt::Value OTVORIPORT(const rt::Args& args);
rt::Value ZATVORIPORT(const rt::Args& args);

}  // namespace driver::link
