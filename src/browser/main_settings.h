// The main window's remembered settings: auto-connect, the four recent
// tables and the alias, in "\ENV\ENV.ini" and "\ENV\BC.ini".
#pragma once

#include <QString>
#include <array>
#include <string>
#include <vector>

struct TMainSettings {
    bool AutoConnect = true;
    std::array<QString, 4> Recent;   // captions of the recent-table buttons
    QString Alias;
};

// Reads the settings under BasePath; each field keeps its value as default.
void ReadMainSettings(TMainSettings& Settings);

// Writes the settings; returns the names of the files that could not be
// written (each at most once). Every value is tried, so one failure does not
// lose the others.
std::vector<std::string> WriteMainSettings(const TMainSettings& Settings);

// Adds the names of Files that Failed does not hold yet (the memory slot
// files that could not be written).
void AddFailedFiles(std::vector<std::string>& Failed, const std::vector<std::string>& Files);

// The one message shown when saving at close failed (Shift-JIS).
std::string SavingFailedMessage(const std::vector<std::string>& Failed);
