/*
 * Copies values between the current row of a work area and the public item variables, through one
 * static table that pairs each variable with its item field, its value group and, for some, an
 * article field. Every export holds a tables::KeepSelection for its whole run, so the caller's
 * area is selected again on return. It then selects `zona` through select_zona and walks the table
 * in its fixed order. blank_value gives the single blank for each group, and that blank is used
 * both for newly created variables and for blanked fields, so the two agree.
 */
#include "register/setup/item_variables.h"

#include <string>

#include "platform/tables/work_areas.h"
#include "runtime/named_vars.h"

namespace mostran::setup {
namespace {

// Text variables start as 100 blanks whatever their field's width, which is why a freshly created
// YROBS compares equal to 100 spaces.
constexpr int kTextBlanks = 100;

// The switch covers the three groups; Number, and any value outside them, falls through to the 0
// after it.
rt::Value blank_value(ItemGroup group) {
  switch (group) {
    case ItemGroup::Date:
      return rt::Date{};
    case ItemGroup::Text:
      return std::string(kTextBlanks, ' ');
    case ItemGroup::Number:
      break;
  }
  return 0;
}

// The arguments arrive as privates of the call (zona, and ukljuci for
// S_DOK_01), so functions called from here see them; the caller's area is
// kept in the private radno and selected again by `keep`.
void select_zona(const rt::Value& zona) {
  rt::vars::declare_private("zona", zona);
  // radno must be read before the select below, else it would hold `zona`'s area instead of the
  // caller's.
  rt::vars::declare_private("radno", tables::current_area());
  // A number selects by area number and a text by alias; any other type, such as NIL, leaves the
  // caller's area selected, so the work is done there.
  if (zona.is_number()) {
    tables::select_area(static_cast<int>(zona.as_number()));
  } else if (zona.is_text()) {
    tables::select_alias(zona.as_text());
  }
}

}  // namespace

// A function-local static: the table is built once, on the first call, and the returned reference
// stays valid for the rest of the run.
const std::vector<ItemVariable>& item_variables() {
  using G = ItemGroup;
  static const std::vector<ItemVariable> list = {
      {"YDAT0", "DAT0_", G::Date, "DAT0_"},
      {"YDAT1", "DAT1_", G::Date, nullptr},
      {"YVAL1", "VAL1_", G::Date, nullptr},
      {"YBRJ0", "BRJ0_", G::Text, nullptr},
      {"YBRJ1", "BRJ1_", G::Text, nullptr},
      {"YDOBS", "DOBS_", G::Text, "DOBS_"},
      {"YDOBO", "DOBO_", G::Text, nullptr},
      {"YMAGS", "MAGS_", G::Text, "MAGS_"},
      {"YOPST", "OPST_", G::Text, nullptr},
      {"YZNAK", "ZNAK_", G::Text, "ZNAK_"},
      {"YFLAG", "FLAG_", G::Text, "FLAG_"},
      {"YSTATX", "STAT_", G::Text, "STAT_"},
      {"YGRUP", "GRUP_", G::Text, "GRUP_"},
      {"YROBS", "ROBS_", G::Text, "ROBS_"},
      {"YROBN", "ROBN_", G::Text, "ROBN_"},
      {"YMERA", "MERA_", G::Text, "MERA_"},
      {"YTARI", "TARI_", G::Text, "TARI_"},
      {"YKOLI", "KOLI_", G::Number, "ZALI_"},
      {"YCENA_FBR", "CENA_FBR_", G::Number, nullptr},
      {"YVRED_FBR", "VRED_FBR_", G::Number, nullptr},
      {"YRABP", "RABP_", G::Number, nullptr},
      {"YRABD", "RABD_", G::Number, nullptr},
      {"YCENA_FAK", "CENA_FAK_", G::Number, "CENA_FAK_"},
      {"YVRED_FAK", "VRED_FAK_", G::Number, nullptr},
      {"YEXTP", "EXTP_", G::Number, nullptr},
      {"YEXTD", "EXTD_", G::Number, nullptr},
      {"YINTP", "INTP_", G::Number, nullptr},
      {"YINTD", "INTD_", G::Number, nullptr},
      {"YCENA_NAB", "CENA_NAB_", G::Number, "CENA_NAB_"},
      {"YVRED_NAB", "VRED_NAB_", G::Number, nullptr},
      {"YRUCP", "RUCP_", G::Number, nullptr},
      {"YRUCD", "RUCD_", G::Number, nullptr},
      {"YCENA_VPR", "CENA_VPR_", G::Number, "CENA_VPR_"},
      {"YVRED_VPR", "VRED_VPR_", G::Number, nullptr},
      {"YPPUP", "PPUP_", G::Number, nullptr},
      {"YPPAP", "PPAP_", G::Number, nullptr},
      {"YPPUD", "PPUD_", G::Number, nullptr},
      {"YPPZD", "PPZD_", G::Number, nullptr},
      {"YPPOD", "PPOD_", G::Number, nullptr},
      {"YCENA_MPR", "CENA_MPR_", G::Number, "CENA_MPR_"},
      {"YVRED_MPR", "VRED_MPR_", G::Number, nullptr},
      {"YDKUR", "DKUR_", G::Number, nullptr},
      {"YCENA_DEV", "CENA_DEV_", G::Number, "CENA_DEV_"},
      {"YKIVO", "KIVO_", G::Number, nullptr},
  };
  return list;
}

rt::Value S_DOK_01(const rt::Args& args) {
  tables::KeepSelection keep;
  select_zona(args[0]);
  rt::vars::declare_private("ukljuci", args[1]);
  // Only the number 1 creates; 0, 2, a missing argument or the text "1" all release.
  const bool create = args[1].is_number() && args[1].as_number() == 1;
  for (const ItemVariable& v : item_variables()) {
    if (create) {
      // set_public overwrites an existing variable too, so a YROBS holding "X" becomes 100 blanks.
      rt::vars::set_public(v.variable, blank_value(v.group));
    } else {
      rt::vars::release(v.variable);
    }
  }
  return 0;
}

rt::Value S_DOK_02(const rt::Args& args) {
  tables::KeepSelection keep;
  select_zona(args[0]);
  for (const ItemVariable& v : item_variables()) {
    // v.variable is a char pointer, so the name is compared by content through string_view and not
    // by address.
    if (std::string_view(v.variable) == "YKIVO") {
      // YKIVO takes the record number, not KIVO_: loading row 2 gives 2, and a later store writes
      // that 2 into KIVO_.
      rt::vars::assign(v.variable, static_cast<double>(tables::recno()));
    } else {
      rt::vars::assign(v.variable, tables::field_get(v.field));
    }
  }
  return 0;
}

rt::Value S_DOK_03(const rt::Args& args) {
  tables::KeepSelection keep;
  select_zona(args[0]);
  // Past the end there is no row to replace, so nothing is written and no row is appended.
  if (tables::eof()) return 0;
  // A field that does not take its variable's value is a run-time error, as
  // a REPLACE of another type is; the fields after it stay as they were.
  for (const ItemVariable& v : item_variables()) {
    // A null result means the variable does not exist, and its field keeps its stored value.
    const rt::Value* value = rt::vars::find(v.variable);
    if (value) tables::raise_if_failed(tables::replace(v.field, *value), "S_DOK_03");
  }
  return 0;
}

rt::Value S_DOK_00(const rt::Args& args) {
  tables::KeepSelection keep;
  select_zona(args[0]);
  if (tables::eof()) return 0;
  for (const ItemVariable& v : item_variables())
    tables::raise_if_failed(tables::replace(v.field, blank_value(v.group)), "S_DOK_00");
  return 0;
}

rt::Value S_ART_02(const rt::Args& args) {
  tables::KeepSelection keep;
  select_zona(args[0]);
  for (const ItemVariable& v : item_variables()) {
    // Entries without an article field are skipped, so YDAT1 and YVRED_MPR, for example, keep
    // whatever they held.
    if (v.article_field) rt::vars::assign(v.variable, tables::field_get(v.article_field));
  }
  return 0;
}

// A default-constructed rt::Value, which callers see as NIL.
rt::Value PUNIPUNI(const rt::Args&) { return {}; }

}  // namespace mostran::setup
