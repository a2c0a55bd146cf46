// Tests only. English left in a text meant for a Serbian operator: the words
// the system's English causes are made of that Serbian never uses, found as
// whole lower-case words (a Windows-1250 letter is part of its word; names
// of files and fields, upper case, are no words here). Words both languages
// share ("a", "do", "to", "on", "program") are not looked for.
#pragma once

#include <cctype>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace testkit {

inline std::vector<std::string> english_words(std::string_view text) {
  static const std::set<std::string, std::less<>> kEnglish = {
      "the",    "an",      "is",      "are",     "not",    "no",      "cannot",   "has",     "have",
      "of",     "in",      "at",      "for",     "with",   "by",      "from",     "into",    "than",
      "file",   "table",   "index",   "field",   "record", "records", "header",   "page",    "key",
      "entry",  "entries", "open",    "opened",  "read",   "write",   "written",  "length",  "type",
      "width",  "holds",   "such",    "missing", "use",    "user",    "another",  "other",   "must",
      "be",     "built",   "again",   "does",    "fit",    "after",   "only",     "order",   "tree",
      "empty",  "failed",  "denied",  "space",   "left",   "device",  "directory", "folder's", "changed",
      "being",  "needs",   "number",  "expression", "outside", "truncated", "permission", "exclusively",
      "or",     "and",     "its",     "it",      "which",  "this",    "there",    "was",     "were",
  };
  std::vector<std::string> found;
  std::string word;
  auto end_word = [&] {
    if (!word.empty() && kEnglish.contains(word)) found.push_back(word);
    word.clear();
  };
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (std::islower(u) || u >= 0x80 || c == '\'') {  // a Serbian letter is part of its word
      word += c;
    } else if (std::isupper(u) || std::isdigit(u) || c == '_') {
      // Part of a name: the word it is in is no word.
      word += '\x01';
    } else {
      end_word();
    }
  }
  end_word();
  return found;
}

}  // namespace testkit
