#include "Classes/kits/KQBaseCollectionViewAdapter.h"

void KQBaseCollectionViewAdapter::initWithViewController(const std::shared_ptr<UIViewController>& actionVC,
                                                         CellConfiger cellConfig) {
    actionVC_ = actionVC;
    cellConfiger_ = std::move(cellConfig);
    auto* support = dynamic_cast<KQBaseCollectionViewAdapterSupport*>(actionVC.get());
    auto cv = support ? support->collectionView() : nullptr;
    collectionView_ = cv;
    if (!cv) return;
    if (auto me = weak_from_this().lock()) {
        cv->setDataSource(std::shared_ptr<UICollectionViewDataSource>(me, static_cast<UICollectionViewDataSource*>(me.get())));
        cv->setDelegate(std::shared_ptr<UICollectionViewDelegate>(me, static_cast<UICollectionViewDelegate*>(me.get())));
    }
}

std::any KQBaseCollectionViewAdapter::itemAtIndexPath(const NSIndexPath& p) const {
    if (p.section < 0 || static_cast<std::size_t>(p.section) >= dataSource_.size()) return {};
    const auto& group = dataSource_[static_cast<std::size_t>(p.section)];
    if (!group || p.row < 0 || static_cast<std::size_t>(p.row) >= group->items.size()) return {};
    return group->items[static_cast<std::size_t>(p.row)];
}

NSInteger KQBaseCollectionViewAdapter::numberOfSectionsInCollectionView(UICollectionView&) {
    return static_cast<NSInteger>(dataSource_.size());
}

NSInteger KQBaseCollectionViewAdapter::numberOfItemsInSection(UICollectionView&, NSInteger section) {
    if (section < 0 || static_cast<std::size_t>(section) >= dataSource_.size()) return 0;
    const auto& group = dataSource_[static_cast<std::size_t>(section)];
    return group ? static_cast<NSInteger>(group->items.size()) : 0;
}

std::shared_ptr<UICollectionViewCell> KQBaseCollectionViewAdapter::cellForItemAtIndexPath(UICollectionView& cv,
                                                                                         const NSIndexPath& p) {
    if (!cellConfiger_) return nullptr;
    return cellConfiger_(cv, p, itemAtIndexPath(p));
}

void KQBaseCollectionViewAdapter::didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath& p) {
    if (!clickHandler_) return;
    auto keep = shared_from_this();
    auto handler = clickHandler_;
    handler(*this, p, itemAtIndexPath(p));
}
