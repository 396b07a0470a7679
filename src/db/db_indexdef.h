// One index of a table as the layer reports it.
#pragma once

#include <string>

struct TIndexDef {
    std::string Name;
    std::string Fields;       // field names in index order, separated by ";"
    std::string DescFields;   // the fields sorted descending, separated by ";"
    bool Primary = false;
    bool Unique = false;
};
