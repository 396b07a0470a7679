// Alias list from the Oracle client's name files (tnsnames.ora).
#pragma once

#include <string>
#include <vector>

// The value after the next "=" at or after Start (1-based) in Line: leading
// blanks skipped, ended by a blank, ")" or the end of the line.
std::string TnsValueAfter(const std::string& Line, int Start);

// Fills List with "NAME,HOST,SERVICE" entries from every name file found
// ($TNS_ADMIN, $ORACLE_HOME/network/admin, then each Oracle "bin" folder on
// PATH), sorted without regard to case with duplicates kept. A file that
// $TNS_ADMIN or $ORACLE_HOME names and another route reaches too is read
// once; a home listed twice on PATH is read twice. Returns false when a read
// error ended it early (List keeps what was read, unsorted).
bool Cs_AliasListFromTns(std::vector<std::string>& List);

// The name files Cs_AliasListFromTns reads, in order (existing files only).
std::vector<std::string> TnsNameFiles();

// Reads one name file into List (entries appended). Returns false on a read
// error. A file that cannot be opened adds nothing and returns true.
bool TnsReadNameFile(const std::string& FileName, std::vector<std::string>& List);
