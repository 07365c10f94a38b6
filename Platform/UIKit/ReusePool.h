#pragma once
// The reuse pools of table and collection views: views that scrolled out of
// sight wait under their reuse key until a data source asks for one again.

#include <map>
#include <memory>
#include <string>
#include <vector>

template <class V>
using ReusePool = std::map<std::string, std::vector<std::shared_ptr<V>>>;

// Takes the view last put back under `key`, prepared for reuse; nullptr when
// none waits there.
template <class V>
std::shared_ptr<V> takeReusable(ReusePool<V>& pool, const std::string& key) {
    auto it = pool.find(key);
    if (it == pool.end() || it->second.empty()) return nullptr;
    auto view = std::move(it->second.back());
    it->second.pop_back();
    view->renewIdentity();  // another row's or item's from now on
    view->prepareForReuse();
    return view;
}
