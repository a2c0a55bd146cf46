// The last step of every school-book document: on the user's yes, the
// document built in the two work tables goes into the store's invoice
// archive (FS_<store>.DBF for the header row, FT_<store>.DBF for the item
// rows), replacing an archived document of the same number after a second
// yes, and the archive's indexes are built anew.
//
// Both archive tables are opened exclusively before either is written; when
// one is missing or held by another user, neither is touched; nor when one
// is reached through a link or its file has other names (registers sharing
// it): a new file would part it from them, so the failure box names the
// link and nothing changes. The two
// tables and their three indexes are then replaced together
// (runtime/replace_together.h): their new versions - the live rows less
// the document's, as a PACK leaves them, then the work tables' rows, and
// the indexes built anew - are written beside them and switched in under
// one commit record. A kill at any point leaves the old archive or the new
// one, whole; the next archive step, FAKTURA_DATABASE or a print of an
// archived document settles it first (package::settle_archive). A failed
// write (a full disk) changes neither table. Space: the step needs about
// the archive's size free; when less is free it writes nothing, and the
// failure box says how much it needs.
//
// The rows replaced are the ones the search found: BRJ0_ equal to the
// document's number with blanks at both ends ignored, so no second copy of
// a document stays behind.
//
// Boxes: the archive question; the replace question; the table-in-use box
// ("FAKTURA SPISAK") for a busy table; the wait notice while writing; a
// success or a failure box at the end. The caller's work area is selected
// again on every way out; no table is left open. The work tables are not
// touched.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace invoices::schoolbooks {

// Which document is archived: it picks the question and the final boxes.
enum class ArchivedDocument { PupilInvoice, SchoolOrder, PublisherOrder };

struct ArchiveRequest {
  ArchivedDocument document = ArchivedDocument::PupilInvoice;
  std::string number;      // broj_fakture, e.g. "F20-0123"
  std::string store;       // the two-digit store code (xMAG)
  std::string list_file;   // the invoice list work table (one header row)
  std::string items_file;  // the invoice items work table
};

// Runs the step. True when the document was archived (the success box was
// shown); false after a no, a busy or missing table or a failed write.
[[nodiscard]] bool archive_document(const ArchiveRequest& request);

// Test seam: called at each step of the write ("FS_20.DBF copied", "...
// appended", "FS_20_B.NTX built", ..., the commit's steps "begun",
// "committed", "renamed N", "done"); a test kills its process there.
void set_archive_step_hook(std::function<void(std::string_view step)> hook);

}  // namespace invoices::schoolbooks
