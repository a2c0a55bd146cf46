// The invoice print options: text keys of section [FAKTURA] in the package's
// settings file VALMERIX.INI in the data folder. The file belongs to the whole
// package; only these keys are read or written here, one at a time, and the
// path is built anew at every access (no value is cached).
//
// A missing file, section or key reads as the empty text. Values compare
// exactly (case and blanks count); a value of blanks only counts as empty.
// What each value does where it is read is given by the helpers below, which
// the invoice item builder and the delivered-goods list call.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace invoices::options {

// One radio choice of an option key: the value stored and its caption
// (Windows-1250).
struct Choice {
  std::string value;
  std::string caption;
};

// One key of [FAKTURA] with its choices in the order the dialogs show them.
struct OptionKey {
  std::string key;
  std::vector<Choice> choices;
};

// The six keys, in the order of their one-key writers (SIFRA_FAKTURE1,
// ARTIKLI_FAKTURE1..5, in options_exports.cpp): polje_sifra, neisporuceno, fakturisano,
// brojacstavki, logoslika, listarobe. The one table every dialog and writer
// derives from.
const std::vector<OptionKey>& option_keys();
const OptionKey& option_key(std::string_view key);

// The key's text as stored ("" when the file, section or key is missing).
std::string read_option(std::string_view key);

// Stores the value unchanged (one INI write). A write that fails shows an
// error box naming the file and the key; the previous value stays.
void write_option(std::string_view key, std::string_view value);

// True when the value is empty or blanks only.
bool is_blank(std::string_view value);

// The item identifier (DISPLAY_, 35 characters at most) for the polje_sifra
// value: the ordinal in parentheses, a blank, then the code, the barcode, the
// catalogue number or the link as the value says; "brojac" gives the ordinal
// in parentheses alone. `code` is the article code as stored (not trimmed).
struct ArticleIds {
  std::string code{};       // ROBS_
  std::string barcode{};    // ROBK_
  std::string catalogue{};  // DOBK_
  std::string link{};       // VEZA_
};
std::string display_identifier(std::string_view polje_sifra, long ordinal, const ArticleIds& ids);

// Whether the item builder takes an article with this FLAG_ ("X" not yet
// delivered, "F" already invoiced) under the neisporuceno and fakturisano
// values.
bool article_taken(std::string_view flag, std::string_view neisporuceno, std::string_view fakturisano);

// The ordinal an item shows under brojacstavki: the count of articles taken
// ("NE", missing, empty) or the row's position in the article list (any
// other text).
long item_ordinal(std::string_view brojacstavki, long row_position, long taken_count);

// The report template of the report-engine invoice in layout 1 (retail) or
// 2 (wholesale): the logo variant only for logoslika exactly "DA". "" for
// another layout.
std::string invoice_template(int layout, std::string_view logoslika);

// The goods-list mode: a missing or blank listarobe stands for "NEISPORUCENO".
std::string goods_list_mode(std::string_view listarobe);

}  // namespace invoices::options
