// The texts of the boxes that say the device refused an article command, and
// their title: the one place they are written. The programming refusal comes
// in two wordings that differ only in the punctuation of its lines 5 and 6:
// the command's own test-mode box (FP550_ART_UPISI) and the outcome box a
// caller shows afterwards (GRESKA_UPISA). Both are the system's own texts.
#pragma once

#include <string>

namespace driver::receipts {

enum class RefusalWording { Command, OutcomeBox };

// Fourteen lines joined with ";".
std::string programming_refusal(const std::string& plu, RefusalWording wording);
// Four lines joined with ";".
std::string deletion_refusal(const std::string& plu);

// "FISKALNI PRINTER " + the model code in use.
std::string article_box_title();

}  // namespace driver::receipts
