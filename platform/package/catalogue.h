// Stand-in for the document library's catalogue: the data folder's
// KATALOG.DBF, one row per article (ROBS_ C 5, NAZIV_ C 25, IZDAVAC_ C 25,
// ISBN_ C 15, GODINA_ C 5), opened shared while the item rows print.
#pragma once

#include <string>

namespace package {

// ROX_OPEN(true) opens the catalogue in a free work area, ROX_OPEN(false)
// closes it; the selected work area is kept. A missing catalogue stays
// closed.
void ROX_OPEN(bool open);

// ROX_PRINT(article): the article's entry as one text of 79 characters, the
// five fields at columns 1-5, 7-31, 33-57, 59-73 and 75-79 (blanks between);
// blanks when the catalogue is closed or has no such article.
std::string ROX_PRINT(const std::string& article);

// STAMPA_KATALOSKOG_BROJA(): 1 when catalogue lines print under the items.
int STAMPA_KATALOSKOG_BROJA();

}  // namespace package
