#pragma once
// The Cartesian product of attribute groups (the dish editor's price rows).
//
// Start with layer 0 and an empty combination; afterwards `result` holds every
// combination, one element from each non-empty inner array, in order (the
// first array varies slowest). Empty inner arrays are skipped instead of
// making the product empty; only empty arrays give one empty combination.

#include <cstddef>
#include <vector>

class KQDescartes {
public:
    template <class T>
    static void recursive(const std::vector<std::vector<T>>& data, std::vector<std::vector<T>>& result,
                          std::size_t layer, const std::vector<T>& curList) {
        const std::size_t k = data.size();
        if (k == 0 || layer >= k) return;
        const auto& group = data[layer];
        if (layer < k - 1) {
            if (group.empty()) {
                recursive(data, result, layer + 1, curList);
                return;
            }
            for (const auto& e : group) {
                std::vector<T> next = curList;
                next.push_back(e);
                recursive(data, result, layer + 1, next);
            }
            return;
        }
        if (group.empty()) {
            result.push_back(curList);
            return;
        }
        for (const auto& e : group) {
            std::vector<T> next = curList;
            next.push_back(e);
            result.push_back(std::move(next));
        }
    }
};
