#pragma once
// Index paths of table rows and collection items: a section and a row
// (item() is the row under its collection name). A value; "no index path"
// is std::optional<NSIndexPath>. Ordered by section, then row.

#include "Platform/Foundation/NSInteger.h"

#include <compare>
#include <cstddef>
#include <functional>
#include <string>

struct NSIndexPath {
    NSInteger section = 0;
    NSInteger row = 0;

    static NSIndexPath indexPathForRow(NSInteger row, NSInteger section) { return NSIndexPath{section, row}; }
    static NSIndexPath indexPathForItem(NSInteger item, NSInteger section) { return NSIndexPath{section, item}; }
    NSInteger item() const { return row; }

    auto operator<=>(const NSIndexPath&) const = default;
    bool operator==(const NSIndexPath&) const = default;

    std::string description() const { return "{" + std::to_string(section) + ", " + std::to_string(row) + "}"; }
};

template <>
struct std::hash<NSIndexPath> {
    std::size_t operator()(const NSIndexPath& p) const noexcept {
        return std::hash<long long>()((static_cast<long long>(p.section) << 32) ^ static_cast<long long>(p.row));
    }
};
