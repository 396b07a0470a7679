// What a clipboard text would lose when pasted into the source generator's
// grid, which holds 99 data rows of 99 data columns.
#pragma once

#include <string>

struct TSMakePasteLoss {
    int Lines = 0;    // lines beyond the 99th that hold a non-blank field
    int Fields = 0;   // non-blank fields beyond the 99th of a line that fits
    bool Any() const { return Lines > 0 || Fields > 0; }
};
TSMakePasteLoss SMake_PasteLoss(const std::string& ClipText);
