// Small helpers shared by the fuzz targets.
#pragma once

#include "common/cs_com6b.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

// A broken promise stops the run at once, so libFuzzer keeps the input.
#define FUZZ_CHECK(Condition)                                                                    \
    do {                                                                                         \
        if (!(Condition)) {                                                                      \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #Condition);   \
            std::abort();                                                                        \
        }                                                                                        \
    } while (0)

namespace fuzz {

// With TBLMNT_FUZZ_TRACE set (when replaying a kept input), prints a labelled
// text with its non-printable bytes escaped.
inline void Show(const char* Label, const std::string& Text)
{
    static const bool On = std::getenv("TBLMNT_FUZZ_TRACE") != nullptr;
    if (!On) return;
    std::fprintf(stderr, "%s: \"", Label);
    for (unsigned char C : Text) {
        if (C >= 0x20 && C < 0x7F && C != '\\' && C != '"') std::fputc(C, stderr);
        else std::fprintf(stderr, "\\x%02X", C);
    }
    std::fprintf(stderr, "\" (%zu bytes)\n", Text.size());
}

// Whether S is well-formed UTF-8 (no overlong forms, no surrogates).
inline bool ValidUtf8(const std::string& S)
{
    for (size_t I = 0; I < S.size();) {
        const unsigned char B = static_cast<unsigned char>(S[I]);
        size_t N = 1;
        uint32_t Code = B, Min = 0;
        if (B >= 0x80) {
            if (B >= 0xC2 && B <= 0xDF) N = 2, Code = B & 0x1F, Min = 0x80;
            else if (B >= 0xE0 && B <= 0xEF) N = 3, Code = B & 0x0F, Min = 0x800;
            else if (B >= 0xF0 && B <= 0xF4) N = 4, Code = B & 0x07, Min = 0x10000;
            else return false;
            if (I + N > S.size()) return false;
            for (size_t K = 1; K < N; ++K) {
                const unsigned char C = static_cast<unsigned char>(S[I + K]);
                if ((C & 0xC0) != 0x80) return false;
                Code = (Code << 6) | (C & 0x3F);
            }
            if (Code < Min || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF)) return false;
        }
        I += N;
    }
    return true;
}

// True when a text, walked from its first byte as the text routines walk it,
// does not end inside a double-byte character (its last lead byte has a byte
// after it).
inline bool EndsOnCharacter(const std::string& Text)
{
    size_t I = 0;
    while (I < Text.size()) I += Cs_IsLeadByte(static_cast<unsigned char>(Text[I])) ? 2 : 1;
    return I == Text.size();
}

// True when byte index Index (0-based) starts a character when Text is walked
// from byte From on.
inline bool IsBoundary(const std::string& Text, size_t From, size_t Index)
{
    size_t I = From;
    while (I < Index) I += Cs_IsLeadByte(static_cast<unsigned char>(Text[I])) ? 2 : 1;
    return I == Index;
}

inline bool IsBlankByte(char C) { return static_cast<unsigned char>(C) <= 0x20; }

// A file for one input, in memory-backed /dev/shm when there is one, so that
// the file routines run on a real file at little cost. Removed at exit.
class TScratchFile {
public:
    TScratchFile()
    {
        const char* Dir = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        Path = std::string(Dir) + "/tblmnt-fuzz-" + std::to_string(::getpid());
    }
    ~TScratchFile() { ::unlink(Path.c_str()); }
    void Write(const std::string& Content) const
    {
        std::FILE* F = std::fopen(Path.c_str(), "wb");
        FUZZ_CHECK(F != nullptr);
        if (!Content.empty()) FUZZ_CHECK(std::fwrite(Content.data(), 1, Content.size(), F) == Content.size());
        FUZZ_CHECK(std::fclose(F) == 0);
    }
    void Remove() const { ::unlink(Path.c_str()); }
    std::string Path;
};

// One line as Cs_FTRead delivers it in text mode, and whether a line end
// (rather than the end of the file) ended it.
struct TDocLine {
    std::string Text;
    bool Ended = false;
};

// The lines of a file's content (after its header) in text mode, written out
// from the documented reader: 4-byte pieces counted from the end of the
// header, each cut at its first NUL byte; a CR or an LF ends a line, and an
// LF right after a CR belongs to that CR (looked up in the next piece when
// the CR ends its piece's text; a next piece that starts with a NUL has no
// such byte); a last line without a line end is delivered when it holds a
// byte.
inline std::vector<TDocLine> DocumentedTextLines(const std::string& Content)
{
    std::vector<TDocLine> Lines;
    std::string Line;
    bool AfterCr = false;
    for (size_t P = 0; P < Content.size(); P += 4) {
        std::string Piece = Content.substr(P, 4);
        Piece.resize(std::min(Piece.size(), Piece.find('\0')));
        if (Piece.empty()) AfterCr = false;  // the looked-up piece had no byte
        for (char C : Piece) {
            if (C == '\n' && AfterCr) {
                AfterCr = false;
                continue;
            }
            AfterCr = C == '\r';
            if (C == '\r' || C == '\n') {
                Lines.push_back({Line, true});
                Line.clear();
            } else {
                Line.push_back(C);
            }
        }
    }
    if (!Line.empty()) Lines.push_back({Line, false});
    return Lines;
}

} // namespace fuzz
