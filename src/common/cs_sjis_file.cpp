/*
 * Turns a core Shift-JIS text into the bytes of a code page 932 file, asking the user first when
 * some characters would become "?". Cs_SjisFileContent converts once and, only when something is
 * lost, calls Cs_SjisUnconvertible and Cs_ConfirmUnconvertible to build and ask the question.
 */
#include "common/cs_sjis_file.h"

#include "common/cs_message.h"
#include "common/cs_sjis.h"
#include "common/cs_utf8.h"

#include <cstdio>

std::vector<TUnconvertible> Cs_SjisUnconvertible(const std::string& Sjis)
{
    std::vector<char32_t> Missing;
    std::vector<size_t> Offsets;
    Cs_SjisToCp932(Sjis, Missing, &Offsets);
    std::vector<TUnconvertible> Lost;
    Lost.reserve(Missing.size());
    // LF is never a trail byte: counting it counts lines.
    int Line = 1;
    size_t Counted = 0;
    for (size_t I = 0; I < Missing.size(); ++I) {
        for (; Counted < Offsets[I]; ++Counted) Line += Sjis[Counted] == '\n';
        Lost.push_back({Missing[I], Line});
    }
    return Lost;
}

std::string Cs_CodePointName(char32_t Code)
{
    char Buffer[16];
    std::snprintf(Buffer, sizeof Buffer, "U+%04X", static_cast<unsigned>(Code));
    return Buffer;
}

bool Cs_ConfirmUnconvertible(const std::string& FileName, const std::vector<TUnconvertible>& Lost,
                             const std::string& Note)
{
    std::string Utf8;
    if (!Lost.empty()) {
        // With 11 characters lost, eight are named and "ほか3文字" is added.
        constexpr size_t Shown = 8;
        std::string List;
        for (size_t I = 0; I < Lost.size() && I < Shown; ++I) {
            if (I > 0) List += "、";
            List += Cs_CodePointName(Lost[I].Code) + "「";
            // A control character or an invalid byte is named by its code alone.
            if (Lost[I].Code >= 0xA0 && Lost[I].Code != 0xFFFD) Cs_AppendUtf8(List, Lost[I].Code);
            List += "」";
            if (Lost[I].Line > 0) List += "（" + std::to_string(Lost[I].Line) + "行目）";
        }
        if (Lost.size() > Shown) List += "ほか" + std::to_string(Lost.size() - Shown) + "文字";
        Utf8 += "次の文字は Shift-JIS にないため「?」に置き換わります：" + List + "。\r\n";
    }
    // Note and FileName are already Shift-JIS, so only the program's own UTF-8 text is converted,
    // and it is converted in the message form.
    const std::string Text = Note + Cs_Utf8ToSjisForMessage(Utf8) + Cs_Utf8ToSjisForMessage("ファイル \"") + FileName
                             + Cs_Utf8ToSjisForMessage("\" に書き込みますか？");
    return Cs_MessageBox(TMsgKind::Confirmation, Text, mbYes | mbNo) == mrYes;
}

bool Cs_SjisFileContent(const std::string& FileName, const std::string& Sjis, std::string& Bytes)
{
    std::vector<char32_t> Missing;
    Bytes = Cs_SjisToCp932(Sjis, Missing);
    if (Missing.empty()) return true;
    // The bytes from the first conversion are kept when the user agrees.
    if (Cs_ConfirmUnconvertible(FileName, Cs_SjisUnconvertible(Sjis))) return true;
    Bytes.clear();
    return false;
}
