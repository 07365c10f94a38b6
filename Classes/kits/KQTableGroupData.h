#pragma once
// One section of an adapter's table or collection: header and footer titles
// and the items (cell frames, records: whatever the screen's cells show).
// Subclasses add fields of their section.

#include <any>
#include <optional>
#include <string>
#include <vector>

class KQTableGroupData {
public:
    virtual ~KQTableGroupData() = default;
    std::optional<std::string> header;
    std::vector<std::any> items;
    std::optional<std::string> footer;
};
