#include "platform/ui/engine_causes.h"

#include "runtime/cp1250.h"

namespace ui {

const std::vector<CauseText>& engine_causes() {
  static const std::vector<CauseText> list = {
      // ---- A table's header (dbf/header.cpp) ----
      {.english = "not a DBF table (shorter than a table header)",
       .serbian = "nije DBF tabela (kraća je od zaglavlja tabele)"_w},
      {.english = "not a DBF table (version byte {version})", .serbian = "nije DBF tabela (bajt verzije {version})"},
      {.english = "not a DBF table (not a regular file)", .serbian = "nije DBF tabela (nije obična datoteka)"_w},
      {.english = "not a DBF table", .serbian = "nije DBF tabela"},
      {.english = "header length {length} is too short", .serbian = "dužina zaglavlja {length} je premala"_w},
      {.english = "header length {length} disagrees with the fields ({end})",
       .serbian = "dužina zaglavlja {length} ne slaže se sa poljima ({end})"_w},
      {.english = "truncated inside the header", .serbian = "datoteka se završava unutar zaglavlja"_w},
      {.english = "field descriptors have no end mark inside the header",
       .serbian = "opisi polja nemaju završnu oznaku unutar zaglavlja"_w},
      {.english = "field {number} has no name", .serbian = "polje {number} nema ime"},
      {.english = "field {field} has unsupported type '{type}'", .serbian = "polje {field} ima nepodržan tip '{type}'"_w},
      {.english = "field {field} has width 0", .serbian = "polje {field} ima širinu 0"_w},
      {.english = "no fields", .serbian = "tabela nema nijedno polje"},
      {.english = "header record length {length} disagrees with the fields ({sum})",
       .serbian = "dužina zapisa u zaglavlju ({length}) ne slaže se sa poljima ({sum})"_w},
      {.english = "truncated: the header counts {count} records, the file holds {held}",
       .serbian = "datoteka je skraćena: zaglavlje broji {count} zapisa, a datoteka sadrži {held}"_w},

      // ---- A table's file (dbf/table.cpp, dbf/table_writer.cpp) ----
      {.english = "no such table", .serbian = "tabela ne postoji"},
      {.english = "cannot open to replace it: {cause}", .serbian = "ne može se otvoriti radi zamene: {cause}"_w},
      {.english = "cannot open: {cause}", .serbian = "ne može se otvoriti: {cause}"_w},
      {.english = "no write access, cannot open exclusively",
       .serbian = "nema dozvole za upis, pa se ne može otvoriti isključivo"_w},
      {.english = "in use, cannot open exclusively",
       .serbian = "u upotrebi je kod drugog korisnika ili programa, pa se ne može otvoriti isključivo"_w},
      {.english = "opened exclusively elsewhere",
       .serbian = "drugi korisnik ili program ju je otvorio isključivo za sebe"_w},
      {.english = "in use, not replaced", .serbian = "u upotrebi je kod drugog korisnika ili programa, nije zamenjena"_w},
      {.english = "the file keeps being replaced", .serbian = "drugi program neprestano zamenjuje datoteku"_w},
      {.english = "cannot read the header: {cause}", .serbian = "zaglavlje se ne može pročitati: {cause}"_w},
      {.english = "cannot read the header", .serbian = "zaglavlje se ne može pročitati"_w},
      {.english = "cannot write the header: {cause}", .serbian = "zaglavlje se ne može upisati: {cause}"_w},
      {.english = "cannot write the header", .serbian = "zaglavlje se ne može upisati"_w},
      {.english = "cannot read the table's end: {cause}", .serbian = "kraj tabele se ne može pročitati: {cause}"_w},
      {.english = "cannot mark the table's end: {cause}", .serbian = "kraj tabele se ne može označiti: {cause}"_w},
      {.english = "cannot write the end mark: {cause}",
       .serbian = "oznaka kraja tabele se ne može upisati: {cause}"_w},
      {.english = "cannot append: {cause}", .serbian = "zapis se ne može dodati: {cause}"_w},
      {.english = "cannot read record {recno}: {cause}", .serbian = "zapis {recno} se ne može pročitati: {cause}"_w},
      {.english = "cannot write record {recno}: {cause}", .serbian = "zapis {recno} se ne može upisati: {cause}"_w},
      {.english = "no record {recno}", .serbian = "nema zapisa {recno}"},
      {.english = "record {recno} is being changed by another user",
       .serbian = "zapis {recno} upravo menja drugi korisnik"},
      {.english = "no table open", .serbian = "nijedna tabela nije otvorena"},
      {.english = "opened read-only", .serbian = "otvorena je samo za čitanje"_w},
      {.english = "sync failed: {cause}", .serbian = "upis na disk nije potvrđen: {cause}"_w},
      {.english = "ZAP needs an exclusive open", .serbian = "ZAP traži tabelu otvorenu isključivo"_w},
      {.english = "PACK needs an exclusive open", .serbian = "PACK traži tabelu otvorenu isključivo"_w},
      {.english = "cannot create a file in the folder: {cause}",
       .serbian = "u folderu se ne može napraviti datoteka: {cause}"_w},
      {.english = "write failed: {cause}", .serbian = "upis nije uspeo: {cause}"},
      {.english = "cannot rename into place: {cause}",
       .serbian = "nova datoteka se ne može postaviti na mesto stare: {cause}"_w},

      // ---- Fields and their values (dbf/field.cpp) ----
      {.english = "field name \"{name}\" must have 1 to 10 characters",
       .serbian = "ime polja \"{name}\" mora imati od 1 do 10 znakova"},
      {.english = "field name {name} starts with a digit", .serbian = "ime polja {name} počinje cifrom"_w},
      {.english = "field name \"{name}\" has a character other than A-Z, 0-9, _",
       .serbian = "ime polja \"{name}\" ima znak koji nije A-Z, 0-9, _"},
      {.english = "field {field}: a C field is 1 to 254 wide", .serbian = "polje {field}: polje tipa C je široko od 1 do 254"_w},
      {.english = "field {field}: an N field is 1 to 20 wide", .serbian = "polje {field}: polje tipa N je široko od 1 do 20"_w},
      {.english = "field {field}: decimals do not fit the width", .serbian = "polje {field}: decimale ne staju u širinu"_w},
      {.english = "field {field}: a D field is 8 wide", .serbian = "polje {field}: polje tipa D je široko 8"_w},
      {.english = "field {field}: an L field is 1 wide", .serbian = "polje {field}: polje tipa L je široko 1"_w},
      {.english = "field {field}: unknown type", .serbian = "polje {field}: nepoznat tip"},
      {.english = "field {field}: negative decimals", .serbian = "polje {field}: negativan broj decimala"},
      {.english = "a table needs at least one field", .serbian = "tabela mora imati bar jedno polje"},
      {.english = "field {field} appears twice", .serbian = "polje {field} se javlja dva puta"},
      {.english = "record length {length} > 65535", .serbian = "dužina zapisa {length} je veća od 65535"_w},
      {.english = "field {field} ({type}) cannot take a value of type {given}",
       .serbian = "polje {field} ({type}) ne može primiti vrednost tipa {given}"_w},
      {.english = "field {field} (N {width}.{decimals}) cannot hold the number",
       .serbian = "polje {field} (N {width}.{decimals}) ne može da primi taj broj"_w},
      {.english = "field {field} (N {width}.{decimals}) cannot hold {number}",
       .serbian = "polje {field} (N {width}.{decimals}) ne može da primi broj {number}"_w},
      {.english = "field {field} (D) cannot hold a date beyond the year 9999",
       .serbian = "polje {field} (D) ne može da primi datum posle 9999. godine"_w},

      // ---- Work areas (work_area*.cpp, work_areas.cpp, transfer.cpp) ----
      {.english = "no free work area", .serbian = "nema slobodnog radnog područja"_w},
      {.english = "alias {alias} is already in use", .serbian = "alias {alias} je već zauzet"_w},
      {.english = "no table in use", .serbian = "nijedna tabela nije otvorena"},
      {.english = "no field number {number}", .serbian = "nema polja broj {number}"},
      {.english = "no field {field} in the table", .serbian = "tabela nema polje {field}"},
      {.english = "no field {first} or {second}", .serbian = "nema polja {first} ili {second}"},
      {.english = "no field {field}", .serbian = "nema polja {field}"},
      {.english = "no current record (end of file)", .serbian = "nema tekućeg zapisa (kraj tabele)"_w},
      {.english = "no order {number}", .serbian = "nema indeksa broj {number}"},
      {.english = "SEEK needs a controlling order", .serbian = "SEEK traži aktivni indeks"_w},
      {.english = "record {recno}, field {field}: \"{value}\" is not a number",
       .serbian = "zapis {recno}, polje {field}: \"{value}\" nije broj"},
      {.english = "record {recno} of {table}: {cause}", .serbian = "zapis {recno} iz {table}: {cause}"},
      {.english = "{field} is not a numeric field of {table}", .serbian = "{field} nije brojčano polje tabele {table}"_w},
      {.english = "an entry names record {recno}, past the end of {table} ({count} records); "
                  "the index must be built again",
       .serbian = "stavka indeksa upućuje na zapis {recno}, iza kraja tabele {table} ({count} zapisa); "
                  "indeks treba napraviti ponovo"_w},
      {.english = "the entry of record {recno} does not hold its key; the index must be built again",
       .serbian = "stavka zapisa {recno} ne sadrži njegov ključ; indeks treba napraviti ponovo"_w},
      {.english = "an entry with the key \"{key}\" leads to record {recno}, which holds another key; the index does "
                  "not fit its table (it was changed without the index) and must be built again",
       .serbian = "stavka sa ključem \"{key}\" upućuje na zapis {recno}, koji ima drugi ključ; indeks ne odgovara "
                  "tabeli (tabela je menjana bez njega) i treba ga napraviti ponovo"_w},
      {.english = "an entry names record {recno} of {count}",
       .serbian = "stavka indeksa upućuje na zapis {recno}, a tabela ih ima {count}"_w},
      {.english = "entries out of order", .serbian = "stavke indeksa nisu po redu"},

      // ---- Locks (files/file_lock.cpp) ----
      {.english = "cannot lock: errno {number}", .serbian = "zaključavanje nije uspelo (greška {number})"_w},
      {.english = "locked by another user", .serbian = "u upotrebi je kod drugog korisnika ili programa"},

      // ---- An index's file (ntx/) ----
      {.english = "no such file", .serbian = "datoteka ne postoji"},
      {.english = "cannot be written ({cause}); a table opened for writing needs its indexes writable",
       .serbian = "u indeks se ne može upisivati ({cause}); tabela otvorena za upis traži indekse "
                  "u koje se može upisivati"_w},
      {.english = "the file is read-only; a table opened for writing needs its indexes writable",
       .serbian = "datoteka je samo za čitanje; tabela otvorena za upis traži indekse u koje se može upisivati"_w},
      {.english = "too short to be an NTX index", .serbian = "prekratka je za NTX indeks"},
      {.english = "a conditional or partial index (signature {signature}) is not supported",
       .serbian = "uslovni ili delimični indeks (potpis {signature}) nije podržan"_w},
      {.english = "not an NTX index (not a regular file)", .serbian = "nije NTX indeks (nije obična datoteka)"_w},
      {.english = "not an NTX index (signature {signature})", .serbian = "nije NTX indeks (potpis {signature})"},
      {.english = "key length {length} out of 1..{most}", .serbian = "dužina ključa {length} nije između 1 i {most}"_w},
      {.english = "item size {size} does not fit key length {length}",
       .serbian = "veličina stavke {size} ne odgovara dužini ključa {length}"_w},
      {.english = "{items} items per page (half {half}) do not fit a page with key length {length}",
       .serbian = "{items} stavki po stranici (polovina {half}) ne staje na stranicu sa dužinom ključa {length}"_w},
      {.english = "being changed by another program", .serbian = "upravo ga menja drugi program"},
      {.english = "root page offset {offset} outside the file",
       .serbian = "koren stabla (pozicija {offset}) je van datoteke"},
      {.english = "the first free page (at {offset}) holds entries",
       .serbian = "prva slobodna stranica (na poziciji {offset}) sadrži stavke"_w},
      {.english = "an update of the index was interrupted (the program making it ended or could not finish it); "
                  "the index must be built again",
       .serbian = "izmena indeksa je bila prekinuta (program koji ju je radio je prestao s radom ili je nije "
                  "mogao završiti); indeks treba napraviti ponovo"_w},
      {.english = "the index does not fit its table (a record found through it does not hold its key); "
                  "the index must be built again",
       .serbian = "indeks ne odgovara tabeli (zapis nađen preko njega nema njegov ključ); indeks treba napraviti "
                  "ponovo"_w},
      {.english = "the index cannot be marked as not fitting: {cause}",
       .serbian = "indeks se ne može označiti kao neodgovarajući: {cause}"_w},
      {.english = "not built for the table as it is now (rewritten since, or another table's index); "
                  "the index must be built again",
       .serbian = "nije napravljen za tabelu kakva je sada (tabela je od tada zapisana iznova, ili je to "
                  "indeks druge tabele); indeks treba napraviti ponovo"_w},
      {.english = "{cause}; the index takes no changes until it is built again",
       .serbian = "{cause}; indeks ne prima izmene dok se ne napravi ponovo"_w},
      {.english = "key expression longer than {most} bytes", .serbian = "izraz ključa je duži od {most} bajtova"_w},
      {.english = "cannot write the index: {cause}", .serbian = "indeks se ne može upisati: {cause}"_w},
      {.english = "page offset {offset} outside the file", .serbian = "stranica na poziciji {offset} je van datoteke"},
      {.english = "cannot read page at {offset}", .serbian = "stranica na poziciji {offset} se ne može pročitati"_w},
      {.english = "cannot write page at {offset}: {cause}",
       .serbian = "stranica na poziciji {offset} se ne može upisati: {cause}"_w},
      {.english = "page at {offset} holds {items} items, at most {most} fit",
       .serbian = "stranica na poziciji {offset} ima {items} stavki, a staje najviše {most}"_w},
      {.english = "page at {offset} has an item outside the page",
       .serbian = "stranica na poziciji {offset} ima stavku van stranice"},
      {.english = "page at {offset} has child {number} in a leaf",
       .serbian = "stranica na poziciji {offset} je list, a ima podstranicu {number}"},
      {.english = "page at {offset} has child {number} missing",
       .serbian = "stranici na poziciji {offset} nedostaje podstranica {number}"},
      {.english = "page at {offset} is reached again below itself (a loop in the tree)",
       .serbian = "do stranice na poziciji {offset} stiže se ponovo ispod nje same (petlja u stablu)"_w},
      {.english = "pages at {first} and {second} cannot be merged: {items} entries, at most {most} fit a page",
       .serbian = "stranice na pozicijama {first} i {second} ne mogu se spojiti: {items} stavki, a na stranicu "
                  "staje najviše {most}"_w},
      {.english = "empty or looping subtree", .serbian = "podstablo je prazno ili kružno"_w},
      {.english = "tree too deep", .serbian = "stablo indeksa je preduboko"},
      {.english = "a walk met an entry out of order after another program's change (a page is reached from two "
                  "places)",
       .serbian = "prolaz kroz indeks naišao je posle izmene drugog programa na stavku van reda (do jedne "
                  "stranice stiže se sa dva mesta)"_w},
      {.english = "a walk met more than the {most} entries the file's pages can hold (a page is reached from two "
                  "places)",
       .serbian = "prolaz kroz indeks naišao je na više od {most} stavki, koliko stranice datoteke mogu da prime "
                  "(do jedne stranice stiže se sa dva mesta)"_w},
      {.english = "no entry \"{key}\" for record {recno}", .serbian = "nema stavke \"{key}\" za zapis {recno}"},
      {.english = "index not open", .serbian = "indeks nije otvoren"},

      // ---- Key expressions (ntx/key_expr.cpp, ntx/ntx_file.cpp) ----
      {.english = "key expression \"{expression}\" gives keys of {length} bytes, the index holds {held}",
       .serbian = "izraz ključa \"{expression}\" daje ključeve od {length} bajtova, a indeks ih ima od {held}"_w},
      {.english = "key expression \"{expression}\": {cause}", .serbian = "izraz ključa \"{expression}\": {cause}"_w},
      {.english = "unexpected \"{text}\"", .serbian = "neočekivano \"{text}\""_w},
      {.english = "empty", .serbian = "prazan"},
      {.english = "{term} cannot be joined with \"+\" (not text)",
       .serbian = "{term} ne može se spojiti sa \"+\" (nije tekst)"_w},
      {.english = "key length 0", .serbian = "dužina ključa je 0"_w},
      {.english = "key length {length} > {most}", .serbian = "dužina ključa {length} je veća od {most}"_w},
      {.english = "missing \")\" after DTOS(", .serbian = "nedostaje \")\" posle DTOS("},
      {.english = "missing \")\"", .serbian = "nedostaje \")\""},
      {.english = "a parenthesised sum is not supported", .serbian = "zbir u zagradi nije podržan"_w},
      {.english = "a term is missing at the end", .serbian = "na kraju izraza nedostaje član"_w},
      {.english = "alias {alias}-> is not supported", .serbian = "alias {alias}-> nije podržan"_w},
      {.english = "a field name must follow {alias}->", .serbian = "posle {alias}-> mora stajati ime polja"},
      {.english = "field {field} of type {type} cannot be a key", .serbian = "polje {field} tipa {type} ne može biti ključ"_w},
      {.english = "RECNO() takes no arguments", .serbian = "RECNO() ne prima argumente"},
      {.english = "DTOS() needs a date, not {term}", .serbian = "DTOS() traži datum, a ne {term}"_w},
      {.english = "function {name}() is not supported", .serbian = "funkcija {name}() nije podržana"_w},
      {.english = "DTOS({term})", .serbian = "DTOS({term})"},
      {.english = "field {field}", .serbian = "polje {field}"},

      // ---- The register's index builds and period deletion (register/tables) ----
      {.english = "no table name set", .serbian = "ime tabele nije zadato"},
      {.english = "an index without a name", .serbian = "indeks bez imena"},

      // ---- The store's tables (platform/package) ----
      {.english = "another register is making the store's tables",
       .serbian = "druga kasa upravo pravi tabele prodajnog objekta"},
      {.english = "the file is missing", .serbian = "datoteka ne postoji"},
  };
  return list;
}

}  // namespace ui
