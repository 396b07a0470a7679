/*
 * Two helpers for lists of comma-text entries: one finds an entry by its first column, the other
 * builds clipboard text. Both split each entry with CommaTextSplit.
 */
#include "browser_lists.h"

#include "comma_text.h"

int FindEntryByFirstColumn(const QStringList& Entries, const QString& Name)
{
    for (int I = 0; I < Entries.size(); ++I) {
        const QStringList Columns = CommaTextSplit(Entries[I]);
        if (!Columns.isEmpty() && Columns.first() == Name) return I;
    }
    return -1;
}

QString ListClipText(const QStringList& Entries)
{
    QString Text;
    for (const QString& Entry : Entries) {
        if (Entry.isEmpty()) continue;
        const QStringList Columns = CommaTextSplit(Entry);
        // mid(0, 3) keeps at most three columns, so an entry with one column gives a line without
        // tabs.
        Text += Columns.mid(0, 3).join(QLatin1Char('\t'));
        Text += QStringLiteral("\r\n");
    }
    return Text;
}
