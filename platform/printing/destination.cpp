#include "platform/printing/destination.h"

#include <cctype>
#include <filesystem>
#include <functional>
#include <sstream>

#include "platform/ini/ini_file.h"
#include "platform/printing/outside_program.h"
#include "platform/printing/pdf_device.h"
#include "platform/printing/pdf_output.h"
#include "platform/ui/front_end.h"
#include "runtime/ascii_case.h"
#include "runtime/cp1250.h"
#include "runtime/folders.h"

namespace printing {
namespace {

constexpr const char* kSection = "STAMPA_A4";
constexpr size_t kMaxNameBytes = 100;

std::string setting(const char* key) {
  return ini::read_value(rt::in_program_dir("KASA.INI"), kSection, key).value_or("");
}

// Serbian and other Latin letters of Windows-1250's upper half.
bool cp1250_letter(unsigned char b) {
  if (b < 0x80) return std::isalnum(b) != 0;
  const char32_t cp = rt::cp1250_code_point(b);
  return cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7;
}

void error_box(std::vector<std::string> lines) {
  ui::Box box;
  box.kind = ui::BoxKind::Error;
  box.title = "ŠTAMPA"_w;
  box.lines = std::move(lines);
  ui::message(box);
}

// The lines of a program's output, blanks trimmed, empty lines left out.
std::vector<std::string> output_lines(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    size_t a = line.find_first_not_of(" \t\r");
    size_t b = line.find_last_not_of(" \t\r");
    if (a != std::string::npos) lines.push_back(line.substr(a, b - a + 1));
  }
  return lines;
}

rt::Status send_to_queue(const std::string& file, const std::string& queue, const std::string& title) {
  ProgramRun lp = run_program({"lp", "-d", queue, "-t", title, file});
  if (lp.ok()) return rt::Status();
  std::string cause = !lp.started      ? "lp: " + lp.error
                      : lp.err.empty() ? "lp: exit status " + std::to_string(lp.status)
                                       : output_lines(lp.err).front();
  return rt::Status::io_error(queue + ": " + cause);
}

// Shows a failed print queue, and passes it on.
rt::Status reported(rt::Status s) {
  if (!s.ok()) error_box({"Dokument nije odštampan:"_w, rt::utf8_to_cp1250(s.message())});
  return s;
}

// What becomes of a complete document in its temporary file.
using Handover = std::function<rt::Status(PdfTemporary& pdf)>;

// A page printer drawing into a temporary file in `folder`; inactive when
// the folder cannot take one (the box says why). A document not written
// whole is reported and goes no further.
std::unique_ptr<PagePrinter> printer_to(const PageSetup& setup, const std::string& folder, Handover handover) {
  std::unique_ptr<PdfTemporary> made;
  if (rt::Status s = PdfTemporary::create(folder, made); !s.ok()) {
    pdf_not_made(s);
    return PagePrinter::inactive(setup);
  }
  std::shared_ptr<PdfTemporary> pdf = std::move(made);
  const std::string file = pdf->path();
  auto delivery = [pdf, handover = std::move(handover)](const rt::Status& written, const std::string&) {
    if (!written.ok()) {
      pdf_not_made(written);
      return written;
    }
    return handover(*pdf);
  };
  return std::make_unique<PagePrinter>(setup, std::make_unique<PdfDevice>(file, std::move(delivery)));
}

// Places the document in the PDF folder; a failure is shown.
rt::Status placed_as(PdfTemporary& pdf, const std::string& file_name, PdfNaming naming, std::string& placed) {
  rt::Status s = pdf.place(file_name, naming, placed);
  if (!s.ok()) pdf_not_made(s);
  return s;
}

}  // namespace

PrintSettings read_print_settings() {
  PrintSettings s;
  s.target = rt::equal_ignoring_case(setting("odrediste"), "CUPS") ? Target::Cups : Target::Pdf;
  s.queue = setting("red");
  std::string folder = setting("folder");
  if (folder.empty()) folder = "PDF";
  s.pdf_folder = std::filesystem::absolute(folder[0] == '/' ? folder : rt::in_data_dir(folder)).lexically_normal();
  std::string viewer = setting("pregledac");
  if (!viewer.empty()) s.viewer = viewer[0] == '/' ? viewer : rt::in_program_dir(viewer);
  return s;
}

