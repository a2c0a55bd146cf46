// The causes the table engine gives, and the table services above it and
// the report engine's reading of a template, each with an id and its
// English form: the one place the engine's English wording is kept.
//
// A status carries its cause as the id with its arguments (a `Said`); its
// message, what standard error and the logs show, is the English form with
// the arguments put in. A box tells the same cause in Serbian from the id
// and the arguments (platform/ui/engine_causes.cpp holds those texts).
//
// In a form, {name} marks where the engine puts a name or a number. Three
// names are more than text:
//   {cause}  a cause in turn (the system's reason, an inner cause of the
//            engine), which a box tells in its own words;
//   {term}   a term of a key expression ("field KUDS_", "RECNO()");
//   {amount} a number as the engine writes it ("1.5e+10"), which a box
//            shows as amounts print.
// A kept placeholder never spans ": " (there the engine puts a name before
// a cause); {cause} may. Two placeholders never stand side by side.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

class Status;

// In the order of their forms: a more particular cause before a general one
// whose English would also read as it.
enum class CauseId : std::uint16_t {
  // ---- A table's header (dbf/header.cpp) ----
  NotDbfShorterThanHeader,
  NotDbfVersionByte,
  NotDbfNotRegularFile,
  NotDbf,
  HeaderLengthTooShort,
  HeaderLengthDisagreesFields,
  TruncatedInsideHeader,
  FieldDescriptorsHaveNoEnd,
  FieldHasNoName,
  FieldHasUnsupportedType,
  FieldHasWidth0,
  NoFields,
  HeaderRecordLengthDisagreesFields,
  TruncatedRecords,
  // ---- A table's file (dbf/table.cpp, dbf/table_writer.cpp) ----
  NoSuchTable,
  LinkToMissingFile,
  CannotOpenReplace,
  CannotOpen,
  NoWriteAccessCannotOpen,
  InUseCannotOpenExclusively,
  OpenedExclusivelyElsewhere,
  OpenInThisProgram,
  InUseNotReplaced,
  FileKeepsBeingReplaced,
  CannotReadHeaderBecause,
  CannotReadHeader,
  CannotWriteHeaderBecause,
  CannotWriteHeader,
  CannotReadTableEnd,
  CannotMarkTableEnd,
  CannotReadTable,
  NoCopyBytesPastRecords,
  CannotWriteEndMark,
  CannotAppend,
  CannotReadRecord,
  CannotWriteRecord,
  NoRecord,
  RecordLockedByAnotherUser,
  NoTableOpen,
  OpenedReadOnly,
  SyncFailed,
  ZapNeedsExclusiveOpen,
  PackNeedsExclusiveOpen,
  CannotCreateFileInFolder,
  WriteFailed,
  CannotRenameIntoPlace,
  LinkedTableNotPacked,
  NamedTableNotPacked,
  NoCopyBeforePack,
  LinkedTableNotChanged,
  NamedTableNotChanged,
  LinkedTableNotReplaced,
  NamedTableNotReplaced,
  ChangeRecordNotWritten,
  ChangeNotFinished,
  InterruptedChangeNotFinished,
  InterruptedChangeTableChanged,
  // ---- A table's update journal (update_journal.cpp) ----
  JournalNotARegularFile,
  CannotKeepJournal,
  // ---- Fields and their values (dbf/field.cpp) ----
  FieldNameLength,
  FieldNameStartsDigit,
  FieldNameCharacter,
  CFieldWidth,
  NFieldWidth,
  DecimalsDoNotFit,
  DFieldWidth,
  LFieldWidth,
  FieldUnknownType,
  FieldNegativeDecimals,
  NoFieldWanted,
  FieldAppearsTwice,
  RecordTooLong,
  FieldCannotTakeType,
  FieldCannotHoldTheNumber,
  FieldCannotHoldAmount,
  FieldOfOtherType,
  DateBeyond9999,
  // ---- Work areas (work_area*.cpp, work_areas.cpp, transfer.cpp) ----
  NoFreeWorkArea,
  AliasInUse,
  NoTableInUse,
  NoFieldNumber,
  NoFieldInTable,
  NoFieldEither,
  NoField,
  AtEndOfFile,
  NoOrder,
  SeekNeedsControllingOrder,
  FieldValueNotANumber,
  FieldValueHoldsNoNumber,
  RecordOfTable,
  NotNumericFieldOf,
  EntryPastTableEnd,
  EntryWithoutItsKey,
  EntryLeadsToRecordOfOtherKey,
  EntryPastRecordCount,
  EntriesOutOfOrder,
  // ---- Locks (files/file_lock.cpp) ----
  CannotLock,
  LockedByAnotherUser,
  // ---- An index's file (ntx/) ----
  NoSuchFile,
  IndexNotWritable,
  IndexReadOnly,
  TooShortForNtx,
  ConditionalIndex,
  NotNtxNotRegularFile,
  NotNtxSignature,
  KeyLengthOutOfRange,
  ItemSizeDoesNotFit,
  ItemsPerPageDoNotFit,
  BeingChangedByAnotherProgram,
  RootOutsideFile,
  FirstFreePageHoldsEntries,
  UpdateInterrupted,
  IndexDoesNotFitTable,
  CannotMarkNotFitting,
  BuiltForAnotherTable,
  TakesNoChanges,
  KeyExpressionTooLong,
  CannotWriteIndex,
  PageOffsetOutsideFile,
  CannotReadPage,
  CannotWritePage,
  PageHoldsTooManyItems,
  PageItemOutside,
  PageChildInLeaf,
  PageChildMissing,
  PageLoop,
  PageReachedTwice,
  PageWithoutEntries,
  PageEntriesOutOfOrder,
  EntryOutsideItsPlace,
  PagesCannotMerge,
  EmptyOrLoopingSubtree,
  TreeTooDeep,
  WalkOutOfOrder,
  WalkTooManyEntries,
  NoEntryForRecord,
  IndexNotOpen,
  // ---- Key expressions (ntx/key_expr.cpp, ntx/ntx_file.cpp) ----
  KeyLengthDiffers,
  KeyExpressionCause,
  KeyUnexpected,
  KeyEmpty,
  KeyJoinNotText,
  KeyLengthZero,
  KeyTooLong,
  KeyMissingParenAfterDtos,
  KeyMissingParen,
  KeyParenthesisedSum,
  KeyTermMissing,
  KeyAliasNotSupported,
  KeyFieldAfterAlias,
  FieldCannotBeKey,
  RecnoArguments,
  DtosNeedsDate,
  KeyFunctionNotSupported,
  TermDtos,
  TermField,
  // ---- The register's index builds and period deletion (register/tables) ----
  NoTableNameSet,
  IndexWithoutName,
  // ---- The store's tables (platform/package) ----
  StoreTablesBeingMade,
  FileIsMissing,
  // ---- Report templates (platform/reports/report_template.cpp) ----
  NotReportTemplate,
  ReportTemplateEmpty,
  CannotBeRead,
};

