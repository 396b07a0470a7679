// The kinds of text the generator offers, as their captions (UTF-8), in the
// order the window lists them (three columns of three). The generator tells
// the kinds apart by these captions.
#pragma once

#include <array>

inline constexpr std::array<const char*, 9> SMakeKindCaptions = {
    "Label(ラベル)", "Edit (テキストボックス)", "Label + Edit",
    "NumEdit",       "DBText",                  "自動",
    "ソース",        "ソース(ID付)",            "APPEND用",
};
// The kind chosen when the window is created.
inline constexpr int SMakeDefaultKind = 0;
