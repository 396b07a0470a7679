/*
 * Reads the first worksheet of an xlsx workbook back as a grid of UTF-8 texts. ReadWorkbookSheet
 * opens the zip with minizip's unzip API and copies the shared-string table and sheet1 into memory
 * before closing the archive. It parses the shared strings first, because sheet cells point into
 * that table by index. It then walks the sheet XML with QXmlStreamReader and stores each cell's
 * text at its row and column, growing the grid as it goes. The helpers read one whole member, join
 * the text runs of a string item, undo "_xHHHH_" escapes, and turn an "A1" reference into indices
 * counted from 0.
 */
#include "xlsx_reader.h"

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <unzip.h>

namespace {

// The whole member Name of the archive; false when it is missing or broken.
bool ReadMember(unzFile Zip, const char* Name, QByteArray& Data)
{
    Data.clear();
    // A third argument of 1 makes minizip compare member names case-sensitively.
    if (unzLocateFile(Zip, Name, 1) != UNZ_OK) return false;
    if (unzOpenCurrentFile(Zip) != UNZ_OK) return false;
    char Buffer[65536];
    int Got;
    while ((Got = unzReadCurrentFile(Zip, Buffer, sizeof Buffer)) > 0) Data.append(Buffer, Got);
    // A negative Got is a read error. The member counts as read only when reading reached its end
    // (0) and the close also succeeds.
    const bool Ok = Got == 0 && unzCloseCurrentFile(Zip) == UNZ_OK;
    return Ok;
}

// "_xHHHH_" stands for the character HHHH ("_x005F_" for the underscore).
QString DecodeEscapes(const QString& Text)
{
    // Nothing can need decoding without "_x", so the text is returned as it is.
    if (!Text.contains(QLatin1String("_x"))) return Text;
    QString Out;
    for (qsizetype I = 0; I < Text.size();) {
        // An escape takes seven characters: '_', 'x', four hex digits and '_'. For "_x005F_",
        // "005F" parses as 0x5F and yields '_'. For "_xZZZZ_", Ok stays false, the underscore is
        // copied as it is, and the scan goes on at the next character.
        if (Text[I] == '_' && I + 7 <= Text.size() && Text[I + 1] == 'x' && Text[I + 6] == '_') {
            bool Ok = false;
            const uint Code = Text.mid(I + 2, 4).toUInt(&Ok, 16);
            if (Ok) {
                // Four hex digits are at most 0xFFFF, so the code always fits in one UTF-16 unit.
                Out += QChar(static_cast<char16_t>(Code));
                I += 7;
                continue;
            }
        }
        Out += Text[I++];
    }
    return Out;
}

// The text of an <si> or <is> element: its <t> parts joined (rich text
// runs included); the reader stands on the element's start.
QString StringItem(QXmlStreamReader& Xml)
{
    QString Text;
    // End is the element's own name (si or is), so the loop stops only at that element's end tag
    // and collects every <t> inside it, including the ones nested in runs.
    const QString End = Xml.name().toString();
    while (!Xml.atEnd()) {
        Xml.readNext();
        // readElementText leaves the reader on </t>, so the loop goes on after it.
        if (Xml.isStartElement() && Xml.name() == QLatin1String("t")) Text += Xml.readElementText();
        else if (Xml.isEndElement() && Xml.name() == End) break;
    }
    return DecodeEscapes(Text);
}

// "BC12" -> column 54, row 11 (both from 0); false for anything else.
bool ParseReference(const QString& Ref, int& Col, int& Row)
{
    Col = 0;
    qsizetype I = 0;
    while (I < Ref.size() && Ref[I] >= 'A' && Ref[I] <= 'Z') Col = Col * 26 + (Ref[I++].unicode() - 'A' + 1);
    bool Ok = false;
    // The rest must be a whole number. "12" becomes row 11, while an empty rest or "12X" fails.
    Row = Ref.mid(I).toInt(&Ok) - 1;
    --Col;
    // I > 0 rejects references without capital letters, such as lowercase ones. Row >= 0 rejects a
    // row number of 0.
    return I > 0 && Ok && Col >= 0 && Row >= 0;
}

} // namespace

