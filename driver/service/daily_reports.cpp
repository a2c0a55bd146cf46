/*
 * Sends the Z or X report as command 0x45, with a data text chosen by kind, and when asked shows
 * either the device's totals or a box saying it gave none or refused. run_report carries the
 * exchange and the choice of box. report_result_lines turns the comma fields into padded lines,
 * which DNEVNI_IZVESTAJI_STAMPA_REZULTATA shows joined by semicolons.
 */
#include "driver/service/daily_reports.h"

#include "driver/link/device_command.h"
#include "driver/link/no_answer_box.h"
#include "driver/link/frame.h"
#include "driver/service/answer_fields.h"
#include "platform/base/boxes.h"
#include "runtime/cp1250.h"
#include "runtime/xbase_number.h"
#include "runtime/xbase_text.h"
#include "settings/vat/tax_letters.h"

namespace driver::service {

namespace {

std::string join_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) {
    if (!text.empty()) text += ";";
    text += l;
  }
  return text;
}

rt::Value run_report(const std::string& data, const std::string& title, const std::string& label,
                     const rt::Args& args) {
  // A missing second argument counts as 1, so the box shows by default; any other value shows
  // nothing and also does not tell a missing answer.
  const bool show = args[1].number_or(1) == 1;
  link::Reply reply = link::send_command(
      {.byte = 0x45, .title = title, .code = label, .keep_result = false, .tells_no_answer = show}, data,
      link::PortUse::OpenAndClose);
  if (!reply.sent) return rt::Value(false);
  if (show) {
    const std::string& answer = reply.data;
    std::string box_title = title + " :: " + link::current_model();
    // No answer and an empty answer are checked first, then a refusal; only an answer that is
    // neither reaches the results box, whose title adds the data sent.
    if (!reply.answered() || answer.empty())
      link::no_answer_box("NEMA PODATAKA O IZVEŠTAJU;PROVERITE PRINTER I TRAKU"_w, box_title);
    else if (report_refused(reply))
      link::refusal_box("IZVEŠTAJ"_w, reply, "PROVERITE OTVORENE ISEČKE I PRINTER"_w, box_title);
    else
      DNEVNI_IZVESTAJI_STAMPA_REZULTATA(rt::Args{title + " " + data, answer});
  }
  return rt::Value(true);
}

}  // namespace

bool report_refused(const link::Reply& reply) {
  if (rt::alltrim(reply.data) == "F") return true;
  // Status byte 0: 0x01 syntax error, 0x02 command refused, 0x20 the
  // printer's general error.
  return !reply.status.empty() && (static_cast<unsigned char>(reply.status[0]) & 0x23) != 0;
}

std::string z_report_data(double kind) {
  // Kinds are compared exactly, so 2.5 or a negative kind falls through to "0NA".
  if (kind == 0) return "0A";
  if (kind == 1) return "0";
  if (kind == 2) return "0N";
  return "0NA";
}

std::string x_report_data(double kind) { return kind == 1 ? "1" : "2"; }

std::vector<std::string> report_result_lines(const std::string& data) {
  std::vector<std::string> lines;
  // The first field is the report number, shown whole; the second and each group field are in
  // hundredths, so "49000" shows as "490.00", padded left to 14.
  lines.push_back("broj dnevnog izvestaja = " + rt::padl(rt::num_text(field_number(data, 1), 0), 14));
  lines.push_back("zbir dnevnog izvestaja = " + rt::padl(rt::num_text(field_number(data, 2) / 100, 2), 14));
  lines.push_back(std::string(25, ' '));
  // Each group is named by the Latin counterpart of its device letter.
  for (int g = 0; g < settings::vat::kGroupCount; ++g)
    lines.push_back("zbir poreske grupe___" + settings::vat::latin_letter_of_group(g) + " = " +
                    rt::padl(rt::num_text(field_number(data, g + 3) / 100, 2), 14));
  lines.push_back(" ");
  return lines;
}

rt::Value FP550_DNEVNI_IZVESTAJ(const rt::Args& args) {
  std::string data = z_report_data(args[0].number_or(0));
  return run_report(data, "DNEVNI IZVEŠTAJ"_w, "69-0", args);
}

rt::Value FP550_PRESEK_STANJA(const rt::Args& args) {
  std::string data = x_report_data(args[0].number_or(1));
  return run_report(data, "PRESEK STANJA", "69-" + data, args);
}

rt::Value DNEVNI_IZVESTAJI_STAMPA_REZULTATA(const rt::Args& args) {
  std::string title = args[0].text_or("");
  base::C__PROCITAJ(join_lines(report_result_lines(args[1].text_or(""))), title + " :: " + link::current_model(), {},
                    "C", "R");
  return rt::Value();
}

}  // namespace driver::service
