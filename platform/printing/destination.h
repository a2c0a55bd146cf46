// Where a page printer's document goes: a PDF file in the output folder, a
// CUPS print queue, or a preview in the PDF viewer.
//
// Settings: KASA.INI in the program folder, section [STAMPA_A4]:
//   odrediste  PDF or CUPS (any case; default PDF)
//   red        the CUPS queue (default: the system's default queue)
//   folder     the folder of PDF files (default PDF in the data folder; a
//              relative folder is taken in the data folder)
//   pregledac  the PDF viewer's full path (default: none)
//   lp         the print system's lp (default /usr/bin/lp)
//   lpstat     the print system's lpstat (default /usr/bin/lpstat)
// A program named by a relative path is taken in the program folder; none
// is looked up on PATH.
//
// A document is written to a temporary file first and goes on only when
// complete (pdf_output.h). A printed PDF is put in the output folder under
// the job's name (pdf_file_name), replacing the file of that name whole or
// not at all; a preview's PDF takes a name of its own ("NAME (2).pdf" ...)
// and never replaces a file. A queue gets the file through `lp -d QUEUE -t
// TITLE FILE` (argument vector, no shell), and the temporary file is
// removed when lp has taken it.
//
// A queue that is stopped (disabled) still takes the job: an information box
// says the job waits in it, and the print counts as done.
//
// The printer does not open (an inactive PagePrinter) when the choice box is
// cancelled, the print scheduler is not running, the queue named does not exist, no queue is named and there is
// no default queue, lpstat cannot tell the queues, or the output folder
// cannot be made or written in. Each but the cancelled choice is told in an
// error box: the queue and what lpstat said (the queues there are, or with
// none the scheduler's state), or the folder and the cause. A failure after
// the pages are drawn (a file that cannot be written whole, lp refusing the
// job: its own message) shows an error box and comes back from
// PagePrinter::close().
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printing/page_printer.h"

namespace printing {

enum class Target { Pdf, Cups };

struct PrintSettings {
  Target target = Target::Pdf;
  std::string queue;       // empty: the default queue
  std::string pdf_folder;  // full path
  std::string viewer;      // full path; empty: none
  std::string lp = "/usr/bin/lp";
  std::string lpstat = "/usr/bin/lpstat";
};

PrintSettings read_print_settings();

// The PDF file's name for a job name: every byte but letters, digits, blank,
// "-", "_" and "." becomes "_" (Serbian letters stay letters, in UTF-8), no
// leading ".", at most 100 bytes of the job name, then ".pdf". An empty name
// gives "dokument.pdf".
std::string pdf_file_name(std::string_view job_name);

struct Destination {
  Target target = Target::Pdf;
  std::string queue;  // for Cups: the queue, never empty
};

// The destination of a print: the settings' one, or with `ask` the user's
// choice among "PDF datoteka" and the queues lpstat names. nullopt: the
// printer does not open; `why` then holds the lines that say why (Windows-
// 1250), and is empty when the user cancelled the choice.
std::optional<Destination> choose_destination(const PrintSettings& settings, bool ask, std::vector<std::string>& why);

// A page printer whose document goes to the destination of the settings (the
// choice box first with `ask`); inactive when it does not open.
std::unique_ptr<PagePrinter> open_printer(const PageSetup& setup, bool ask);

// A page printer for a preview: on close() the PDF file is put into the
// output folder under a name of its own and shown in the viewer, and close() returns when the viewer
// has ended; with no viewer an information box names the file.
std::unique_ptr<PagePrinter> open_preview(const PageSetup& setup);

}  // namespace printing
