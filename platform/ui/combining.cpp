/*
 * Joins a base letter and a combining mark into the one precomposed letter when Windows-1250 has
 * it. A table of lower-case compositions gets upper-case lookups through an arithmetic case
 * mapping. A letter found in the table is returned only if the code page has a byte for it.
 */
#include "platform/ui/combining.h"

#include <array>

#include "runtime/cp1250.h"

namespace ui {

namespace {

// One canonical composition: `base` followed by `mark` is the same text as `letter`.
struct Composition {
  char32_t base;
  char32_t mark;
  char32_t letter;
};

// Only the marks that the table's letters use are named here.
constexpr char32_t kAcute = 0x301, kCircumflex = 0x302, kBreve = 0x306, kDotAbove = 0x307,
                   kDiaeresis = 0x308, kRing = 0x30A, kDoubleAcute = 0x30B, kCaron = 0x30C, kCedilla = 0x327,
                   kOgonek = 0x328;

// The letters of Windows-1250 that have a canonical decomposition, lower
// case; upper case is looked up through these.
constexpr std::array kLetters = {
    Composition{U'a', kAcute, U'á'},       Composition{U'a', kCircumflex, U'â'}, Composition{U'a', kBreve, U'ă'},
    Composition{U'a', kDiaeresis, U'ä'},   Composition{U'a', kOgonek, U'ą'},     Composition{U'c', kAcute, U'ć'},
    Composition{U'c', kCaron, U'č'},       Composition{U'c', kCedilla, U'ç'},    Composition{U'd', kCaron, U'ď'},
    Composition{U'e', kAcute, U'é'},       Composition{U'e', kDiaeresis, U'ë'},  Composition{U'e', kCaron, U'ě'},
    Composition{U'e', kOgonek, U'ę'},      Composition{U'i', kAcute, U'í'},      Composition{U'i', kCircumflex, U'î'},
    Composition{U'l', kAcute, U'ĺ'},       Composition{U'l', kCaron, U'ľ'},      Composition{U'n', kAcute, U'ń'},
    Composition{U'n', kCaron, U'ň'},       Composition{U'o', kAcute, U'ó'},      Composition{U'o', kCircumflex, U'ô'},
    Composition{U'o', kDiaeresis, U'ö'},   Composition{U'o', kDoubleAcute, U'ő'}, Composition{U'r', kAcute, U'ŕ'},
    Composition{U'r', kCaron, U'ř'},       Composition{U's', kAcute, U'ś'},      Composition{U's', kCaron, U'š'},
    Composition{U's', kCedilla, U'ş'},     Composition{U't', kCaron, U'ť'},      Composition{U't', kCedilla, U'ţ'},
    Composition{U'u', kAcute, U'ú'},       Composition{U'u', kRing, U'ů'},       Composition{U'u', kDiaeresis, U'ü'},
    Composition{U'u', kDoubleAcute, U'ű'}, Composition{U'y', kAcute, U'ý'},      Composition{U'z', kAcute, U'ź'},
    Composition{U'z', kDotAbove, U'ż'},    Composition{U'z', kCaron, U'ž'},
};

// The upper-case letter of a lower-case one in these ranges: Latin-1's
// differ by 0x20, Latin Extended-A's are pairs, upper first.
char32_t upper(char32_t lower) {
  // ASCII: 'c' (0x63) becomes 'C' (0x43).
  if (lower >= U'a' && lower <= U'z') return lower - 0x20;
  // Latin-1 lower case runs from 0xE0 to 0xFE. 0xF7 is the division sign, which has no upper case,
  // so it is left out.
  if (lower >= 0xE0 && lower <= 0xFE && lower != 0xF7) return lower - 0x20;
  // Latin Extended-A pairs sit with the capital first, so for example č at U+010D maps to Č at
  // U+010C. The same holds for every lower-case letter in the table, including ĺ, ľ, ń, ň, ź, ż
  // and ž.
  if (lower >= 0x100 && lower <= 0x17F) return lower - 1;
  // 0 means no upper case is known. It can never equal a real base letter.
  return 0;
}

}  // namespace

bool is_combining_mark(char32_t cp) { return cp >= 0x300 && cp <= 0x36F; }

// Example: 'C' with U+030C finds the row for c with a caron. 'C' equals upper('c'), so the result
// is upper('č'), which is 'Č'. A base such as 'č' or '1' equals neither form of any row and gives
// 0.
char32_t compose(char32_t base, char32_t mark) {
  for (const Composition& c : kLetters) {
    if (c.mark != mark) continue;
    char32_t letter = 0;
    if (base == c.base) {
      letter = c.letter;
    } else if (base == upper(c.base)) {
      letter = upper(c.letter);
    }
    // The first row with this mark and a matching base decides the answer. Each base and mark pair
    // must therefore appear only once. A letter without a code page byte gives 0 and stops the
    // search.
    if (letter != 0) return rt::cp1250_byte(letter) > 0 ? letter : 0;
  }
  return 0;
}

}  // namespace ui
