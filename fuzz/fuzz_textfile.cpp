// Fuzz target for the text file reader (Cs_FTOpen, Cs_FTRead, Cs_FTClose) in
// text and record mode over random file contents, header lengths and record
// lengths. The reader must deliver exactly the lines (or records) of the
// documented 4-byte-piece reader, with the documented result codes and status,
// never read past the file, and always come to an end.
//
// Input: byte 0 flags (bit 0 record mode, bit 1 a huge header, bit 2 a huge
// record length, bit 3 open the record twice), bytes 1-2 the header length,
// byte 3 the record length, then the file's content.
#include "common/cs_com6b.h"
#include "fuzz_support.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

fuzz::TScratchFile& File()
{
    static fuzz::TScratchFile F;
    return F;
}

void CheckTextMode(TFS_Inf& F, const std::string& Body)
{
    const std::vector<fuzz::TDocLine> Expected = fuzz::DocumentedTextLines(Body);
    for (const fuzz::TDocLine& Line : Expected) {
        FUZZ_CHECK(Cs_FTRead(F) == 0);
        FUZZ_CHECK(F.Data == Line.Text);
        FUZZ_CHECK(F.Status == (Line.Ended ? 0 : -1));
        FUZZ_CHECK(F.Data.find_first_of(std::string("\r\n\0", 3)) == std::string::npos);
    }
    FUZZ_CHECK(Cs_FTRead(F) == -2);
    FUZZ_CHECK(F.Status == -3 && F.Data.empty());
    FUZZ_CHECK(Cs_FTRead(F) == -2);
}

void CheckRecordMode(TFS_Inf& F, const std::string& Body, int32_t Header)
{
    const size_t Len = static_cast<size_t>(F.RecLen);
    size_t At = 0;
    int64_t Consumed = Header;
    while (Body.size() - At >= Len) {
        FUZZ_CHECK(Cs_FTRead(F) == 0);
        FUZZ_CHECK(F.Status == 0 && F.DataLen == F.RecLen);
        FUZZ_CHECK(F.Data == Body.substr(At, Len));
        At += Len;
        Consumed += static_cast<int64_t>(Len);
        FUZZ_CHECK(F.Consumed == Consumed);
    }
    // The short last record, possibly empty.
    FUZZ_CHECK(Cs_FTRead(F) == -3);
    FUZZ_CHECK(F.Status == -3);
    FUZZ_CHECK(F.Data == Body.substr(At));
    FUZZ_CHECK(F.DataLen == static_cast<int32_t>(Body.size() - At));
    FUZZ_CHECK(Cs_FTRead(F) == -3);
    FUZZ_CHECK(F.Data.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size < 4) return 0;
    const uint8_t Flags = Data[0];
    const bool RecordMode = Flags & 1;
    const std::string Content(reinterpret_cast<const char*>(Data + 4), Size - 4);
    // Header lengths around the content's length are the interesting ones.
    int32_t Header = static_cast<int32_t>(Data[1] | (Data[2] << 8)) % static_cast<int32_t>(Content.size() + 6) - 1;
    if (Flags & 2) Header = Data[1] & 1 ? INT32_MAX : INT32_MIN;
    int32_t RecLen = 1 + Data[3] % 64;
    if (Flags & 4) RecLen = Data[3] & 1 ? INT32_MAX : 1 + Data[3] * 4099;

    File().Write(Content);
    fuzz::Show("file", Content);
    if (std::getenv("TBLMNT_FUZZ_TRACE")) std::fprintf(stderr, "header %d record %d\n", Header, RecordMode ? RecLen : 0);
    TFS_Inf F;
    F.RecLen = RecordMode ? RecLen : 0;
    F.FileName = File().Path;
    F.HeaderLen = Header;
    if (Flags & 8) {
        // A record used again without closing: the old file is let go.
        FUZZ_CHECK(Cs_FTOpen(F) != -1);
        Cs_FTRead(F);
    }
    const int Opened = Cs_FTOpen(F);
    const int64_t Skipped = Header > 0 ? Header : 0;
    if (Skipped > static_cast<int64_t>(Content.size())) {
        FUZZ_CHECK(Opened == -3);
        FUZZ_CHECK(Cs_FTClose(F) == 0);
        return 0;
    }
    FUZZ_CHECK(Opened == 0);
    FUZZ_CHECK(F.FileSize == static_cast<int32_t>(Content.size()));
    FUZZ_CHECK(F.Consumed == static_cast<int32_t>(Skipped));
    const std::string Body = Content.substr(static_cast<size_t>(Skipped));
    if (RecordMode) CheckRecordMode(F, Body, static_cast<int32_t>(Skipped));
    else CheckTextMode(F, Body);
    FUZZ_CHECK(Cs_FTClose(F) == 0);
    FUZZ_CHECK(F.Stream == nullptr && F.Status == 0);
    // A closed record reads nothing.
    FUZZ_CHECK(Cs_FTRead(F) == -1);
    return 0;
}
