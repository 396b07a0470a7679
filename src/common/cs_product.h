// The product's name and version mark, shown in every window title, in the
// about box and by the program's --version.
#pragma once

inline constexpr const char* Cs_ProductTitle = "TblMnt";
inline constexpr const char* Cs_VersionMark = "V0.7A";
