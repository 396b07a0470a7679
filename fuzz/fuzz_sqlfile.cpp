// Fuzz target for the SQL editor's file reading (ReadTextFile, ReadTextLines,
// SplitLines) and writing back (EncodeTextLines, SqlFileLines) on random file
// contents.
//
// Promises checked: any bytes read give valid UTF-8 text for the editor, one
// line per line of the file; a line not reported inexact converts back to its
// own bytes, so a file read and saved unchanged keeps its bytes exactly (when
// all its line ends are alike); the lines written with the alias switch never
// hold an empty line and end with one "//[DataSource]" line when none was there.
#include "fuzz_support.h"
#include "sqlwork/sql_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

fuzz::TScratchFile& File()
{
    static fuzz::TScratchFile F;
    return F;
}

// The line ends of Bytes (CR LF, LF or CR), all alike?
bool UniformLineEnds(const std::string& Bytes)
{
    std::string First;
    for (size_t I = 0; I < Bytes.size(); ++I) {
        std::string End;
        if (Bytes[I] == '\n') End = "\n";
        else if (Bytes[I] == '\r') End = I + 1 < Bytes.size() && Bytes[I + 1] == '\n' ? "\r\n" : "\r";
        else continue;
        if (End == "\r\n") ++I;
        if (First.empty()) First = End;
        else if (End != First) return false;
    }
    return true;
}

std::vector<std::string> EditorLines(const std::string& Text)
{
    std::vector<std::string> Lines;
    size_t Start = 0;
    while (Start < Text.size()) {
        const size_t End = Text.find('\n', Start);
        Lines.push_back(Text.substr(Start, End == std::string::npos ? std::string::npos : End - Start));
        if (End == std::string::npos) break;
        Start = End + 1;
    }
    return Lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::string Bytes(reinterpret_cast<const char*>(Data), Size);
    File().Write(Bytes);
    fuzz::Show("file", Bytes);

    std::vector<std::string> Plain;
    std::string Error;
    FUZZ_CHECK(ReadTextLines(File().Path, Plain, Error));
    FUZZ_CHECK(Plain == SplitLines(Bytes));

    TTextFileContent Content;
    FUZZ_CHECK(ReadTextFile(File().Path, Content, Error));
    FUZZ_CHECK(fuzz::ValidUtf8(Content.Text));
    const std::vector<std::string> Lines = EditorLines(Content.Text);
    const bool Bom = Content.Form.Bom;
    FUZZ_CHECK(!Bom || Bytes.compare(0, 3, "\xEF\xBB\xBF") == 0);
    FUZZ_CHECK(Lines.size() == SplitLines(Bom ? Bytes.substr(3) : Bytes).size());
    int Previous = 0;
    for (int Line : Content.InexactLines) {
        FUZZ_CHECK(Line > Previous && static_cast<size_t>(Line) <= Lines.size());
        Previous = Line;
    }

    std::vector<TUnconvertible> Unconvertible;
    const std::string Written = EncodeTextLines(Lines, Content.Form, Unconvertible);
    if (Content.InexactLines.empty() && UniformLineEnds(Bytes)) {
        FUZZ_CHECK(Written == Bytes);
        FUZZ_CHECK(Unconvertible.empty());
    }

    const std::vector<std::string> WithAlias = SqlFileLines(Plain, true, "ORCL");
    size_t Markers = 0;
    for (const std::string& Line : WithAlias) {
        FUZZ_CHECK(!Line.empty());
        Markers += Line.find("//[DataSource]") != std::string::npos;
    }
    FUZZ_CHECK(Markers >= 1);
    FUZZ_CHECK(WithAlias.size() == Plain.size() || WithAlias.back() == "//[DataSource]ORCL");
    FUZZ_CHECK(SqlFileLines(Plain, false, "ORCL") == Plain);
    return 0;
}
