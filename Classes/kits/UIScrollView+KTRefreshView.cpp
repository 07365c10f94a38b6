/*
 * Links each scroll view to its refresh header and footer through one static map keyed by the
 * scroll view's address. Attaching detaches the old view, inserts the new one and then records it.
 * The getters go through find, which also drops a stale entry, while the setters go through entry,
 * which creates one when needed. The map has no lock; the start and finish actions touch it only
 * inside closures posted to the main queue.
 */
#include "Classes/kits/UIScrollView+KTRefreshView.h"
#include "Classes/kits/KQWhileAlive.h"

#include "Platform/Foundation/RunLoop.h"

#include <map>

namespace {

struct Attached {
    std::weak_ptr<UIView> scrollView;  // tells a new scroll view at a reused address apart
    std::weak_ptr<KTAbstractRefreshView> header;
    std::weak_ptr<KTAbstractRefreshView> footer;
};

std::map<const UIScrollView*, Attached>& attachments() {
    static std::map<const UIScrollView*, Attached> m;
    return m;
}

// The pointer leads into the map and holds until that entry is erased; inserting other entries
// does not move it.
Attached* find(const UIScrollView& sv) {
    auto& m = attachments();
    auto it = m.find(&sv);
    if (it == m.end()) return nullptr;
    // A dead scroll view locks to null, which never equals &sv, so a new scroll view at the old
    // address does not inherit its header or footer.
    if (it->second.scrollView.lock().get() != &sv) {
        m.erase(it);
        return nullptr;
    }
    return &it->second;
}

Attached& entry(UIScrollView& sv) {
    // Forget the entries of scroll views that are gone.
    auto& m = attachments();
    // erase hands back the next iterator, so the loop never steps on from an erased one.
    for (auto it = m.begin(); it != m.end();)
        it = it->second.scrollView.expired() ? m.erase(it) : std::next(it);
    if (Attached* a = find(sv)) return *a;
    Attached& a = m[&sv];
    // find compares against this link: left empty, the entry would be dropped at the next lookup.
    a.scrollView = sv.self();
    return a;
}

// Runs on the main queue with the scroll view, if it still exists.
void later(UIScrollView& sv, std::function<void(UIScrollView&)> fn) {
    MainQueue::async(KQWhileAlive(&sv, [fn = std::move(fn)](const auto& sv) { fn(*sv); }));
}

} // namespace

std::shared_ptr<KTAbstractRefreshView> kt_refreshHeader(const UIScrollView& scrollView) {
    Attached* a = find(scrollView);
    return a ? a->header.lock() : nullptr;
}

void setKt_refreshHeader(UIScrollView& scrollView, const std::shared_ptr<KTAbstractRefreshView>& header) {
    entry(scrollView).header = header;
}

std::shared_ptr<KTAbstractRefreshView> kt_refreshFooter(const UIScrollView& scrollView) {
    Attached* a = find(scrollView);
    return a ? a->footer.lock() : nullptr;
}

void setKt_refreshFooter(UIScrollView& scrollView, const std::shared_ptr<KTAbstractRefreshView>& footer) {
    entry(scrollView).footer = footer;
}

// Detaching comes before the nil check, so passing nil just removes the current header.
void kt_addRefreshHeaderView(UIScrollView& scrollView, const std::shared_ptr<KTAbstractRefreshView>& header) {
    kt_removeRefreshHeader(scrollView);
    if (!header) return;
    scrollView.insertSubviewAtIndex(header, 0);
    setKt_refreshHeader(scrollView, header);
}

void kt_addRefreshFooterView(UIScrollView& scrollView, const std::shared_ptr<KTAbstractRefreshView>& footer) {
    kt_removeRefreshFooter(scrollView);
    if (!footer) return;
    scrollView.addSubview(footer);
    setKt_refreshFooter(scrollView, footer);
}

void kt_removeRefreshHeader(UIScrollView& scrollView) {
    if (auto h = kt_refreshHeader(scrollView)) h->removeFromSuperview();
    // Uses find, not entry, so removing from a scroll view without a record does not create one.
    if (Attached* a = find(scrollView)) a->header.reset();
}

void kt_removeRefreshFooter(UIScrollView& scrollView) {
    if (auto f = kt_refreshFooter(scrollView)) f->removeFromSuperview();
    if (Attached* a = find(scrollView)) a->footer.reset();
}

void kt_refreshHeaderStartAction(UIScrollView& scrollView) {
    later(scrollView, [](UIScrollView& sv) {
        if (auto h = kt_refreshHeader(sv)) h->startRefresh();
    });
}

void kt_refreshHeaderFinishAction(UIScrollView& scrollView) {
    later(scrollView, [](UIScrollView& sv) {
        if (auto h = kt_refreshHeader(sv)) h->endRefresh();
    });
}

void kt_refreshFooterFinishAction(UIScrollView& scrollView) {
    later(scrollView, [](UIScrollView& sv) {
        if (auto f = kt_refreshFooter(sv)) f->endRefresh();
    });
}
