#include "platform/printing/destination.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <sstream>

#include "platform/ini/ini_file.h"
#include "platform/printing/outside_program.h"
#include "platform/printing/drawing_library.h"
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

// A program the settings name: a relative path is taken in the program
// folder; an empty setting gives `fallback`.
std::string program_setting(const char* key, const std::string& fallback) {
  const std::string path = setting(key);
  if (path.empty()) return fallback;
  return path[0] == '/' ? path : rt::in_program_dir(path);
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

// A program's failure in one line: what it said on standard error, else
// why it did not start or its exit status.
std::string failure_of(const ProgramRun& run, const std::string& program) {
  if (!run.started) return program + ": " + run.error;
  if (std::vector<std::string> said = output_lines(run.err); !said.empty()) return said.front();
  return program + ": exit status " + std::to_string(run.status);
}

// What lpstat says: its output's lines, or its failure in `failure`.
std::vector<std::string> ask_lpstat(const std::string& lpstat, const char* option, std::string& failure,
                                    const std::string& queue = {}) {
  ProgramRun run = queue.empty() ? run_program({lpstat, option}) : run_program({lpstat, option, queue});
  failure = run.ok() ? "" : failure_of(run, lpstat);
  return run.ok() ? output_lines(run.out) : std::vector<std::string>{};
}

// A queue that takes jobs but does not print them ("printer NAME disabled
// since ..." in lpstat -p): the job waits in it, and the user is told.
void tell_if_queue_stopped(const std::string& lpstat, const std::string& queue) {
  std::string failure;
  const std::string stopped = "printer " + queue + " disabled";
  for (const std::string& line : ask_lpstat(lpstat, "-p", failure, queue)) {
    if (line.rfind(stopped, 0) != 0) continue;
    ui::Box box;
    box.kind = ui::BoxKind::Info;
    box.title = "ŠTAMPA"_w;
    box.lines = {"Red za štampu "_w + rt::utf8_to_cp1250(queue) + " je zaustavljen.",
                 "Dokument čeka u redu i biće odštampan kada se red ponovo pokrene."_w};
    ui::message(box);
    return;
  }
}

rt::Status send_to_queue(const std::string& lp, const std::string& lpstat, const std::string& file,
                         const std::string& queue, const std::string& title) {
  ProgramRun run = run_program({lp, "-d", queue, "-t", title, file});
  if (!run.ok()) return rt::Status::io_error(queue + ": " + failure_of(run, lp));
  tell_if_queue_stopped(lpstat, queue);
  return rt::Status();
}

// With no queue listed: the scheduler's own line when it is not running (it
// then lists none, and a queue is not missing for that), else empty.
std::string stopped_scheduler(const std::string& lpstat) {
  std::string failure;
  for (const std::string& line : ask_lpstat(lpstat, "-r", failure))
    if (line.find("not running") != std::string::npos) return line;
  return "";
}

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
  return out;
}

// A line on the queues there are; with none, what lpstat says of the
// scheduler (a stopped one lists no queue).
std::string queues_line(const std::vector<std::string>& queues, const std::string& lpstat) {
  if (!queues.empty()) return "Redovi za štampu: "_w + rt::utf8_to_cp1250(joined(queues));
  std::string failure;
  std::vector<std::string> said = ask_lpstat(lpstat, "-r", failure);
  return rt::utf8_to_cp1250(!failure.empty() ? failure : said.empty() ? lpstat + " -r: bez odgovora" : said.front());
}

// The system's default queue; empty with what lpstat said in `said`.
std::string default_queue(const std::string& lpstat, std::string& said) {
  std::vector<std::string> lines = ask_lpstat(lpstat, "-d", said);
  const std::string prefix = "system default destination: ";
  for (const std::string& line : lines) {
    if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
  }
  if (said.empty()) said = lines.empty() ? lpstat + " -d: bez odgovora" : lines.front();
  return "";
}

// Shows a failed print queue, and passes it on.
rt::Status reported(rt::Status s) {
  if (!s.ok()) error_box({"Dokument nije odštampan:"_w, rt::shown_path(s.message())});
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
  std::unique_ptr<PageDevice> device;
  if (rt::Status s = open_pdf_device(file, pdf->fd(), std::move(delivery), device); !s.ok()) {
    pdf_not_made(s);
    return PagePrinter::inactive(setup);
  }
  return std::make_unique<PagePrinter>(setup, std::move(device));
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
  s.viewer = program_setting("pregledac", "");
  s.lp = program_setting("lp", s.lp);
  s.lpstat = program_setting("lpstat", s.lpstat);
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

std::optional<Destination> choose_destination(const PrintSettings& settings, bool ask, std::vector<std::string>& why) {
  why.clear();
  if (!ask && settings.target == Target::Pdf) return Destination{Target::Pdf, ""};
  std::string listing_failure;
  const std::vector<std::string> queues = ask_lpstat(settings.lpstat, "-e", listing_failure);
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
  if (!listing_failure.empty()) {
    why = {rt::utf8_to_cp1250(listing_failure)};
    return std::nullopt;
  }
  if (queues.empty()) {
    if (std::string said = stopped_scheduler(settings.lpstat); !said.empty()) {
      why = {"Servis za štampu (CUPS) nije pokrenut:"_w, rt::utf8_to_cp1250(said)};
      return std::nullopt;
    }
  }
  std::string queue = rt::cp1250_to_utf8(settings.queue);
  if (queue.empty()) {
    std::string said;
    queue = default_queue(settings.lpstat, said);
    if (queue.empty()) {
      why = {"Nije zadat red za štampu, a podrazumevanog nema:"_w, rt::utf8_to_cp1250(said),
             queues_line(queues, settings.lpstat)};
      return std::nullopt;
    }
  }
  if (std::find(queues.begin(), queues.end(), queue) != queues.end()) return Destination{Target::Cups, queue};
  why = {rt::utf8_to_cp1250(queue) + ": nema tog reda za štampu"_w, queues_line(queues, settings.lpstat)};
  return std::nullopt;
}

std::unique_ptr<PagePrinter> open_printer(const PageSetup& setup, bool ask) {
  PrintSettings settings = read_print_settings();
  std::vector<std::string> why;
  std::optional<Destination> to = choose_destination(settings, ask, why);
  if (!to) {
    if (!why.empty()) {
      why.insert(why.begin(), "Štampač nije otvoren:"_w);
      error_box(std::move(why));
    }
    return PagePrinter::inactive(setup);
  }
  if (to->target == Target::Cups) {
    std::string title = rt::cp1250_to_utf8(setup.job_name);
    std::string queue = to->queue;
    std::string lp = settings.lp, lpstat = settings.lpstat;
    return printer_to(setup, std::filesystem::temp_directory_path().string(),
                      [lp, lpstat, queue, title](PdfTemporary& pdf) {
                        return reported(send_to_queue(lp, lpstat, pdf.path(), queue, title));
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
    std::string shown = rt::shown_path(target);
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
      error_box({"Program za pregled nije pokrenut:"_w, rt::shown_path(viewer), rt::shown_path(run.error),
                 "Dokument je u datoteci:"_w, shown});
    }
    return placed;
  });
}

}  // namespace printing
