/*
 * Converts between one comma-text line and its list of values. Splitting reads quoted or bare
 * values and skips the blanks and commas between them. Joining quotes only the values that need
 * it.
 */
#include "controls/comma_text.h"

namespace {
// Character 0 is not a blank here, because outside quotes it ends the line.
bool IsBlank(QChar C) { return C.unicode() >= 1 && C.unicode() <= 0x20; }
}

QStringList CommaTextSplit(const QString& Line)
{
    QStringList Values;
    const qsizetype N = Line.size();
    qsizetype P = 0;
    while (P < N && IsBlank(Line[P])) ++P;
    // A character 0 outside quotes stops the split, as if the line ended there.
    while (P < N && Line[P] != QChar(0)) {
        QString Value;
        if (Line[P] == u'"') {
            ++P;
            // A quote that is never closed takes the rest of the line into the value.
            while (P < N) {
                if (Line[P] == u'"') {
                    // Inside quotes a doubled quote stands for one, so "a""b" gives a"b.
                    if (P + 1 < N && Line[P + 1] == u'"') { Value += u'"'; P += 2; continue; }
                    ++P;
                    break;
                }
                Value += Line[P++];
            }
        } else {
            const qsizetype Start = P;
            while (P < N && !IsBlank(Line[P]) && Line[P] != u',' && Line[P] != QChar(0)) ++P;
            Value = Line.mid(Start, P - Start);
        }
        Values << Value;
        while (P < N && IsBlank(Line[P])) ++P;
        if (P < N && Line[P] == u',') {
            // A comma that ends the line still closes one (empty) value.
            if (P + 1 == N) Values << QString();
            ++P;
            while (P < N && IsBlank(Line[P])) ++P;
        }
    }
    return Values;
}

QString CommaTextJoin(const QStringList& Values)
{
    QStringList Parts;
    Parts.reserve(Values.size());
    for (const QString& V : Values) {
        bool Quote = false;
        for (QChar C : V)
            if (C.unicode() <= 0x20 || C == u',' || C == u'"') { Quote = true; break; }
        // An empty value is written as nothing, so a list whose only value is empty joins to an
        // empty line, and that line splits to no values.
        if (!Quote) { Parts << V; continue; }
        QString Q = V;
        Q.replace(u'"', QStringLiteral("\"\""));
        Parts << u'"' + Q + u'"';
    }
    return Parts.join(u',');
}