struct CauseForm {
  CauseId id;
  std::string_view english;
};

// Every cause, indexed by its id.
const std::vector<CauseForm>& cause_forms();
std::string_view english_form(CauseId id);

struct Said;

// One argument of a cause: the placeholder it fills, and the text put there
// or a cause of the engine in turn.
struct CauseArg {
  CauseArg(std::string_view name, std::string text) : name(name), text(std::move(text)) {}
  CauseArg(std::string_view name, const char* text) : name(name), text(text) {}
  template <std::integral N>
    requires(!std::same_as<N, char> && !std::same_as<N, bool>)
  CauseArg(std::string_view name, N number) : name(name), text(std::to_string(number)) {}
  // The inner status's cause when it has one, else its message.
  CauseArg(std::string_view name, const Status& inner);

  std::string name;
  std::string text;
  std::shared_ptr<const Said> said;  // when set, the argument is this cause
};

// A cause as the engine gives it: what it is about, the id, the arguments.
struct Said {
  std::string on;  // the names before the cause ("KUP.DBF", "ROBA.DBF: TOTAL"), or empty
  CauseId id;
  std::vector<CauseArg> args;
};

// "KUP.DBF: header length 7 is too short": `on`, ": ", the English form
// with the arguments put in.
std::string english_of(const Said& said);

}  // namespace rt
