/*
 * Compiles an index key expression into a list of terms, then turns a record's bytes, or a value
 * given to SEEK, into a fixed-length byte key. KeyExprParser reads the text once and resolves each
 * name against the given fields into a Term: an offset, a width, and how those bytes become key
 * bytes. compile() is the parser's only user, and it copies the result out only on success.
 * eval_into() walks the terms in order and appends each one's bytes, with number_key() giving the
 * sortable form of every numeric term and numeric seek value.
 */
#include "platform/tables/ntx/key_expr.h"

#include <cctype>
#include <cstring>
#include <memory>

#include "runtime/xbase_date.h"
#include "runtime/xbase_number.h"

namespace tables::ntx {

namespace {

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool is_name_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool is_name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

}  // namespace

std::string number_key(double value, int width, int decimals) {
  std::string s = rt::str(value, width, decimals);
  // The sign is taken from the formatted text, not from value, so a negative value that rounds to
  // zero (-0.001 in 6.2 gives "000.00") keys as zero.
  bool negative = s.find('-') != std::string::npos;
  // Asterisks mean the value did not fit the width; value < 0 also counts as negative here. 99999
  // in width 3 gives "999", and -99999 gives "###".
  if (!s.empty() && s[0] == '*') return std::string(static_cast<size_t>(width), negative || value < 0 ? '#' : '9');
  for (char& c : s) {
    if (negative) {
      // Digits reversed below "0" so that a larger magnitude sorts lower; the
      // sign and the blanks in front act as a zero.
      if (c >= '0' && c <= '9')
        c = static_cast<char>(0x5C - c);
      else if (c != '.')
        c = ',';
    } else if (c == ' ') {
      c = '0';
    }
  }
  return s;
}

// A recursive-descent reader of the key language over the expression text.
class KeyExprParser {
 public:
  KeyExprParser(std::string_view text, const std::vector<KeyField>& fields) : text_(text), fields_(fields) {}

  // Builds into a local KeyExpr and assigns out only at the end, so every failure leaves out as it
  // was.
  Status parse(KeyExpr& out) {
    KeyExpr e;
    e.text_ = std::string(text_);
    std::vector<Item> items;
    Status s = parse_sum(items);
    if (!s.ok()) return s;
    skip_blanks();
    // Anything left after the last term is an error: "KUDS_ BRJ0_" stops after KUDS_ with no "+"
    // and reports "BRJ0_".
    if (pos_ < text_.size()) return fail(CauseId::KeyUnexpected, {{"text", std::string(text_.substr(pos_))}});
    if (items.empty()) return fail(CauseId::KeyEmpty);

    if (items.size() == 1 && items[0].type != 'C') {
      const Item& it = items[0];
      e.type_ = it.type;
      e.terms_.push_back(it.term);
      e.length_ = it.term.width;
      e.decimals_ = it.term.decimals;
    } else {
      for (const Item& it : items) {
        // Every joined term must be text, so PPUP_ or a bare DAT0_ beside KUDS_ fails here.
        // DTOS(DAT0_) is text of width 8, which makes "KUDS_+DTOS(DAT0_)" 12 bytes.
        if (it.type != 'C') return fail(CauseId::KeyJoinNotText, {it.what});
        e.terms_.push_back(it.term);
        e.length_ += it.term.width;
      }
      e.type_ = 'C';
    }
    if (e.length_ < 1) return fail(CauseId::KeyLengthZero);
    // Thirteen 20-byte LAST terms make 260, which is over 256.
    if (e.length_ > kMaxKeyLength)
      return fail(CauseId::KeyTooLong, {{"length", e.length_}, {"most", kMaxKeyLength}});
    out = std::move(e);
    return Status();
  }

 private:
  struct Item {
    KeyExpr::Term term;
    char type = 'C';   // the xBase type of the term's value: C, N, D
    rt::CauseArg what{"term", ""};  // the term as a cause names it
  };

