/*
 * Holds the Serbian text for the table engine's cause ids and a lookup from id to text. Each row
 * is a sentence fragment with placeholders in braces, such as {recno}, {offset} or {cause}, named
 * after the arguments that the engine attaches to a status with that id. The list is built once on
 * first use, and serbian_form indexes it by the numeric value of the id. A row must exist for an
 * id before serbian_form can give any text for it.
 */
#include "platform/ui/engine_causes.h"

#include "runtime/cp1250.h"

namespace ui {

// Returns a function-local static, so every caller sees the same rows for the life of the program
// and the rows never move. Rows are grouped by the engine part that raises the causes. Ids that
// the engine reports both with and without a reason get two rows, such as CannotReadHeaderBecause
// and CannotReadHeader. Only the first of each pair has a {cause} slot.
const std::vector<CauseText>& engine_causes() {
  // Rows whose text holds a letter outside ASCII are written with `_w`, as the tests' expected
  // lines are, while the pure-ASCII rows go without it. A new row should follow the same pattern.
  // Several ids share a text, such as NoTableOpen and NoTableInUse, or NoSuchFile and
  // FileIsMissing. That does no harm, because lookup is by id and not by text. In TakesNoChanges
  // the {cause} slot comes first, so a nested status's text leads the line: "stranici na poziciji
  // 2048 nedostaje podstranica 3; indeks ne prima izmene …".
  static const std::vector<CauseText> list = {
      // ---- A table's header (dbf/header.cpp) ----
      {.id = rt::CauseId::NotDbfShorterThanHeader, .serbian = "nije DBF tabela (kraća je od zaglavlja tabele)"_w},
      {.id = rt::CauseId::NotDbfVersionByte, .serbian = "nije DBF tabela (bajt verzije {version})"},
      {.id = rt::CauseId::NotDbfNotRegularFile, .serbian = "nije DBF tabela (nije obična datoteka)"_w},
      {.id = rt::CauseId::NotDbf, .serbian = "nije DBF tabela"},
      {.id = rt::CauseId::HeaderLengthTooShort, .serbian = "dužina zaglavlja {length} je premala"_w},
      {.id = rt::CauseId::HeaderLengthDisagreesFields, .serbian = "dužina zaglavlja {length} ne slaže se sa poljima ({end})"_w},
      {.id = rt::CauseId::TruncatedInsideHeader, .serbian = "datoteka se završava unutar zaglavlja"_w},
      {.id = rt::CauseId::FieldDescriptorsHaveNoEnd, .serbian = "opisi polja nemaju završnu oznaku unutar zaglavlja"_w},
      {.id = rt::CauseId::FieldHasNoName, .serbian = "polje {number} nema ime"},
      {.id = rt::CauseId::FieldHasUnsupportedType, .serbian = "polje {field} ima nepodržan tip '{type}'"_w},
      {.id = rt::CauseId::FieldHasWidth0, .serbian = "polje {field} ima širinu 0"_w},
      {.id = rt::CauseId::NoFields, .serbian = "tabela nema nijedno polje"},
      {.id = rt::CauseId::HeaderRecordLengthDisagreesFields, .serbian = "dužina zapisa u zaglavlju ({length}) ne slaže se sa poljima ({sum})"_w},
      {.id = rt::CauseId::TruncatedRecords, .serbian = "datoteka je skraćena: zaglavlje broji {count} zapisa, a datoteka sadrži {held}"_w},
      // ---- A table's file (dbf/table.cpp, dbf/table_writer.cpp) ----
      {.id = rt::CauseId::NoSuchTable, .serbian = "tabela ne postoji"},
      {.id = rt::CauseId::LinkToMissingFile, .serbian = "veza (link) vodi na datoteku koja ne postoji"},
      {.id = rt::CauseId::CannotOpenReplace, .serbian = "ne može se otvoriti radi zamene: {cause}"_w},
      {.id = rt::CauseId::CannotOpen, .serbian = "ne može se otvoriti: {cause}"_w},
      {.id = rt::CauseId::NoWriteAccessCannotOpen, .serbian = "nema dozvole za upis, pa se ne može otvoriti isključivo"_w},
      {.id = rt::CauseId::InUseCannotOpenExclusively, .serbian = "u upotrebi je kod drugog korisnika ili programa, pa se ne može otvoriti isključivo"_w},
      {.id = rt::CauseId::OpenedExclusivelyElsewhere, .serbian = "drugi korisnik ili program ju je otvorio isključivo za sebe"_w},
      {.id = rt::CauseId::OpenInThisProgram, .serbian = "već je otvorena u ovom programu, pa se ne može ponovo otvoriti tako"_w},
      {.id = rt::CauseId::InUseNotReplaced, .serbian = "u upotrebi je kod drugog korisnika ili programa, nije zamenjena"_w},
      {.id = rt::CauseId::FileKeepsBeingReplaced, .serbian = "drugi program neprestano zamenjuje datoteku"_w},
      {.id = rt::CauseId::CannotReadHeaderBecause, .serbian = "zaglavlje se ne može pročitati: {cause}"_w},
      {.id = rt::CauseId::CannotReadHeader, .serbian = "zaglavlje se ne može pročitati"_w},
      {.id = rt::CauseId::CannotWriteHeaderBecause, .serbian = "zaglavlje se ne može upisati: {cause}"_w},
      {.id = rt::CauseId::CannotWriteHeader, .serbian = "zaglavlje se ne može upisati"_w},
      {.id = rt::CauseId::CannotReadTableEnd, .serbian = "kraj tabele se ne može pročitati: {cause}"_w},
      {.id = rt::CauseId::CannotMarkTableEnd, .serbian = "kraj tabele se ne može označiti: {cause}"_w},
      {.id = rt::CauseId::CannotReadTable, .serbian = "tabela se ne može pročitati: {cause}"_w},
      {.id = rt::CauseId::NoCopyBytesPastRecords, .serbian = "ne može se sačuvati kopija bajtova iza njenih zapisa: {cause}"_w},
      {.id = rt::CauseId::CannotWriteEndMark, .serbian = "oznaka kraja tabele se ne može upisati: {cause}"_w},
      {.id = rt::CauseId::CannotAppend, .serbian = "zapis se ne može dodati: {cause}"_w},
      {.id = rt::CauseId::CannotReadRecord, .serbian = "zapis {recno} se ne može pročitati: {cause}"_w},
      {.id = rt::CauseId::CannotWriteRecord, .serbian = "zapis {recno} se ne može upisati: {cause}"_w},
      {.id = rt::CauseId::NoRecord, .serbian = "nema zapisa {recno}"},
      {.id = rt::CauseId::RecordLockedByAnotherUser, .serbian = "zapis {recno} upravo menja drugi korisnik"},
      {.id = rt::CauseId::NoTableOpen, .serbian = "nijedna tabela nije otvorena"},
      {.id = rt::CauseId::OpenedReadOnly, .serbian = "otvorena je samo za čitanje"_w},
      {.id = rt::CauseId::SyncFailed, .serbian = "upis na disk nije potvrđen: {cause}"_w},
      {.id = rt::CauseId::ZapNeedsExclusiveOpen, .serbian = "ZAP traži tabelu otvorenu isključivo"_w},
      {.id = rt::CauseId::PackNeedsExclusiveOpen, .serbian = "PACK traži tabelu otvorenu isključivo"_w},
      {.id = rt::CauseId::CannotCreateFileInFolder, .serbian = "u folderu se ne može napraviti datoteka: {cause}"_w},
      {.id = rt::CauseId::WriteFailed, .serbian = "upis nije uspeo: {cause}"},
      {.id = rt::CauseId::CannotRenameIntoPlace, .serbian = "nova datoteka se ne može postaviti na mesto stare: {cause}"_w},
      {.id = rt::CauseId::LinkedTableNotPacked, .serbian = "veza (link) na datoteku {target}, koja se pakuje u samoj datoteci: tabela nije spakovana, ništa nije promenjeno: {cause}"_w},
      {.id = rt::CauseId::NamedTableNotPacked, .serbian = "datoteka sa {names} imena (tvrde veze), koja se pakuje u samoj datoteci: tabela nije spakovana, ništa nije promenjeno: {cause}"_w},
      {.id = rt::CauseId::NoCopyBeforePack, .serbian = "kopija tabele se ne može sačuvati: {cause}"_w},
      {.id = rt::CauseId::LinkedTableNotChanged, .serbian = "veza (link) na datoteku {target}, koja se menja u samoj datoteci: ništa nije promenjeno: {cause}"_w},
      {.id = rt::CauseId::NamedTableNotChanged, .serbian = "datoteka sa {names} imena (tvrde veze), koja se menja u samoj datoteci: ništa nije promenjeno: {cause}"_w},
      {.id = rt::CauseId::LinkedTableNotReplaced, .serbian = "veza (link) na datoteku {target}: ne zamenjuje se novom datotekom, koja bi je odvojila od te datoteke: ništa nije promenjeno"_w},
      {.id = rt::CauseId::NamedTableNotReplaced, .serbian = "datoteka sa {names} imena (tvrde veze): ne zamenjuje se novom datotekom, koja bi zauzela mesto samo jednog imena: ništa nije promenjeno"_w},
      {.id = rt::CauseId::ChangeRecordNotWritten, .serbian = "zapis o promeni ne može se upisati iza kraja tabele: {cause}"_w},
      {.id = rt::CauseId::ChangeNotFinished, .serbian = "promena u samoj datoteci je prekinuta (završiće je sledeće otvaranje tabele): {cause}"_w},
      {.id = rt::CauseId::InterruptedChangeNotFinished, .serbian = "promena u samoj datoteci bila je prekinuta i ovde se ne može završiti: {cause}"_w},
      {.id = rt::CauseId::InterruptedChangeTableChanged, .serbian = "promena u samoj datoteci bila je prekinuta, a tabela je posle toga menjana: ništa nije promenjeno"_w},
      // ---- A table's update journal (update_journal.cpp) ----
      {.id = rt::CauseId::JournalNotARegularFile,
       .serbian = "dnevnik izmena je veza ili nije obična datoteka; kroz vezu se nikad ne upisuje"_w},
      {.id = rt::CauseId::CannotKeepJournal, .serbian = "dnevnik izmena se ne može voditi: {cause}"_w},
      // ---- Fields and their values (dbf/field.cpp) ----
      {.id = rt::CauseId::FieldNameLength, .serbian = "ime polja \"{name}\" mora imati od 1 do 10 znakova"},
      {.id = rt::CauseId::FieldNameStartsDigit, .serbian = "ime polja {name} počinje cifrom"_w},
      {.id = rt::CauseId::FieldNameCharacter, .serbian = "ime polja \"{name}\" ima znak koji nije A-Z, 0-9, _"},
      {.id = rt::CauseId::CFieldWidth, .serbian = "polje {field}: polje tipa C je široko od 1 do 254"_w},
      {.id = rt::CauseId::NFieldWidth, .serbian = "polje {field}: polje tipa N je široko od 1 do 20"_w},
      {.id = rt::CauseId::DecimalsDoNotFit, .serbian = "polje {field}: decimale ne staju u širinu"_w},
      {.id = rt::CauseId::DFieldWidth, .serbian = "polje {field}: polje tipa D je široko 8"_w},
      {.id = rt::CauseId::LFieldWidth, .serbian = "polje {field}: polje tipa L je široko 1"_w},
      {.id = rt::CauseId::FieldUnknownType, .serbian = "polje {field}: nepoznat tip"},
      {.id = rt::CauseId::FieldNegativeDecimals, .serbian = "polje {field}: negativan broj decimala"},
      {.id = rt::CauseId::NoFieldWanted, .serbian = "tabela mora imati bar jedno polje"},
      {.id = rt::CauseId::FieldAppearsTwice, .serbian = "polje {field} se javlja dva puta"},
      {.id = rt::CauseId::RecordTooLong, .serbian = "dužina zapisa {length} je veća od 65535"_w},
      {.id = rt::CauseId::FieldCannotTakeType, .serbian = "polje {field} ({type}) ne može primiti vrednost tipa {given}"_w},
      {.id = rt::CauseId::FieldCannotHoldTheNumber, .serbian = "polje {field} ({type} {width}.{decimals}) ne može da primi taj broj"_w},
      {.id = rt::CauseId::FieldCannotHoldAmount, .serbian = "polje {field} ({type} {width}.{decimals}) ne može da primi broj {amount}"_w},
      {.id = rt::CauseId::FieldOfOtherType, .serbian = "polje {field} je tipa {type}, a ne {wanted}"},
      {.id = rt::CauseId::DateBeyond9999, .serbian = "polje {field} (D) ne može da primi datum posle 9999. godine"_w},
      // ---- Work areas (work_area*.cpp, work_areas.cpp, transfer.cpp) ----
      {.id = rt::CauseId::NoFreeWorkArea, .serbian = "nema slobodnog radnog područja"_w},
      {.id = rt::CauseId::AliasInUse, .serbian = "alias {alias} je već zauzet"_w},
      {.id = rt::CauseId::NoTableInUse, .serbian = "nijedna tabela nije otvorena"},
      {.id = rt::CauseId::NoFieldNumber, .serbian = "nema polja broj {number}"},
      {.id = rt::CauseId::NoFieldInTable, .serbian = "tabela nema polje {field}"},
      {.id = rt::CauseId::NoFieldEither, .serbian = "nema polja {first} ili {second}"},
      {.id = rt::CauseId::NoField, .serbian = "nema polja {field}"},
      {.id = rt::CauseId::AtEndOfFile, .serbian = "nema tekućeg zapisa (kraj tabele)"_w},
      {.id = rt::CauseId::NoOrder, .serbian = "nema indeksa broj {number}"},
      {.id = rt::CauseId::SeekNeedsControllingOrder, .serbian = "SEEK traži aktivni indeks"_w},
      {.id = rt::CauseId::FieldValueNotANumber, .serbian = "zapis {recno}, polje {field}: \"{value}\" nije broj"},
      {.id = rt::CauseId::FieldValueHoldsNoNumber, .serbian = "zapis {recno}, polje {field}: \"{value}\" ne sadrži broj"_w},
      {.id = rt::CauseId::RecordOfTable, .serbian = "zapis {recno} iz {table}: {cause}"},
      {.id = rt::CauseId::NotNumericFieldOf, .serbian = "{field} nije brojčano polje tabele {table}"_w},
      {.id = rt::CauseId::EntryPastTableEnd, .serbian = "stavka indeksa upućuje na zapis {recno}, iza kraja tabele {table} ({count} zapisa); "
                  "indeks treba napraviti ponovo"_w},
      {.id = rt::CauseId::EntryWithoutItsKey, .serbian = "stavka zapisa {recno} ne sadrži njegov ključ; indeks treba napraviti ponovo"_w},
      {.id = rt::CauseId::EntryLeadsToRecordOfOtherKey,
       .serbian = "stavka sa ključem \"{key}\" upućuje na zapis {recno}, koji ima drugi ključ; indeks ne odgovara "
                  "tabeli (tabela je menjana bez njega) i treba ga napraviti ponovo"_w},
      {.id = rt::CauseId::EntryPastRecordCount, .serbian = "stavka indeksa upućuje na zapis {recno}, a tabela ih ima {count}"_w},
      {.id = rt::CauseId::EntriesOutOfOrder, .serbian = "stavke indeksa nisu po redu"},
      // ---- Locks (files/file_lock.cpp) ----
      {.id = rt::CauseId::CannotLock, .serbian = "zaključavanje nije uspelo (greška {number})"_w},
      {.id = rt::CauseId::LockedByAnotherUser, .serbian = "u upotrebi je kod drugog korisnika ili programa"},
      // ---- An index's file (ntx/) ----
      {.id = rt::CauseId::NoSuchFile, .serbian = "datoteka ne postoji"},
      {.id = rt::CauseId::IndexNotWritable, .serbian = "u indeks se ne može upisivati ({cause}); tabela otvorena za upis traži indekse "
                  "u koje se može upisivati"_w},
      {.id = rt::CauseId::IndexReadOnly, .serbian = "datoteka je samo za čitanje; tabela otvorena za upis traži indekse u koje se može upisivati"_w},
      {.id = rt::CauseId::TooShortForNtx, .serbian = "prekratka je za NTX indeks"},
      {.id = rt::CauseId::ConditionalIndex, .serbian = "uslovni ili delimični indeks (potpis {signature}) nije podržan"_w},
      {.id = rt::CauseId::NotNtxNotRegularFile, .serbian = "nije NTX indeks (nije obična datoteka)"_w},
      {.id = rt::CauseId::NotNtxSignature, .serbian = "nije NTX indeks (potpis {signature})"},
      {.id = rt::CauseId::KeyLengthOutOfRange, .serbian = "dužina ključa {length} nije između 1 i {most}"_w},
      {.id = rt::CauseId::ItemSizeDoesNotFit, .serbian = "veličina stavke {size} ne odgovara dužini ključa {length}"_w},
      {.id = rt::CauseId::ItemsPerPageDoNotFit, .serbian = "{items} stavki po stranici (polovina {half}) ne staje na stranicu sa dužinom ključa {length}"_w},
      {.id = rt::CauseId::BeingChangedByAnotherProgram, .serbian = "upravo ga menja drugi program"},
      {.id = rt::CauseId::RootOutsideFile, .serbian = "koren stabla (pozicija {offset}) je van datoteke"},
      {.id = rt::CauseId::FirstFreePageHoldsEntries, .serbian = "prva slobodna stranica (na poziciji {offset}) sadrži stavke"_w},
      {.id = rt::CauseId::UpdateInterrupted, .serbian = "izmena indeksa je bila prekinuta (program koji ju je radio je prestao s radom ili je nije "
                  "mogao završiti); indeks treba napraviti ponovo"_w},
      {.id = rt::CauseId::IndexDoesNotFitTable,
       .serbian = "indeks ne odgovara tabeli (zapis nađen preko njega nema njegov ključ); indeks treba napraviti "
                  "ponovo"_w},
      {.id = rt::CauseId::CannotMarkNotFitting, .serbian = "indeks se ne može označiti kao neodgovarajući: {cause}"_w},
      {.id = rt::CauseId::BuiltForAnotherTable, .serbian = "nije napravljen za tabelu kakva je sada (tabela je od tada zapisana iznova, ili je to "
                  "indeks druge tabele); indeks treba napraviti ponovo"_w},
      {.id = rt::CauseId::TakesNoChanges, .serbian = "{cause}; indeks ne prima izmene dok se ne napravi ponovo"_w},
      {.id = rt::CauseId::KeyExpressionTooLong, .serbian = "izraz ključa je duži od {most} bajtova"_w},
      {.id = rt::CauseId::CannotWriteIndex, .serbian = "indeks se ne može upisati: {cause}"_w},
      {.id = rt::CauseId::PageOffsetOutsideFile, .serbian = "stranica na poziciji {offset} je van datoteke"},
      {.id = rt::CauseId::CannotReadPage, .serbian = "stranica na poziciji {offset} se ne može pročitati"_w},
      {.id = rt::CauseId::CannotWritePage, .serbian = "stranica na poziciji {offset} se ne može upisati: {cause}"_w},
      {.id = rt::CauseId::PageHoldsTooManyItems, .serbian = "stranica na poziciji {offset} ima {items} stavki, a staje najviše {most}"_w},
      {.id = rt::CauseId::PageItemOutside, .serbian = "stranica na poziciji {offset} ima stavku van stranice"},
      {.id = rt::CauseId::PageChildInLeaf, .serbian = "stranica na poziciji {offset} je list, a ima podstranicu {number}"},
      {.id = rt::CauseId::PageChildMissing, .serbian = "stranici na poziciji {offset} nedostaje podstranica {number}"},
      {.id = rt::CauseId::PageLoop, .serbian = "do stranice na poziciji {offset} stiže se ponovo ispod nje same (petlja u stablu)"_w},
      {.id = rt::CauseId::PageReachedTwice, .serbian = "do stranice na poziciji {offset} stiže se sa dva mesta u stablu"_w},
      {.id = rt::CauseId::PageWithoutEntries, .serbian = "stranica na poziciji {offset} ispod korena nema nijednu stavku"},
      {.id = rt::CauseId::PageEntriesOutOfOrder, .serbian = "stranica na poziciji {offset} ima stavke van reda"},
      {.id = rt::CauseId::EntryOutsideItsPlace,
       .serbian = "stranica na poziciji {offset} ima stavku van ključeva koje njeno mesto u stablu dopušta"_w},
      {.id = rt::CauseId::PagesCannotMerge, .serbian = "stranice na pozicijama {first} i {second} ne mogu se spojiti: {items} stavki, a na stranicu "
                  "staje najviše {most}"_w},
      {.id = rt::CauseId::EmptyOrLoopingSubtree, .serbian = "podstablo je prazno ili kružno"_w},
      {.id = rt::CauseId::TreeTooDeep, .serbian = "stablo indeksa je preduboko"},
      {.id = rt::CauseId::WalkOutOfOrder, .serbian = "prolaz kroz indeks naišao je posle izmene drugog programa na stavku van reda (do jedne "
                  "stranice stiže se sa dva mesta)"_w},
      {.id = rt::CauseId::WalkTooManyEntries, .serbian = "prolaz kroz indeks naišao je na više od {most} stavki, koliko stranice datoteke mogu da prime "
                  "(do jedne stranice stiže se sa dva mesta)"_w},
      {.id = rt::CauseId::NoEntryForRecord, .serbian = "nema stavke \"{key}\" za zapis {recno}"},
      {.id = rt::CauseId::IndexNotOpen, .serbian = "indeks nije otvoren"},
      // ---- Key expressions (ntx/key_expr.cpp, ntx/ntx_file.cpp) ----
      {.id = rt::CauseId::KeyLengthDiffers, .serbian = "izraz ključa \"{expression}\" daje ključeve od {length} bajtova, a indeks ih ima od {held}"_w},
      {.id = rt::CauseId::KeyExpressionCause, .serbian = "izraz ključa \"{expression}\": {cause}"_w},
      {.id = rt::CauseId::KeyUnexpected, .serbian = "neočekivano \"{text}\""_w},
      {.id = rt::CauseId::KeyEmpty, .serbian = "prazan"},
      {.id = rt::CauseId::KeyJoinNotText, .serbian = "{term} ne može se spojiti sa \"+\" (nije tekst)"_w},
      {.id = rt::CauseId::KeyLengthZero, .serbian = "dužina ključa je 0"_w},
      {.id = rt::CauseId::KeyTooLong, .serbian = "dužina ključa {length} je veća od {most}"_w},
      {.id = rt::CauseId::KeyMissingParenAfterDtos, .serbian = "nedostaje \")\" posle DTOS("},
      {.id = rt::CauseId::KeyMissingParen, .serbian = "nedostaje \")\""},
      {.id = rt::CauseId::KeyParenthesisedSum, .serbian = "zbir u zagradi nije podržan"_w},
      {.id = rt::CauseId::KeyTermMissing, .serbian = "na kraju izraza nedostaje član"_w},
      {.id = rt::CauseId::KeyAliasNotSupported, .serbian = "alias {alias}-> nije podržan"_w},
      {.id = rt::CauseId::KeyFieldAfterAlias, .serbian = "posle {alias}-> mora stajati ime polja"},
      {.id = rt::CauseId::FieldCannotBeKey, .serbian = "polje {field} tipa {type} ne može biti ključ"_w},
      {.id = rt::CauseId::RecnoArguments, .serbian = "RECNO() ne prima argumente"},
      {.id = rt::CauseId::DtosNeedsDate, .serbian = "DTOS() traži datum, a ne {term}"_w},
      {.id = rt::CauseId::KeyFunctionNotSupported, .serbian = "funkcija {name}() nije podržana"_w},
      {.id = rt::CauseId::TermDtos, .serbian = "DTOS({term})"},
      {.id = rt::CauseId::TermField, .serbian = "polje {field}"},
      // ---- The register's index builds and period deletion (register/tables) ----
      {.id = rt::CauseId::NoTableNameSet, .serbian = "ime tabele nije zadato"},
      {.id = rt::CauseId::IndexWithoutName, .serbian = "indeks bez imena"},
      // ---- The store's tables (platform/package) ----
      {.id = rt::CauseId::StoreTablesBeingMade, .serbian = "druga kasa upravo pravi tabele prodajnog objekta"},
      {.id = rt::CauseId::FileIsMissing, .serbian = "datoteka ne postoji"},
      // ---- Report templates (platform/reports/report_template.cpp) ----
      {.id = rt::CauseId::NotReportTemplate, .serbian = "nije šablon izveštaja (nema reda \"kasa-report 1\")"_w},
      {.id = rt::CauseId::ReportTemplateEmpty, .serbian = "nije šablon izveštaja (prazan je)"_w},
      {.id = rt::CauseId::CannotBeRead, .serbian = "ne može se pročitati"_w},
  };
  // serbian_form keeps pointers to the `serbian` strings of these rows. The vector is never
  // changed after it is built, so those pointers stay valid.
  return list;
}

// Finds the Serbian row for an id in constant time. It returns nullptr both for an id that has no
// row and for a value past the end of the table, so callers must check the result before using it.
const std::string* serbian_form(rt::CauseId id) {
  // Built on the first call and kept after that. C++ initializes a function-local static only once
  // and makes concurrent first callers wait until it is ready.
  static const std::vector<const std::string*> by_id = [] {
    // One slot per form counted by rt::cause_forms(). Every slot starts empty, so an id left out
    // of the Serbian list stays nullptr.
    std::vector<const std::string*> out(rt::cause_forms().size(), nullptr);
    // `at` throws std::out_of_range on the first call if a row's id is at or beyond that count. If
    // two rows carry the same id, the later row silently replaces the earlier one in this index.
    for (const CauseText& row : engine_causes()) out.at(static_cast<size_t>(row.id)) = &row.serbian;
    return out;
  }();
  // The id's numeric value is the slot number. A value beyond the table, such as one cast from a
  // stray integer, is caught here and gives nullptr instead of reading past the vector's end.
  const size_t at = static_cast<size_t>(id);
  return at < by_id.size() ? by_id[at] : nullptr;
}

}  // namespace ui
