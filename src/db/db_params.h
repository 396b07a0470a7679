// The named parameters of a connection: an ordered list of "Name=Value"
// lines, read by name.
#pragma once

#include <string>
#include <vector>

class TConnectionParams {
public:
    void Clear() { Lines.clear(); }
    void Add(const std::string& Line) { Lines.push_back(Line); }
    int Count() const { return static_cast<int>(Lines.size()); }
    const std::string& operator[](int Index) const { return Lines.at(static_cast<size_t>(Index)); }
    const std::vector<std::string>& Items() const { return Lines; }

    // The value of the first line whose name equals Name (without regard to
    // case); empty when there is none.
    std::string Value(const std::string& Name) const;
    bool Has(const std::string& Name) const;

private:
    std::vector<std::string> Lines;
};