  // Every error is wrapped in KeyExpressionCause carrying the whole expression text, with the
  // specific cause and its arguments nested inside.
  Status fail(CauseId why, std::vector<rt::CauseArg> args = {}) const {
    return Status::invalid("", CauseId::KeyExpressionCause,
                           {{"expression", std::string(text_)}, {"cause", Status::invalid("", why, std::move(args))}});
  }
  static rt::CauseArg term(CauseId id, std::vector<rt::CauseArg> args) {
    rt::CauseArg out("term", "");
    out.said = std::make_shared<const rt::Said>(rt::Said{"", id, std::move(args)});
    return out;
  }

  void skip_blanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }
  // Blanks before a token are skipped, but the token must match byte for byte, so "- >" is no
  // arrow. On a mismatch, pos_ stays past the blanks.
  bool accept(std::string_view token) {
    skip_blanks();
    if (text_.substr(pos_, token.size()) != token) return false;
    pos_ += token.size();
    return true;
  }
  std::string read_name() {
    skip_blanks();
    size_t start = pos_;
    if (pos_ < text_.size() && is_name_start(text_[pos_])) {
      while (pos_ < text_.size() && is_name_char(text_[pos_])) ++pos_;
    }
    return std::string(text_.substr(start, pos_ - start));
  }

  Status parse_sum(std::vector<Item>& items) {
    do {
      Item it;
      Status s = parse_term(it);
      if (!s.ok()) return s;
      items.push_back(std::move(it));
    } while (accept("+"));
    return Status();
  }

  Status parse_term(Item& out) {
    // A parenthesised part may hold exactly one term: "(ROBS_)" is ROBS_, while "(A+B)" is
    // refused.
    if (accept("(")) {
      std::vector<Item> inner;
      Status s = parse_sum(inner);
      if (!s.ok()) return s;
      if (!accept(")")) return fail(CauseId::KeyMissingParen);
      if (inner.size() != 1) return fail(CauseId::KeyParenthesisedSum);
      out = std::move(inner[0]);
      return Status();
    }
    std::string name = read_name();
    if (name.empty()) {
      skip_blanks();
      if (pos_ >= text_.size()) return fail(CauseId::KeyTermMissing);
      return fail(CauseId::KeyUnexpected, {{"text", std::string(text_.substr(pos_))}});
    }
    std::string uname = upper(name);
    // Only the FIELD or _FIELD alias is accepted, in any case; any other alias, such as KUP->, is
    // refused.
    if (accept("->")) {
      if (uname != "FIELD" && uname != "_FIELD") return fail(CauseId::KeyAliasNotSupported, {{"alias", name}});
      std::string field = read_name();
      if (field.empty()) return fail(CauseId::KeyFieldAfterAlias, {{"alias", name}});
      return field_term(field, out);
    }
    if (accept("(")) return call_term(uname, out);
    return field_term(name, out);
  }

  Status field_term(const std::string& name, Item& out) {
    std::string uname = upper(name);
    // Linear search comparing uppercased names; the first field that matches wins.
    for (const KeyField& f : fields_) {
      if (upper(f.name) != uname) continue;
      out.what = term(CauseId::TermField, {{"field", uname}});
      out.term.offset = f.offset;
      out.term.width = f.width;
      switch (f.type) {
        case 'C':
          out.type = 'C';
          out.term.kind = KeyExpr::Term::Kind::Bytes;
          return Status();
        case 'D':
          out.type = 'D';
          out.term.kind = KeyExpr::Term::Kind::Bytes;
          // A date term is always 8 bytes, whatever the field's width.
          out.term.width = 8;
          return Status();
        case 'N':
        case 'F':
          out.type = 'N';
          out.term.kind = KeyExpr::Term::Kind::Number;
          out.term.decimals = f.decimals;
          return Status();
        default:
          return fail(CauseId::FieldCannotBeKey, {{"field", uname}, {"type", std::string(1, f.type)}});
      }
    }
    return fail(CauseId::NoFieldInTable, {{"field", uname}});
  }

