/*
 * Prints the top of a laser invoice from the current document record. It draws the pictures and
 * seller block (both left out for the memorandum layout), a document box on the left and a buyer
 * box on the right from row 10 (14 for the memorandum), three centred lines about the delivery or
 * contract, and the clauses' first part. Firm data comes from the package services as a list read
 * by FirmField position, and buyer data is looked up by the buyer kind. PRIMA, BR and zadnji_red
 * are set as public variables for what is printed after the header.
 */
#include "invoices/laser/invoice_header.h"

#include <algorithm>

#include "invoices/laser/box_text.h"
#include "invoices/laser/contract_clauses.h"
#include "platform/package/shared_variables.h"
#include "platform/tables/work_areas.h"
#include "runtime/folders.h"
#include "runtime/cp1250.h"
#include "runtime/named_vars.h"
#include "runtime/xbase_date.h"
#include "runtime/xbase_text.h"

namespace invoices::laser {

namespace vars = package::vars;

namespace {

constexpr double kCentre = 40;
// The corner radius given to both rounded boxes of the header.
constexpr double kBoxRadius = 90;

// The firm's data in the order the package gives it.
enum FirmField {
  kFirma,
  kFlice,
  kAdresa,
  kMesto,
  kTelefon,
  kTracun,
  kPib,
  kMbroj,
  kRbroj,
  kSifdel,
  kRacunBroj,
  kRacunDatum,
  kA0,
  kA1,
  kA2,
  kA3,
  // Sizes the firm text list: fields the package does not give stay empty, and extra ones are
  // dropped.
  kFirmFields
};

struct Caption {
  const char* srb;
  const char* eng;
};

// Seller block and box captions, Serbian and English.
struct HeaderCaptions {
  std::string zemlja, telefon, pib, mbr, del, racun, iban, number_kind, date_place, pibk;
};

// zemlja and iban are always empty, so the place line ends with a blank and the kRbroj line starts
// with one.
HeaderCaptions header_captions(bool english) {
  auto pick = [english](const Caption& c) { return std::string(english ? c.eng : c.srb); };
  return {.zemlja = "",
          .telefon = pick({"tel:", "Telephone/Fax:"}),
          .pib = pick({"PIB:", "VAT Identification Number:"}),
          .mbr = pick({"MBR:", "Registration Number:"}),
          .del = english ? "SIC Code:" : "Šifra delatnosti:"_w,
          .racun = english ? "BUSINESS BANK ACCOUNT:" : "TEKUĆI RAČUN:"_w,
          .iban = "",
          .number_kind = pick({"broj i tip dokumenta", "Number and type of the document"}),
          .date_place = pick({"datum i mesto izdavanja", "Invoice date and place"}),
          .pibk = pick({"PIB:", "VAT Id:"})};
}

// Turns one firm value into text: a text as it is, a date through dtoc, nil as an empty string,
// and anything else through to_text.
std::string text_of(const rt::Value& v) {
  if (v.is_text()) return v.as_text();
  if (v.is_date()) return rt::dtoc(v.as_date());
  if (v.is_nil()) return "";
  return rt::to_text(v);
}

std::vector<std::string> firm_texts(PackageServices& services) {
  rt::ValueList data = services.firm_data();
  std::vector<std::string> texts(kFirmFields);
  for (size_t i = 0; i < texts.size() && i < data.size(); ++i) texts[i] = text_of(data[i]);
  return texts;
}

std::string var_text(std::string_view name) { return rt::vars::get(name).text_or(""); }

// A blank or non-date field gives the default Date.
rt::Date field_date(const char* name) {
  const rt::Value v = tables::field_get(name);
  return v.is_date() ? v.as_date() : rt::Date{};
}

void centred(PrintJob& job, double row, const std::string& text) {
  job.printer.say(row, kCentre, text, {.align = printing::Align::Centre});
}

// Only a text variable counts; otherwise path is left as it was and the picture is not printed.
bool file_setting(const char* name, std::string& path) {
  const rt::Value v = rt::vars::get(name);
  if (!v.is_text()) return false;
  path = v.as_text();
  return true;
}

// With both switches on, the logo (rows 1 to 6) is drawn after the banner (rows 1 to 8), in the
// same place.
void print_pictures(PrintJob& job) {
  std::string path;
  if (job.switches.banner == 1 && file_setting("cNaziv_fajla_logo_slike_JPG", path))
    (void)job.printer.bitmap(1, 2, 8, 77, rt::resolve_path(path));  // unreadable: the place stays empty
  if (job.switches.logo == 1 && file_setting("cNaziv_fajla_logo_slike_BMP", path))
    (void)job.printer.bitmap(1, 2, 6, 77, rt::resolve_path(path));  // unreadable: the place stays empty
}

void print_seller(PrintJob& job, const std::vector<std::string>& firm, const HeaderCaptions& c, double row) {
  auto f = [&](FirmField i) { return rt::rtrim(firm[i]); };
  if (job.layout.header == HeaderVariant::Landscape) {
    const double ss = 1.3;
    job.font(fonts::k14);
    centred(job, row, f(kFirma)), row += ss;
    centred(job, row, f(kFlice)), row += ss;
    job.font(fonts::k10);
    centred(job, row, f(kAdresa)), row += 1;
    centred(job, row, f(kMesto) + " " + c.zemlja), row += 1;
    job.font(fonts::k8c);
    centred(job, row, c.telefon + " " + f(kTelefon)), row += 1;
    job.font(fonts::k11);
    centred(job, row, "*"), row += ss;
    // The star line and this pull-back move the row by 0.8 in all. From row 1 the tax line lands
    // at 7.4, the bank line at 8.15 and the kRbroj line at 8.9.
    row -= 0.5;
  } else {
    job.font(fonts::k14);
    centred(job, row, f(kFirma)), row += 1.3;
    centred(job, row, f(kFlice)), row += 1;
    job.font(fonts::k12);
    centred(job, row, f(kAdresa)), row += 1;
    centred(job, row, f(kMesto) + " " + c.zemlja), row += 1;
    job.font(fonts::k8c);
    // From row 1 this branch leaves the row at 6.3, so the tax, bank and kRbroj lines stand at
    // 6.3, 7.3 and 8.3.
    centred(job, row, c.telefon + " " + f(kTelefon)), row += 1;
  }
  // The landscape block is taller: its tax and bank lines stand closer, so
  // that the second account line ends above the boxes of row 10.
  const double step = job.layout.header == HeaderVariant::Landscape ? 0.75 : 1;
  job.font(fonts::k8c);
  centred(job, row, c.pib + " " + f(kPib) + " " + c.mbr + " " + f(kMbroj) + " " + c.del + " " + f(kSifdel));
  row += step;
  // The extra seller text never moves the row here, so the bank lines follow.
  job.font(fonts::k10);
  centred(job, row, c.racun + " " + f(kTracun)), row += step;
  // The kRbroj line prints only when that field is not blank after trimming.
  if (!rt::alltrim(firm[kRbroj]).empty()) centred(job, row, c.iban + " " + f(kRbroj));
}

// The document's own number and date (the list's current record), with its
// kind and the place of issue. The captions stand clear of the rules under
// them.
void print_document_box(PrintJob& job, const std::vector<std::string>& firm, bool english, double r) {
  // The box spans rows r to r + 5 and columns 4 to 34, split by rules at r + 2 and r + 3.4 into
  // the title, the number and the date.
  const double c = 4;
  const HeaderCaptions cap = header_captions(english);
  auto& p = job.printer;
  p.box(r, c, r + 5, c + 30, {.radius_x = kBoxRadius, .radius_y = kBoxRadius, .frame = 8});
  job.font(fonts::k14);
  // In English the title is fixed; otherwise it is the firm's kA0 text.
  p.say(r + 0.6, c + 1, english ? std::string("INVOICE") : firm[kA0]);
  p.line(r + 2, c, r + 2, c + 30);
  p.say(r + 2.1, c + 1, tables::field_text_trimmed("BRJ0_"));
  job.font(fonts::k7);
  p.say(r + 1.4, c + 14, cap.number_kind);
  job.font(fonts::k8);
  p.say(r + 2.2, c + 14, english ? std::string("Bill for products and services") : var_text(vars::naziv_dokumenta));
  p.line(r + 3.4, c, r + 3.4, c + 30);
  job.font(fonts::k14);
  p.say(r + 3.5, c + 1, rt::dtoc(field_date("DAT0_")));
  job.font(fonts::k7);
  p.say(r + 2.8, c + 14, cap.date_place);
  job.font(fonts::k8);
  p.say(r + 3.7, c + 14, var_text("P_MESTO"));
}

// Fills the framed box at columns 42 to 77 with five lines from the given row and returns the row
// of the last line; from row 10 that is 14.
double print_buyer_box(PrintJob& job, const BuyerData& b, bool english, double row) {
  const double col = 43;
  constexpr double kRight = 77;
  const HeaderCaptions cap = header_captions(english);
  const std::string prima = english ? std::string("INVOICE TO:") : b[kBuyerCaption];
  auto t = [&](BuyerField i) { return rt::rtrim(b[i]); };
  // The pupil test reads xVrstaKupca, the same variable header_buyer chooses by.
  const bool pupil = var_text(vars::xVrstaKupca) == "UCENIK";
  // Long names and addresses take a smaller size, or are cut, to stay inside
  // the frame. The lines stand a little below the frame's top, clear of its
  // line.
  auto say = [&](double r, const std::string& text) {
    // Each line is fitted to the 33.5 columns between column 43 and half a column short of the
    // frame's right side, starting from the current font.
    const BoxText fitted = fit_box_text(job.printer, text, job.printer.font(), kRight - 0.5 - col);
    job.printer.say(r + 0.1, col, fitted.text, {.font = fitted.font, .fit_to = kRight - 0.5});
  };
  job.font(fonts::k10);
  job.printer.box(row, 42, row + 5, kRight, {.radius_x = kBoxRadius, .radius_y = kBoxRadius, .frame = 1});
  say(row,
        prima + "  " + b[kBuyerCode] +
            (pupil ? " | JMBG " + t(kBuyerRegNumber) : " | " + cap.pibk + " " + t(kBuyerTaxNumber)));
  row += 1;
  say(row, t(kBuyerName)), row += 1;
  job.font(fonts::k9);
  say(row, t(kBuyerAddress)), row += 1;
  say(row, pupil ? t(kBuyerPostCode) + " " + t(kBuyerPlace)
              : t(kBuyerPostCode) + " " + t(kBuyerPlace) + " " + t(kBuyerCountry));
  row += 1;
  // The contact line holds three fields: it takes a smaller font to fit.
  job.font(fonts::k8);
  say(row - 0.2, pupil ? t(kBuyerContact) : t(kBuyerContact) + " " + t(kBuyerPhone) + " " + t(kBuyerRegNumber));
  return row;
}

}  // namespace

// Starts from the firm's three lines, replaces them in English, and lets the school-book titles
// win over both.
DocumentLines document_lines(const DocumentLineSource& s, bool english) {
  DocumentLines lines{s.firm_a1, s.firm_a2, s.firm_a3};
  if (english) {
    lines.a1 = "";
    lines.a2 = "Document in conection: " + rt::alltrim(s.related_number) + " | " + "Delivery Date:" + " " +
               rt::dtoc(s.related_date) + " | " + "Deadline for Payment:" + " " + rt::dtoc(s.due_date);
    lines.a3 = "Delivery Place: " + rt::alltrim(s.place) + " | " + "Sales facility:" + " " + rt::alltrim(s.store);
  }
  const bool order = s.document_title == "NARUDŽBENICA"_w;
  const bool receipt = s.document_title == "PRIJEMNICA";
  const bool school = s.buyer_kind == "SKOLA";
  const bool publisher = s.buyer_kind == "IZDAVAC";
  // Both conditions must hold. For example, the title PRIJEMNICA with the kind IZDAVAC and school
  // 0051 gives a third line ending in " ( ŠKOLA 0051 )", while the same title for the kind UCENIK
  // keeps the earlier lines.
  if ((order || receipt) && (school || publisher)) {
    lines.a1 = s.document_title + " ZA ŠKOLSKE UDŽBENIKE "_w;
    lines.a2 = "po ugovoru: " + rt::alltrim(s.related_number) + " od datuma: " + rt::dtoc(s.related_date);
    lines.a3 = "Mesto: " + rt::alltrim(s.place) + " za prodajni objekat: " + rt::alltrim(s.store);
    if (publisher) lines.a3 += " ( ŠKOLA "_w + s.school + " )";
  }
  return lines;
}

BuyerData header_buyer() {
  const std::string kind = var_text(vars::xVrstaKupca);
  const std::string code = var_text(vars::xSifraKupca);
  if (kind == "UCENIK") return pupil_data(code);
  if (kind == "SKOLA") return school_data(code);
  if (kind == "IZDAVAC") return publisher_data(code);
  // Any other kind, empty included, falls back to customer_data with an empty code.
  return customer_data("");
}

double print_header(PrintJob& job, double row) {
  tables::KeepSelection keep;
  const BuyerData buyer = header_buyer();
  // PRIMA is published for the amount caption printed after the item table.
  rt::vars::set_public("PRIMA", buyer[kBuyerCaption]);
  const std::vector<std::string> firm = firm_texts(job.services);
  const bool english = job.english();
  const bool memorandum = job.layout.header == HeaderVariant::Memorandum;

  if (!memorandum) print_pictures(job);
  // The seller block starts at the given row; a seller_block switch of 0 leaves it out.
  if (!memorandum && job.switches.seller_block != 0) print_seller(job, firm, header_captions(english), row);
  // The boxes start at a fixed row, whatever the height of the seller block.
  row = memorandum ? 14 : 10;
  print_document_box(job, firm, english, row);
  row = print_buyer_box(job, buyer, english, row);

  // The buyer kind for these lines is xKupac, while the buyer box goes by xVrstaKupca.
  const DocumentLines lines = document_lines({.firm_a1 = firm[kA1],
                                              .firm_a2 = firm[kA2],
                                              .firm_a3 = firm[kA3],
                                              .related_number = tables::field_text_as_stored("BRJ1_"),
                                              .related_date = field_date("DAT1_"),
                                              .due_date = field_date("VAL1_"),
                                              .place = var_text("P_MESTO"),
                                              .store = var_text("OBJEKATIME"),
                                              .document_title = var_text(vars::naziv_dokumenta),
                                              .buyer_kind = var_text(vars::xKupac),
                                              .school = var_text(vars::koja__skola)},
                                             english);
  // From the buyer box's 14, the two lines print at 15.5 and 16.5, leaving the row at 17.5.
  row += 1.5;
  job.font(fonts::k9b);
  centred(job, row, lines.a1 + " " + lines.a2), row += 1;
  centred(job, row, lines.a3), row += 1;
  job.font(fonts::k8c);

  rt::vars::set_public("BR", 0);
  // print_clauses prints only part 2, so part 1 returns row - 1 unchanged: zadnji_red gets 16.5,
  // and the header returns 17.5 + 1 = 18.5 in the trace above.
  const double last = print_clauses(job, 1, row - 1);
  rt::vars::set_public(vars::zadnji_red, last);
  return std::max(last, row) + 1;
}

}  // namespace invoices::laser
