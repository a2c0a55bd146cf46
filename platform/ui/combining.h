// Letters typed as a base letter and a combining mark ("c" then U+030C, as
// some input methods and pastes send "č"), made into the one letter the
// code page has.
#pragma once

namespace ui {

// U+0300..U+036F.
bool is_combining_mark(char32_t cp);

// The precomposed letter of `base` with `mark` among the Latin letters of
// Windows-1250 (č, ć, š, ž, á, ő, ...); 0 when Windows-1250 has none.
char32_t compose(char32_t base, char32_t mark);

}  // namespace ui