  Status call_term(const std::string& fn, Item& out) {
    if (fn == "RECNO") {
      if (!accept(")")) return fail(CauseId::RecnoArguments);
      out.type = 'N';
      out.what = rt::CauseArg("term", "RECNO()");
      out.term.kind = KeyExpr::Term::Kind::RecNo;
      out.term.width = 10;
      return Status();
    }
    // The argument is any term, so DTOS(FIELD->DAT0_) works, but it must be a date. The result
    // keeps the date field's offset and width 8 and only changes the type to C, which lets it join
    // with text.
    if (fn == "DTOS") {
      Item arg;
      Status s = parse_term(arg);
      if (!s.ok()) return s;
      if (!accept(")")) return fail(CauseId::KeyMissingParenAfterDtos);
      if (arg.type != 'D') return fail(CauseId::DtosNeedsDate, {arg.what});
      out = arg;
      out.type = 'C';
      out.what = term(CauseId::TermDtos, {arg.what});
      return Status();
    }
    return fail(CauseId::KeyFunctionNotSupported, {{"name", fn}});
  }

  std::string_view text_;
  const std::vector<KeyField>& fields_;
  size_t pos_ = 0;
};

Status KeyExpr::compile(std::string_view text, const std::vector<KeyField>& fields, KeyExpr& out) {
  return KeyExprParser(text, fields).parse(out);
}

std::string KeyExpr::eval(std::string_view record, uint32_t recno) const {
  std::string key;
  key.reserve(static_cast<size_t>(length_));
  eval_into(record, recno, key);
  return key;
}

void KeyExpr::eval_into(std::string_view record, uint32_t recno, std::string& key) const {
  key.clear();
  for (const Term& t : terms_) {
    switch (t.kind) {
      case Term::Kind::Bytes: {
        size_t off = static_cast<size_t>(t.offset);
        // have is how many of the term's bytes the record really holds, zero when the field starts
        // past its end; blanks fill the rest. A 4-byte field at offset 1 of a 3-byte record gives
        // two bytes and two blanks.
        size_t have = off < record.size() ? std::min(record.size() - off, static_cast<size_t>(t.width)) : 0;
        // With nothing to copy, the pointer stays at the start of the buffer rather than past its
        // end.
        key.append(record.data() + (have ? off : 0), have);
        key.append(static_cast<size_t>(t.width) - have, ' ');
        break;
      }
      case Term::Kind::Number: {
        size_t off = static_cast<size_t>(t.offset);
        // A short record gives a short or empty raw, which is then read as a number, since the
        // asterisk case needs all width bytes.
        std::string_view raw = off < record.size() ? record.substr(off, static_cast<size_t>(t.width)) : "";
        // A field that holds no number (asterisks) keys as its bytes.
        if (rt::is_asterisks(raw) && raw.size() == static_cast<size_t>(t.width))
          key += raw;
        else
          key += number_key(rt::val(raw), t.width, t.decimals);
        break;
      }
      case Term::Kind::RecNo:
        key += number_key(static_cast<double>(recno), t.width, 0);
        break;
    }
  }
}

// Text longer than length_ is cut, while shorter text is returned as is so it matches as a prefix.
// Numbers use the expression's length and decimals whatever its type.
std::string KeyExpr::seek_key(const rt::Value& v) const {
  switch (v.type()) {
    case rt::Type::Text: {
      const std::string& s = v.as_text();
      return s.size() > static_cast<size_t>(length_) ? s.substr(0, static_cast<size_t>(length_)) : s;
    }
    case rt::Type::Date:
      return rt::dtos(v.as_date());
    case rt::Type::Number:
      return number_key(v.as_number(), length_, decimals_);
    default:
      return std::string();
  }
}

}  // namespace tables::ntx