bool ReadWorkbookSheet(const std::string& Path, std::vector<std::vector<std::string>>& Rows, std::string& Error)
{
    Rows.clear();
    unzFile Zip = unzOpen64(Path.c_str());
    if (!Zip) {
        Error = "not a zip archive: " + Path;
        return false;
    }
    QByteArray Shared, Sheet;
    // The shared-string member is optional, because a sheet of numbers or inline strings does not
    // need it. The sheet member is required.
    const bool HasShared = ReadMember(Zip, "xl/sharedStrings.xml", Shared);
    const bool HasSheet = ReadMember(Zip, "xl/worksheets/sheet1.xml", Sheet);
    // Both members are now held in QByteArrays, so the archive is closed before any parsing. This
    // also covers the error returns below.
    unzClose(Zip);
    if (!HasSheet) {
        Error = "no first sheet in " + Path;
        return false;
    }

    std::vector<QString> Strings;
    // When there is no table, Strings stays empty, so any "s" cell later fails with an
    // out-of-range index.
    if (HasShared) {
        QXmlStreamReader Xml(Shared);
        while (!Xml.atEnd()) {
            Xml.readNext();
            // Each <si> is stored at its position, which is the index that "s" cell values use.
            if (Xml.isStartElement() && Xml.name() == QLatin1String("si")) Strings.push_back(StringItem(Xml));
        }
        if (Xml.hasError()) {
            Error = "shared strings: " + Xml.errorString().toStdString();
            return false;
        }
    }

    QXmlStreamReader Xml(Sheet);
    int NextRow = 0;
    // Row stays -1 until the first <row>, so <c> elements found before any row are skipped.
    int Row = -1;
    int NextCol = 0;
    while (!Xml.atEnd()) {
        Xml.readNext();
        if (!Xml.isStartElement()) continue;
        if (Xml.name() == QLatin1String("row")) {
            bool Ok = false;
            const int R = Xml.attributes().value("r").toInt(&Ok);
            // A row without an "r" attribute follows the previous row. For example, r="3" gives
            // index 2, and a next row without "r" gets index 3.
            Row = Ok ? R - 1 : NextRow;
            NextRow = Row + 1;
            NextCol = 0;
            continue;
        }
        if (Xml.name() != QLatin1String("c") || Row < 0) continue;
        // A cell without "r" takes the column after the previous cell in this row. With "r", both
        // the column and the row come from the reference, so RefRow can differ from Row.
        int Col = NextCol, RefRow = Row;
        const QString Ref = Xml.attributes().value("r").toString();
        if (!Ref.isEmpty() && !ParseReference(Ref, Col, RefRow)) {
            Error = "bad cell reference " + Ref.toStdString();
            return false;
        }
        NextCol = Col + 1;
        const QString Type = Xml.attributes().value("t").toString();
        QString Text;
        // The cell's children are read up to </c>. A cell with neither <v> nor <is> keeps an empty
        // Text but is still stored, which extends its row.
        while (!Xml.atEnd()) {
            Xml.readNext();
            if (Xml.isEndElement() && Xml.name() == QLatin1String("c")) break;
            if (!Xml.isStartElement()) continue;
            if (Xml.name() == QLatin1String("is")) {
                Text = StringItem(Xml);
            } else if (Xml.name() == QLatin1String("v")) {
                const QString V = Xml.readElementText();
                if (Type == QLatin1String("s")) {
                    // The index must fall inside the table read above. Otherwise the whole read
                    // fails rather than storing a wrong text.
                    const size_t Index = V.toULongLong();
                    if (Index >= Strings.size()) {
                        Error = "shared string index out of range: " + V.toStdString();
                        return false;
                    }
                    Text = Strings[Index];
                } else {
                    // Only "str" values are unescaped. Numbers and other types keep the raw <v>
                    // text, unformatted.
                    Text = Type == QLatin1String("str") ? DecodeEscapes(V) : V;
                }
            }
        }
        // Skipped rows become empty vectors. The grid therefore ends at the last row that holds a
        // <c>, not at a trailing empty <row>.
        if (Rows.size() <= static_cast<size_t>(RefRow)) Rows.resize(static_cast<size_t>(RefRow) + 1);
        std::vector<std::string>& Cells = Rows[static_cast<size_t>(RefRow)];
        if (Cells.size() <= static_cast<size_t>(Col)) Cells.resize(static_cast<size_t>(Col) + 1);
        // A second cell with the same reference overwrites the first.
        Cells[static_cast<size_t>(Col)] = Text.toStdString();
    }
    // A parse error ends the atEnd loop early, so it is checked once the loop finishes.
    if (Xml.hasError()) {
        Error = "sheet: " + Xml.errorString().toStdString();
        return false;
    }
    return true;
}
