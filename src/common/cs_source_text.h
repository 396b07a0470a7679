// A text written in this program's source (UTF-8), as the core takes it
// (Shift-JIS).
#pragma once

#include "common/cs_sjis.h"

#include <string>

inline std::string Sjis(const char* Utf8) { return Cs_Utf8ToSjis(Utf8); }
