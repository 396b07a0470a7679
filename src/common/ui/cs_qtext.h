// The one crossing between the system's Shift-JIS texts and the screens'
// QString. Every widget boundary converts through these two.
#pragma once

#include <QString>
#include <string>

QString Cs_SjisToQ(const std::string& Sjis);
std::string Cs_QToSjis(const QString& Text);
