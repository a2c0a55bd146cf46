/*
 * Keeps the English wording of every engine cause and turns a cause with its arguments into the
 * message text. cause_forms holds one entry per CauseId, and english_form finds an id's entry by
 * its position in that list. english_of copies that form, puts each {name} argument in its place,
 * and renders any argument that is itself a cause the same way, so a cause nested inside another
 * reads as one sentence. A CauseArg built from a Status keeps the inner cause when it has one, so
 * its wording is rendered only when the message is asked for.
 */
#include "runtime/cause.h"

#include "runtime/status.h"

namespace rt {

// Built once, on the first call, as a function-local static; C++ makes that first construction
// thread-safe. Every later call returns the same vector. The string_views point into string
// literals, which live for the whole program, so the references never dangle.
const std::vector<CauseForm>& cause_forms() {
  // Each entry's position must equal its id's enum value, because english_form looks entries up by
  // position and never reads .id. A new cause therefore goes into CauseId and into this list at
  // the same place. The designated initializers must name .id before .english, the order CauseForm
  // declares them in.
  static const std::vector<CauseForm> list = {
      // ---- A table's header (dbf/header.cpp) ----
      {.id = CauseId::NotDbfShorterThanHeader, .english = "not a DBF table (shorter than a table header)"},
      {.id = CauseId::NotDbfVersionByte, .english = "not a DBF table (version byte {version})"},
      {.id = CauseId::NotDbfNotRegularFile, .english = "not a DBF table (not a regular file)"},
      {.id = CauseId::NotDbf, .english = "not a DBF table"},
      {.id = CauseId::HeaderLengthTooShort, .english = "header length {length} is too short"},
      {.id = CauseId::HeaderLengthDisagreesFields, .english = "header length {length} disagrees with the fields ({end})"},
      {.id = CauseId::TruncatedInsideHeader, .english = "truncated inside the header"},
      {.id = CauseId::FieldDescriptorsHaveNoEnd, .english = "field descriptors have no end mark inside the header"},
      {.id = CauseId::FieldHasNoName, .english = "field {number} has no name"},
      {.id = CauseId::FieldHasUnsupportedType, .english = "field {field} has unsupported type '{type}'"},
      {.id = CauseId::FieldHasWidth0, .english = "field {field} has width 0"},
      {.id = CauseId::NoFields, .english = "no fields"},
      {.id = CauseId::HeaderRecordLengthDisagreesFields, .english = "header record length {length} disagrees with the fields ({sum})"},
      {.id = CauseId::TruncatedRecords, .english = "truncated: the header counts {count} records, the file holds {held}"},
      // ---- A table's file (dbf/table.cpp, dbf/table_writer.cpp) ----
      {.id = CauseId::NoSuchTable, .english = "no such table"},
      {.id = CauseId::LinkToMissingFile, .english = "a link to a file that does not exist"},
      {.id = CauseId::CannotOpenReplace, .english = "cannot open to replace it: {cause}"},
      {.id = CauseId::CannotOpen, .english = "cannot open: {cause}"},
      {.id = CauseId::NoWriteAccessCannotOpen, .english = "no write access, cannot open exclusively"},
      {.id = CauseId::InUseCannotOpenExclusively, .english = "in use, cannot open exclusively"},
      {.id = CauseId::OpenedExclusivelyElsewhere, .english = "opened exclusively elsewhere"},
      {.id = CauseId::OpenInThisProgram, .english = "open in this program, cannot open it so again"},
      {.id = CauseId::InUseNotReplaced, .english = "in use, not replaced"},
      {.id = CauseId::FileKeepsBeingReplaced, .english = "the file keeps being replaced"},
      {.id = CauseId::CannotReadHeaderBecause, .english = "cannot read the header: {cause}"},
      {.id = CauseId::CannotReadHeader, .english = "cannot read the header"},
      {.id = CauseId::CannotWriteHeaderBecause, .english = "cannot write the header: {cause}"},
      {.id = CauseId::CannotWriteHeader, .english = "cannot write the header"},
      {.id = CauseId::CannotReadTableEnd, .english = "cannot read the table's end: {cause}"},
      {.id = CauseId::CannotMarkTableEnd, .english = "cannot mark the table's end: {cause}"},
      {.id = CauseId::CannotReadTable, .english = "cannot read the table: {cause}"},
      {.id = CauseId::NoCopyBytesPastRecords, .english = "no copy of the bytes past its records can be kept: {cause}"},
      {.id = CauseId::CannotWriteEndMark, .english = "cannot write the end mark: {cause}"},
      {.id = CauseId::CannotAppend, .english = "cannot append: {cause}"},
      {.id = CauseId::CannotReadRecord, .english = "cannot read record {recno}: {cause}"},
      {.id = CauseId::CannotWriteRecord, .english = "cannot write record {recno}: {cause}"},
      {.id = CauseId::NoRecord, .english = "no record {recno}"},
      {.id = CauseId::RecordLockedByAnotherUser, .english = "record {recno} is being changed by another user"},
      {.id = CauseId::NoTableOpen, .english = "no table open"},
      {.id = CauseId::OpenedReadOnly, .english = "opened read-only"},
      {.id = CauseId::SyncFailed, .english = "sync failed: {cause}"},
      {.id = CauseId::ZapNeedsExclusiveOpen, .english = "ZAP needs an exclusive open"},
      {.id = CauseId::PackNeedsExclusiveOpen, .english = "PACK needs an exclusive open"},
      {.id = CauseId::CannotCreateFileInFolder, .english = "cannot create a file in the folder: {cause}"},
      {.id = CauseId::WriteFailed, .english = "write failed: {cause}"},
      {.id = CauseId::CannotRenameIntoPlace, .english = "cannot rename into place: {cause}"},
      {.id = CauseId::LinkedTableNotPacked, .english = "a link to {target}, packed in the file itself: not packed, nothing changed: {cause}"},
      {.id = CauseId::NamedTableNotPacked, .english = "a file of {names} names, packed in the file itself: not packed, nothing changed: {cause}"},
      {.id = CauseId::NoCopyBeforePack, .english = "no copy of the table can be kept: {cause}"},
      {.id = CauseId::LinkedTableNotChanged, .english = "a link to {target}, changed in the file itself: nothing changed: {cause}"},
      {.id = CauseId::NamedTableNotChanged, .english = "a file of {names} names, changed in the file itself: nothing changed: {cause}"},
      {.id = CauseId::LinkedTableNotReplaced, .english = "a link to {target}: it is not replaced by a new file, which would part it from that file: nothing changed"},
      {.id = CauseId::NamedTableNotReplaced, .english = "a file of {names} names: it is not replaced by a new file, which would take the place of one name only: nothing changed"},
      {.id = CauseId::ChangeRecordNotWritten, .english = "the record of the change cannot be written past the table's end: {cause}"},
      {.id = CauseId::ChangeNotFinished, .english = "the change in the file itself was cut short (the next open finishes it): {cause}"},
      {.id = CauseId::InterruptedChangeNotFinished, .english = "a change in the file itself was cut short and cannot be finished here: {cause}"},
      {.id = CauseId::InterruptedChangeTableChanged, .english = "a change in the file itself was cut short, and the table was changed since: nothing changed"},
      // ---- A table's update journal (update_journal.cpp) ----
      {.id = CauseId::JournalNotARegularFile,
       .english = "the update journal is a link or not a regular file; it is never written through one"},
      {.id = CauseId::CannotKeepJournal, .english = "cannot keep the update journal: {cause}"},
      // ---- Fields and their values (dbf/field.cpp) ----
      {.id = CauseId::FieldNameLength, .english = "field name \"{name}\" must have 1 to 10 characters"},
      {.id = CauseId::FieldNameStartsDigit, .english = "field name {name} starts with a digit"},
      {.id = CauseId::FieldNameCharacter, .english = "field name \"{name}\" has a character other than A-Z, 0-9, _"},
      {.id = CauseId::CFieldWidth, .english = "field {field}: a C field is 1 to 254 wide"},
      {.id = CauseId::NFieldWidth, .english = "field {field}: an N field is 1 to 20 wide"},
      {.id = CauseId::DecimalsDoNotFit, .english = "field {field}: decimals do not fit the width"},
      {.id = CauseId::DFieldWidth, .english = "field {field}: a D field is 8 wide"},
      {.id = CauseId::LFieldWidth, .english = "field {field}: an L field is 1 wide"},
      {.id = CauseId::FieldUnknownType, .english = "field {field}: unknown type"},
      {.id = CauseId::FieldNegativeDecimals, .english = "field {field}: negative decimals"},
      {.id = CauseId::NoFieldWanted, .english = "a table needs at least one field"},
      {.id = CauseId::FieldAppearsTwice, .english = "field {field} appears twice"},
      {.id = CauseId::RecordTooLong, .english = "record length {length} > 65535"},
      {.id = CauseId::FieldCannotTakeType, .english = "field {field} ({type}) cannot take a value of type {given}"},
      {.id = CauseId::FieldCannotHoldTheNumber, .english = "field {field} ({type} {width}.{decimals}) cannot hold the number"},
      {.id = CauseId::FieldCannotHoldAmount, .english = "field {field} ({type} {width}.{decimals}) cannot hold {amount}"},
      {.id = CauseId::FieldOfOtherType, .english = "field {field} is of type {type}, not {wanted}"},
      {.id = CauseId::DateBeyond9999, .english = "field {field} (D) cannot hold a date beyond the year 9999"},
      // ---- Work areas (work_area*.cpp, work_areas.cpp, transfer.cpp) ----
      {.id = CauseId::NoFreeWorkArea, .english = "no free work area"},
      {.id = CauseId::AliasInUse, .english = "alias {alias} is already in use"},
      {.id = CauseId::NoTableInUse, .english = "no table in use"},
      {.id = CauseId::NoFieldNumber, .english = "no field number {number}"},
      {.id = CauseId::NoFieldInTable, .english = "no field {field} in the table"},
      {.id = CauseId::NoFieldEither, .english = "no field {first} or {second}"},
      {.id = CauseId::NoField, .english = "no field {field}"},
      {.id = CauseId::AtEndOfFile, .english = "no current record (end of file)"},
      {.id = CauseId::NoOrder, .english = "no order {number}"},
      {.id = CauseId::SeekNeedsControllingOrder, .english = "SEEK needs a controlling order"},
      {.id = CauseId::FieldValueNotANumber, .english = "record {recno}, field {field}: \"{value}\" is not a number"},
      {.id = CauseId::FieldValueHoldsNoNumber, .english = "record {recno}, field {field}: \"{value}\" holds no number"},
      {.id = CauseId::RecordOfTable, .english = "record {recno} of {table}: {cause}"},
      {.id = CauseId::NotNumericFieldOf, .english = "{field} is not a numeric field of {table}"},
      {.id = CauseId::EntryPastTableEnd, .english = "an entry names record {recno}, past the end of {table} ({count} records); "
                  "the index must be built again"},
      {.id = CauseId::EntryWithoutItsKey, .english = "the entry of record {recno} does not hold its key; the index must be built again"},
      {.id = CauseId::EntryLeadsToRecordOfOtherKey,
       .english = "an entry with the key \"{key}\" leads to record {recno}, which holds another key; the index does "
                  "not fit its table (it was changed without the index) and must be built again"},
      {.id = CauseId::EntryPastRecordCount, .english = "an entry names record {recno} of {count}"},
      {.id = CauseId::EntriesOutOfOrder, .english = "entries out of order"},
      // ---- Locks (files/file_lock.cpp) ----
      {.id = CauseId::CannotLock, .english = "cannot lock: errno {number}"},
      {.id = CauseId::LockedByAnotherUser, .english = "locked by another user"},
      // ---- An index's file (ntx/) ----
      {.id = CauseId::NoSuchFile, .english = "no such file"},
      {.id = CauseId::IndexNotWritable, .english = "cannot be written ({cause}); a table opened for writing needs its indexes writable"},
      {.id = CauseId::IndexReadOnly, .english = "the file is read-only; a table opened for writing needs its indexes writable"},
      {.id = CauseId::TooShortForNtx, .english = "too short to be an NTX index"},
      {.id = CauseId::ConditionalIndex, .english = "a conditional or partial index (signature {signature}) is not supported"},
      {.id = CauseId::NotNtxNotRegularFile, .english = "not an NTX index (not a regular file)"},
      {.id = CauseId::NotNtxSignature, .english = "not an NTX index (signature {signature})"},
      {.id = CauseId::KeyLengthOutOfRange, .english = "key length {length} out of 1..{most}"},
      {.id = CauseId::ItemSizeDoesNotFit, .english = "item size {size} does not fit key length {length}"},
      {.id = CauseId::ItemsPerPageDoNotFit, .english = "{items} items per page (half {half}) do not fit a page with key length {length}"},
      {.id = CauseId::BeingChangedByAnotherProgram, .english = "being changed by another program"},
      {.id = CauseId::RootOutsideFile, .english = "root page offset {offset} outside the file"},
      {.id = CauseId::FirstFreePageHoldsEntries, .english = "the first free page (at {offset}) holds entries"},
      {.id = CauseId::UpdateInterrupted, .english = "an update of the index was interrupted (the program making it ended or could not finish it); "
                  "the index must be built again"},
      {.id = CauseId::IndexDoesNotFitTable,
       .english = "the index does not fit its table (a record found through it does not hold its key); "
                  "the index must be built again"},
      {.id = CauseId::CannotMarkNotFitting, .english = "the index cannot be marked as not fitting: {cause}"},
      {.id = CauseId::BuiltForAnotherTable, .english = "not built for the table as it is now (rewritten since, or another table's index); "
                  "the index must be built again"},
      {.id = CauseId::TakesNoChanges, .english = "{cause}; the index takes no changes until it is built again"},
      {.id = CauseId::KeyExpressionTooLong, .english = "key expression longer than {most} bytes"},
      {.id = CauseId::CannotWriteIndex, .english = "cannot write the index: {cause}"},
      {.id = CauseId::PageOffsetOutsideFile, .english = "page offset {offset} outside the file"},
      {.id = CauseId::CannotReadPage, .english = "cannot read page at {offset}"},
      {.id = CauseId::CannotWritePage, .english = "cannot write page at {offset}: {cause}"},
      {.id = CauseId::PageHoldsTooManyItems, .english = "page at {offset} holds {items} items, at most {most} fit"},
      {.id = CauseId::PageItemOutside, .english = "page at {offset} has an item outside the page"},
      {.id = CauseId::PageChildInLeaf, .english = "page at {offset} has child {number} in a leaf"},
      {.id = CauseId::PageChildMissing, .english = "page at {offset} has child {number} missing"},
      {.id = CauseId::PageLoop, .english = "page at {offset} is reached again below itself (a loop in the tree)"},
      {.id = CauseId::PageReachedTwice, .english = "page at {offset} is reached from two places in the tree"},
      {.id = CauseId::PageWithoutEntries, .english = "page at {offset} below the root holds no entries"},
      {.id = CauseId::PageEntriesOutOfOrder, .english = "page at {offset} holds its entries out of order"},
      {.id = CauseId::EntryOutsideItsPlace,
       .english = "page at {offset} holds an entry outside the keys its place in the tree allows"},
      {.id = CauseId::PagesCannotMerge, .english = "pages at {first} and {second} cannot be merged: {items} entries, at most {most} fit a page"},
      {.id = CauseId::EmptyOrLoopingSubtree, .english = "empty or looping subtree"},
      {.id = CauseId::TreeTooDeep, .english = "tree too deep"},
      {.id = CauseId::WalkOutOfOrder, .english = "a walk met an entry out of order after another program's change (a page is reached from two "
                  "places)"},
      {.id = CauseId::WalkTooManyEntries, .english = "a walk met more than the {most} entries the file's pages can hold (a page is reached from two "
                  "places)"},
      {.id = CauseId::NoEntryForRecord, .english = "no entry \"{key}\" for record {recno}"},
      {.id = CauseId::IndexNotOpen, .english = "index not open"},
      // ---- Key expressions (ntx/key_expr.cpp, ntx/ntx_file.cpp) ----
      {.id = CauseId::KeyLengthDiffers, .english = "key expression \"{expression}\" gives keys of {length} bytes, the index holds {held}"},
      {.id = CauseId::KeyExpressionCause, .english = "key expression \"{expression}\": {cause}"},
      {.id = CauseId::KeyUnexpected, .english = "unexpected \"{text}\""},
      {.id = CauseId::KeyEmpty, .english = "empty"},
      {.id = CauseId::KeyJoinNotText, .english = "{term} cannot be joined with \"+\" (not text)"},
      {.id = CauseId::KeyLengthZero, .english = "key length 0"},
      {.id = CauseId::KeyTooLong, .english = "key length {length} > {most}"},
      {.id = CauseId::KeyMissingParenAfterDtos, .english = "missing \")\" after DTOS("},
      {.id = CauseId::KeyMissingParen, .english = "missing \")\""},
      {.id = CauseId::KeyParenthesisedSum, .english = "a parenthesised sum is not supported"},
      {.id = CauseId::KeyTermMissing, .english = "a term is missing at the end"},
      {.id = CauseId::KeyAliasNotSupported, .english = "alias {alias}-> is not supported"},
      {.id = CauseId::KeyFieldAfterAlias, .english = "a field name must follow {alias}->"},
      {.id = CauseId::FieldCannotBeKey, .english = "field {field} of type {type} cannot be a key"},
      {.id = CauseId::RecnoArguments, .english = "RECNO() takes no arguments"},
      {.id = CauseId::DtosNeedsDate, .english = "DTOS() needs a date, not {term}"},
      {.id = CauseId::KeyFunctionNotSupported, .english = "function {name}() is not supported"},
      {.id = CauseId::TermDtos, .english = "DTOS({term})"},
      {.id = CauseId::TermField, .english = "field {field}"},
      // ---- The register's index builds and period deletion (register/tables) ----
      {.id = CauseId::NoTableNameSet, .english = "no table name set"},
      {.id = CauseId::IndexWithoutName, .english = "an index without a name"},
      // ---- The store's tables (platform/package) ----
      {.id = CauseId::StoreTablesBeingMade, .english = "another register is making the store's tables"},
      {.id = CauseId::FileIsMissing, .english = "the file is missing"},
      // ---- Report templates (platform/reports/report_template.cpp) ----
      {.id = CauseId::NotReportTemplate, .english = "not a report template (no \"kasa-report 1\" line)"},
      {.id = CauseId::ReportTemplateEmpty, .english = "not a report template (empty)"},
      {.id = CauseId::CannotBeRead, .english = "cannot be read"},
  };
  // The reference stays valid until the program ends, so callers may keep the string_views they
  // read from it.
  return list;
}

// Casts the id to its underlying number and uses that as the index, so NotDbfShorterThanHeader (0)
// gets the first form. .at throws std::out_of_range for a number past the list's end. If the list
// and the enum fall out of step, the wrong wording is returned without any error, because the
// entry's id is not compared.
std::string_view english_form(CauseId id) { return cause_forms().at(static_cast<size_t>(id)).english; }

// When the inner status carries a cause, the argument keeps that cause and leaves text empty.
// english_of then renders it in turn, and a box can tell it in its own words. A status with no
// cause gives its message, taken as plain text.
CauseArg::CauseArg(std::string_view name, const Status& inner) : name(name) {
  if (inner.said()) said = inner.said();
  else text = inner.message();
}

// Example: on "KUP.DBF", id HeaderLengthTooShort, args {length: "7"}. The form is "header length
// {length} is too short", which gives "KUP.DBF: header length 7 is too short". The form is scanned
// a single time. Argument values are appended and never scanned again, so braces inside a value
// stay as they are.
std::string english_of(const Said& said) {
  // The "name: " prefix appears only when `on` is set. A cause with an empty `on` starts directly
  // with its form.
  std::string out = said.on.empty() ? std::string() : said.on + ": ";
  const std::string_view form = english_form(said.id);
  // `at` is where the next unread part of the form begins: 0 at the start, then just past each '}'
  // that was handled.
  for (size_t at = 0; at < form.size();) {
    // `open` is the next '{'. When there is none, `close` is set to npos too, so the test below
    // handles "no more braces" and "'{' with no '}' after it" the same way.
    const size_t open = form.find('{', at);
    const size_t close = open == std::string_view::npos ? open : form.find('}', open);
    // No complete placeholder is left, so the rest of the form is copied unchanged and the loop
    // ends. A form without braces, such as "no such table", is copied whole on the first pass. A
    // lone '{' is copied as it stands.
    if (close == std::string_view::npos) {
      out += form.substr(at);
      break;
    }
    // Copies the literal text between the last placeholder and this one. For "cannot open:
    // {cause}", that text is "cannot open: ".
    out += form.substr(at, open - at);
    // The name between the braces, without them: "{recno}" gives "recno". "{}" gives an empty
    // name, which can match only an argument with an empty name.
    const std::string_view name = form.substr(open + 1, close - open - 1);
    bool filled = false;
    // Takes the first argument whose name matches exactly (case-sensitive). Later arguments with
    // the same name, and arguments that no placeholder names, are ignored.
    for (const CauseArg& arg : said.args) {
      if (arg.name != name) continue;
      // A nested cause is rendered by calling english_of again, so its own `on` prefix and
      // placeholders appear in full. Example: CannotOpen with cause = {on "", id NoSuchFile} gives
      // "cannot open: no such file". The depth of the recursion is the depth to which causes are
      // nested.
      out += arg.said ? english_of(*arg.said) : arg.text;
      filled = true;
      break;
    }
    // With no matching argument, the placeholder is kept braces and all, such as "{cause}". A
    // missing argument then shows in the message instead of leaving an empty gap.
    if (!filled) out += form.substr(open, close - open + 1);
    // Moves past the '}' so the next search starts after this placeholder. Two placeholders next
    // to each other would still each be filled, one after the other.
    at = close + 1;
  }
  // The finished message: the `on` prefix, the literal parts of the form, and the filled
  // placeholders in the form's order.
  return out;
}

}  // namespace rt
