/*
 * Moves a finished PDF from a hidden temporary in its destination folder to its final name.
 * create() makes the folder, sweeps leftover temporaries once, and opens the temporary. place()
 * checks that the temporary's name still holds the file made, then either renames over the target
 * or takes the first free copy name, and syncs the folder. The destructor unlinks the temporary
 * unless place() succeeded, and pdf_not_made() reports any failure in an error box.
 */
#include "platform/printing/pdf_output.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/ui/front_end.h"
#include "runtime/cp1250.h"
#include "runtime/folders.h"
#include "runtime/leftovers.h"

namespace printing {
namespace {

constexpr std::string_view kPrefix = ".kasa-";
constexpr std::string_view kSuffix = ".pdf";
constexpr int kMostCopies = 9999;  // "NAME (9999).pdf" is the last fresh name tried

std::string cause(int err) { return std::strerror(err); }

// The folder, made when missing; why not otherwise.
rt::Status make_folder(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // create_directories reports no error for a folder that already exists, so the result is judged
  // by is_directory; a plain file at that path fails here.
  if (std::filesystem::is_directory(folder)) return rt::Status();
  // The path exists but is not a folder, and there is no error code to report, so one is supplied.
  if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
  return rt::Status::io_error(folder + ": " + ec.message());
}

// The folder's fsync makes the rename itself durable; a folder that cannot be opened is skipped
// without an error.
void sync_folder(const std::string& folder) {
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

// Renames `from` to `to` unless `to` exists: false with EEXIST then.
bool rename_fresh(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  // EINVAL or ENOSYS means the no-replace rename is unsupported; any other error, EEXIST included,
  // is left in errno for place().
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace rename: a link fails on an
  // existing name just as well.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

// "NAME.pdf", then "NAME (2).pdf" and on.
std::string copy_name(const std::string& folder, std::string_view file_name, int copy) {
  // "Faktura.pdf" with copy 3 gives folder + "/Faktura (3).pdf"; a name without ".pdf" gets it
  // appended.
  std::string_view stem = file_name.ends_with(kSuffix) ? file_name.substr(0, file_name.size() - kSuffix.size()) : file_name;
  std::string file = folder + "/" + std::string(stem);
  if (copy > 1) file += " (" + std::to_string(copy) + ")";
  return file + std::string(kSuffix);
}

}  // namespace

bool is_pdf_temporary(std::string_view name) {
  // ".kasa-", six characters, ".pdf": 16 characters, the shape of the template create() passes.
  return name.size() == kPrefix.size() + 6 + kSuffix.size() && name.starts_with(kPrefix) && name.ends_with(kSuffix);
}

rt::Status PdfTemporary::create(const std::string& folder, std::unique_ptr<PdfTemporary>& out) {
  // Cleared first so that every failure leaves `out` null.
  out.reset();
  if (rt::Status s = make_folder(folder); !s.ok()) return s;
  rt::sweep_leftovers_once("pdf", folder, is_pdf_temporary);
  std::string path = folder + "/" + std::string(kPrefix) + "XXXXXX" + std::string(kSuffix);
  // Passed the length of ".pdf", the characters that follow the XXXXXX.
  int fd = rt::create_held(path, static_cast<int>(kSuffix.size()));
  if (fd < 0) return rt::Status::io_error(folder + ": " + cause(errno));
  out.reset(new PdfTemporary(folder, std::move(path), fd));
  return rt::Status();
}

PdfTemporary::~PdfTemporary() {
  // placed_ becomes true only after a successful rename, so a document never placed leaves no file
  // behind.
  if (!placed_) ::unlink(path_.c_str());
  ::close(fd_);
}

rt::Status PdfTemporary::place(std::string_view file_name, PdfNaming naming, std::string& placed) {
  placed.clear();
  // Checked before any rename, so a name taken over by another file is never moved into place.
  if (!rt::names_file(path_, fd_)) return rt::Status::io_error(path_ + ": " + rt::kNotTheFileMade);
  if (naming == PdfNaming::Replace) {
    std::string target = copy_name(folder_, file_name, 1);
    // A plain rename replaces an existing target in one step.
    if (::rename(path_.c_str(), target.c_str()) != 0) return rt::Status::io_error(target + ": " + cause(errno));
    placed = target;
  } else {
    // EEXIST moves on to the next copy number; any other error stops at once.
    for (int copy = 1; copy <= kMostCopies && placed.empty(); ++copy) {
      std::string target = copy_name(folder_, file_name, copy);
      if (rename_fresh(path_, target))
        placed = target;
      else if (errno != EEXIST)
        return rt::Status::io_error(target + ": " + cause(errno));
    }
    // All 9999 names are taken; the last one tried is named.
    if (placed.empty()) return rt::Status::io_error(copy_name(folder_, file_name, kMostCopies) + ": " + cause(EEXIST));
  }
  placed_ = true;
  sync_folder(folder_);
  return rt::Status();
}

void pdf_not_made(const rt::Status& why) {
  ui::Box box;
  box.kind = ui::BoxKind::Error;
  box.title = "ŠTAMPA"_w;
  box.lines = {"PDF datoteka nije napravljena:", rt::shown_path(why.message())};
  ui::message(box);
}

}  // namespace printing
