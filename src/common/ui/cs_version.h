// The version mark every screen's title carries.
#pragma once

#include "common/cs_product.h"

class QWidget;

// Appends " V0.7A" to Form's title and moves it to the top left corner of the
// desktop, unless the title already ends with the mark (never doubled).
void Cs_ApplyVersionMark(QWidget* Form);
