/*
 * Defines the program-wide strings declared in cs_globals.h; each starts empty.
 */
#include "common/cs_globals.h"

std::string BasePath;
std::string Cs_ResultText;
std::string MemoTblName;