std::string pdf_file_name(std::string_view job_name) {
  std::string safe;
  for (char c : job_name.substr(0, kMaxNameBytes)) {
    auto b = static_cast<unsigned char>(c);
    safe += cp1250_letter(b) || c == ' ' || c == '-' || c == '_' || c == '.' ? c : '_';
  }
  if (!safe.empty() && safe[0] == '.') safe[0] = '_';
  if (safe.empty()) safe = "dokument";
  return rt::cp1250_to_utf8(safe) + ".pdf";
}

std::vector<std::string> cups_queues() {
  ProgramRun lpstat = run_program({"lpstat", "-e"});
  return lpstat.ok() ? output_lines(lpstat.out) : std::vector<std::string>{};
}

std::string default_queue() {
  ProgramRun lpstat = run_program({"lpstat", "-d"});
  if (!lpstat.ok()) return "";
  const std::string prefix = "system default destination: ";
  for (const std::string& line : output_lines(lpstat.out)) {
    if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
  }
  return "";
}

std::optional<Destination> choose_destination(const PrintSettings& settings, bool ask) {
  std::vector<std::string> queues = cups_queues();
  if (ask) {
    ui::Box box;
    box.kind = ui::BoxKind::Buttons;
    box.title = "IZBOR ŠTAMPAČA"_w;
    box.lines = {"Gde se štampa dokument?"_w};
    box.buttons = {"PDF datoteka"};
    for (const std::string& q : queues) box.buttons.push_back(rt::utf8_to_cp1250(q));
    int chosen = ui::choose(box);
    if (chosen <= 0 || static_cast<size_t>(chosen) > box.buttons.size()) return std::nullopt;
    if (chosen == 1) return Destination{Target::Pdf, ""};
    return Destination{Target::Cups, queues[static_cast<size_t>(chosen) - 2]};
  }
  if (settings.target == Target::Pdf) return Destination{Target::Pdf, ""};
  std::string queue = settings.queue.empty() ? default_queue() : rt::cp1250_to_utf8(settings.queue);
  for (const std::string& q : queues) {
    if (!queue.empty() && q == queue) return Destination{Target::Cups, queue};
  }
  return std::nullopt;
}

std::unique_ptr<PagePrinter> open_printer(const PageSetup& setup, bool ask) {
  PrintSettings settings = read_print_settings();
  std::optional<Destination> to = choose_destination(settings, ask);
  if (!to) return PagePrinter::inactive(setup);
  if (to->target == Target::Cups) {
    std::string title = rt::cp1250_to_utf8(setup.job_name);
    std::string queue = to->queue;
    return printer_to(setup, std::filesystem::temp_directory_path().string(), [queue, title](PdfTemporary& pdf) {
      return reported(send_to_queue(pdf.path(), queue, title));
    });
  }
  const std::string name = pdf_file_name(setup.job_name);
  return printer_to(setup, settings.pdf_folder, [name](PdfTemporary& pdf) {
    std::string placed;
    return placed_as(pdf, name, PdfNaming::Replace, placed);
  });
}

std::unique_ptr<PagePrinter> open_preview(const PageSetup& setup) {
  PrintSettings settings = read_print_settings();
  const std::string name = pdf_file_name(setup.job_name);
  const std::string viewer = settings.viewer;
  return printer_to(setup, settings.pdf_folder, [name, viewer](PdfTemporary& pdf) {
    std::string target;
    rt::Status placed = placed_as(pdf, name, PdfNaming::Fresh, target);
    if (!placed.ok()) return placed;
    std::string shown = rt::utf8_to_cp1250(target);
    if (viewer.empty()) {
      ui::Box box;
      box.kind = ui::BoxKind::Info;
      box.title = "PREGLED"_w;
      box.lines = {"Dokument je u datoteci:"_w, shown};
      ui::message(box);
      return placed;
    }
    ProgramRun run = run_program({viewer, target});
    if (!run.started) {
      error_box({"Program za pregled nije pokrenut:"_w, rt::utf8_to_cp1250(viewer), run.error,
                 "Dokument je u datoteci:"_w, shown});
    }
    return placed;
  });
}

}  // namespace printing
