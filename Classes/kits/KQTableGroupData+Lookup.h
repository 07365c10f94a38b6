#pragma once
// Reading a table's sections of KQTableGroupData (or a subclass) by index,
// safe against indexes outside the sections or rows and items of another type.

#include "Classes/kits/KQTableGroupData.h"

#include <cstddef>
#include <memory>

// The group of `section`, or nullptr.
template <class Group>
std::shared_ptr<Group> kq_groupAt(const std::vector<std::shared_ptr<Group>>& groups, long section) {
    if (section < 0 || static_cast<std::size_t>(section) >= groups.size()) return nullptr;
    return groups[static_cast<std::size_t>(section)];
}

// How many items the group of `section` holds (0 outside the sections).
template <class Group>
long kq_groupRowCount(const std::vector<std::shared_ptr<Group>>& groups, long section) {
    const auto group = kq_groupAt(groups, section);
    return group ? static_cast<long>(group->items.size()) : 0;
}

// The item at `row` of the group of `section` when it is a shared_ptr<T>, else nullptr.
template <class T, class Group>
std::shared_ptr<T> kq_groupItemAt(const std::vector<std::shared_ptr<Group>>& groups, long section, long row) {
    const auto group = kq_groupAt(groups, section);
    if (!group || row < 0 || static_cast<std::size_t>(row) >= group->items.size()) return nullptr;
    const auto* item = std::any_cast<std::shared_ptr<T>>(&group->items[static_cast<std::size_t>(row)]);
    return item ? *item : nullptr;
}
