// Comma text: one line holding several values, as the drop-down lists and the
// screen details store them. Values are separated by commas and, outside
// double quotes, by blanks (characters up to U+0020); a value that contains a
// blank, a comma or a double quote is written in double quotes with inner
// quotes doubled.
#pragma once

#include <QString>
#include <QStringList>

QStringList CommaTextSplit(const QString& Line);
QString CommaTextJoin(const QStringList& Values);
