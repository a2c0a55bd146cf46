// Where a finished PDF is written, and how a PDF that was not made is told.
// Every PDF of the register reaches its folder through here: laser
// invoices, the report engine's previews and prints, the school-book
// documents; destination.h decides which folder and name.
//
// A document is drawn into a hidden temporary ".kasa-XXXXXX.pdf" in the
// folder it will end in (for a print queue, the system's temporary folder),
// made with the user's umask and held (runtime/leftovers.h) while this
// object lives, and written only through the descriptor that made it. It
// is put in place only complete: PdfDevice::finish() saw no error in
// cairo's stream and every write, the sync and the close succeeded, and
// the temporary's name still holds the file made (a name in a shared
// folder may have been given to another file meanwhile). Placing:
//   PdfNaming::Replace  renamed over a file of the same name, so a document
//                       printed again replaces its earlier copy whole
//   PdfNaming::Fresh    the name, else "NAME (2).pdf", "NAME (3).pdf" ...:
//                       the first that does not exist; an existing file is
//                       never replaced (the check and the rename are one
//                       step, so two registers never take one name)
// The rename reaches the disk with the folder.
//
// Failures (IOError, the message naming the folder or file and the cause):
// the folder cannot be made or written in (create), the document was not
// written whole, its temporary's name holds another file, or it cannot be
// put in place (place). Then the temporary is
// removed and a file already there is unchanged; pdf_not_made() shows the
// error box. Temporaries left by killed runs are swept when a process
// begins its first PDF in their folder (one listing of that folder, which
// keeps every document printed, so not one for each).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "runtime/status.h"

namespace printing {

enum class PdfNaming { Replace, Fresh };

class PdfTemporary {
 public:
  // Makes `folder` when missing, sweeps its leftover temporaries (once per
  // process) and creates the temporary in it.
  [[nodiscard]] static rt::Status create(const std::string& folder, std::unique_ptr<PdfTemporary>& out);
  ~PdfTemporary();  // removes the temporary unless it was placed
  PdfTemporary(const PdfTemporary&) = delete;
  PdfTemporary& operator=(const PdfTemporary&) = delete;

  const std::string& path() const { return path_; }
  // The descriptor the temporary was made with, the only way it is written.
  int fd() const { return fd_; }

  // REQUIRES: the temporary holds a complete document. Puts it in the
  // folder as `file_name` ("NAME.pdf" in UTF-8, already a safe name:
  // pdf_file_name); `placed` is then the file's full path.
  [[nodiscard]] rt::Status place(std::string_view file_name, PdfNaming naming, std::string& placed);

 private:
  PdfTemporary(std::string folder, std::string path, int fd) : folder_(std::move(folder)), path_(std::move(path)), fd_(fd) {}

  std::string folder_;
  std::string path_;
  int fd_ = -1;  // holds the temporary
  bool placed_ = false;
};

// Whether a name in a PDF folder is one of the temporaries made here.
bool is_pdf_temporary(std::string_view name);

// The error box "PDF datoteka nije napravljena:" with the status's message.
void pdf_not_made(const rt::Status& why);

}  // namespace printing
