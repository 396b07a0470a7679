// Plain list work of the main window's alias and table boxes.
#pragma once

#include <QString>
#include <QStringList>

// Index of the first entry whose first comma-text column equals Name exactly;
// -1 when there is none.
int FindEntryByFirstColumn(const QStringList& Entries, const QString& Name);

// Clipboard text of a list: per non-empty entry its first one to three
// columns separated by tabs, each line ended by CR LF.
QString ListClipText(const QStringList& Entries);
