/*
 * Connects a collection view's data source and delegate calls to the grouped adapter base, which
 * does the counting, cell making and tap handling. Control starts in adapter(), which creates the
 * object and then initialises it with the screen and the cell block. The view is reached through a
 * weak reference, so collectionView() can return null.
 */
#pragma once
// The collection view counterpart of KQBaseTableViewAdapter: sections of
// KQTableGroupData, a block making each item's cell and one hearing taps.

#include "Classes/kits/KQGroupedAdapter.h"
#include "Platform/UIKit/UICollectionViewFlowLayout.h"
#include "Platform/UIKit/UIViewController.h"

#include <memory>

// The screen implements this beside UIViewController; initWithViewController() finds it by a
// dynamic cast, so no common base class is needed.
class KQBaseCollectionViewAdapterSupport {
public:
    virtual ~KQBaseCollectionViewAdapterSupport() = default;
    virtual std::shared_ptr<UICollectionView> collectionView() = 0;
};

class KQBaseCollectionViewAdapter
    : public UICollectionViewDataSource,
      public UICollectionViewDelegateFlowLayout,
      public std::enable_shared_from_this<KQBaseCollectionViewAdapter>,
      public KQGroupedAdapter<KQBaseCollectionViewAdapter, UICollectionView, UICollectionViewCell,
                              UICollectionViewDataSource, UICollectionViewDelegate> {
public:
    KQBaseCollectionViewAdapter() = default;

    // Initialisation waits until make_shared has finished: the virtual call then reaches T's
    // override, and weak_from_this() already works there.
    template <class T = KQBaseCollectionViewAdapter>
    static std::shared_ptr<T> adapter(const std::shared_ptr<UIViewController>& actionVC, CellConfiger cellConfig) {
        auto a = std::make_shared<T>();
        a->initWithViewController(actionVC, std::move(cellConfig));
        return a;
    }
    virtual void initWithViewController(const std::shared_ptr<UIViewController>& actionVC, CellConfiger cellConfig);

    // dataSource(), actionVC(), cellConfiger(), itemAtIndexPath(): KQGroupedAdapter.
    std::shared_ptr<UICollectionView> collectionView() const { return view_.lock(); }
    const ClickHandler& collectionViewItemClickHandler() const { return clickHandler_; }
    // One handler is held at a time; setting another replaces it.
    void setCollectionViewItemClickHandler(ClickHandler h) { clickHandler_ = std::move(h); }

    NSInteger numberOfSectionsInCollectionView(UICollectionView&) override { return groupCount(); }
    NSInteger numberOfItemsInSection(UICollectionView&, NSInteger section) override { return itemCount(section); }
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& collectionView,
                                                                 const NSIndexPath& indexPath) override {
        return configuredCell(collectionView, indexPath);
    }
    void didSelectItemAtIndexPath(UICollectionView&, const NSIndexPath& indexPath) override { handleClick(indexPath); }
};
