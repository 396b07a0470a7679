/*
 * Converts between Shift-JIS strings and QString by way of UTF-8.
 */
#include "common/ui/cs_qtext.h"

#include "common/cs_sjis.h"

QString Cs_SjisToQ(const std::string& Sjis) { return QString::fromStdString(Cs_SjisToUtf8(Sjis)); }

std::string Cs_QToSjis(const QString& Text) { return Cs_Utf8ToSjis(Text.toStdString()); }
