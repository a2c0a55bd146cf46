/*
 * Turns up to six device status bytes into two text lists (faults and information) through a fixed
 * table of bit tests, and shows them in boxes. decode_status walks the table in order, so the
 * table's order is the order of the entries in each list. FP550_STATUS sends command 0x4A and,
 * when status bytes come back, calls FP550_STATUS_PROCITAJ twice: first for the fault box, then
 * for the full box. The only shared state is the table, which is built once.
 */
#include "driver/service/status_decoding.h"

#include <vector>

#include "driver/link/device_command.h"
#include "platform/base/boxes.h"
#include "runtime/cp1250.h"

namespace driver::service {

namespace {

// None means that outcome adds no entry. The two RAM bits in byte 1 use it for their clear state.
enum class List { None, Fault, Info };

// With when_set false, a clear bit makes the test hold. For example, a clear 0x20 in byte 5 adds
// "Nisu programirani…" to the faults.
struct StatusTest {
  int byte;
  unsigned char bit;
  bool when_set;  // the test holds when the bit is set (else when clear)
  std::string holds;
  List holds_list;
  std::string otherwise;
  List otherwise_list;
};

const std::vector<StatusTest>& status_tests() {
  static const std::vector<StatusTest> tests = {
      {0, 0x20, true, "Štampač ima greške"_w, List::Fault, "Štampač nema greške"_w, List::Info},
      {0, 0x10, true, "Štampač ima neispravan mehanizam"_w, List::Fault, "Štampač ima ispravan mehanizam"_w,
       List::Info},
      {0, 0x08, true, "Štampač nije povezan sa displejom"_w, List::Fault, "Štampač je povezan sa displejom"_w,
       List::Info},
      {0, 0x04, true, "Štampaču nisu zadati vreme i datum"_w, List::Fault, "Štampaču su zadati vreme i datum"_w,
       List::Info},
      {1, 0x20, true, "Poklopac štampača je otvoren"_w, List::Fault, "Poklopac štampača je zatvoren"_w, List::Info},
      {1, 0x10, true, "Operativna memorija (RAM) je promenjena", List::Fault, "", List::None},
      {1, 0x04, true, "Operativna memorija (RAM) je nulirana", List::Fault, "", List::None},
      {2, 0x20, true, "Otvoren je nefiskalni isečak"_w, List::Fault, "Zatvoren je nefiskalni isečak"_w, List::Info},
      {2, 0x10, true, "Na kontrolnoj traci papir je pri kraju", List::Fault, "Na kontrolnoj traci papir nije pri kraju",
       List::Info},
      {2, 0x08, true, "Otvoren je fiskalni isečak"_w, List::Fault, "Zatvoren je fiskalni isečak"_w, List::Info},
      {2, 0x04, true, "Na kontrolnoj traci nema papira", List::Fault, "Na kontrolnoj traci ima papira", List::Info},
      {2, 0x02, true, "Preostalo je jako malo papira", List::Fault, "Preostalo je dovoljno papira za rad", List::Info},
      {2, 0x01, true, "Nema više papira - štampanje nije moguće"_w, List::Fault,
       "Ima dovoljno papira - štampanje je moguće"_w, List::Info},
      {3, 0x08, false, "Brzina prenosa na serijski port nije zadata", List::Info,
       "Brzina prenosa na serijski port je zadata", List::Info},
      {3, 0x04, false, "Nije postavljen režim rada Transparentni displej"_w, List::Info,
       "Postavljen je režim rada Transparentni displej"_w, List::Info},
      {3, 0x01, true, "Uključeno Automatsko sečenje fiskalnog isečka"_w, List::Info,
       "Isključeno Automatsko sečenje fiskalnog isečka"_w, List::Info},
      {4, 0x10, true, "Fiskalna Memorija je popunjena", List::Fault, "Fiskalna Memorija nije popunjena", List::Info},
      {4, 0x08, true, "Ima mesta za manje od 50 upisa u Fiskalnu Memoriju", List::Fault,
       "Ima mesta za više od 50 upisa u Fiskalnu Memoriju"_w, List::Info},
      {4, 0x04, true, "Ne postoji Modul Fiskalne Memorije", List::Fault, "Postoji Modul Fiskalne Memorije", List::Info},
      {4, 0x01, true, "Greška pri upisu podataka u Fiskalnu Memoriju"_w, List::Fault,
       "Ispravan je upis podataka u Fiskalnu Memoriju", List::Info},
      {5, 0x20, false, "Nisu programirani serijski i broj fiskalne memorije", List::Fault,
       "Programirani su serijski i broj fiskalne memorije", List::Info},
      {5, 0x10, false, "Nisu zadate poreske stope", List::Fault, "Poreske stope su zadate", List::Info},
      {5, 0x08, false, "Štampač nije u fiskalnom modu"_w, List::Fault, "Štampač je u fiskalnom modu"_w, List::Info},
      {5, 0x04, true, "Poslednji dnevni izveštaj nije uspešno urađen"_w, List::Fault,
       "Poslednji dnevni izveštaj je uspešno urađen"_w, List::Info},
      {5, 0x02, false, "Fiskalna memorija nije formatirana", List::Fault, "Fiskalna memorija je formatirana",
       List::Info},
      {5, 0x01, true, "Fiskalna memorija je READONLY", List::Fault, "Fiskalna memorija je READWRITE", List::Info},
  };
  return tests;
}

// The ";" after every entry lets the lists be joined directly and split into box lines.
void add(StatusLists& lists, List list, const std::string& text) {
  if (list == List::Fault) lists.faults += text + ";";
  if (list == List::Info) lists.information += text + ";";
}

}  // namespace

StatusLists decode_status(std::string_view status) {
  // Missing bytes stay zero, so "" decodes like six zero bytes: four byte-5 faults and 20
  // information entries. Characters past the sixth are never read.
  unsigned char bytes[6] = {};
  for (size_t i = 0; i < 6 && i < status.size(); ++i) bytes[i] = static_cast<unsigned char>(status[i]);
  StatusLists lists;
  for (const StatusTest& t : status_tests()) {
    // Bits 0x40 and 0x80 have no test, so they change nothing.
    bool set = (bytes[t.byte] & t.bit) != 0;
    if (set == t.when_set)
      add(lists, t.holds_list, t.holds);
    else
      add(lists, t.otherwise_list, t.otherwise);
  }
  return lists;
}

rt::Value FP550_STATUS_PROCITAJ(const rt::Args& args) {
  // A missing or non-text first argument decodes as all zeros.
  StatusLists lists = decode_status(args[0].text_or(""));
  // Only a logical .T. selects the full box; a number such as 1 does not.
  bool all = args[1].is_logical() && args[1].as_logical();
  if (all) {
    // Faults already end in ";", so the extra ";" gives an empty line between the two lists.
    if (!lists.faults.empty() || !lists.information.empty())
      base::C__PROCITAJ(lists.faults + ";" + lists.information, "TRENUTNI STATUS FISKALNOG PRINTERA");
  } else if (!lists.faults.empty()) {
    base::C__PROCITAJ(lists.faults, "LOŠ STATUS FISKALNOG PRINTERA"_w);
  }
  return rt::Value(true);
}

rt::Value FP550_STATUS(const rt::Args& args) {
  // Mode 0, or a missing or non-number argument, asks for the status at once ("X"); any other
  // number asks for it after printing ("W").
  bool at_once = args[0].number_or(0) == 0;
  std::string data = at_once ? "X" : "W";
  std::string title = at_once ? "STATUS FP DOBIJEN ODMAH" : "STATUS FP DOBIJEN POSLE ŠTAMPE"_w;
  // 0x4A is 74, which gives the codes "74-X" and "74-W".
  std::string label = "74-" + data;
  link::Reply reply = link::send_command({.byte = 0x4A, .title = title, .code = label, .keep_result = false}, data,
                                         link::PortUse::OpenAndClose);
  if (!reply.sent) return rt::Value(false);
  const std::string& status = reply.status;
  // An empty status means the device sent no status bytes, so the error box is shown and nothing
  // is decoded.
  if (status.empty()) {
    base::C__GRESKA("FISKALNI PRINTER NIJE POSLAO STATUS;PROVERITE VEZU I NAPAJANJE PRINTERA", title);
    return rt::Value(false);
  }
  // The fault box comes first and only when there is a fault; the full box follows.
  FP550_STATUS_PROCITAJ(rt::Args{status, false});
  FP550_STATUS_PROCITAJ(rt::Args{status, true});
  return rt::Value(true);
}

}  // namespace driver::service
